// The gray converter's records of a band and the cell walk that makes them.
#include "fonts/GrayCells.h"

#include "fonts/CurveSubdivider.h"
#include "fonts/FixedMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace fontengine::gray {

bool UseGrid(FontEngineContext* context)
{
    GrayState& g = context->m_gray;
    uint32_t n = context->m_workCount, start = context->m_workX;
    int32_t width = int32_t(g.columnRight) - g.columnLeft;
    if (context->m_workY != start + 2 * n || context->m_workFlags != start + 4 * n || width < 1)
        return false;
    uint32_t pad = uint32_t(-reinterpret_cast<uintptr_t>(At<uint8_t>(context, start))) & 7;
    uint32_t words = (uint32_t(width) + 63) / 64, rows = g.rows;
    uint64_t need = pad + ((rows + 7) & ~7u) + uint64_t(rows) * (words + uint32_t(width)) * 8;
    if (need > 5 * uint64_t(n))
        return false;
    g.grid = uint8_t(1 + pad);
    g.gridWords = uint16_t(words);
    g.gridBits = start + pad + ((rows + 7) & ~7u);
    g.gridCells = g.gridBits + rows * words * 8;
    Grid grid = GridOf(context);
    // The windings and the presence words lie together, a multiple of 8 bytes from an 8-byte
    // boundary; they are cleared by plain stores, as a call for a few kilobytes costs more.
    uint8_t* clear = grid.winding;
    const size_t size = ((rows + 7) & ~7u) + size_t(rows) * words * 8;
    const __m128i zero = _mm_setzero_si128();
    size_t at = 0;
    for (; at + 64 <= size; at += 64) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(clear + at), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(clear + at + 16), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(clear + at + 32), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(clear + at + 48), zero);
    }
    for (; at + 16 <= size; at += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(clear + at), zero);
    if (at < size)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(clear + at), zero);
    return true;
}

namespace {

    // Divides a not negative by b > 0 with rounding to nearest. (The walks divide distances from a
    // line's start to the far sides of cells it reaches, which lie ahead of the start: every walk
    // leaves the current cell at the line's end, where the next line starts.)
    inline int64_t RoundDiv(int64_t a, int64_t b)
    {
        uint64_t n = uint64_t(a) + (uint64_t(b) >> 1);
        // The narrower division, quicker, whenever both fit in it: all but the longest lines.
        if (((n | uint64_t(b)) >> 32) == 0) [[likely]]
            return int64_t(uint32_t(n) / uint32_t(b));
        return int64_t(n / uint64_t(b));
    }

    // What a line's walk reads: the cell size and where the records of the band go.
    struct Cells {
        FontEngineContext* context; // for the row lists, when the band has no grid
        uint32_t count; // entries in the work area
        Grid grid;
        bool useGrid;
        uint8_t complement;
        int32_t p, mask, s;
        // A cell's twice area in squared sub-pixel units to 1/64: scaled, rounded, shifted right.
        int32_t areaScale, areaRight, areaHalf;
        int32_t bandBottom, bandTop, columnLeft, columnRight;
        uint32_t gridRows; // the band's rows with a grid, else 0
    };

    [[gnu::always_inline]] inline Cells CellsOf(FontEngineContext* context)
    {
        const GrayState& g = context->m_gray;
        const int s = context->m_subPixelBits, right = std::max(2 * s - 5, 0);
        return { context, context->m_workCount, GridOf(context), g.grid != 0, uint8_t(g.reversed ? 0xFF : 0),
            context->m_pixel, context->m_pixelMask, s, 1 << std::max(5 - 2 * s, 0), right, (1 << right) >> 1,
            g.bandBottom, g.bandTop, g.columnLeft, g.columnRight, g.grid ? uint32_t(g.rows) : 0 };
    }

    // The current cell and the record count, held in locals for the length of a line.
    struct Cursor {
        int32_t cellX, cellY, accumulator, entryX;
        uint32_t nextFree;
        uint8_t side, flags;
    };

    Cursor Load(const GrayState& g)
    {
        return { g.cellX, g.cellY, g.accumulator, g.entryX, g.nextFree, g.side, g.flags };
    }

