/*
 * Paints a raster operation into a parallelogram given by an origin and two edge vectors. It works
 * backwards from the target: each pixel centre in the clipped bounding box is turned into
 * fractions along the two edges, and those fractions pick the source pixel. Neighbouring pixels
 * that pass are gathered into a run, which is converted to the target's format and painted as one
 * row piece. The union of the painted runs is reported to the device context at the end.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/BlitInternal.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Paint.h"
#include "platform/raster/PixelConverter.h"
#include "platform/raster/RasterOps.h"
#include "platform/raster/Region.h"
#include "platform/raster/Surface.h"

namespace platform {

void TurnedBlit(DeviceContext& dc, const TurnedArea& area, const BlitSource* source, const Fill& pattern,
    bool flipX, bool flipY, BYTE rop)
{
    const PointF& w = area.alongWidth;
    const PointF& h = area.alongHeight;
    // The determinant is the signed area of the parallelogram, and unturn divides by it. The
    // negated test turns away flat areas and also NaN, which would pass a plain "less than" check.
    double det = w.x * h.y - h.x * w.y;
    if (!(std::abs(det) > 1e-12))
        return;
    // The four corners relative to the origin; rounding outwards below makes the box cover partly
    // touched pixels.
    double xs[] = { 0, w.x, h.x, w.x + h.x }, ys[] = { 0, w.y, h.y, w.y + h.y };
    auto [x0, x1] = std::minmax_element(std::begin(xs), std::end(xs));
    auto [y0, y1] = std::minmax_element(std::begin(ys), std::end(ys));
    RECT box { LONG(std::floor(area.origin.x + *x0)), LONG(std::floor(area.origin.y + *y0)),
        LONG(std::ceil(area.origin.x + *x1)), LONG(std::ceil(area.origin.y + *y1)) };
    Region clip = dc.DrawableRegion(box);
    if (clip.IsEmpty())
        return;
    Surface& target = dc.Target();
    bool reads = source && RopUsesSource(rop);

    // Source rectangle, its part inside the surface, and a copy when the blit reads what it writes.
    RECT s {};
    LONG sw = 1, sh = 1;
    const Surface* from = nullptr;
    std::unique_ptr<Surface> aside;
    LONG shiftX = 0, shiftY = 0;
    RECT readable {};
    if (reads) {
        s = source->rect;
        sw = s.right - s.left;
        sh = s.bottom - s.top;
        if (sw <= 0 || sh <= 0)
            return;
        from = source->surface;
        readable = RECT { std::max<LONG>(0, s.left), std::max<LONG>(0, s.top),
            std::min<LONG>(from->Width(), s.right), std::min<LONG>(from->Height(), s.bottom) };
        if (readable.right <= readable.left || readable.bottom <= readable.top)
            return;
        // Painted rows would otherwise change pixels still to be read. The copy holds only the
        // readable part, so its coordinates start at 0: with readable.left 10, source column 12 is
        // column 2 of the copy.
        if (from == &target) {
            aside = CopyOfPart(*from, readable);
            from = aside.get();
            shiftX = readable.left;
            shiftY = readable.top;
        }
    }
    // With no source to read, this converter is just a placeholder that flush does not call.
    PixelConverter converter = reads ? PixelConverter(*from, target, source->rules)
                                     : PixelConverter(target, target, MonochromeRules {});

    // Fractions along the width (u) and the height (v) of a surface point.
    auto unturn = [&](double px, double py, double& u, double& v) {
        // Solves d = u * w + v * h by Cramer's rule. With w = (0, 4), h = (-2, 0) and d = (-1, 1),
        // det is 8, u is 2 / 8 = 0.25 and v is 4 / 8 = 0.5.
        double dx = px - area.origin.x, dy = py - area.origin.y;
        u = (dx * h.y - h.x * dy) / det;
        v = (w.x * dy - dx * w.y) / det;
    };
    std::vector<uint32_t> run;
    // Starts inside out so that the first run sets all four sides; if nothing is painted, left
    // stays above right and no change is reported.
    RECT touched { INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN };
    // The run must cover consecutive pixels from `start`. Without a source its values are unused
    // zeros and only its length matters.
    auto flush = [&](LONG y, LONG start) {
        if (run.empty())
            return;
        LONG n = LONG(run.size());
        if (reads)
            converter.Convert(run.data(), run.data(), run.size());
        PaintRow(target, y, start, n, pattern, reads ? run.data() : nullptr, rop);
        touched = RECT { std::min(touched.left, start), std::min(touched.top, y),
            std::max(touched.right, start + n), std::max(touched.bottom, y + 1) };
        run.clear();
    };
    clip.ForEachRect([&](const RECT& r) {
        for (LONG y = r.top; y < r.bottom; ++y) {
            LONG start = r.left;
            for (LONG x = r.left; x < r.right; ++x) {
                double u, v;
                unturn(x + 0.5, y + 0.5, u, v);
                bool inside = u >= 0 && u < 1 && v >= 0 && v < 1;
                uint32_t pixel = 0;
                if (inside && reads) {
                    LONG sx, sy;
                    if (const auto& st = source->turned) {
                        sx = LONG(std::floor(st->origin.x + u * st->alongWidth.x + v * st->alongHeight.x));
                        sy = LONG(std::floor(st->origin.y + u * st->alongWidth.y + v * st->alongHeight.y));
                    } else {
                        // Clamping keeps the index within the rectangle however the product
                        // rounds. For s.left 10, s.right 14 and u 0.3, i is 1, giving column 11,
                        // or 12 when flipped.
                        LONG i = std::clamp<LONG>(LONG(std::floor(u * sw)), 0, sw - 1);
                        LONG j = std::clamp<LONG>(LONG(std::floor(v * sh)), 0, sh - 1);
                        sx = flipX ? s.right - 1 - i : s.left + i;
                        sy = flipY ? s.bottom - 1 - j : s.top + j;
                    }
                    // A sample off the surface or outside the source rectangle leaves its target
                    // pixel untouched, just like a point outside the parallelogram.
                    inside = sx >= readable.left && sx < readable.right && sy >= readable.top
                        && sy < readable.bottom;
                    if (inside)
                        pixel = from->Get(sx - shiftX, sy - shiftY);
                }
                if (!inside) {
                    // A skipped pixel ends the run, and the next can begin no earlier than the
                    // pixel after it.
                    flush(y, start);
                    start = x + 1;
                    continue;
                }
                run.push_back(pixel);
            }
            // Runs do not carry over to the next row, so whatever is left is painted here.
            flush(y, start);
        }
    });
    if (touched.left < touched.right)
        dc.Touched(touched);
}

} // namespace platform
