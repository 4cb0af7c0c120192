/*
 * Maps points, rectangles and lengths between logical, device and surface coordinates, and
 * implements the calls that set the mapping up. A point goes through the world transform, loses
 * the window origin, is scaled by viewport extent over window extent and gains the viewport
 * origin; surface coordinates add the DC's own origin. Without a world transform this runs in
 * exact integers, otherwise in floating point. The setters change the DcAttributes that the
 * conversions read, and also write a record when the DC has a recorder.
 */
#include "platform/raster/Coordinates.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceCaps.h"
#include "platform/raster/DeviceCapsInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"

namespace platform {

namespace {

    // value * num / den rounded to the nearest integer, halves upward (floor(x + 1/2)), wide
    // enough for any 32-bit operands.
    int64_t ScaleWide(int64_t value, int64_t num, int64_t den)
    {
        // A zero denominator leaves the value unscaled, matching Ratio, which gives 1 for it.
        if (den == 0)
            return value;
        // Adding half the divisor before flooring does the rounding. 5 * 1 / 2 gives (10 + 2) / 4
        // = 3, and -5 * 1 / 2 gives floor(-8 / 4) = -2.
        __int128 n = __int128(value) * num * 2 + den;
        __int128 d = __int128(den) * 2;
        // The floor below expects a positive divisor; extents may be negative, so the sign moves
        // to the numerator.
        if (d < 0) {
            n = -n;
            d = -d;
        }
        // Integer division truncates toward zero, so a negative numerator needs its own form to
        // round down.
        __int128 q = n >= 0 ? n / d : -((-n + d - 1) / d);
        return int64_t(q);
    }

    LONG Narrow(int64_t v)
    {
        // Saturates rather than wraps, so a far-off point stays on its own side.
        return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    }

    LONG ScaleRounded(int64_t value, int64_t num, int64_t den)
    {
        return Narrow(ScaleWide(value, num, den));
    }

    int64_t RoundWide(double v)
    {
        // NaN fails the comparison with itself and becomes 0. The clamp keeps llround within the
        // range of its result. Halves go away from zero here, so -2.5 becomes -3.
        return v == v ? std::llround(std::clamp(v, -0x1p62, 0x1p62)) : 0;
    }

    double Ratio(LONG num, LONG den)
    {
        return den == 0 ? 1.0 : double(num) / den;
    }

    // A point through the world transform and the mapping, in floating point.
    PointF DeviceExact(const DcAttributes& a, double x, double y)
    {
        PointF w = a.world.Apply(x, y);
        return PointF { (w.x - a.windowOrg.x) * Ratio(a.viewportExt.cx, a.windowExt.cx) + a.viewportOrg.x,
            (w.y - a.windowOrg.y) * Ratio(a.viewportExt.cy, a.windowExt.cy) + a.viewportOrg.y };
    }

    void DeviceWide(const DcAttributes& a, POINT p, int64_t& x, int64_t& y)
    {
        // With no world transform the integer path avoids floating-point error altogether.
        if (a.world.Identity()) {
            x = ScaleWide(int64_t(p.x) - a.windowOrg.x, a.viewportExt.cx, a.windowExt.cx) + a.viewportOrg.x;
            y = ScaleWide(int64_t(p.y) - a.windowOrg.y, a.viewportExt.cy, a.windowExt.cy) + a.viewportOrg.y;
            return;
        }
        // Through a world transform the whole mapping runs in floating point, rounded once.
        PointF d = DeviceExact(a, p.x, p.y);
        x = RoundWide(d.x);
        y = RoundWide(d.y);
    }

    bool Scalable(int mode)
    {
        // The two modes whose extents callers may change; in the others SetExtent and ScaleExtent
        // succeed without effect.
        return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC;
    }

