// The platform's own side of Coordinates.h, for its areas and its tests only; clients use the API
// that Coordinates.h declares.
#pragma once

#include "platform/raster/Coordinates.h"
#include "platform/raster/DeviceContextInternal.h"

namespace platform {

struct DcAttributes;
class DeviceContext;

POINT LogicalToDevice(const DcAttributes& a, POINT p);
POINT DeviceToLogical(const DcAttributes& a, POINT p);
// Logical to surface pixels (device units plus the DC's origin).
POINT LogicalToSurface(const DeviceContext& dc, POINT p);
// A logical point in surface pixels, unrounded (figures traced under a turning world transform).
PointF LogicalToSurfaceExact(const DeviceContext& dc, double x, double y);
// How many device units one logical unit spans, on average over both axes.
double LogicalScaleToDevice(const DcAttributes& a);
// A logical rectangle in surface pixels, normalised (the box of its corners under a turn).
RECT LogicalRectToSurface(const DeviceContext& dc, const RECT& r);
// A logical length along x or y in device units (for pen widths and radii).
LONG LogicalWidthToDevice(const DcAttributes& a, LONG width);
LONG LogicalHeightToDevice(const DcAttributes& a, LONG height);

} // namespace platform