    // The grid's records are counted without a test each: a count that passed the work area's
    // is the overflow row lists would have met, and the band is converted again.
    void Save(GrayState& g, const Cells& c, const Cursor& u)
    {
        uint32_t nextFree = u.nextFree;
        uint8_t flags = u.flags;
        if (nextFree >= c.count) {
            nextFree = c.count - 1;
            if (!(flags & NO_SHRINK))
                flags |= OVERFLOW;
        }
        g.cellX = u.cellX;
        g.cellY = u.cellY;
        g.accumulator = u.accumulator;
        g.entryX = int16_t(u.entryX);
        g.side = u.side;
        g.nextFree = uint16_t(nextFree);
        g.flags = flags;
    }

    // Links a record into its row's list, kept in column order.
    void Link(const Work& w, uint16_t head, uint16_t e, int32_t column, uint8_t value)
    {
        w.column[e] = int16_t(column);
        w.value[e] = value;
        // A head's column field holds the row's last record, where a contour's next record of the
        // row usually goes.
        uint16_t last = uint16_t(w.column[head]);
        uint16_t before = last && w.column[last] < column ? last : head;
        while (w.next[before] && w.column[w.next[before]] < column)
            before = w.next[before];
        w.column[head] = int16_t(e);
        w.next[e] = w.next[before];
        w.next[before] = e;
    }

    // One record of a row: initial winding left of the visible columns, dropped right of them.
    // The walk's locals are passed by value and what changes comes back, so that no address of
    // them escapes the walk and they stay in registers across its stores.
    struct Count {
        uint32_t nextFree;
        uint8_t flags;
    };
    [[gnu::noinline]] Count RecordAny(
        FontEngineContext* context, Count k, int32_t row, int32_t column, uint8_t value)
    {
        const Cells c = CellsOf(context);
        Count u = k;
        if (row < c.bandBottom || row >= c.bandTop || column >= c.columnRight)
            return u;
        uint32_t head = uint32_t(row - c.bandBottom);
        int change = ((value & RISE) ? 1 : 0) - ((value & FALL) ? 1 : 0);
        if (column < c.columnLeft) {
            uint8_t& winding = c.useGrid ? c.grid.winding[head] : WorkOf(c.context).value[head];
            winding = uint8_t(Clamp16(int8_t(winding) + change));
            return u;
        }
        if (u.flags & OVERFLOW)
            return u;
        if (u.nextFree + 2 > c.count) {
            if (!(u.flags & NO_SHRINK))
                u.flags |= OVERFLOW;
            return u;
        }
        if (!c.useGrid) {
            Link(WorkOf(c.context), uint16_t(head), uint16_t(u.nextFree++), column, value);
            return u;
        }
        ++u.nextFree;
        uint32_t i = uint32_t(column - c.columnLeft);
        uint64_t& word = c.grid.bits[head * uint32_t(c.grid.words) + i / 64];
        uint64_t bit = uint64_t(1) << (i & 63);
        GridCell& cell = c.grid.cells[head * uint32_t(c.grid.width) + i];
        int32_t cover = (value & AREA) - ((value & FALL) ? 64 : 0);
        // Without a branch: a cell's first record replaces what the work area held there.
        bool seen = word & bit;
        word |= bit;
        cell = { (seen ? cell.cover : 0) + cover, (seen ? cell.winding : 0) + change };
        return u;
    }

    // What a record's value adds to its grid cell, for every value.
    struct Adds {
        int32_t cover, change;
    };
    struct AddTable {
        Adds adds[256];
    };
    constexpr AddTable MakeAddTable()
    {
        AddTable t {};
        for (int v = 0; v < 256; ++v)
            t.adds[v] = { (v & AREA) - ((v & FALL) ? 64 : 0), ((v & RISE) ? 1 : 0) - ((v & FALL) ? 1 : 0) };
        return t;
    }
    constexpr AddTable AddsOf = MakeAddTable();

