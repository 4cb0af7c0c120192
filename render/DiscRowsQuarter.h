// A disc's rows as DiscRows finds them, from the upper left quarter of its outline alone: the other
// quarters are that one turned over and turned, where no pixel decision lies near a point or a
// crossing, and the rows about the centre are found from the few edges that reach them.
#pragma once

#include <vector>

#include "render/FigureRows.h"

// DiscRows' rows for a radius [8, 1024], on a surface of some pixels, with `rows` one run a row,
// each written. False, with `rows` unspecified, where a decision lies near enough to a point or crossing
// that the traced outline might take it otherwise, or the disc is one it does not trace: the
// caller then finds the rows the settled way.
bool QuarterDiscRows(int x, int y, int r, int width, int height, std::vector<FigureRun>& rows);
