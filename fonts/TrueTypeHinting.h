// Hinting of the written TrueType fonts, generated from the PFR font's blue zones, standard stems
// and each character's stem edges: the control value table, the font program, the control-value
// program and the per-glyph instructions.
#pragma once

#include "fonts/CapturedGlyph.h"
#include "fonts/InstructionBuilder.h"

#include <cstdint>
#include <vector>

namespace fontengine {

// The font-wide values of the hinting, scaled to 2048 units per em.
struct HintingValues {
    std::vector<int32_t> blues; // pairs (bottom, top) from the lowest zone up; an even count
    int32_t fuzz = 0;
    uint16_t blueScaleThreshold = 0; // pixels per em
    int32_t verticalStem = 0, horizontalStem = 0;

    uint16_t ZoneCount() const { return uint16_t(blues.size() / 2); }
    uint16_t CvtLength() const { return uint16_t(ZoneCount() * 2 + 6); }
    uint16_t VerticalStemEntry() const { return ZoneCount(); }
    uint16_t HorizontalStemEntry() const { return uint16_t(ZoneCount() + 1); }
    uint16_t FarEntry() const { return uint16_t(ZoneCount() + 2); }
    // The cvt entry of the zone holding y, or -1.
    int ZoneOf(int32_t y) const;
};

// Big-endian cvt bytes: zone edges from the topmost zone down, the two stems, the far value.
std::vector<uint8_t> BuildControlValueTable(const HintingValues& values);
// Function 0 switches a zone off above the blue-scale threshold; functions 1 and 2 place a stem's
// second edge (one or two points) at a cvt distance from its first.
InstructionBuilder::Program BuildFontProgram(const HintingValues& values);
// Dropout control, y axis, zones through function 0, the final cut-in.
InstructionBuilder::Program BuildControlValueProgram(const HintingValues& values);
// The instructions of one glyph; empty for a glyph without stems.
InstructionBuilder::Program GenerateGlyphInstructions(
    const HintingValues& values, const CapturedGlyph& glyph);

} // namespace fontengine
