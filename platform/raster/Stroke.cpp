#include "platform/raster/Stroke.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GeometricStroke.h"
#include "platform/raster/PageDevice.h"
#include "platform/raster/Paint.h"
#include "platform/raster/Pen.h"
#include "platform/raster/PenInternal.h"
#include "platform/raster/RasterOps.h"
#include "platform/raster/Region.h"
#include "platform/raster/StrokeFill.h"
#include "platform/raster/Surface.h"
#include "platform/raster/WideStroke.h"

namespace platform {

namespace {

    // Dash patterns of one-pixel styled pens, on and off lengths in pixels.
    std::vector<int> DashPattern(const PenObject& pen)
    {
        switch (pen.Style()) {
        case PS_ALTERNATE:
            return { 1, 1 };
        case PS_USERSTYLE: {
            std::vector<int> entries;
            for (DWORD d : pen.m_userStyle)
                entries.push_back(int(std::min<DWORD>(d, 0xFFFF)));
            if (entries.size() % 2)
                entries.insert(entries.end(), entries.begin(), entries.end());
            return entries;
        }
        case PS_DASH:
            return { 18, 6 };
        case PS_DOT:
            return { 3, 3 };
        case PS_DASHDOT:
            return { 9, 6, 3, 6 };
        case PS_DASHDOTDOT:
            return { 9, 3, 3, 3, 3, 3 };
        default:
            return {};
        }
    }

    POINT Rounded(PointF p)
    {
        return POINT { LONG(std::lround(p.x)), LONG(std::lround(p.y)) };
    }

