// The rows of a closed convex figure outlined by a one-pixel pen: its outline pixels come from its
// points rounded, its interior from the points themselves, so on a row the two can leave a pixel
// between them. Joining each row's pixels closes those gaps, so the interior meets the outline.
#pragma once

#include <vector>

#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"

namespace platform {

// Where a figure is convex: as a whole, or (a pie) on either side of the line from `from` through
// `through`, such as the one from a pie's centre through its arc's middle.
struct ConvexParts {
    bool split = false;
    PointF from {};
    PointF through {};
};

// The first column of row y on the far side of the parts' line; past every column when the whole
// row lies on one side.
LONG SplitColumn(const ConvexParts& parts, LONG y);

// Each row of spans in row order (each row's apart and in column order) joined into one run from
// its first pixel to its last, or one on either side of the parts' line.
void JoinConvexRows(std::vector<Span>& spans, const ConvexParts& parts);

// The interior to paint before a one-pixel outline: `interior` (the fill rule's pixels) and the
// pixels that joining `figure` (the interior's and the outline's, as JoinConvexRows takes them)
// adds, so that the interior meets the outline on every row. In row order, apart.
std::vector<Span> InteriorMeetingOutline(
    std::vector<Span> interior, std::vector<Span> figure, const ConvexParts& parts);

} // namespace platform
