// A glyph output module that records the calls it receives, for tests of the interpreter and the
// filter. Points are written as x,y in device units.
#pragma once

#include "fonts/EngineContext.h"

#include <string>
#include <vector>

namespace enginetest {

struct RecordingModule {
    static std::vector<std::string> calls;
    static int extraCharRuns; // EndChar answers 0 this many times first
    static const fontengine::GlyphOutputModule table;

    // Puts the recorder in place of the wired module (or behind the filter when one is wired).
    static void Install(FontEngineContext* context);
    static std::string Joined();
};

} // namespace enginetest
