// Drawing outlines with the DC's pen: one-pixel (cosmetic) lines by Bresenham steps without
// their last pixel, styled ones with the pen's dash pattern (gaps in the background colour when
// the background mode is opaque), wide ones as the union of the segments' bands with round joins
// and ends (a bounded number of points each, pens wider than the device limited to it), so a
// zero-length line of a wide pen draws a dot of its width. Everything is painted
// once, with the DC's binary raster operation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/PenInternal.h"
#include "platform/raster/PolygonFill.h"

namespace platform {

class DeviceContext;
class PenObject;

// The pen's width in device pixels (at least 1).
LONG PenWidthOnDevice(const DeviceContext& dc, const PenObject& pen);

// Strokes the points (surface pixels) with the selected pen; `closed` joins the last to the first.
void StrokeOutline(DeviceContext& dc, const std::vector<PointF>& points, bool closed);

// Whether the selected pen draws areas (a geometric pen, or one wider than a pixel), as widening a
// path needs.
bool PenDrawsAreas(const DeviceContext& dc);
// The pixels such a pen's stroke along the points covers on the surface and as far again beside
// it (4096 pixels at least).
Region StrokeArea(const DeviceContext& dc, const std::vector<PointF>& points, bool closed);

// Adds pixel p to the spans: one next to the last span on its row lengthens it.
void AddPixel(std::vector<Span>& spans, POINT p);

// Visits the pixels of a one-pixel line from a to b (b itself excluded) that lie inside `limit`,
// with each pixel's step number along the line.
template <class Visit> void LinePixels(POINT a, POINT b, const RECT& limit, Visit&& visit)
{
    int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    int64_t steps = std::max(adx, ady);
    if (steps == 0)
        return;
    int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    bool xMajor = adx >= ady;
    // Steps whose major coordinate lies inside the limit; the minor one is checked per pixel.
    int64_t low = xMajor ? a.x : a.y, s = xMajor ? sx : sy;
    int64_t lo = xMajor ? limit.left : limit.top, hi = xMajor ? limit.right - 1 : limit.bottom - 1;
    int64_t first = s > 0 ? lo - low : low - hi, last = s > 0 ? hi - low : low - lo;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, steps - 1);
    int64_t minor = xMajor ? ady : adx;
    if (first > last)
        return;
    // A straight line wholly beside the limit has nothing to visit.
    int64_t minorAt = xMajor ? a.y : a.x;
    if (minor == 0
        && (xMajor ? minorAt < limit.top || minorAt >= limit.bottom
                   : minorAt < limit.left || minorAt >= limit.right))
        return;
    // offset = (2 k minor + steps) / (2 steps), kept as a quotient and remainder step by step.
    const int64_t denominator = 2 * steps;
    int64_t numerator = 2 * first * minor + steps;
    int64_t offset = numerator / denominator, remainder = numerator % denominator;
    for (int64_t k = first; k <= last; ++k) {
        POINT p = xMajor ? POINT { LONG(a.x + k * sx), LONG(a.y + offset * sy) }
                         : POINT { LONG(a.x + offset * sx), LONG(a.y + k * sy) };
        if (p.x >= limit.left && p.x < limit.right && p.y >= limit.top && p.y < limit.bottom)
            visit(LONG(k), p);
        remainder += 2 * minor;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++offset;
        }
    }
}

} // namespace platform
