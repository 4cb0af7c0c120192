// The strokes of pens wider than a pixel that are not geometric: the union of a band along every
// segment with round joins and ends (a bounded number of points each, only the outside sector of
// a join for wide pens), filled in one pass of the winding rule, runs of short segments of wide
// pens under cores around their chords.
#pragma once

#include <vector>

#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"
#include "platform/raster/StrokeFill.h"

namespace platform {

// The parts of the stroke of `width` along the points that can reach the limit, filled by the
// winding rule; given `cores`, the cores of its runs of short segments too.
void WideStrokeParts(const std::vector<PointF>& points, bool closed, double width, const RECT& limit,
    std::vector<Outline>& parts, std::vector<CoveredParts>* cores);

// The pixels of the stroke inside the limit; all of it when the disc around the first point covers it.
Region WideStrokeArea(const std::vector<PointF>& points, bool closed, double width, const RECT& limit);

} // namespace platform
