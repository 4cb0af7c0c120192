// Device contexts of windows: screen DCs with the window's origin and visible region.
#pragma once

#include "platform/raster/Region.h"
#include "platform/user/WindowObject.h"

namespace platform {

// A DC of the client area (or whole window) whose visible region is the window's visible part,
// further limited to clientClip (client coordinates) when given.
HDC MakeWindowDC(Window& window, bool wholeWindow, const Region* clientClip, DWORD flags = 0);
// The window a DC made here belongs to (the desktop for screen DCs), or null.
HWND WindowOfDC(HDC dc);

} // namespace platform
