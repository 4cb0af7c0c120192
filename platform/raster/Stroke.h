// Drawing outlines with the DC's pen: one-pixel (cosmetic) lines by Bresenham steps without
// their last pixel, styled ones with the pen's dash pattern (gaps in the background colour when
// the background mode is opaque), wide ones as the union of the segments' bands with round joins
// and ends, so a zero-length line of a wide pen draws a dot of its width. Everything is painted
// once, with the DC's binary raster operation.
#pragma once

#include <functional>
#include <vector>

#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/PenInternal.h"
#include "platform/raster/PolygonFill.h"

namespace platform {

class DeviceContext;
class PenObject;

// The pen's width in device pixels (at least 1).
LONG PenWidthOnDevice(const DeviceContext& dc, const PenObject& pen);

// Strokes the points (surface pixels) with the selected pen; `closed` joins the last to the first.
void StrokePath(DeviceContext& dc, const std::vector<PointF>& points, bool closed);

// Visits the pixels of a one-pixel line from a to b (b itself excluded) that lie inside `limit`,
// with each pixel's step number along the line.
void LinePixels(
    POINT a, POINT b, const RECT& limit, const std::function<void(LONG step, POINT pixel)>& visit);

} // namespace platform