    // The extents of the fixed modes for this display: window extent in the mode's units over the
    // display's size in millimetres, viewport extent in pixels, y growing upward.
    void FixedExtents(const DeviceContext& dc, int mode, SIZE& window, SIZE& viewport)
    {
        DeviceMetrics m = MetricsOf(dc);
        if (m.page) {
            // A printer's units are exact: so many per inch of its resolution.
            int perInch = mode == MM_LOMETRIC ? 254
                : mode == MM_HIMETRIC         ? 2540
                : mode == MM_LOENGLISH        ? 100
                : mode == MM_HIENGLISH        ? 1000
                : mode == MM_TWIPS            ? 1440
                                              : 0;
            // A mode without a unit per inch, such as MM_TEXT, maps one to one with y growing
            // downward. Otherwise one inch of units covers one inch of pixels: at 600 pixels per
            // inch, MM_LOMETRIC maps 254 units to 600 pixels.
            window = perInch ? SIZE { perInch, perInch } : SIZE { 1, 1 };
            viewport = perInch ? SIZE { m.logPixelsX, -m.logPixelsY } : SIZE { 1, 1 };
            return;
        }
        viewport = SIZE { m.horzRes, -m.vertRes };
        switch (mode) {
        case MM_LOMETRIC:
            window = SIZE { m.horzSize * 10, m.vertSize * 10 };
            break;
        case MM_HIMETRIC:
            window = SIZE { m.horzSize * 100, m.vertSize * 100 };
            break;
        case MM_LOENGLISH:
            // Millimetres to hundredths of an inch, at 25.4 mm to the inch: a width of 320 mm
            // gives 320 * 1000 / 254, rounded to 1260. The two cases below use the same formula
            // with finer units.
            window = SIZE { ScaleRounded(m.horzSize, 1000, 254), ScaleRounded(m.vertSize, 1000, 254) };
            break;
        case MM_HIENGLISH:
            window = SIZE { ScaleRounded(m.horzSize, 10000, 254), ScaleRounded(m.vertSize, 10000, 254) };
            break;
        case MM_TWIPS:
            window = SIZE { ScaleRounded(m.horzSize, 14400, 254), ScaleRounded(m.vertSize, 14400, 254) };
            break;
        default:
            window = SIZE { 1, 1 };
            // Replaces the display-sized viewport set before the switch, so that both extents are
            // one to one.
            viewport = SIZE { 1, 1 };
            break;
        }
    }

    // MM_ISOTROPIC keeps one unit the same physical length on both axes by shrinking the viewport
    // extent of the axis that would be larger.
    void FixIsotropic(const DeviceContext& dc, DcAttributes& a)
    {
        if (a.mapMode != MM_ISOTROPIC || a.windowExt.cx == 0 || a.windowExt.cy == 0)
            return;
        DeviceMetrics m = MetricsOf(dc);
        // Pixels per logical unit times millimetres per pixel: the physical length of one unit,
        // compared without regard to direction.
        double xScale = std::abs(double(a.viewportExt.cx) / a.windowExt.cx) * m.horzSize / m.horzRes;
        double yScale = std::abs(double(a.viewportExt.cy) / a.windowExt.cy) * m.vertSize / m.vertRes;
        if (xScale > yScale) {
            // Solves for the viewport width whose unit length equals the y axis's. With square
            // pixels, a window of 100 by 100 and a viewport of 200 by 100, x is the larger scale
            // and cx drops to 100.
            double cx = std::abs(double(a.windowExt.cx)) * yScale * m.horzRes / m.horzSize;
            LONG value = LONG(cx + 0.5);
            // The sign is put back, so an axis that ran backwards still does.
            a.viewportExt.cx = a.viewportExt.cx < 0 ? -value : value;
        } else if (yScale > xScale) {
            double cy = std::abs(double(a.windowExt.cy)) * xScale * m.vertRes / m.vertSize;
            LONG value = LONG(cy + 0.5);
            a.viewportExt.cy = a.viewportExt.cy < 0 ? -value : value;
        }
    }

