// The platform's own side of Blit.h, for its areas and its tests only; clients use the API
// that Blit.h declares.
#pragma once

#include "platform/raster/Blit.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Paint.h"
#include "platform/raster/PixelConverter.h"
#include "platform/raster/Surface.h"

namespace platform {

class DeviceContext;
class Surface;

// A device rectangle from logical position and extent: normalised, with the directions in which
// the extent ran against the axes.
struct DeviceArea {
    RECT rect;
    bool flipX;
    bool flipY;
};
DeviceArea LogicalAreaToSurface(const DeviceContext& dc, int x, int y, int width, int height);

struct BlitSource {
    const Surface* surface = nullptr;
    RECT rect {}; // surface pixels; parts outside the surface are not drawn
    MonochromeRules rules;
};

// Draws `source` (or only the pattern and destination, without one) onto `area` of the DC's
// surface with the operation; a source of another size is stretched in the DC's stretch mode.
void Blit(DeviceContext& dest, const DeviceArea& area, const BlitSource* source, const Fill& pattern,
    BYTE ropIndex);

// The colours a blit from `sourceDC` into `destDC` needs for the monochrome rules.
MonochromeRules RulesFor(const DeviceContext& destDC, const DeviceContext* sourceDC);

} // namespace platform
