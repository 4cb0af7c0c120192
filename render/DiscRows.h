// The pixels a disc covers as Ellipse paints it with a solid brush and pen of one colour on a plain
// memory DC (the box's outline traced as a polygon, filled by the polygon rule and outlined by a
// one-pixel pen), found as one run a row.
#pragma once

#include <vector>

#include "render/FigureRows.h"

// Ellipse(x - r, y - r, x + r, y + r) on a width x height surface, clipped to it: on each row
// [0, height), the run from its first pixel to its last (Ellipse leaves none out between them).
// False, with `rows` unspecified, for a radius below 8 or past 2^16, a centre past 2^20
// pixels or about a height or more above or below the surface: such discs are drawn the usual way.
bool DiscRows(int x, int y, int r, int width, int height, std::vector<FigureRun>& rows);