    // Shared entry of the calls below: an unknown handle gives FALSE, otherwise f's result is
    // returned. f works on the DC's attributes by reference, so its changes take effect at once.
    template <class F> BOOL WithDC(HDC hdc, F f)
    {
        auto dc = LookupDC(hdc);
        if (!dc)
            return FALSE;
        return f(*dc, dc->m_attributes);
    }

} // namespace

POINT LogicalToDevice(const DcAttributes& a, POINT p)
{
    int64_t x, y;
    DeviceWide(a, p, x, y);
    return POINT { Narrow(x), Narrow(y) };
}

POINT DeviceToLogical(const DcAttributes& a, POINT p)
{
    // Undoes the forward steps in reverse order: the viewport and window mapping first, then the
    // world transform. Extents change places as numerator and denominator.
    if (!a.world.Identity()) {
        double wx = (p.x - a.viewportOrg.x) * Ratio(a.windowExt.cx, a.viewportExt.cx) + a.windowOrg.x;
        double wy = (p.y - a.viewportOrg.y) * Ratio(a.windowExt.cy, a.viewportExt.cy) + a.windowOrg.y;
        const WorldTransform& w = a.world;
        // Starts from the point with just the mapping undone, which remains the answer when the
        // transform has no inverse. An axis scaled to zero likewise keeps its value instead of
        // being divided by zero.
        PointF l { wx, wy };
        if (w.Axial())
            l = PointF { w.m11 != 0 ? (wx - w.dx) / w.m11 : wx, w.m22 != 0 ? (wy - w.dy) / w.m22 : wy };
        else if (auto inverse = w.Inverse())
            l = inverse->Apply(wx, wy);
        return POINT { Narrow(RoundWide(l.x)), Narrow(RoundWide(l.y)) };
    }
    return POINT { Narrow(ScaleWide(int64_t(p.x) - a.viewportOrg.x, a.windowExt.cx, a.viewportExt.cx)
                       + a.windowOrg.x),
        Narrow(ScaleWide(int64_t(p.y) - a.viewportOrg.y, a.windowExt.cy, a.viewportExt.cy) + a.windowOrg.y) };
}

// Drawing coordinates are limited to 27 bits, as the platform's are, so extents never overflow.
constexpr int64_t CoordinateLimit = int64_t(1) << 27;

POINT LogicalToSurface(const DeviceContext& dc, POINT p)
{
    int64_t x, y;
    DeviceWide(dc.m_attributes, p, x, y);
    auto limited = [](int64_t v) { return LONG(std::clamp(v, -CoordinateLimit, CoordinateLimit)); };
    // The origin is added in 64 bits before limiting. Two limited coordinates differ by at most
    // 2^28, which fits in a LONG.
    return POINT { limited(x + dc.m_origin.x), limited(y + dc.m_origin.y) };
}

// LogicalToSurface without the rounding, for callers that need positions within a pixel; the same
// limit applies.
PointF LogicalToSurfaceExact(const DeviceContext& dc, double x, double y)
{
    PointF d = DeviceExact(dc.m_attributes, x, y);
    auto limited = [](double v) { return std::clamp(v, -double(CoordinateLimit), double(CoordinateLimit)); };
    return PointF { limited(d.x + dc.m_origin.x), limited(d.y + dc.m_origin.y) };
}

double LogicalScaleToDevice(const DcAttributes& a)
{
    const WorldTransform& w = a.world;
    double rx = Ratio(a.viewportExt.cx, a.windowExt.cx), ry = Ratio(a.viewportExt.cy, a.windowExt.cy);
    // The determinant is the factor by which areas grow, and its root is one scale for both
    // directions. A scale of 2 across and 8 down gives 4, and a rotation leaves it unchanged.
    return std::sqrt(std::abs((w.m11 * w.m22 - w.m12 * w.m21) * rx * ry));
}

RECT LogicalRectToSurface(const DeviceContext& dc, const RECT& r)
{
    POINT a = LogicalToSurface(dc, POINT { r.left, r.top });
    POINT b = LogicalToSurface(dc, POINT { r.right, r.bottom });
    // A negative extent or a mirroring transform can swap the corners, so the edges are sorted.
    // Without turn or shear these two corners settle the box.
    RECT box { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) };
    if (dc.m_attributes.world.Axial())
        return box;
    // A turned rectangle is covered by the box of its four corners.
    for (POINT corner : { POINT { r.right, r.top }, POINT { r.left, r.bottom } }) {
        POINT c = LogicalToSurface(dc, corner);
        box = RECT { std::min(box.left, c.x), std::min(box.top, c.y), std::max(box.right, c.x),
            std::max(box.bottom, c.y) };
    }
    return box;
}

LONG LogicalWidthToDevice(const DcAttributes& a, LONG width)
{
    // A length has no position, so origins and translation play no part, and the result is never
    // negative.
    const WorldTransform& w = a.world;
    if (!w.Identity()) {
        double rx = Ratio(a.viewportExt.cx, a.windowExt.cx);
        if (w.Axial())
            return Narrow(RoundWide(std::abs(width * w.m11 * rx)));
        // The length the logical x axis's unit takes on the device.
        double ry = Ratio(a.viewportExt.cy, a.windowExt.cy);
        // Each component is scaled by its own axis before the length is taken. After a quarter
        // turn (m11 = 0, m12 = 1) with rx = 1 and ry = 2, a width of 10 becomes 20, since it now
        // runs down the device.
        return Narrow(RoundWide(std::abs(width * std::hypot(w.m11 * rx, w.m12 * ry))));
    }
    return Narrow(std::llabs(ScaleWide(width, a.viewportExt.cx, a.windowExt.cx)));
}

