// GetDeviceCaps for the display: size and depth from the screen setting, 96 pixels per logical
// inch, millimetre sizes derived from those.
#pragma once

#include "platform/base/WinTypes.h"

int GetDeviceCaps(HDC dc, int index);

namespace platform {

class DeviceContext;

struct DeviceMetrics {
    int horzRes;
    int vertRes;
    int horzSize; // millimetres
    int vertSize;
    int bitsPerPixel;
    int logPixelsX;
    int logPixelsY;
};

// The metrics every DC reports: those of the screen (memory DCs answer for their device).
DeviceMetrics MetricsOf(const DeviceContext& dc);

} // namespace platform