    // The same, with the common case in line: a record into the grid of a visible column.
    [[gnu::always_inline]] inline void Record(
        const Cells& c, Cursor& u, int32_t row, int32_t column, uint8_t value)
    {
        uint32_t head = uint32_t(row - c.bandBottom), i = uint32_t(column - c.columnLeft);
        // The count is tested once the walk ends (Save).
        if (head >= c.gridRows || i >= uint32_t(c.grid.width)) [[unlikely]] {
            Count k = RecordAny(c.context, { u.nextFree, u.flags }, row, column, value);
            u.nextFree = k.nextFree;
            u.flags = k.flags;
            return;
        }
        ++u.nextFree;
        uint64_t& word = c.grid.bits[head * uint32_t(c.grid.words) + i / 64];
        uint64_t bit = uint64_t(1) << (i & 63);
        GridCell& cell = c.grid.cells[head * uint32_t(c.grid.width) + i];
        const Adds adds = AddsOf.adds[value];
        int32_t cover = adds.cover, change = adds.change;
        bool seen = word & bit;
        word |= bit;
        cell = { (seen ? cell.cover : 0) + cover, (seen ? cell.winding : 0) + change };
    }

    // What storing a cell adds to its row: a record at the cell's column, or records at the
    // previous and the next column, each with its value, in that order: count records, the first
    // at the column plus firstOffset, a second at the next column. Plain fields, so that they stay
    // in registers.
    struct Stores {
        uint8_t count;
        int8_t firstOffset;
        uint8_t firstValue, secondValue;
    };

    // The records of a cell of area e (twice the area, in squared sub-pixel units) and carries.
    // A full pixel is stored as carries instead: without a carry, a rise at the previous column
    // and a fall at the next; a rise moves to the previous column, a fall to the next; with both,
    // nothing.
    [[gnu::always_inline]] inline Stores StoresOf(const Cells& c, int64_t e, uint8_t carries)
    {
        int64_t area = (e * c.areaScale + c.areaHalf) >> c.areaRight;
        if (area >= 64) {
            const bool before = !(carries & FALL), after = !(carries & RISE);
            const uint8_t rise = uint8_t(RISE ^ c.complement), fall = uint8_t(FALL ^ c.complement);
            return { uint8_t(before + after), int8_t(before ? -1 : 1), before ? rise : fall, fall };
        }
        if ((area <= 0) & !carries)
            return {};
        area = std::max<int64_t>(area, 0);
        return { 1, 0, uint8_t((carries | uint8_t(area)) ^ c.complement), 0 };
    }

    // Two copies of the record's code rather than three keep the walks smaller.
    [[gnu::always_inline]] inline void StoreArea(
        const Cells& c, Cursor& u, int32_t row, int32_t column, const Stores& st)
    {
        if (st.count) {
            Record(c, u, row, column + st.firstOffset, st.firstValue);
            if (st.count > 1) [[unlikely]]
                Record(c, u, row, column + 1, st.secondValue);
        }
    }

    // Per side code (entry side x 4 + exit side): the stored area is the accumulator plus 2p times
    // (p if withPixel, less the exit x if lessExit, plus the entry x if withEntry); the carries; and
    // whether a negative area is taken as a full pixel less, with both carries.
    struct SideCode {
        bool withPixel, lessExit, withEntry;
        uint8_t carries;
        bool likeZero;
    };
    constexpr SideCode SideCodes[16] = {
        { false, false, false, 0, true }, // bottom to bottom
        { false, false, false, RISE, false }, // bottom to right
        { true, true, false, RISE, false }, // bottom to top
        { true, false, false, RISE, false }, // bottom to left
        { true, false, false, FALL, false }, // right to bottom
        { false, false, false, 0, true }, // right to right
        { true, true, false, 0, false }, // right to top
        { true, false, false, 0, false }, // right to left
        { false, false, true, FALL, false }, // top to bottom
        { false, false, true, RISE | FALL, false }, // top to right
        { false, true, true, 0, true }, // top to top
        { false, false, true, 0, false }, // top to left
        { false, false, false, FALL, false }, // left to bottom
        { false, false, false, RISE | FALL, false }, // left to right
        { true, true, false, RISE | FALL, false }, // left to top
        { false, false, false, 0, true }, // left to left
    };

