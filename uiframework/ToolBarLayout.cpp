/*
 * Breaks a bar's cells into rows and measures or places them, without touching a window.
 * LayoutCellRow fills one row and reports where the next begins, LayoutCellRows repeats it until
 * the cells run out, and the size and fitting functions call that with different widths and read
 * the rectangle back. That rectangle is both limit and result, so a caller must save the width or
 * height it aims for before the call.
 */
#include "uiframework/ToolBarLayout.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int RowMargin = 6;
constexpr int TopMargin = 4;
constexpr int SeparatorGap = 4;
constexpr int EmptyExtraX = 12;
constexpr int EmptyExtraY = 8;
constexpr int SizeExtra = 4;
constexpr int FitStep = 8;
constexpr int OpenBottom = 0x7FFF;

bool Vertical(int position)
{
    return position == PosLeft || position == PosRight;
}

SIZE CellOf(const LayoutCell& cell, SIZE button, int position)
{
    return Vertical(position) ? SIZE { button.cx, cell.size.cy } : SIZE { cell.size.cx, button.cy };
}

// Widths and heights are taken in 64 bits because a docked bar is measured with a limit of
// 0x7FFFFFFF, close to overflow in 32 bits.
int64_t Width(const RECT& r)
{
    return int64_t(r.right) - r.left;
}
int64_t Height(const RECT& r)
{
    return int64_t(r.bottom) - r.top;
}

} // namespace

int LayoutCellRow(std::vector<LayoutCell>& cells, SIZE button, int continueRow, int& next, RECT& row,
    bool place, int position)
{
    const int first = next;
    int64_t x = RowMargin;
    int rowHeight = 0;
    int lastBreak = first;
    int64_t extent = RowMargin;
    const int64_t available = Width(row) - RowMargin;
    int i = first;
    int count = int(cells.size());
    next = count;
    for (; i < count; ++i) {
        LayoutCell& item = cells[size_t(i)];
        SIZE cell = CellOf(item, button, position);
        rowHeight = std::max(rowHeight, int(cell.cy));
        // The first cell is accepted however wide it is, so a row takes at least one and the
        // caller's loop advances. In a row 100 wide cells may reach 94: three 24-pixel buttons end
        // at 78, a fourth would end at 102 and wraps.
        if (x + cell.cx > available && i != first && !item.separator) {
            // Going back to the last separator moves the whole group behind it down. Cells of that
            // group already placed here get new positions from the next row.
            next = lastBreak != first ? lastBreak : i;
            break;
        }
        if (place) {
            item.pos.x = LONG(row.left + x + cell.cx / 2 - item.size.cx / 2);
            item.pos.y = LONG(row.top + cell.cy / 2 - item.size.cy / 2);
            item.placed = true;
        }
        x += cell.cx;
        if (!item.separator) {
            extent = x;
        } else {
            lastBreak = i + 1;
            // After a row cut inside a group, continueRow is 0 and the rest of that group ends its
            // row at the next separator.
            if (!continueRow) {
                next = i + 1;
                break;
            }
        }
    }
    row.right = LONG(row.left + extent + RowMargin);
    row.bottom = row.top + rowHeight;
    if (next == lastBreak) {
        row.bottom += SeparatorGap;
        return 1;
    }
    return 0;
}

void LayoutCellRows(std::vector<LayoutCell>& cells, SIZE button, RECT& r, bool place, int position)
{
    if (cells.empty()) {
        r.right = r.left + button.cx + EmptyExtraX;
        r.bottom = r.top + button.cy + EmptyExtraY;
        return;
    }
    int64_t widest = 0;
    RECT last {};
    int lastResult = 0;
    // A cell too wide for r raises widest above the width, and the rows are laid out once more
    // with r widened.
    do {
        if (Width(r) < widest)
            r.right = LONG(r.left + widest);
        int next = 0;
        int continueRow = 1;
        LONG top = r.top + TopMargin;
        while (next < int(cells.size())) {
            RECT row { r.left, top, r.right, OpenBottom };
            continueRow = LayoutCellRow(cells, button, continueRow, next, row, place, position);
            widest = std::max(widest, Width(row));
            top = row.bottom;
            last = row;
            lastResult = continueRow;
        }
    } while (Width(r) < widest);
    // A row that ended at a separator already includes the gap. One row of 22-pixel buttons from
    // top 0 gives 4 + 22 + 4 = 30.
    r.bottom = last.bottom + (lastResult ? 0 : SeparatorGap);
    r.right = LONG(r.left + widest);
}

SIZE CalcCellsSize(std::vector<LayoutCell>& cells, SIZE button, int position, int wrapWidth)
{
    RECT r {};
    switch (position) {
    case PosFloating:
        r = { 0, 0, wrapWidth, 1 };
        break;
    case PosLeft:
    case PosRight:
        r = { 0, 0, 1, 0x7FFFFFFF };
        break;
    case PosTop:
    case PosBottom:
        r = { 0, 0, 0x7FFFFFFF, 1 };
        break;
    default:
        return SIZE { 0, 0 };
    }
    LayoutCellRows(cells, button, r, false, position);
    return SIZE { LONG(Width(r) + SizeExtra), LONG(Height(r) + SizeExtra) };
}

void FitCellsToHeight(std::vector<LayoutCell>& cells, SIZE button, RECT& r, int position)
{
    const int64_t wanted = Height(r);
    r.right = 32767 - r.left;
    LayoutCellRows(cells, button, r, false, position);
    const int64_t oneRow = Width(r);
    // Counted apart from r, whose right edge each layout replaces with the width really used.
    int64_t width = 0;
    do {
        width += FitStep;
        r.right = LONG(r.left + width);
        LayoutCellRows(cells, button, r, false, position);
    } while (Height(r) > wanted && Width(r) < oneRow);
}

void FitCellsToWidth(std::vector<LayoutCell>& cells, SIZE button, RECT& r, int position)
{
    LayoutCellRows(cells, button, r, false, position);
    const int64_t wanted = Height(r);
    int64_t width = 0;
    do {
        width += FitStep;
        r.right = LONG(r.left + width);
        LayoutCellRows(cells, button, r, false, position);
    } while (Height(r) > wanted);
}
