// Scan conversion of polygons: pixel (x, y) belongs to the figure when the point (x, y) lies
// inside it by the fill rule (ALTERNATE or WINDING), with points on a left or top edge inside and
// on a right or bottom edge outside, so adjacent figures share no pixel.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/raster/Region.h"

namespace platform {

struct PointF {
    double x;
    double y;
};

using Outline = std::vector<PointF>;

// A non-horizontal edge of an outline, from its top.
struct PolygonEdge {
    double yTop;
    double yBottom;
    double xAtTop;
    double slope; // dx per dy
    int direction;
};

// The edges of closed outlines, each listed at the first row inside a limit that it crosses.
struct EdgeRows {
    std::vector<PolygonEdge> edges;
    // The edges starting at row firstRow + r are byRow[start[r]] up to byRow[start[r + 1]].
    std::vector<uint32_t> start;
    std::vector<const PolygonEdge*> byRow;
    LONG firstRow = 0;
    double endRow = 0;

    // Makes `active` the edges that cross row y, taking the rows in order from firstRow.
    void Advance(LONG y, std::vector<const PolygonEdge*>& active) const;
};

// False when the outlines cross no row inside the limit.
bool BuildEdgeRows(std::span<const Outline> outlines, const RECT& limit, EdgeRows& rows);

// Each outline is closed implicitly. Only pixels inside `limit` are produced, so the work follows
// what can be drawn, not the size of the figure.
std::vector<Span> PolygonSpans(std::span<const Outline> outlines, int fillMode, const RECT& limit);

// The region of those spans, made a band at a time: rows where no edge starts, ends or moves to
// another pixel are one row's work, so the cost follows the edges and the bands of the result,
// not how many rows the figure spans.
Region PolygonRegion(std::span<const Outline> outlines, int fillMode, const RECT& limit);

} // namespace platform
