// How colour references become pixels of a DC's surface: RGB values, PALETTEINDEX and
// PALETTERGB references through the DC's palette, the static colours of a palette device.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"
#include "platform/raster/GdiConstants.h"

// The colour the device would draw for this reference.
COLORREF GetNearestColor(HDC dc, COLORREF color);

namespace platform {

class DeviceContext;
class Surface;

uint32_t ResolveColor(const DeviceContext& dc, COLORREF color);
// A colour reference as plain RGB: a palette index takes its entry's colour.
COLORREF ReferenceToRgb(const DeviceContext& dc, COLORREF color);
// A surface sharing the system palette is drawn through it: a palette device.
bool UsesSystemPalette(const Surface& surface);

} // namespace platform
