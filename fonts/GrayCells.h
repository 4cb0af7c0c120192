// The gray converter's band records: the work area's row lists or the grid of the band's cells,
// the walk of a line from cell to cell, and the storing of the cells it leaves. The walk's
// current cell lives in the converter state between lines.
#pragma once

#include "fonts/EngineContext.h"

#include <algorithm>
#include <cstdint>
#include <emmintrin.h>

namespace fontengine::gray {

enum : uint8_t { AREA = 0x3F, RISE = 0x40, FALL = 0x80 };
// INSIDE: the current point lies inside the kept limits; WHOLE_BAND: the band holds all the
// character's rows.
enum : uint8_t { OVERFLOW = 1, FIRST_BAND = 2, NO_SHRINK = 4, DISABLED = 8, INSIDE = 16, WHOLE_BAND = 32 };
enum : uint8_t { BOTTOM = 0, RIGHT = 1, TOP = 2, LEFT = 3, HELD_BACK = 16 };

struct Work {
    int16_t* column;
    uint16_t* next;
    uint8_t* value;
    uint16_t count;
};

inline Work WorkOf(FontEngineContext* context)
{
    return { At<int16_t>(context, context->m_workX), At<uint16_t>(context, context->m_workY),
        At<uint8_t>(context, context->m_workFlags), context->m_workCount };
}

// A grid cell: the sum of its records' areas less 64 for each fall, and rises less falls.
struct GridCell {
    int32_t cover, winding;
};

struct Grid {
    uint8_t* winding; // per row, as a row list's head holds it
    uint64_t* bits; // per row, the columns that have a record
    GridCell* cells;
    int32_t width, words;
};

// The grid of the band in the work area: the row windings, then each row's presence words, then
// each row's cells, where UseGrid laid them out (a band of row lists has no grid: its pointers only
// point into the work area).
inline Grid GridOf(FontEngineContext* context)
{
    const GrayState& g = context->m_gray;
    return { At<uint8_t>(context, context->m_workX) + (g.grid - 1), At<uint64_t>(context, g.gridBits),
        At<GridCell>(context, g.gridCells), int32_t(g.columnRight) - g.columnLeft, g.gridWords };
}

// Lays the band out as a grid over the work area when it fits; records then add into their cells
// instead of being linked into row lists, with the same count of records kept.
bool UseGrid(FontEngineContext* context);

// The character's rows and the visible columns in sub-pixel units, with the lines just outside
// them. The rows are those of the character's first band, whatever band is being converted, so
// that every band walks the same cells.
struct Limits {
    int32_t left, right, bottom, top;
    int32_t X(int32_t x) const { return std::clamp(x, left - 1, right); }
    int32_t Y(int32_t y) const { return std::clamp(y, bottom - 1, top); }
};

inline Limits LimitsOf(const FontEngineContext* context)
{
    const GrayState& g = context->m_gray;
    int32_t p = context->m_pixel, s = context->m_subPixelBits;
    int16_t bottom = int16_t((g.given[1] >> s) - 1), top = int16_t((g.given[3] >> s) + 2);
    return { g.columnLeft * p, g.columnRight * p, bottom * p, top * p };
}

// Keeps the limits, narrowed to 16 bits, for the quick test of points inside them.
inline void KeepLimits(FontEngineContext* context)
{
    const Limits k = LimitsOf(context);
    GrayState& g = context->m_gray;
    int32_t left = std::clamp(k.left, -32768, 32767), bottom = std::clamp(k.bottom, -32768, 32767);
    g.insideLeft = int16_t(left);
    g.insideWidth = uint16_t(std::clamp(k.right, left, 32767) - left);
    g.insideBottom = int16_t(bottom);
    g.insideHeight = uint16_t(std::clamp(k.top, bottom, 32767) - bottom);
}

// Whether the point lies inside the kept limits (never outside the limits themselves).
inline bool InsideKept(const GrayState& g, int32_t x, int32_t y)
{
    return uint32_t(x - g.insideLeft) < g.insideWidth && uint32_t(y - g.insideBottom) < g.insideHeight;
}

// Widens the tracked character box to the point during the first band.
inline void Track(GrayState& g, uint32_t point)
{
    if (!(g.flags & FIRST_BAND))
        return;
    // Without a branch: whether the box grows at a point is hard to foresee. The lanes are the
    // point's x and y, then their complements, which fall as x and y rise.
    __m128i v = _mm_cvtsi32_si128(int(point));
    v = _mm_unpacklo_epi32(v, _mm_xor_si128(v, _mm_set1_epi32(-1)));
    __m128i* box = reinterpret_cast<__m128i*>(g.box);
    _mm_storel_epi64(box, _mm_min_epi16(_mm_loadl_epi64(box), v));
}

inline int16_t BoxXMin(const GrayState& g)
{
    return g.box[0];
}
inline int16_t BoxYMin(const GrayState& g)
{
    return g.box[1];
}
inline int16_t BoxXMax(const GrayState& g)
{
    return int16_t(~g.box[2]);
}
inline int16_t BoxYMax(const GrayState& g)
{
    return int16_t(~g.box[3]);
}

// The module's LineTo: walks the line from the current point through the cells, storing each cell
// it leaves; the line's end cell becomes the current cell.
void LineTo(FontEngineContext* context, uint32_t point);

// The module's CurveTo: the curve split by halving, its lines walked as LineTo walks them.
void CurveTo(FontEngineContext* context, uint32_t p1, uint32_t p2, uint32_t p3, int16_t depth);

// Stores the current cell with the side code and exit offset given.
void StoreCurrent(FontEngineContext* context, int code, int16_t exitX);

} // namespace fontengine::gray