    // Stores the current cell by its entry and exit sides.
    [[gnu::always_inline]] inline void StoreCell(const Cells& c, Cursor& u, int code, int32_t exitX)
    {
        const SideCode k = SideCodes[code & 15]; // the codes are 0 to 15
        int64_t p = c.p, p2 = 2 * p * p;
        int64_t e = u.accumulator
            + 2 * p
                * ((k.withPixel ? p : 0) - (k.lessExit ? int64_t(exitX) : 0)
                    + (k.withEntry ? int64_t(u.entryX) : 0));
        uint8_t carries = k.carries;
        if (k.likeZero && e < 0) {
            e += p2;
            carries = RISE | FALL;
        }
        StoreArea(c, u, u.cellY >> c.s, u.cellX >> c.s, StoresOf(c, e, carries));
    }

    // Leaves the current cell through a side at the exit offset along x (the only one a cell's
    // area needs).
    [[gnu::always_inline]] inline void Leave(GrayState& g, const Cells& c, Cursor& u, int side, int32_t exitX)
    {
        if (u.side == HELD_BACK) [[unlikely]] {
            g.firstAccumulator = u.accumulator;
            g.firstExitX = int16_t(exitX);
            g.firstExitSide = uint8_t(side);
        } else {
            StoreCell(c, u, u.side * 4 + side, exitX);
        }
    }

    inline void Enter(Cursor& u, int32_t cellX, int32_t cellY, int side, int32_t entryX)
    {
        u.cellX = cellX;
        u.cellY = cellY;
        u.side = uint8_t(side);
        u.entryX = int16_t(entryX);
        u.accumulator = 0;
    }

    // Twice the signed area between a piece inside the cell and the cell's bottom edge.
    inline void AddPiece(Cursor& u, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        u.accumulator += (x1 - x0) * (y0 + y1);
    }

    // Stores a cell of a diagonal walk past its first cell: entered through the side the previous
    // step crossed, so the side code is one of four and its area and carries follow without a choice.
    template <int SX, int SY>
    [[gnu::always_inline]] inline void StoreStep(const Cells& c, Cursor& u, int32_t cx, int32_t cy,
        int32_t acc, int32_t ex, bool enteredX, bool exitY, int32_t xx)
    {
        const int64_t p = c.p, p2 = 2 * p * p;
        int64_t e;
        uint8_t carries;
        if constexpr (SX > 0 && SY > 0) {
            e = acc + (exitY ? 2 * (p - xx) * p : 0);
            carries = uint8_t(RISE | (enteredX ? FALL : 0));
        } else if constexpr (SX < 0 && SY < 0) {
            e = acc + (enteredX ? p2 : 2 * ex * p);
            carries = exitY ? FALL : 0;
        } else if constexpr (SX > 0) {
            e = acc + (enteredX ? 0 : 2 * ex * p);
            carries = uint8_t(FALL | (exitY ? 0 : RISE));
        } else {
            e = acc + (exitY ? 2 * (p - xx) * p : p2);
            carries = enteredX ? 0 : RISE;
        }
        StoreArea(c, u, cy >> c.s, cx >> c.s, StoresOf(c, e, carries));
    }