LONG LogicalHeightToDevice(const DcAttributes& a, LONG height)
{
    const WorldTransform& w = a.world;
    if (!w.Identity()) {
        double ry = Ratio(a.viewportExt.cy, a.windowExt.cy);
        if (w.Axial())
            return Narrow(RoundWide(std::abs(height * w.m22 * ry)));
        double rx = Ratio(a.viewportExt.cx, a.windowExt.cx);
        // The logical y axis follows m21 and m22, so this mirrors the width's calculation with the
        // other pair.
        return Narrow(RoundWide(std::abs(height * std::hypot(w.m21 * rx, w.m22 * ry))));
    }
    return Narrow(std::llabs(ScaleWide(height, a.viewportExt.cy, a.windowExt.cy)));
}

} // namespace platform

using platform::DcAttributes;
using platform::DeviceContext;

int SetMapMode(HDC hdc, int mode)
{
    auto dc = platform::LookupDC(hdc);
    // 0 is the failure result and not a mode, so callers can tell it from a previous mode.
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    if (dc->m_recorder)
        platform::RecordValue(*dc, EMR_SETMAPMODE, DWORD(mode));
    DcAttributes& a = dc->m_attributes;
    int previous = a.mapMode;
    a.mapMode = mode;
    // MM_ISOTROPIC starts from the MM_LOMETRIC extents until the caller sets its own.
    // MM_ANISOTROPIC keeps whatever extents are in force, so entering it from MM_TEXT starts one
    // to one.
    if (mode == MM_ISOTROPIC)
        platform::FixedExtents(*dc, MM_LOMETRIC, a.windowExt, a.viewportExt);
    else if (mode != MM_ANISOTROPIC)
        platform::FixedExtents(*dc, mode, a.windowExt, a.viewportExt);
    return previous;
}

int GetMapMode(HDC hdc)
{
    auto dc = platform::LookupDC(hdc);
    return dc ? dc->m_attributes.mapMode : 0;
}

// Serves both origins and both setting and offsetting; the member pointer selects the origin and
// also the record type.
static BOOL SetOrigin(HDC hdc, POINT DcAttributes::*member, int x, int y, bool relative, LPPOINT previous)
{
    return platform::WithDC(hdc, [&](DeviceContext& dc, DcAttributes& a) {
        POINT& origin = a.*member;
        // Read out before the assignment below overwrites it.
        if (previous)
            *previous = origin;
        origin = relative ? POINT { origin.x + x, origin.y + y } : POINT { x, y };
        // The resulting origin is recorded, not the offset: moving (10, 5) by (3, 0) records (13,
        // 5).
        if (dc.m_recorder)
            platform::RecordPoint(
                dc, member == &DcAttributes::windowOrg ? EMR_SETWINDOWORGEX : EMR_SETVIEWPORTORGEX, origin);
        return TRUE;
    });
}

static BOOL GetPair(HDC hdc, LPPOINT out, POINT DcAttributes::*member)
{
    return platform::WithDC(hdc, [&](DeviceContext&, DcAttributes& a) {
        if (!out)
            return FALSE;
        *out = a.*member;
        return TRUE;
    });
}

static BOOL GetExtent(HDC hdc, LPSIZE out, SIZE DcAttributes::*member)
{
    return platform::WithDC(hdc, [&](DeviceContext&, DcAttributes& a) {
        if (!out)
            return FALSE;
        *out = a.*member;
        return TRUE;
    });
}

