// Outlines of geometric pens: a band along each segment, joins (round, bevel, or miter within
// the miter limit) at the vertices and caps (round, square or flat) at the ends of open figures,
// cut into dashes when the pen has a pattern (gaps under a pixel, and gaps that the caps of a very
// wide pen cover, join their dashes; only dashes that can reach the limit are made, none once a part
// holds the whole limit); every part is filled in one pass of the winding rule, fine dashes along a
// line, and round joins and round dashes along runs of short segments, under cores that stand for
// most of them, so a stroke costs what its path and the area it covers cost.
#pragma once

#include <vector>

#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"
#include "platform/raster/StrokeFill.h"

namespace platform {

struct GeometricPen {
    double width = 1; // device pixels
    int cap = 0; // PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE or PS_ENDCAP_FLAT
    int join = 0; // PS_JOIN_ROUND, PS_JOIN_BEVEL or PS_JOIN_MITER
    double miterLimit = 10; // the longest miter, in widths
    std::vector<double> dashes; // on and off lengths in device pixels; none for a solid pen
};

// The parts of the stroke that can reach the limit, filled by the winding rule. Given `cores`, the
// cores that stand for most of the parts of fine dashes along straight lines and of round parts
// along runs of short segments are made too.
void GeometricStrokeParts(const std::vector<PointF>& points, bool closed, const GeometricPen& pen,
    const RECT& limit, std::vector<Outline>& parts, std::vector<CoveredParts>* cores);

// The pixels of the stroke inside the limit.
Region GeometricStrokeArea(
    const std::vector<PointF>& points, bool closed, const GeometricPen& pen, const RECT& limit);

} // namespace platform
