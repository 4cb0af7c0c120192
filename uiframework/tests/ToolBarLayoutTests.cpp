// The row layout of toolbar items: rows, wrapping, placing and the three sizes, from item strings
// where a letter is a button and '|' a separator.
#include <gtest/gtest.h>

#include <string>

#include "uiframework/ToolBarLayout.h"

namespace {

constexpr SIZE ButtonSizes[] = { { 24, 22 }, { 32, 30 }, { 40, 38 } };

std::vector<LayoutCell> Cells(const std::string& items, int buttonSize = 0)
{
    std::vector<LayoutCell> cells;
    for (char c : items) {
        LayoutCell cell;
        cell.separator = c == '|';
        cell.size = cell.separator ? SIZE { 7, 21 } : ButtonSizes[buttonSize];
        cells.push_back(cell);
    }
    return cells;
}

// The items row by row ("AB|/CDE"), read from the places the layout gave them.
std::string Rows(const std::string& items, const std::vector<LayoutCell>& cells)
{
    std::string rows;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            // A new row starts where an item does not lie beside the one before it.
            if (cells[i].pos.x <= cells[i - 1].pos.x)
                rows += '/';
        }
        rows += items[i];
    }
    return rows;
}

TEST(ToolBarLayout, RowsWrapAndMeasureByTheirWidth)
{
    struct Case {
        const char* items;
        int position;
        int wrap; // width of the floating layout
        const char* rows;
        SIZE size;
    } cases[] = {
        // One row when docked at the top or bottom, whatever its length.
        { "ABC", PosTop, 0, "ABC", { 88, 34 } },
        { "ABC", PosBottom, 0, "ABC", { 88, 34 } },
        { "AB|CDEFGHIJ", PosTop, 0, "AB|CDEFGHIJ", { 6 + 10 * 24 + 7 + 6 + 4, 34 } },
        // Docked at a side every button has a row; a separator stays behind the button before it,
        // outside the row's width, and leaves a gap of 4 below that row.
        { "A|B", PosLeft, 0, "A|/B", { 40, 60 } },
        { "ABC", PosRight, 0, "A/B/C", { 40, 4 + 3 * 22 + 4 + 4 } },
        // Floating: wrapping at the last separator of the row when there is one; a row broken at its
        // separator still measures the items laid after it before the break.
        { "AB|CDE", PosFloating, 108, "AB|/CDE", { 6 + 24 + 24 + 7 + 24 + 6 + 4, 60 } },
        { "ABCDE|F", PosFloating, 84, "ABC/DE|/F", { 88, 82 } },
        { "ABCDEF", PosFloating, 84, "ABC/DEF", { 88, 56 } },
        { "ABCDEF", PosFloating, 83, "AB/CD/EF", { 64, 78 } },
        { "ABCDEF", PosFloating, 0x7FFFFFFF, "ABCDEF", { 160, 34 } },
        // A wrap width below one button still gives one button a row.
        { "ABC", PosFloating, 10, "A/B/C", { 40, 4 + 3 * 22 + 4 + 4 } },
        { "ABC", PosFloating, -50, "A/B/C", { 40, 4 + 3 * 22 + 4 + 4 } },
        // Separators ending the last row do not count in its width.
        { "ABC||", PosFloating, 0x7FFFFFFF, "ABC||", { 88, 34 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.items) + " at " + std::to_string(c.position) + " wrap " + std::to_string(c.wrap));
        auto cells = Cells(c.items);
        SIZE size = CalcCellsSize(cells, ButtonSizes[0], c.position, c.wrap);
        EXPECT_EQ(size.cx, c.size.cx);
        EXPECT_EQ(size.cy, c.size.cy);
        // Placing within the measured width (less the 4 added) gives the same rows.
        RECT r { 0, 0, c.position == PosFloating ? c.wrap : (c.position >= PosLeft ? 1 : 0x7FFFFFFF), 1 };
        LayoutCellRows(cells, ButtonSizes[0], r, true, c.position);
        EXPECT_EQ(Rows(c.items, cells), c.rows);
        EXPECT_EQ(r.right - r.left + 4, c.size.cx);
        EXPECT_EQ(r.bottom - r.top + 4, c.size.cy);
    }
}

