// The glyf records of the TrueType writer: the outline capture callbacks, the sizing pass over the
// font's characters (which keeps what it captured), the writing of the records, and the
// cubic-to-quadratic conversion.
#pragma once

#include "fonts/CapturedGlyph.h"
#include "fonts/FontEngine.h"

#include <cstdint>
#include <vector>

namespace fontengine {

// The six capture callbacks in output spec order: vertical stem, horizontal stem, move, line,
// curve, close. They fill the writer's current CapturedGlyph.
void CaptureVerticalStem(int16_t e1, int16_t e2, void* user);
void CaptureHorizontalStem(int16_t e1, int16_t e2, void* user);
void CaptureMove(int16_t x, int16_t y, void* user);
void CaptureLine(int16_t x, int16_t y, void* user);
void CaptureCurve(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, void* user);
void CaptureClose(void* user);

// Enumeration callback of the sizing pass: makes the character, keeps its capture, advance and
// statistics, and adds its record size without instructions.
int SizeGlyph(FontEngineContext* context, uint16_t code, void* user);
// After the sizing pass: the outline boxes of the characters it made, with their left side
// bearings; 0 or the error.
int BoxGlyphs();
// Writes the record of the next glyph with its instructions; 0 or the error.
int WriteGlyph();
// The record of the next glyph with its instructions (empty without contours), as WriteGlyph
// would write it; 0 or the error.
int BuildGlyphRecord(std::vector<uint8_t>& record);

// Bytes of a record: 0 without contours, else 12 + 2 contours + instructions + 5 points, made even.
uint32_t GlyphRecordSize(uint16_t contours, uint16_t points, uint16_t instructionLength);

// The record of a captured glyph: header with the box (already scaled), end points, instructions,
// flags and coordinates, points numbered backwards. Empty without contours.
std::vector<uint8_t> EncodeGlyphRecord(
    const CapturedGlyph& glyph, const int16_t box[4], const std::vector<uint8_t>& instructions);

// Two quadratic control points for the cubic P0 P1 P2 P3 (their midpoint is the implied on-curve
// point). Returns 0 for the fitted pair, 1 or 2 (an inflection) for the fallback pair.
int CubicToQuadratic(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
    int16_t y3, int16_t* q1x, int16_t* q1y, int16_t* q2x, int16_t* q2y);

// CubicToQuadratic in two steps: the pairs relative to P0, which depend only on the offsets of P1,
// P2 and P3 from it, and their placing at P0 (the fitted pair when it fits in 16 bits).
struct RelativeQuadratics {
    int result; // 0: the fitted pair, else the fallback code
    int64_t fitted[4], fallback[4];
};
RelativeQuadratics FitQuadratics(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
int PlaceQuadratics(const RelativeQuadratics& r, int16_t x0, int16_t y0, int16_t* q1x, int16_t* q1y,
    int16_t* q2x, int16_t* q2y);

} // namespace fontengine
