// The pixels of a one-colour pie from its traced outline (arc points, then the centre): its fill
// and one-pixel outline merged row by row as FilledOutlineSpans gives them, found in one quick
// pass for pies whose rows each meet at most two of its edges.
#pragma once

#include <vector>

#include "platform/raster/FigureSpans.h"
#include "platform/raster/Region.h"

namespace platform {

// FilledOutlineSpans(outline, ALTERNATE, limit) into `spans`, for an outline within 2^26 pixels
// whose rows each meet at most two of its edges' crossings and a few outline runs; false, with
// `spans` unspecified, for any other (some points may then have been made exact).
bool PieSpans(TracedOutline& outline, const RECT& limit, std::vector<Span>& spans);

} // namespace platform
