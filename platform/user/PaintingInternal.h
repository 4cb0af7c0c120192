// The platform's own side of Painting.h, for its areas and its tests only; clients use the API
// that Painting.h declares.
#pragma once

#include "platform/raster/Region.h"
#include "platform/user/Painting.h"

namespace platform {

struct Window;
class Region;

// Invalidates every window where the screen area shows it (after a window moved or went away).
void InvalidateScreenArea(const Region& screenArea);
// Frame and client, with erase, and the children.
void InvalidateWholeWindow(Window& window);
// The first visible window needing paint under this filter (see MessagePasses).
Window* WindowNeedingPaint(HWND filter);
void ReleaseWindowDCs(Window& window);

} // namespace platform
