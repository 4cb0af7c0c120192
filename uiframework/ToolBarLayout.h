// The row-wrapping layout of a toolbar's items: rows of cells with margins, wrapping at the last
// separator of a row, and the three sizes (floating, docked top or bottom, docked left or right)
// and width fitting measured by the same arithmetic. Pure integer arithmetic over item sizes.
#pragma once

#include <vector>

#include "platform/base/WinTypes.h"

// One item as the layout sees it: its size and whether it is a separator; the layout writes its
// top-left corner when placing.
struct LayoutCell {
    SIZE size {};
    bool separator = false;
    POINT pos {};
    bool placed = false;
};

// Position codes of a toolbar.
enum ToolBarPosition { PosFloating = 1, PosTop = 2, PosBottom = 3, PosLeft = 4, PosRight = 5 };

// Lays one row from item next on within row's width; next becomes the first item of the
// following row, row's right and bottom the row's extent. Answers 1 when the row ended right after
// a separator.
int LayoutCellRow(std::vector<LayoutCell>& cells, SIZE button, int continueRow, int& next, RECT& row,
    bool place, int position);
// All rows from r's top-left within its width (widened to the widest item when narrower); r
// becomes the rectangle used.
void LayoutCellRows(std::vector<LayoutCell>& cells, SIZE button, RECT& r, bool place, int position);
// The size for a position code (wrapping within wrapWidth when floating), margins included.
SIZE CalcCellsSize(std::vector<LayoutCell>& cells, SIZE button, int position, int wrapWidth);
// The narrowest width in 8-pixel steps whose layout is no higher than r; r keeps that layout.
void FitCellsToHeight(std::vector<LayoutCell>& cells, SIZE button, RECT& r, int position);
// The narrowest width in 8-pixel steps that needs no more height than r's width does.
void FitCellsToWidth(std::vector<LayoutCell>& cells, SIZE button, RECT& r, int position);
