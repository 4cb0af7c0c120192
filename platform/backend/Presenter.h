// Copies the virtual screen into a host frame buffer of 0x00RRGGBB pixels, the form the SDL
// backend uploads.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"
#include "platform/raster/Surface.h"

namespace platform {

class Surface;

// Copies the area (clipped to the screen) into out, whose rows are outStride pixels apart.
void CopyScreenToXrgb(const Surface& screen, const RECT& area, uint32_t* out, int outStride);

} // namespace platform
