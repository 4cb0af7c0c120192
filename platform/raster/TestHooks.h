// Test hooks of the raster area: the format of the virtual screen and the count of live graphics
// objects for leak checks.
#pragma once

#include <cstddef>

namespace platform {

struct ScreenFormat {
    int width = 1024;
    int height = 768;
    int bitsPerPixel = 32;
};

ScreenFormat CurrentScreenFormat();
// Replaces the screen with a fresh one of this format; device contexts made later draw on it.
void SetScreenFormat(const ScreenFormat& format);

// Live objects in the table other than stock objects, for leak checks in tests.
size_t GdiObjectCount();

} // namespace platform
