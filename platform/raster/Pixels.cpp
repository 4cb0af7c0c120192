/*
 * Writes and reads single pixels of a DC's surface. Both calls turn the logical point into a
 * surface point and then ask Drawable whether it may be touched; a refused point gives
 * CLR_INVALID.
 */
#include "platform/raster/Pixels.h"

#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/Colors.h"
#include "platform/raster/ColorsInternal.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Surface.h"

namespace {

bool Drawable(const platform::DeviceContext& dc, POINT p)
{
    const platform::Surface& s = dc.Target();
    if (p.x < 0 || p.y < 0 || p.x >= s.Width() || p.y >= s.Height())
        return false;
    if (dc.m_visible && !dc.m_visible->Contains(p.x, p.y))
        return false;
    // The clip is held relative to the DC's origin, unlike m_visible, so the origin is taken off
    // first.
    return !dc.m_attributes.clip || dc.m_attributes.clip->Contains(p.x - dc.m_origin.x, p.y - dc.m_origin.y);
}

} // namespace

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc)
        return CLR_INVALID;
    // A recording DC gets the point still in logical units, before any mapping or clipping.
    if (dc->m_recorder)
        return platform::RecordSetPixel(*dc, POINT { x, y }, color);
    POINT p = platform::LogicalToSurface(*dc, POINT { x, y });
    if (!Drawable(*dc, p))
        return CLR_INVALID;
    platform::Surface& s = dc->Target();
    uint32_t pixel = platform::ResolveColor(*dc, color);
    s.Set(p.x, p.y, pixel);
    dc->Touched(RECT { p.x, p.y, p.x + 1, p.y + 1 });
    // Returns the colour as the surface's format holds it, which may differ from the one asked
    // for.
    return s.ToRgb(pixel);
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc || dc->m_recorder)
        return CLR_INVALID;
    POINT p = platform::LogicalToSurface(*dc, POINT { x, y });
    if (!Drawable(*dc, p))
        return CLR_INVALID;
    const platform::Surface& s = dc->Target();
    return s.ToRgb(s.Get(p.x, p.y));
}
