// The pixels a disc covers as Ellipse paints it with a solid brush and pen of one colour on a plain
// memory DC (the box's outline traced as a polygon, filled by the polygon rule and outlined by a
// one-pixel pen), found as one run a row.
#pragma once

#include <vector>

#include "render/FigureRows.h"

// Pixels [x0, x1) of row y that lie between a disc's first and last pixels on the row but are left
// out: a few single pixels between the outline and the interior.
struct DiscHole {
    int y;
    int x0;
    int x1;
};

// Ellipse(x - r, y - r, x + r, y + r) on a width x height surface, clipped to it: on each row
// [0, height), the run from its first pixel to its last, and the holes in those runs in row order.
// False, with `rows` and `holes` unspecified, for a radius below 8 or past 2^16, a centre past 2^20
// pixels or about a height or more above or below the surface: such discs are drawn the usual way.
bool DiscRows(
    int x, int y, int r, int width, int height, std::vector<FigureRun>& rows, std::vector<DiscHole>& holes);