TEST(ToolBarLayout, AnEmptyBarMeasuresOneButtonAndItsMargins)
{
    for (int position = 1; position <= 5; ++position) {
        std::vector<LayoutCell> none;
        SIZE size = CalcCellsSize(none, ButtonSizes[0], position, 0x7FFFFFFF);
        EXPECT_EQ(size.cx, 40);
        EXPECT_EQ(size.cy, 34);
        SIZE large = CalcCellsSize(none, ButtonSizes[2], position, 0x7FFFFFFF);
        EXPECT_EQ(large.cx, 40 + 12 + 4);
        EXPECT_EQ(large.cy, 38 + 8 + 4);
    }
    std::vector<LayoutCell> none;
    EXPECT_EQ(CalcCellsSize(none, ButtonSizes[0], 0, 0).cx, 0);
    EXPECT_EQ(CalcCellsSize(none, ButtonSizes[0], 6, 0).cy, 0);
}

TEST(ToolBarLayout, ItemsAreCentredInTheirCells)
{
    // Horizontal cells are one button high; a separator (7 x 21) sits one pixel down.
    auto cells = Cells("A|B", 1);
    RECT r { 10, 20, 0x7FFFFFFF, 21 };
    LayoutCellRows(cells, ButtonSizes[1], r, true, PosTop);
    EXPECT_EQ(cells[0].pos.x, 16);
    EXPECT_EQ(cells[0].pos.y, 24);
    EXPECT_EQ(cells[1].pos.x, 16 + 32);
    EXPECT_EQ(cells[1].pos.y, 24 + 15 - 10);
    EXPECT_EQ(cells[2].pos.x, 16 + 32 + 7);
    // Vertical cells are one button wide: the separator is centred across it.
    auto column = Cells("A|B", 1);
    RECT c { 0, 0, 1, 0x7FFFFFFF };
    LayoutCellRows(column, ButtonSizes[1], c, true, PosLeft);
    EXPECT_EQ(column[1].pos.x, 6 + 32 + 16 - 3);
    EXPECT_EQ(column[1].pos.y, 4 + 10 - 10);
    EXPECT_EQ(column[2].pos.x, 6);
    EXPECT_EQ(column[2].pos.y, 4 + 30 + 4);
}

TEST(ToolBarLayout, FittingFindsTheNarrowestWidthInEightPixelSteps)
{
    struct Case {
        const char* items;
        bool byHeight;
        RECT wanted;
        RECT fitted;
    } cases[] = {
        // A width of three buttons: the narrowest width with two rows is 88, measured 84.
        { "ABCDEF", false, { 100, 100, 184, 120 }, { 100, 100, 184, 152 } },
        { "ABCDEF", false, { 100, 100, 190, 120 }, { 100, 100, 184, 152 } },
        // Wider than one row keeps one row.
        { "ABCDEF", false, { 0, 0, 500, 10 }, { 0, 0, 156, 30 } },
        // Tall enough for a column: one button a row.
        { "ABCDEF", true, { 0, 0, 156, 200 }, { 0, 0, 36, 140 } },
        // Three rows of two fit in 100 pixels; a column does not.
        { "ABCDEF", true, { 0, 0, 156, 100 }, { 0, 0, 60, 74 } },
        // Lower than one row: the search stops at the one-row width.
        { "ABCDEF", true, { 0, 0, 156, 10 }, { 0, 0, 156, 30 } },
    };
    for (const Case& c : cases) {
        auto cells = Cells(c.items);
        RECT r = c.wanted;
        if (c.byHeight)
            FitCellsToHeight(cells, ButtonSizes[0], r, PosFloating);
        else
            FitCellsToWidth(cells, ButtonSizes[0], r, PosFloating);
        EXPECT_EQ(r.left, c.fitted.left);
        EXPECT_EQ(r.top, c.fitted.top);
        EXPECT_EQ(r.right, c.fitted.right);
        EXPECT_EQ(r.bottom, c.fitted.bottom);
    }
}

} // namespace