    // The rest of a diagonal walk once the line has left its first cell: each cell is entered
    // through the side the previous step crossed.
    template <int SX, int SY>
    [[gnu::always_inline]] inline void WalkSteps(
        const Cells& c, Cursor& u, int32_t px, int32_t py, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        const int32_t p = c.p;
        const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
        const int64_t adx = SX * dx, ady = SY * dy;
        int32_t cx = u.cellX, cy = u.cellY, acc = u.accumulator, ex = u.entryX;
        bool enteredX = u.side == (SX > 0 ? LEFT : RIGHT);
        // Past the band's far edge every cell left is dropped: the walk ends in the end cell.
        const int32_t farRow = (SY > 0 ? c.bandTop : c.bandBottom - 1) * p;
        for (uint32_t guard = 0; guard < 0x40000; ++guard) {
            if (cy == farRow) {
                u.cellX = x1 & c.mask;
                u.cellY = y1 & c.mask;
                u.accumulator = 0;
                u.side = SY > 0 ? BOTTOM : TOP;
                return;
            }
            const bool canX = SX > 0 ? x1 >= cx + p : x1 < cx;
            const bool canY = SY > 0 ? y1 >= cy + p : y1 < cy;
            if (!(canX | canY))
                break;
            const int32_t bx = SX > 0 ? cx + p : cx, by = SY > 0 ? cy + p : cy;
            // The cell's exit: its x side, unless the top or bottom is reached first or the exit
            // rounds onto the corner.
            bool xStep = false;
            int32_t outX, outY, nextX = cx;
            if (!canY || (canX && SX * (int64_t(bx) - x0) * ady < SY * (int64_t(by) - y0) * adx)) {
                // (The quotient is not negative: the exit lies between the line's start and its end.)
                int32_t ey = int32_t(y0 + SY * RoundDiv(SX * (int64_t(bx) - x0) * ady, adx));
                ey = std::clamp(SY > 0 ? std::min(ey, y1) : std::max(ey, y1), cy, cy + p);
                xStep = !canY || (SY > 0 ? ey < cy + p : ey > cy);
                outX = bx;
                outY = ey;
            }
            if (!xStep) {
                int32_t exitX = int32_t(x0 + SX * RoundDiv(SY * (int64_t(by) - y0) * adx, ady));
                exitX = std::clamp(SX > 0 ? std::min(exitX, x1) : std::max(exitX, x1), cx, cx + p);
                nextX += canX && (SX > 0 ? exitX >= cx + p : exitX <= cx) ? SX * p : 0;
                outX = exitX;
                outY = by;
            }
            acc += (outX - px) * (py + outY - 2 * cy);
            StoreStep<SX, SY>(c, u, cx, cy, acc, ex, enteredX, !xStep, outX - cx);
            if (xStep) {
                ex = SX > 0 ? 0 : p;
                cx += SX * p;
            } else {
                ex = outX - nextX;
                cx = nextX;
                cy += SY * p;
            }
            enteredX = xStep;
            acc = 0;
            px = outX;
            py = outY;
        }
        acc += (x1 - px) * (py + y1 - 2 * cy);
        u.cellX = cx;
        u.cellY = cy;
        u.accumulator = acc;
        u.entryX = int16_t(ex);
        u.side = enteredX ? (SX > 0 ? LEFT : RIGHT) : (SY > 0 ? BOTTOM : TOP);
    }

    // The rest of a diagonal walk: only the last piece when the line ends in the cell it has just
    // entered. (Were that cell past the band's far edge, WalkSteps would leave it with no area; it
    // is dropped either way.)
    template <int SX, int SY>
    [[gnu::always_inline]] inline void WalkRest(
        const Cells& c, Cursor& u, int32_t px, int32_t py, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        if (((x1 & c.mask) == u.cellX) & ((y1 & c.mask) == u.cellY))
            AddPiece(u, px - u.cellX, py - u.cellY, x1 - u.cellX, y1 - u.cellY);
        else
            WalkSteps<SX, SY>(c, u, px, py, x0, y0, x1, y1);
    }

    // The rest of a vertical walk once the line has left its first cell: each cell it passes is
    // entered and left at the line's x with nothing added, so all store the same records.
    template <int SY>
    [[gnu::always_inline]] inline void WalkColumn(const Cells& c, Cursor& u, int32_t x0, int32_t y1)
    {
        const int64_t p = c.p;
        const int32_t cx = u.cellX, xx = x0 - cx, qy = y1 & c.mask;
        const int32_t column = cx >> c.s;
        // The cells passed, from the current one up to the end cell (not included), stepping SY.
        int32_t row = u.cellY >> c.s, end = qy >> c.s;
        if (SY > 0) {
            row = std::max(row, c.bandBottom);
            end = std::min(end, c.bandTop);
        } else {
            row = std::min(row, c.bandTop - 1);
            end = std::max(end, c.bandBottom - 1);
        }
        if (SY > 0 ? row < end : row > end) {
            const Stores st
                = StoresOf(c, SY > 0 ? 2 * (p - xx) * p : 2 * int64_t(u.entryX) * p, SY > 0 ? RISE : FALL);
            for (; SY > 0 ? row < end : row > end; row += SY)
                StoreArea(c, u, row, column, st);
        }
        u.cellY = qy;
        u.accumulator = 0;
    }

