// How colour references become pixels of a DC's surface: RGB values, PALETTEINDEX and
// PALETTERGB references through the DC's palette, the static colours of a palette device.
// The colour the device would draw for this reference.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"
#include "platform/raster/GdiConstants.h"

COLORREF GetNearestColor(HDC dc, COLORREF color);