static BOOL SetExtent(HDC hdc, SIZE DcAttributes::*member, int cx, int cy, LPSIZE previous)
{
    return platform::WithDC(hdc, [&](DeviceContext& dc, DcAttributes& a) {
        if (previous)
            *previous = a.*member;
        // Recorded ahead of the checks, so a call that the current mode ignores still leaves a
        // record.
        if (dc.m_recorder)
            platform::RecordExtent(dc,
                member == &DcAttributes::windowExt ? EMR_SETWINDOWEXTEX : EMR_SETVIEWPORTEXTEX,
                SIZE { cx, cy });
        if (!platform::Scalable(a.mapMode))
            return TRUE;
        if (cx == 0 || cy == 0)
            return FALSE;
        // Both components are replaced together or not at all, since a zero in either has already
        // been refused.
        a.*member = SIZE { cx, cy };
        // In MM_ISOTROPIC this may shrink the stored viewport extent, even when the window extent
        // was the one set. Callers should therefore set the window extent first; a viewport set
        // earlier is fitted to the old window and then again to the new one.
        platform::FixIsotropic(dc, a);
        return TRUE;
    });
}

static BOOL ScaleExtent(
    HDC hdc, SIZE DcAttributes::*member, int xNum, int xDenom, int yNum, int yDenom, LPSIZE previous)
{
    return platform::WithDC(hdc, [&](DeviceContext& dc, DcAttributes& a) {
        if (previous)
            *previous = a.*member;
        if (dc.m_recorder)
            platform::RecordScale(dc,
                member == &DcAttributes::windowExt ? EMR_SCALEWINDOWEXTEX : EMR_SCALEVIEWPORTEXTEX, xNum,
                xDenom, yNum, yDenom);
        if (!platform::Scalable(a.mapMode))
            return TRUE;
        if (xDenom == 0 || yDenom == 0)
            return FALSE;
        // Multiplies in 64 bits before dividing, and truncates toward zero: 100 * 1 / 3 gives 33.
        SIZE scaled { LONG(int64_t((a.*member).cx) * xNum / xDenom),
            LONG(int64_t((a.*member).cy) * yNum / yDenom) };
        // A small extent can truncate to nothing, as 5 * 1 / 10 does. It is refused with the old
        // extent kept, because the mapping divides by these values.
        if (scaled.cx == 0 || scaled.cy == 0)
            return FALSE;
        a.*member = scaled;
        platform::FixIsotropic(dc, a);
        return TRUE;
    });
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return SetOrigin(dc, &DcAttributes::windowOrg, x, y, false, previous);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin)
{
    return GetPair(dc, origin, &DcAttributes::windowOrg);
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous)
{
    return SetOrigin(dc, &DcAttributes::windowOrg, dx, dy, true, previous);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return SetOrigin(dc, &DcAttributes::viewportOrg, x, y, false, previous);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin)
{
    return GetPair(dc, origin, &DcAttributes::viewportOrg);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous)
{
    return SetOrigin(dc, &DcAttributes::viewportOrg, dx, dy, true, previous);
}
BOOL SetWindowExtEx(HDC dc, int cx, int cy, LPSIZE previous)
{
    return SetExtent(dc, &DcAttributes::windowExt, cx, cy, previous);
}
BOOL GetWindowExtEx(HDC dc, LPSIZE extent)
{
    return GetExtent(dc, extent, &DcAttributes::windowExt);
}
BOOL ScaleWindowExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE previous)
{
    return ScaleExtent(dc, &DcAttributes::windowExt, xNum, xDenom, yNum, yDenom, previous);
}
BOOL SetViewportExtEx(HDC dc, int cx, int cy, LPSIZE previous)
{
    return SetExtent(dc, &DcAttributes::viewportExt, cx, cy, previous);
}
BOOL GetViewportExtEx(HDC dc, LPSIZE extent)
{
    return GetExtent(dc, extent, &DcAttributes::viewportExt);
}
BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE previous)
{
    return ScaleExtent(dc, &DcAttributes::viewportExt, xNum, xDenom, yNum, yDenom, previous);
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count)
{
    return platform::WithDC(hdc, [&](DeviceContext&, DcAttributes& a) {
        // A null array fails even for a count of zero, whereas a valid array with no points
        // succeeds.
        if (!points || count < 0)
            return FALSE;
        for (int i = 0; i < count; ++i)
            points[i] = platform::LogicalToDevice(a, points[i]);
        return TRUE;
    });
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count)
{
    return platform::WithDC(hdc, [&](DeviceContext&, DcAttributes& a) {
        if (!points || count < 0)
            return FALSE;
        // Converts in place. Rounding means LPtoDP followed by DPtoLP need not return the starting
        // point: at two units per pixel, logical 3 maps to device 2, which maps back to 4.
        for (int i = 0; i < count; ++i)
            points[i] = platform::DeviceToLogical(a, points[i]);
        return TRUE;
    });
}