    // The rest of a horizontal walk once the line has left its first cell: each cell it passes
    // adds the same area, so all store the same records. On a row's bottom edge they store none.
    template <int SX>
    [[gnu::always_inline]] inline void WalkRow(
        const Cells& c, Cursor& u, int32_t px, int32_t y0, int32_t x1, bool onEdge)
    {
        const int32_t p = c.p, cy = u.cellY, qx = x1 & c.mask;
        if (!onEdge) {
            const int32_t twice = 2 * (y0 - cy);
            const int32_t row = cy >> c.s, end = qx >> c.s;
            int32_t column = u.cellX >> c.s;
            if (column != end && row >= c.bandBottom && row < c.bandTop) {
                const int64_t e = SX > 0 ? int64_t(p * twice) : int64_t(-p * twice) + 2 * int64_t(p) * p;
                const Stores st = StoresOf(c, e, SX > 0 ? RISE | FALL : 0);
                for (; column != end; column += SX)
                    StoreArea(c, u, row, column, st);
            }
            px = SX > 0 ? qx : qx + p;
            u.accumulator = (x1 - px) * twice;
        }
        u.cellX = qx;
    }

    // The walk of a line whose x and y move in the directions SX and SY (-1, 0 or 1).
    template <int SX, int SY>
    [[gnu::noinline]] void Walk(FontEngineContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        // The limits are read from the context here: a copy made by the caller would be read back
        // before its stores have landed.
        const Cells c = CellsOf(context);
        GrayState& g = context->m_gray;
        Cursor u = Load(g);
        const int32_t p = c.p;
        const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
        int32_t px = x0, py = y0;
        const int32_t qx = x1 & c.mask, qy = y1 & c.mask;
        for (uint32_t guard = 0; guard < 0x40000; ++guard) {
            const int32_t cx = u.cellX, cy = u.cellY;
            // (A line moving in x and y that ends in the current cell crosses neither of its far
            // sides, which is tested below.)
            if ((SX == 0 || SY == 0) && ((qx == cx) & (qy == cy))) {
                AddPiece(u, px - cx, py - cy, x1 - cx, y1 - cy);
                break;
            }
            if (SY == 0 && py == cy) {
                // Along the row's bottom edge: the cells are left through the bottom corner.
                int32_t bx = SX > 0 ? cx + p : cx;
                AddPiece(u, px - cx, 0, bx - cx, 0);
                Leave(g, c, u, BOTTOM, bx - cx);
                Enter(u, SX > 0 ? cx + p : cx - p, cy, BOTTOM, SX > 0 ? 0 : p);
                if constexpr (SX != 0) {
                    WalkRow<SX>(c, u, bx, y0, x1, true);
                    break;
                }
                px = bx;
                continue;
            }
            // A side is crossed only when the end point lies beyond it (points on a cell's left or
            // bottom edge belong to the cell).
            const bool canX = SX > 0 ? x1 >= cx + p : SX < 0 && x1 < cx;
            const bool canY = SY > 0 ? y1 >= cy + p : SY < 0 && y1 < cy;
            if (!(canX | canY)) {
                AddPiece(u, px - cx, py - cy, x1 - cx, y1 - cy);
                break;
            }
            const int32_t bx = SX > 0 ? cx + p : cx, by = SY > 0 ? cy + p : cy;
            // Where the first cell is left: the side, the exit point and the cell entered. A line
            // moving in x and y leaves through one copy of the code for either side, so that the
            // rest of its walk is laid out once.
            int32_t outX = 0, outY = 0, side = 0, nextX = cx, nextY = cy, entrySide = 0, entryX = 0;
            bool viaX = false;
            if constexpr (SX != 0) {
                bool throughX = !canY;
                if (SY != 0 && (canX & canY)) {
                    int64_t nx = SX * (int64_t(bx) - x0) * (SY * dy);
                    int64_t ny = SY * (int64_t(by) - y0) * (SX * dx);
                    throughX = nx < ny;
                }
                if (throughX) {
                    int32_t ey = SY == 0
                        ? y0
                        : int32_t(y0 + SY * RoundDiv(SX * (int64_t(bx) - x0) * (SY * dy), SX * dx));
                    ey = std::clamp(SY > 0 ? std::min(ey, y1) : SY < 0 ? std::max(ey, y1) : ey, cy, cy + p);
                    bool corner = canY && (SY > 0 ? ey >= cy + p : ey <= cy);
                    if (!corner) {
                        if constexpr (SY != 0) {
                            viaX = true;
                            outX = bx;
                            outY = ey;
                            side = SX > 0 ? RIGHT : LEFT;
                            nextX = SX > 0 ? cx + p : cx - p;
                            entrySide = SX > 0 ? LEFT : RIGHT;
                            entryX = SX > 0 ? 0 : p;
                        } else {
                            AddPiece(u, px - cx, py - cy, bx - cx, ey - cy);
                            Leave(g, c, u, SX > 0 ? RIGHT : LEFT, bx - cx);
                            Enter(u, SX > 0 ? cx + p : cx - p, cy, SX > 0 ? LEFT : RIGHT, SX > 0 ? 0 : p);
                            WalkRow<SX>(c, u, bx, y0, x1, false);
                            break;
                        }
                    }
                }
            }
            if constexpr (SY != 0) {
                if (!viaX) {
                    int32_t exitX = SX == 0
                        ? x0
                        : int32_t(x0 + SX * RoundDiv(SY * (int64_t(by) - y0) * (SX * dx), SY * dy));
                    exitX = std::clamp(SX > 0 ? std::min(exitX, x1)
                            : SX < 0          ? std::max(exitX, x1)
                                              : exitX,
                        cx, cx + p);
                    if (canX && SX > 0 && exitX >= cx + p)
                        nextX = cx + p;
                    else if (canX && SX < 0 && exitX <= cx)
                        nextX = cx - p;
                    outX = exitX;
                    outY = by;
                    side = SY > 0 ? TOP : BOTTOM;
                    nextY = SY > 0 ? cy + p : cy - p;
                    entrySide = SY > 0 ? BOTTOM : TOP;
                    entryX = exitX - nextX;
                }
                AddPiece(u, px - cx, py - cy, outX - cx, outY - cy);
                Leave(g, c, u, side, outX - cx);
                Enter(u, nextX, nextY, entrySide, entryX);
                if constexpr (SX != 0)
                    WalkRest<SX, SY>(c, u, outX, outY, x0, y0, x1, y1);
                else
                    WalkColumn<SY>(c, u, x0, y1);
                break;
            }
        }
        Save(g, c, u);
    }

} // namespace

