/*
 * Answers capability queries in two stages: MetricsOf collects size, depth and resolution from the
 * DC's page or from the current screen format, and GetDeviceCaps picks the figure for the
 * requested index. A DC with a page is answered by PrinterCaps, any other by the display table,
 * where a depth of 8 bits switches on the palette answers. An unknown index or an invalid DC
 * yields 0.
 */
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
        // Computes pixels * 25.4 / 96 in integers, scaled by ten, with half the divisor added to
        // round to nearest. For 800 pixels: (203200 + 480) / 960 = 212, where truncation would
        // give 211. The 64-bit product keeps large sizes from overflowing.
        return int((int64_t(pixels) * 254 + LogicalInch * 5) / (LogicalInch * 10));
    }

} // namespace

DeviceMetrics MetricsOf(const DeviceContext& dc)
{
    if (dc.m_page) {
        const PageGeometry& g = dc.m_page->Geometry();
        // The same rounding at the page's own resolution, which must not be zero: 4800 pixels at
        // 600 dpi give (1219200 + 3000) / 6000 = 203 mm.
        auto mm = [&](int pixels) { return int((int64_t(pixels) * 254 + g.dpi * 5) / (g.dpi * 10)); };
        // The last member is a pointer to the geometry, not a copy, so the metrics must not
        // outlive it. GetDeviceCaps holds the DC while it uses them.
        return DeviceMetrics { g.printableWidth, g.printableHeight, mm(g.printableWidth),
            mm(g.printableHeight), 24, g.dpi, g.dpi, &g };
    }
    // Memory DCs come here too, so they report the screen's depth whatever bitmap is selected into
    // them.
    ScreenFormat f = CurrentScreenFormat();
    return DeviceMetrics { f.width, f.height, Millimetres(f.width), Millimetres(f.height), f.bitsPerPixel,
        LogicalInch, LogicalInch };
}

} // namespace platform

namespace {

int PrinterCaps(const platform::PageGeometry& g, const platform::DeviceMetrics& m, int index)
{
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return DT_RASPRINTER;
    case HORZSIZE:
        return m.horzSize;
    case VERTSIZE:
        return m.vertSize;
    case HORZRES:
        return m.horzRes;
    case VERTRES:
        return m.vertRes;
    case BITSPIXEL:
        return 24;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        // Unlike the display's answer, this has no RC_FLOODFILL, in line with CreatePageDC, where
        // a flood fill only reaches the scratch row.
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT
            | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY:
        return 100;
    // The diagonal of a pixel with sides of 100: 100 * 1.414 is about 141. The display's 36 and 51
    // relate in the same way.
    case ASPECTXY:
        return 141;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return g.dpi;
    case PHYSICALWIDTH:
        return g.physicalWidth;
    case PHYSICALHEIGHT:
        return g.physicalHeight;
    case PHYSICALOFFSETX:
        return g.offsetX;
    case PHYSICALOFFSETY:
        return g.offsetY;
    case COLORRES:
        return 24;
    default:
        return 0;
    }
}

} // namespace

int GetDeviceCaps(HDC hdc, int index)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc)
        return 0;
    platform::DeviceMetrics m = platform::MetricsOf(*dc);
    if (m.page)
        return PrinterCaps(*m.page, m, index);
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
        // At 8 bits this counts the 20 reserved colours, not the 256 entries that SIZEPALETTE
        // reports. Depths above that answer -1.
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
