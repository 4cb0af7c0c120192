// The pixels of a closed figure filled by the polygon rule and outlined by a one-pixel solid pen of
// the same colour, found in one pass: each row's interior and outline pixels merged into runs, so
// a figure of many short edges is painted once, row by row.
#pragma once

#include <functional>
#include <vector>

#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"

namespace platform {

// An outline whose points were found a quicker way than the exact one: each lies within `error` of
// its exact point in both coordinates, and `exact` gives exact point i (null when every point is
// exact). The points that decide a pixel within the error are taken exactly.
struct TracedOutline {
    Outline points;
    double error = 0;
    std::function<PointF(size_t)> exact;
    // Whether exact point i + n / 2 is exact point i turned half a turn, to within rounding, about
    // the centre whose coordinates doubled are the whole numbers `turnX` and `turnY` (n even).
    bool halfTurn = false;
    LONG turnX = 0;
    LONG turnY = 0;
};

// The union of PolygonSpans of the outline (its fill mode) and of the pixels of its closed
// one-pixel outline inside `limit`, as runs in row order that neither overlap nor touch; for a
// traced outline, those of its exact points.
std::vector<Span> FilledOutlineSpans(const Outline& outline, int fillMode, const RECT& limit);
std::vector<Span> FilledOutlineSpans(TracedOutline outline, int fillMode, const RECT& limit);

} // namespace platform
