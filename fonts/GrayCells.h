// The gray converter's band records: the work area's row lists or the grid of the band's cells,
// the walk of a line from cell to cell, and the storing of the cells it leaves. The walk's
// current cell lives in the converter state between lines.
#pragma once

#include "fonts/EngineContext.h"

#include <cstdint>

namespace fontengine::gray {

enum : uint8_t { AREA = 0x3F, RISE = 0x40, FALL = 0x80 };
enum : uint8_t { OVERFLOW = 1, FIRST_BAND = 2, NO_SHRINK = 4, DISABLED = 8 };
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
// each row's cells.
inline Grid GridOf(FontEngineContext* context)
{
    const GrayState& g = context->m_gray;
    int32_t width = int32_t(g.columnRight) - g.columnLeft, words = (width + 63) / 64;
    uint8_t* winding = At<uint8_t>(context, context->m_workX) + (g.grid - 1);
    uint64_t* bits = reinterpret_cast<uint64_t*>(winding + ((g.rows + 7u) & ~7u));
    return { winding, bits, reinterpret_cast<GridCell*>(bits + size_t(g.rows) * size_t(words)), width,
        words };
}

// Lays the band out as a grid over the work area when it fits; records then add into their cells
// instead of being linked into row lists, with the same count of records kept.
bool UseGrid(FontEngineContext* context);

// Walks the line from the current point (x0, y0) to (x1, y1), storing each cell it leaves; the
// line's end cell becomes the current cell.
void WalkLine(FontEngineContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Leaves the current cell as through its bottom at offset 0 and makes the cell of (x, y) current,
// entered at its bottom.
void JumpTo(FontEngineContext* context, int32_t x, int32_t y);

// Stores the current cell with the side code and exit offset given.
void StoreCurrent(FontEngineContext* context, int code, int16_t exitX);

} // namespace fontengine::gray
