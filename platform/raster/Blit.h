// Block transfers: BitBlt, StretchBlt and PatBlt with all 256 ternary raster operations, and the
// engine they share with the DIB transfers.
#pragma once

#include "platform/raster/Paint.h"
#include "platform/raster/PixelConverter.h"

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Extents of opposite signs (after mapping to device units) mirror the picture.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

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