    // A geometric pen on the device: its width, caps, join, the DC's miter limit and its dashes,
    // the styles' in widths and the user style's in logical units.
    GeometricPen GeometricOf(const DeviceContext& dc, const PenObject& pen, LONG width)
    {
        GeometricPen g;
        g.width = double(width);
        g.cap = int(pen.m_fullStyle & PS_ENDCAP_MASK);
        g.join = int(pen.m_fullStyle & PS_JOIN_MASK);
        g.miterLimit = dc.m_attributes.miterLimit;
        std::vector<double> widths;
        switch (pen.Style()) {
        case PS_DASH:
            widths = { 3, 1 };
            break;
        case PS_DOT:
            widths = { 1, 1 };
            break;
        case PS_DASHDOT:
            widths = { 3, 1, 1, 1 };
            break;
        case PS_DASHDOTDOT:
            widths = { 3, 1, 1, 1, 1, 1 };
            break;
        case PS_USERSTYLE: {
            // Entries scale as the pen's width does.
            constexpr LONG Unit = 1 << 16;
            LONG logical = pen.m_log.lopnWidth.x;
            double scale = logical > 0 ? g.width / logical
                                       : double(LogicalWidthToDevice(dc.m_attributes, Unit)) / Unit;
            for (DWORD d : pen.m_userStyle)
                g.dashes.push_back(d * scale);
            if (g.dashes.size() % 2)
                g.dashes.insert(g.dashes.end(), g.dashes.begin(), g.dashes.end());
            break;
        }
        default:
            break;
        }
        for (double w : widths)
            g.dashes.push_back(w * g.width);
        return g;
    }

} // namespace

void AddPixel(std::vector<Span>& spans, POINT p)
{
    if (!spans.empty() && spans.back().y == p.y) {
        Span& last = spans.back();
        if (last.x1 == p.x) {
            ++last.x1;
            return;
        }
        if (last.x0 == p.x + 1) {
            --last.x0;
            return;
        }
    }
    spans.push_back(Span { p.y, p.x, p.x + 1 });
}

LONG PenWidthOnDevice(const DeviceContext& dc, const PenObject& pen)
{
    LONG width = pen.m_log.lopnWidth.x;
    if (width <= 0)
        return 1;
    return std::max<LONG>(1, LogicalWidthToDevice(dc.m_attributes, width));
}

bool PenDrawsAreas(const DeviceContext& dc)
{
    const auto* pen = static_cast<const PenObject*>(dc.m_attributes.pen.get());
    return pen && pen->Style() != PS_NULL && (pen->Geometric() || PenWidthOnDevice(dc, *pen) > 1);
}

Region StrokeArea(const DeviceContext& dc, const std::vector<PointF>& points, bool closed)
{
    const auto* pen = static_cast<const PenObject*>(dc.m_attributes.pen.get());
    if (!pen || points.empty())
        return Region();
    // The surface and as much again (4096 pixels at least) on every side, within 20 bits: what
    // a widened path can show, so that its cost stays that of what it covers there.
    constexpr LONG Reach = 1 << 20;
    const Surface& surface = dc.Target();
    const LONG margin = std::max<LONG>({ 4096, surface.Width(), surface.Height() });
    const RECT limit { std::max(-Reach, -margin), std::max(-Reach, -margin),
        std::min<LONG>(Reach, surface.Width() + margin), std::min<LONG>(Reach, surface.Height() + margin) };
    LONG width = PenWidthOnDevice(dc, *pen);
    if (pen->Geometric())
        return GeometricStrokeArea(points, closed, GeometricOf(dc, *pen, width), limit);
    return WideStrokeArea(points, closed, double(width), limit);
}

void StrokeOutline(DeviceContext& dc, const std::vector<PointF>& points, bool closed)
{
    const auto* pen = static_cast<const PenObject*>(dc.m_attributes.pen.get());
    if (!pen || pen->Style() == PS_NULL || points.empty())
        return;
    const DcAttributes& a = dc.m_attributes;
    BYTE rop = Rop2ToRopIndex(a.rop2);
    Fill ink = SolidFill(dc, pen->m_log.lopnColor);
    LONG width = PenWidthOnDevice(dc, *pen);
    if (dc.m_page) {
        if (a.rop2 != R2_NOP)
            dc.m_page->Stroke(points, closed,
                a.rop2 == R2_WHITE       ? RGB(255, 255, 255)
                    : a.rop2 == R2_BLACK ? RGB(0, 0, 0)
                                         : pen->m_log.lopnColor,
                double(width), pen->Style(), dc.DrawableRegion());
        return;
    }
    size_t segments = closed ? points.size() : points.size() - 1;

    RECT limit = dc.DrawableRegion().Bounds();
    if (pen->Geometric()) {
        PaintArea(dc, GeometricStrokeArea(points, closed, GeometricOf(dc, *pen, width), limit), ink, rop);
        return;
    }
    if (width > 1) {
        PaintArea(dc, WideStrokeArea(points, closed, double(width), limit), ink, rop);
        return;
    }

    // One-pixel lines: each pixel goes to the dash (even parts of the pattern) or the gap,
    // counted along the whole path; pixels outside what can be drawn are never visited.
    std::vector<int> dashes = DashPattern(*pen);
    int period = 0;
    for (int d : dashes)
        period += d;
    if (period == 0)
        dashes.clear();
    std::vector<Span> on, off;
    int64_t position = 0;
    auto inDash = [&](int64_t index) {
        if (dashes.empty())
            return true;
        int64_t at = index % period;
        for (size_t i = 0; i < dashes.size(); ++i) {
            if (at < dashes[i])
                return i % 2 == 0;
            at -= dashes[i];
        }
        return true;
    };
    for (size_t i = 0; i < segments; ++i) {
        POINT p = Rounded(points[i]), q = Rounded(points[(i + 1) % points.size()]);
        LinePixels(p, q, limit,
            [&](LONG step, POINT pixel) { AddPixel(inDash(position + step) ? on : off, pixel); });
        position += std::max(std::llabs(int64_t(q.x) - p.x), std::llabs(int64_t(q.y) - p.y));
    }
    // A closed figure shrunk to one point still shows that point.
    if (position == 0 && closed) {
        POINT p = Rounded(points[0]);
        if (p.x >= limit.left && p.x < limit.right && p.y >= limit.top && p.y < limit.bottom)
            AddPixel(on, p);
    }
    // Pixels met twice (where segments join) must not be painted twice when the operation reads
    // what is there; otherwise their runs are painted as they come.
    if (!RopUsesDest(rop)) {
        PaintSpans(dc, on, ink, rop);
        if (!dashes.empty() && a.bkMode == OPAQUE)
            PaintSpans(dc, off, SolidFill(dc, a.bkColor), rop);
        return;
    }
    PaintArea(dc, Region::FromSpans(std::move(on)), ink, rop);
    if (!dashes.empty() && a.bkMode == OPAQUE)
        PaintArea(dc, Region::FromSpans(std::move(off)), SolidFill(dc, a.bkColor), rop);
}

} // namespace platform
