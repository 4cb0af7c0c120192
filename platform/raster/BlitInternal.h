// The platform's own side of Blit.h, for its areas and its tests only; clients use the API
// that Blit.h declares.
#pragma once

#include <memory>
#include <optional>

#include "platform/raster/Blit.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Paint.h"
#include "platform/raster/PixelConverter.h"
#include "platform/raster/Surface.h"

namespace platform {

class DeviceContext;
class Surface;

// A logical rectangle under a turning or shearing world transform, in surface pixels: the corner
// at the logical position and the edges along the logical width and height.
struct TurnedArea {
    PointF origin;
    PointF alongWidth;
    PointF alongHeight;
};

// A device rectangle from logical position and extent: normalised, with the directions in which
// the extent ran against the axes. Under a turn or shear `rect` is the box of the parallelogram
// `turned` holds, and the flips say only how the source ran.
struct DeviceArea {
    RECT rect;
    bool flipX;
    bool flipY;
    std::optional<TurnedArea> turned {};
};
DeviceArea LogicalAreaToSurface(const DeviceContext& dc, int x, int y, int width, int height);
// The same for an extent in device pixels (SetDIBitsToDevice): the edges keep the transform's
// directions at these lengths.
DeviceArea PixelAreaToSurface(const DeviceContext& dc, int x, int y, LONG width, LONG height);

struct BlitSource {
    const Surface* surface = nullptr;
    RECT rect {}; // surface pixels; parts outside the surface are not drawn
    MonochromeRules rules;
    // The source's own turned area, when its DC turns: `rect` is then that area's box.
    std::optional<TurnedArea> turned {};
};

// Draws `source` (or only the pattern and destination, without one) onto `area` of the DC's
// surface with the operation; a source of another size is stretched in the DC's stretch mode.
void Blit(DeviceContext& dest, const DeviceArea& area, const BlitSource* source, const Fill& pattern,
    BYTE ropIndex);
// The same onto a turned area: each pixel whose centre lies inside takes the source pixel found
// through the inverse mapping.
void TurnedBlit(DeviceContext& dest, const TurnedArea& area, const BlitSource* source, const Fill& pattern,
    bool flipX, bool flipY, BYTE ropIndex);

// A copy of the part r of a surface, for a blit that reads the surface it writes.
std::unique_ptr<Surface> CopyOfPart(const Surface& from, const RECT& r);

// The colours a blit from `sourceDC` into `destDC` needs for the monochrome rules.
MonochromeRules RulesFor(const DeviceContext& destDC, const DeviceContext* sourceDC);

} // namespace platform
