// Test support: opens the engine over fonts built by the PFR builder and records what the engine
// hands to the outline callbacks.
#pragma once

#include "fonts/FontEngine.h"
#include "tools/pfrbuild/PfrBuilder.h"

#include <string>
#include <vector>

namespace enginetest {

enum class Grant { Minimum, Medium, Full };

// Records outline callbacks as text lines: "move x y", "line x y", "curve ...", "close",
// "vstem a b", "hstem a b".
struct OutlineRecorder {
    std::vector<std::string> calls;
    uint16_t orientation = 0;
    bool withCurves = true;
    std::string Joined() const;
};

// One font file per source, read from memory or through a read callback. The engine's user value
// is this object, so the outline callbacks record into its recorder.
struct FontFiles {
    std::vector<std::vector<uint8_t>> files;
    bool throughCallback = false;
    Grant grant = Grant::Full;
    int16_t pointCapacity = 0;

    // Opens the engine; 0 or the engine's error. The arena lives as long as this object.
    int Open();
    FontEngineContext* context = nullptr;
    uint32_t offered[3] = {}; // minimum, medium, full
    std::vector<uint8_t> block;
    int readFailureAt = -1; // file offset at which the read callback fails
    uint32_t grantOverride = 0;
    OutlineRecorder recorder;

    // An outline-mode spec recording into the recorder, at unitsPerEm output units per em.
    FontOutputSpec Spec(int32_t unitsPerEm);
    FontOutputSpec Spec(const int32_t matrix[4]);
    // Sets the spec and makes the character at the origin; the recorded calls (error in *error).
    std::vector<std::string> Capture(uint16_t code, int32_t unitsPerEm, int* error = nullptr);
};

// A font with one physical font "Test" of the given characters and one filled logical font.
pfrbuild::PfrDesc SimpleFont(std::vector<pfrbuild::CharDesc> chars, uint16_t resolution = 1000);
// A closed square contour: outer, counter-clockwise (y up), as outside contours run.
std::vector<uint8_t> SquareProgram(int x0, int y0, int x1, int y1, bool withEdges = false);
// A ring: an outer square and a clockwise inner square.
std::vector<uint8_t> RingProgram(int outer0, int outer1, int inner0, int inner1);
pfrbuild::CharDesc Char(uint16_t code, int16_t advance, std::vector<uint8_t> program);

} // namespace enginetest
