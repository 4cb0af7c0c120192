// The platform's own side of Colors.h, for its areas and its tests only; clients use the API
// that Colors.h declares.
#pragma once

#include <cstdint>

#include "platform/raster/Colors.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Surface.h"

namespace platform {

class DeviceContext;
class Surface;

uint32_t ResolveColor(const DeviceContext& dc, COLORREF color);
// A colour reference as plain RGB: a palette index takes its entry's colour.
COLORREF ReferenceToRgb(const DeviceContext& dc, COLORREF color);
// A surface sharing the system palette is drawn through it: a palette device.
bool UsesSystemPalette(const Surface& surface);

} // namespace platform