namespace {

    using WalkFn = void (*)(FontEngineContext*, int32_t, int32_t, int32_t, int32_t);

    // The walks by the signs of a line's y and x moves, each plus 1: one call through the table
    // instead of a chain of tests whose outcomes are hard to foresee.
    constexpr WalkFn Walks[9] = { Walk<-1, -1>, Walk<0, -1>, Walk<1, -1>, Walk<-1, 0>, Walk<0, 0>, Walk<1, 0>,
        Walk<-1, 1>, Walk<0, 1>, Walk<1, 1> };

    [[gnu::always_inline]] inline void WalkLine(
        FontEngineContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        int sy = (y1 > y0) - (y1 < y0), sx = (x1 > x0) - (x1 < x0);
        Walks[3 * sy + sx + 4](context, x0, y0, x1, y1);
    }

    // Leaves the current cell as through its bottom at offset 0 and makes the cell of (x, y)
    // current, entered at its bottom.
    [[gnu::noinline]] void JumpTo(FontEngineContext* context, int32_t x, int32_t y)
    {
        const Cells c = CellsOf(context);
        GrayState& g = context->m_gray;
        Cursor u = Load(g);
        Leave(g, c, u, BOTTOM, 0);
        Enter(u, x & c.mask, y & c.mask, BOTTOM, x - (x & c.mask));
        Save(g, c, u);
    }

