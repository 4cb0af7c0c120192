#include "platform/raster/DeviceCaps.h"

#include "platform/raster/DeviceCapsInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Screen.h"
#include "platform/raster/TestHooks.h"

namespace platform {

namespace {

    constexpr int LogicalInch = 96;

    int Millimetres(int pixels)
    {
        return int((int64_t(pixels) * 254 + LogicalInch * 5) / (LogicalInch * 10));
    }

} // namespace

DeviceMetrics MetricsOf(const DeviceContext&)
{
    ScreenFormat f = CurrentScreenFormat();
    return DeviceMetrics { f.width, f.height, Millimetres(f.width), Millimetres(f.height), f.bitsPerPixel,
        LogicalInch, LogicalInch };
}

} // namespace platform

int GetDeviceCaps(HDC hdc, int index)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc)
        return 0;
    platform::DeviceMetrics m = platform::MetricsOf(*dc);
    bool palette = m.bitsPerPixel == 8;
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        return m.horzSize;
    case VERTSIZE:
        return m.vertSize;
    case HORZRES:
    case DESKTOPHORZRES:
        return m.horzRes;
    case VERTRES:
    case DESKTOPVERTRES:
        return m.vertRes;
    case BITSPIXEL:
        return m.bitsPerPixel;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
        return -1;
    case NUMCOLORS:
        return m.bitsPerPixel == 1 ? 2 : m.bitsPerPixel == 4 ? 16 : palette ? 20 : -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT
            | RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB | (palette ? RC_PALETTE : 0);
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        return 51;
    case LOGPIXELSX:
        return m.logPixelsX;
    case LOGPIXELSY:
        return m.logPixelsY;
    case SIZEPALETTE:
        return palette ? 256 : 0;
    case NUMRESERVED:
        return palette ? 20 : 0;
    case COLORRES:
        return palette ? 18 : 24;
    case VREFRESH:
        return 60;
    default:
        return 0;
    }
}
