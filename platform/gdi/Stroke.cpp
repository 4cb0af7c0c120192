/*
 * Draws a run of connected points with the pen of a device context. StrokePath chooses between two
 * ways by the width PenWidthOnDevice gives: wide pens become filled discs and bands, one-pixel
 * pens become the pixels of LinePixels, split into dashes and gaps where the style asks for it.
 * Both end as spans gathered into a region, which PaintArea paints with the pen's colour and the
 * context's raster operation. Gathering first matters, because operations that depend on the
 * destination should see the stroke as one area, not as overlapping pieces.
 */
#include "platform/gdi/Stroke.h"

#include <cmath>
#include <cstdlib>

#include "platform/gdi/Coordinates.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/Paint.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/RasterOps.h"

namespace platform {

namespace {

    constexpr double Pi = 3.14159265358979323846;

    // Dash patterns of one-pixel styled pens, on and off lengths in pixels.
    std::vector<int> DashPattern(int style)
    {
        // Even entries are drawn and odd ones are gaps. An empty pattern, the default, means an
        // unbroken line.
        switch (style) {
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

    void AddPixel(std::vector<Span>& spans, POINT p)
    {
        // The right end of a span is exclusive, so one pixel runs from x to x + 1.
        spans.push_back(Span { p.y, p.x, p.x + 1 });
    }

    // A disc of the pen's width around p; even widths lean up and left by half a pixel so that the
    // disc is exactly `width` pixels across.
    Outline Disc(PointF p, LONG width)
    {
        // With width 4 around x = 10 the disc runs from 7.5 to 11.5 and holds the whole numbers 8
        // to 11; with width 3 it runs from 8.5 to 11.5 and holds 9 to 11.
        double shift = width % 2 == 0 ? -0.5 : 0.0;
        double r = width / 2.0;
        int n = std::max(8, int(width) * 4);
        Outline disc;
        for (int i = 0; i < n; ++i) {
            double t = 2 * Pi * i / n;
            disc.push_back(PointF { p.x + shift + r * std::cos(t), p.y + shift + r * std::sin(t) });
        }
        return disc;
    }

    // The rectangle between two discs, shifted as they are so that the edges meet. The points must
    // differ, since their distance is a divisor; StrokePath leaves out equal ones.
    Outline Band(PointF a, PointF b, LONG width)
    {
        double dx = b.x - a.x, dy = b.y - a.y;
        double length = std::sqrt(dx * dx + dy * dy);
        double shift = width % 2 == 0 ? -0.5 : 0.0;
        // Half the width at right angles to the line: from (0, 0) to (10, 0) with width 3 it is
        // (0, 1.5).
        double nx = -dy / length * width / 2.0, ny = dx / length * width / 2.0;
        return Outline { PointF { a.x + shift + nx, a.y + shift + ny },
            PointF { b.x + shift + nx, b.y + shift + ny }, PointF { b.x + shift - nx, b.y + shift - ny },
            PointF { a.x + shift - nx, a.y + shift - ny } };
    }

} // namespace

// Bresenham's line from a up to but without b, so joined segments don't repeat their common point.
// From (0, 0) to (3, 1) it yields (0, 0), (1, 0) and (2, 1); equal points yield nothing.
void LinePixels(POINT a, POINT b, std::vector<POINT>& out)
{
    LONG dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    LONG sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    LONG err = dx - dy;
    POINT p = a;
    while (p.x != b.x || p.y != b.y) {
        out.push_back(p);
        // Both tests use this one value, so a single pass can step in x and y together, which
        // makes the diagonal steps.
        LONG e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            p.x += sx;
        }
        if (e2 < dx) {
            err += dx;
            p.y += sy;
        }
    }
}

LONG PenWidthOnDevice(const DeviceContext& dc, const PenObject& pen)
{
    LONG width = pen.m_log.lopnWidth.x;
    if (width <= 0)
        return 1;
    return std::max<LONG>(1, LogicalWidthToDevice(dc.m_attributes, width));
}

void StrokePath(DeviceContext& dc, const std::vector<PointF>& points, bool closed)
{
    const auto* pen = static_cast<const PenObject*>(dc.m_attributes.pen.get());
    // The test for no points also keeps points.size() - 1 below from wrapping around.
    if (!pen || pen->Style() == PS_NULL || points.empty())
        return;
    const DcAttributes& a = dc.m_attributes;
    BYTE rop = Rop2ToRopIndex(a.rop2);
    Fill ink = SolidFill(dc, pen->m_log.lopnColor);
    LONG width = PenWidthOnDevice(dc, *pen);
    // A closed path has one more segment, from the last point back to the first: three points give
    // 3 instead of 2.
    size_t segments = closed ? points.size() : points.size() - 1;

    // Wide pens ignore the dash style. The discs round the ends and joints, and a single point
    // still leaves a dot.
    if (width > 1) {
        std::vector<Outline> parts;
        for (const PointF& p : points)
            parts.push_back(Disc(p, width));
        for (size_t i = 0; i < segments; ++i) {
            const PointF& p = points[i];
            const PointF& q = points[(i + 1) % points.size()];
            if (p.x != q.x || p.y != q.y)
                parts.push_back(Band(p, q, width));
        }
        std::vector<Span> spans;
        for (const Outline& part : parts) {
            // Taken one by one, because under WINDING outlines that turn in opposite directions
            // could cancel out where they overlap.
            std::vector<Span> s = PolygonSpans({ part }, WINDING);
            spans.insert(spans.end(), s.begin(), s.end());
        }
        PaintArea(dc, Region::FromSpans(std::move(spans)), ink, rop);
        return;
    }

    std::vector<POINT> pixels;
    for (size_t i = 0; i < segments; ++i)
        LinePixels(Rounded(points[i]), Rounded(points[(i + 1) % points.size()]), pixels);
    std::vector<int> dashes = DashPattern(pen->Style());
    if (dashes.empty()) {
        std::vector<Span> spans;
        for (POINT p : pixels)
            AddPixel(spans, p);
        PaintArea(dc, Region::FromSpans(std::move(spans)), ink, rop);
        return;
    }
    std::vector<Span> on, off;
    size_t dash = 0;
    // The count runs on across corners instead of starting anew at each segment. PS_DASHDOT draws
    // 9 pixels, skips 6, draws 3, skips 6 and repeats after 24.
    int left = dashes[0];
    for (POINT p : pixels) {
        AddPixel(dash % 2 == 0 ? on : off, p);
        if (--left == 0) {
            dash = (dash + 1) % dashes.size();
            left = dashes[dash];
        }
    }
    PaintArea(dc, Region::FromSpans(std::move(on)), ink, rop);
    // In transparent mode the gaps keep what was there before.
    if (a.bkMode == OPAQUE)
        PaintArea(dc, Region::FromSpans(std::move(off)), SolidFill(dc, a.bkColor), rop);
}

} // namespace platform
