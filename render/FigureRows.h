// The pixels a polygon of whole points covers when filled by the polygon rule and outlined by a
// one-pixel pen of the same colour (as Polygon paints it with a solid brush and pen of one colour
// on a plain memory DC), found as one run a row for figures such as convex ones.
#pragma once

#include <vector>

#include "platform/win32.h"

struct FigureRun {
    int x0;
    int x1; // [x0, x1); empty when x0 >= x1
};

// The figure's run on each row [0, height) of a width x height surface, clipped to it. False, with
// `rows` unspecified, when some row holds more than one run or meets more than two edges, or a
// point lies past 2^19 pixels: such figures are drawn the usual way.
bool FigureRows(const POINT* points, int count, int width, int height, std::vector<FigureRun>& rows);