    // Walks a line inside the character's rows. A line all above or all below the band only
    // visits cells that are dropped, so the walk jumps to its end.
    [[gnu::always_inline]] inline void WalkInside(
        FontEngineContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        const GrayState& g = context->m_gray;
        int32_t p = context->m_pixel;
        if (std::max(y0, y1) < g.bandBottom * p || std::min(y0, y1) >= g.bandTop * p)
            JumpTo(context, x1, y1);
        else
            WalkLine(context, x0, y0, x1, y1);
    }

} // namespace

namespace {

    // A line with a point outside the limits, out of line so that the common line's call stays
    // light.
    [[gnu::noinline]] void CutLine(FontEngineContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        const Limits k = LimitsOf(context);
        // The line is cut where it crosses the character's rows' or the visible columns' edges, and
        // the pieces outside are laid onto the lines just outside: they keep their crossings of the
        // rows left of the visible columns and no longer walk cells nothing is stored for.
        double cuts[6];
        int n = 0;
        auto cut = [&](int32_t a, int32_t b, int32_t edge) {
            if ((int64_t(a) - edge) * (int64_t(b) - edge) < 0)
                cuts[n++] = double(edge - a) / double(b - a);
        };
        cut(y0, y1, k.bottom);
        cut(y0, y1, k.top);
        cut(x0, x1, k.left);
        cut(x0, x1, k.right);
        for (int i = 1; i < n; ++i)
            for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j)
                std::swap(cuts[j], cuts[j - 1]);
        cuts[n++] = 1.0;
        int32_t px = k.X(x0), py = k.Y(y0);
        for (int i = 0; i < n; ++i) {
            int32_t qx = x1, qy = y1;
            if (cuts[i] < 1.0) {
                qx = int32_t(std::lround(x0 + cuts[i] * (double(x1) - x0)));
                qy = int32_t(std::lround(y0 + cuts[i] * (double(y1) - y0)));
            }
            qx = k.X(qx);
            qy = k.Y(qy);
            if ((py == qy && (py < k.bottom || py >= k.top)) || (px == qx && px >= k.right))
                JumpTo(context, qx, qy); // on a line outside: no cell of it is stored
            else
                WalkInside(context, px, py, qx, qy);
            px = qx;
            py = qy;
        }
    }

} // namespace

void LineTo(FontEngineContext* context, uint32_t point)
{
    GrayState& g = context->m_gray;
    Track(g, point);
    uint32_t from = g.point;
    g.point = point;
    if (g.flags & (OVERFLOW | DISABLED))
        return;
    int32_t x0 = PointX(from), y0 = PointY(from), x1 = PointX(point), y1 = PointY(point);
    // Whether the line's start lies inside the limits was kept with the point.
    const bool fromInside = g.flags & INSIDE;
    if (InsideKept(g, x1, y1)) {
        g.flags |= INSIDE;
        if (fromInside) {
            // A band of all the character's rows holds every line inside the limits. (A line
            // ending in the current cell is seldom met: the walks take it as their first case.)
            if (g.flags & WHOLE_BAND)
                WalkLine(context, x0, y0, x1, y1);
            else
                WalkInside(context, x0, y0, x1, y1);
            return;
        }
    } else {
        g.flags &= uint8_t(~INSIDE);
    }
    CutLine(context, x0, y0, x1, y1);
}

void CurveTo(FontEngineContext* context, uint32_t p1, uint32_t p2, uint32_t p3, int16_t depth)
{
    // The lines go to the walk directly, not through the module.
    SubdivideCurve(context, p1, p2, p3, depth, [context](uint32_t point) { LineTo(context, point); });
}

void StoreCurrent(FontEngineContext* context, int code, int16_t exitX)
{
    const Cells c = CellsOf(context);
    GrayState& g = context->m_gray;
    Cursor u = Load(g);
    StoreCell(c, u, code, exitX);
    Save(g, c, u);
}

} // namespace fontengine::gray
