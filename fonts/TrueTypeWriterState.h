// The TrueType writer's module-wide state, shared by the driver, the tables and the glyph records.
#pragma once

#include "fonts/CapturedGlyph.h"
#include "fonts/GlyphRecords.h"
#include "fonts/InstructionBuilder.h"
#include "fonts/TrueTypeHinting.h"
#include "fonts/TrueTypeWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fontengine {

struct HorizontalMetric {
    uint16_t advance = 0;
    int16_t leftSideBearing = 0;
};

struct GlyphStatistics {
    uint16_t contours = 0, points = 0, instructionLength = 0;
};

// A curve's quadratic pairs kept by the offsets of its points from its start.
struct FittedCurve {
    bool used = false;
    int32_t offsets[6] = {};
    RelativeQuadratics pairs {};
};

struct WriterState {
    FontEngineContext* context = nullptr;
    TTWriteProc write = nullptr;
    TTSeekProc seek = nullptr;
    TTTellProc tell = nullptr;
    int lastError = 0;
    // The printer form: the set-up transform (16.16, 300-dpi dots per em), the font number each
    // engine font was downloaded under (0xFFFF: not yet), and the byte sum of the counted writes.
    bool printer = false;
    int32_t transform[4] = {};
    std::vector<uint16_t> fontNumbers;
    uint8_t byteSum = 0;
    uint16_t referenceNumber = 0;
    FontInfo info {};
    FontStyle style {};

    // Copied from the font's auxiliary records.
    std::string familyName;
    bool hasTextMetrics = false;
    uint8_t textMetrics[32] = {}; // body of the type-2 record

    // Working arrays of one write; n = the number of characters.
    uint16_t glyphCount = 0;
    std::vector<uint32_t> glyphOffsets; // n + 1
    std::vector<HorizontalMetric> metrics;
    std::vector<GlyphStatistics> statistics;
    std::vector<uint16_t> codes; // n + 1, the last 0xFFFF
    // What the sizing pass captured of each character, so that the writing pass need not make it
    // again: its outline with stems and its outline box (outline units).
    std::vector<CapturedGlyph> glyphs;
    std::vector<std::array<int16_t, 4>> boxes;

    uint32_t glyphDataTotal = 0;
    uint16_t glyphIndex = 0;
    uint16_t largestPoints = 0, largestContours = 0;
    int32_t largestAdvance = -32767;
    uint16_t largestInstructions = 0, largestPushSection = 0;
    uint16_t segmentCount = 0;

    HintingValues hinting;
    std::vector<uint8_t> controlValues;
    InstructionBuilder::Program fontProgram, controlValueProgram;
    CapturedGlyph glyph; // the character being made
    std::vector<FittedCurve> curves; // the write's curves, by a hash of their offsets

    // The first error stays.
    void Fail(int error)
    {
        if (!lastError)
            lastError = error;
    }
    bool IsSymbolFont() const { return !hasTextMetrics || textMetrics[27] != 0; }
};

WriterState& Writer();

// An outline-unit value at 2048 units per em.
int16_t ScaleToEm(int32_t v);

// Appends big-endian values to a table being built.
inline void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v >> 16);
    PutU16(out, v & 0xFFFF);
}

// The write callback's answer for a buffer (0, or its failure); the bytes count in the byte sum.
int WriteBytes(const void* data, size_t count);

} // namespace fontengine
