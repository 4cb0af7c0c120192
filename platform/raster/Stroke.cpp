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

namespace platform {

namespace {

    constexpr double Pi = 3.14159265358979323846;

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

    // Points on a disc of the pen's width: four per pixel of width for the widths drawings use, and
    // for wider pens enough that the polygon stays within a fraction of a pixel of the circle.
    int DiscPoints(double width)
    {
        constexpr double ExactUpTo = 256;
        if (width <= ExactUpTo)
            return std::max(8, int(width) * 4);
        return int(std::clamp(std::ceil(2 * Pi * std::sqrt(width / 2)), 4 * ExactUpTo, 4096.0));
    }

    // A disc of `width` around p; even widths lean up and left by half a pixel so that the disc is
    // exactly `width` pixels across.
    Outline Disc(PointF p, double width, int n)
    {
        double shift = std::fmod(width, 2) == 0 ? -0.5 : 0.0;
        double r = width / 2.0;
        Outline disc;
        disc.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            double t = 2 * Pi * i / n;
            disc.push_back(PointF { p.x + shift + r * std::cos(t), p.y + shift + r * std::sin(t) });
        }
        return disc;
    }

    // The band of `width` along a to b, turned the way the discs turn so that the winding rule
    // fills the union of every part.
    Outline Band(PointF a, PointF b, double width)
    {
        double dx = b.x - a.x, dy = b.y - a.y;
        double length = std::sqrt(dx * dx + dy * dy);
        double shift = std::fmod(width, 2) == 0 ? -0.5 : 0.0;
        double nx = -dy / length * width / 2.0, ny = dx / length * width / 2.0;
        return Outline { PointF { a.x + shift - nx, a.y + shift - ny },
            PointF { b.x + shift - nx, b.y + shift - ny }, PointF { b.x + shift + nx, b.y + shift + ny },
            PointF { a.x + shift + nx, a.y + shift + ny } };
    }

    // A width past which the disc around `from` already covers every corner of `limit`: a wider pen
    // paints nothing more there.
    double CoveringWidth(PointF from, const RECT& limit)
    {
        double far = 0;
        for (double x : { double(limit.left), double(limit.right) })
            for (double y : { double(limit.top), double(limit.bottom) })
                far = std::max(far, std::hypot(x - from.x, y - from.y));
        return 2 * (far * 1.01 + 4);
    }

    // Whether a part lying within `reach` of the points a and b can reach `limit`.
    bool NearLimit(PointF a, PointF b, double reach, const RECT& limit)
    {
        return std::max(a.x, b.x) + reach >= limit.left && std::min(a.x, b.x) - reach <= limit.right
            && std::max(a.y, b.y) + reach >= limit.top && std::min(a.y, b.y) - reach <= limit.bottom;
    }

    // The part of the disc of `width` around p between the angles `from` and `from + sweep` (sweep
    // at most a turn), with p itself: the disc's own points between them and the two ends exactly.
    Outline Sector(PointF p, double width, int n, double from, double sweep)
    {
        double shift = std::fmod(width, 2) == 0 ? -0.5 : 0.0;
        double r = width / 2.0;
        auto at = [&](double t) {
            return PointF { p.x + shift + r * std::cos(t), p.y + shift + r * std::sin(t) };
        };
        Outline sector { PointF { p.x + shift, p.y + shift }, at(from) };
        double step = 2 * Pi / n;
        for (double k = std::floor(from / step) + 1; k * step < from + sweep; ++k)
            sector.push_back(at(k * step));
        sector.push_back(at(from + sweep));
        return sector;
    }

    // The joins of a wide stroke along `points` (no two in a row the same): a whole disc at an open
    // path's ends, and at every other vertex only the sector on the outside of its turn, between the
    // two bands' ends (the rest of its disc lies inside the bands and the sectors beside it), so a
    // curve of many short segments costs one disc in all rather than one per vertex.
    void WideJoins(const std::vector<PointF>& points, bool closed, double width, int n, double reach,
        const RECT& limit, std::vector<Outline>& parts)
    {
        size_t count = points.size();
        for (size_t i = 0; i < count; ++i) {
            const PointF& p = points[i];
            if (!NearLimit(p, p, reach, limit))
                continue;
            if (count < 2 || (!closed && (i == 0 || i + 1 == count))) {
                parts.push_back(Disc(p, width, n));
                continue;
            }
            const PointF& before = points[(i + count - 1) % count];
            const PointF& after = points[(i + 1) % count];
            double in = std::atan2(p.y - before.y, p.x - before.x);
            double out = std::atan2(after.y - p.y, after.x - p.x);
            double turn = std::remainder(out - in, 2 * Pi);
            if (turn == 0)
                continue;
            // The outside normals: right of the path when it turns left, and the other way.
            double from = turn > 0 ? in - Pi / 2 : out + Pi / 2;
            from -= 2 * Pi * std::floor(from / (2 * Pi));
            parts.push_back(Sector(p, width, n, from, std::abs(turn)));
        }
    }

    // The pixels of a wide stroke: the union of a disc at every vertex and a band along every
    // segment, found in one pass of the winding rule over the parts that can reach `limit`. A pen
    // whose disc around the first point covers the whole limit covers all of it.
    Region WideStroke(const std::vector<PointF>& points, bool closed, double width, const RECT& limit)
    {
        constexpr double WholeDiscsUpTo = 256;
        if (width >= CoveringWidth(points[0], limit))
            return Region(limit);
        const int n = DiscPoints(width);
        const double reach = width / 2 + 1;
        std::vector<Outline> parts;
        if (width <= WholeDiscsUpTo) {
            for (const PointF& p : points)
                if (NearLimit(p, p, reach, limit))
                    parts.push_back(Disc(p, width, n));
        } else {
            std::vector<PointF> distinct;
            for (const PointF& p : points)
                if (distinct.empty() || p.x != distinct.back().x || p.y != distinct.back().y)
                    distinct.push_back(p);
            while (closed && distinct.size() > 1 && distinct.back().x == distinct[0].x
                && distinct.back().y == distinct[0].y)
                distinct.pop_back();
            WideJoins(distinct, closed, width, n, reach, limit, parts);
        }
        size_t segments = closed ? points.size() : points.size() - 1;
        for (size_t i = 0; i < segments; ++i) {
            const PointF& p = points[i];
            const PointF& q = points[(i + 1) % points.size()];
            if ((p.x != q.x || p.y != q.y) && NearLimit(p, q, reach, limit))
                parts.push_back(Band(p, q, width));
        }
        return StrokePartArea(parts, limit);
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
    return WideStroke(points, closed, double(width), limit);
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
        PaintArea(dc, WideStroke(points, closed, double(width), limit), ink, rop);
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
