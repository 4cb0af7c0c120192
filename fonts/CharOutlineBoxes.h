// The outline boxes of several characters of the selected font with one wiring of the box module
// for them all: for each character what FontEngineGetCharOutlineBox gives.
#pragma once

#include "fonts/FontEngine.h"

#include <cstddef>

namespace fontengine {

// Fills boxes[i] for codes[i] in order, as FontEngineGetCharOutlineBox does, and stops at the
// first failure; returns 0 or that failure, with *done the number of boxes filled.
int GetCharOutlineBoxes(
    FontEngineContext* context, const uint16_t* codes, size_t count, int16_t (*boxes)[6], size_t* done);

} // namespace fontengine
