// One-colour figures of a few straight edges between whole pixels (polygons, rectangles): their
// fill and one-pixel outline merged row by row as FilledOutlineSpans gives them, each line's pixels
// taken a row at a time.
#pragma once

#include <vector>

#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"

namespace platform {

// FilledOutlineSpans of the outline into `spans`, for an outline of whole points within the
// raster's coordinates whose rows each meet at most two edges' crossings and a few outline runs;
// false, with `spans` unspecified, for any other.
bool StraightFigureSpans(const Outline& outline, int fillMode, const RECT& limit, std::vector<Span>& spans);

} // namespace platform
