// Scan conversion of polygons: pixel (x, y) belongs to the figure when the point (x, y) lies
// inside it by the fill rule (ALTERNATE or WINDING), with points on a left or top edge inside and
// on a right or bottom edge outside, so adjacent figures share no pixel.
#pragma once

#include <span>
#include <vector>

#include "platform/raster/Region.h"

namespace platform {

struct PointF {
    double x;
    double y;
};

using Outline = std::vector<PointF>;

// Each outline is closed implicitly. Only pixels inside `limit` are produced, so the work follows
// what can be drawn, not the size of the figure.
std::vector<Span> PolygonSpans(std::span<const Outline> outlines, int fillMode, const RECT& limit);

} // namespace platform
