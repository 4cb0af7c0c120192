/*
 * Draws text under a rotated or sheared mapping. DrawTurnedRun lays the placed run out upright in
 * two coverage layers, one for ink and one for background, then walks the surface pixels the
 * turned run can reach and looks each one up in the layers by solving a Frame backwards. One frame
 * measures device pixels along the text and serves the lookup; the other measures logical units
 * and serves the clip rectangle. The run must have been placed with the same DC, text and count,
 * since its pens and start are used as they are.
 */
#include "platform/text/TurnedText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/base/Rect.h"
#include "platform/raster/BlitInternal.h"
#include "platform/raster/ColorsInternal.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Paint.h"
#include "platform/raster/Region.h"
#include "platform/raster/Surface.h"
#include "platform/text/FontInternal.h"
#include "platform/text/RealizedFont.h"
#include "platform/text/TextOut.h"

namespace platform {

namespace {

    // The run upright, in device pixels from the reference point: ink coverage and background.
    struct UprightRun {
        // Left and top can be negative: they are offsets from the reference point, not surface
        // positions.
        LONG left = 0, top = 0, width = 0, height = 0;
        // Coverage from 0 to 255, row by row; `back` has the same layout but holds just 0 or 255.
        std::vector<uint8_t> ink;
        std::vector<uint8_t> back;

        // The vectors are sized from width and height, so those must stay declared before them.
        // The bounds must not be empty or inverted, or the sizes would be wrong.
        UprightRun(const RECT& bounds)
            : left(bounds.left)
            , top(bounds.top)
            , width(bounds.right - bounds.left)
            , height(bounds.bottom - bounds.top)
            , ink(size_t(width) * size_t(height))
            , back(size_t(width) * size_t(height))
        {
        }
        // Covers [x0, x1) of row y at least this much.
        void Cover(std::vector<uint8_t>& layer, LONG y, LONG x0, LONG x1, uint8_t coverage)
        {
            // The layer may be cut down to the drawable part of the run, so rows and columns
            // outside it are dropped here.
            y -= top;
            if (y < 0 || y >= height)
                return;
            x0 = std::max<LONG>(x0 - left, 0);
            x1 = std::min<LONG>(x1 - left, width);
            for (LONG x = x0; x < x1; ++x) {
                uint8_t& c = layer[size_t(y) * size_t(width) + size_t(x)];
                // The larger value wins where glyphs or lines overlap: 100 and 180 give 180, where
                // a sum of 280 would wrap to 24 in a byte.
                c = std::max(c, coverage);
            }
        }
        void Fill(std::vector<uint8_t>& layer, const RECT& r)
        {
            for (LONG y = r.top; y < r.bottom; ++y)
                Cover(layer, y, r.left, r.right, 255);
        }
    };

    RECT Grow(const RECT& a, const RECT& b)
    {
        // UnionRect passes over an empty rectangle, so a running union may start from zeros or
        // from inside-out bounds.
        RECT both;
        UnionRect(&both, &a, &b);
        return both;
    }

    uint32_t Mix(uint32_t back, uint32_t ink, uint32_t coverage)
    {
        // Rounds to nearest without dividing: back 200, ink 0 and coverage 64 make v 38328, and
        // (38328 + 149) >> 8 gives 150.
        uint32_t v = back * (255 - coverage) + ink * coverage + 128;
        return (v + (v >> 8)) >> 8;
    }

    // Solves o + u a + v b = p for (u, v).
    struct Frame {
        PointF o, a, b;
        // Equals a.x * b.y - b.x * a.y. Whoever builds the frame fills it in and makes sure it is
        // not near zero before calling Solve.
        double det;
        void Solve(double px, double py, double& u, double& v) const
        {
            // Cramer's rule. For a quarter turn with o (10, 10), a (0, 1), b (-1, 0) and det 1,
            // the point (7, 15) has dx -3 and dy 5, which gives u 5 and v 3.
            double dx = px - o.x, dy = py - o.y;
            u = (dx * b.y - b.x * dy) / det;
            v = (a.x * dy - dx * a.y) / det;
        }
    };

} // namespace

void DrawTurnedRun(
    DeviceContext& dc, const RunPlacement& run, const char* text, int count, UINT options, const RECT* rect)
{
    const DcAttributes& a = dc.m_attributes;
    const RealizedFont& font = *run.font.font;
    const FontMetrics& m = font.Metrics();
    const LOGFONTA& log = SelectedFontObject(dc)->m_log;

    // Logical axes at the reference point, and the upright frame: device pixels along them.
    POINT r = run.reference;
    // The axes are found by mapping the reference point and its neighbours one logical unit away,
    // without rounding, as a rounded unit step would lose the angle.
    PointF o = LogicalToSurfaceExact(dc, r.x, r.y);
    PointF lx = LogicalToSurfaceExact(dc, double(r.x) + 1, r.y);
    PointF ly = LogicalToSurfaceExact(dc, r.x, double(r.y) + 1);
    Frame logical { o, { lx.x - o.x, lx.y - o.y }, { ly.x - o.x, ly.y - o.y }, 0 };
    logical.det = logical.a.x * logical.b.y - logical.b.x * logical.a.y;
    double na = std::hypot(logical.a.x, logical.a.y), nb = std::hypot(logical.b.x, logical.b.y);
    // Written as negated comparisons so that NaN is turned away too. A mapping that flattens the
    // plane onto a line has no inverse, and nothing is drawn.
    if (!(std::abs(logical.det) > 1e-12) || !(na > 0) || !(nb > 0))
        return;
    // Scaled to unit length because the glyph images are already in device pixels; the mapping's
    // scale must not apply a second time.
    PointF ex { logical.a.x / na, logical.a.y / na }, ey { logical.b.x / nb, logical.b.y / nb };
    // Glyphs keep the device's orientation when the mapping mirrors an axis.
    if (ex.x * ey.y - ey.x * ex.y < 0)
        ey = PointF { -ey.x, -ey.y };
    // The placement was computed from this same rounded point, so subtracting it later leaves
    // exact whole-pixel offsets.
    POINT origin = LogicalToSurface(dc, r);
    Frame upright { PointF { double(origin.x), double(origin.y) }, ex, ey, ex.x * ey.y - ey.x * ex.y };
    if (!(std::abs(upright.det) > 1e-12))
        return;

    RECT touched { INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN };
    // The opaque rectangle goes through the full mapping, scale included, and is painted first so
    // that the text lies over it.
    if (rect && (options & ETO_OPAQUE)) {
        DeviceArea box = LogicalAreaToSurface(
            dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        if (box.turned)
            TurnedBlit(dc, *box.turned, nullptr, SolidFill(dc, a.bkColor), false, false, 0xF0);
        touched = box.rect;
    }

    // The run upright, from the rounded reference point.
    LONG start = run.start - origin.x, baseline = run.baseline - origin.y;
    // Relative to the reference point: with top alignment the baseline equals the ascent, so the
    // rows run from 0 to ascent + descent.
    RECT background { start, baseline - m.ascent, start + run.width, baseline + m.descent };
    RECT underline { start, baseline + m.underlineOffset, start + run.width,
        baseline + m.underlineOffset + m.underlineThickness };
    RECT strike { start, baseline - m.strikeoutOffset, start + run.width,
        baseline - m.strikeoutOffset + m.strikeoutThickness };
    bool opaque = a.bkMode == OPAQUE;
    RECT bounds = opaque ? background : RECT {};
    for (int i = 0; i < count; ++i) {
        // Glyphs can reach outside their cells, so their images are added to the bounds even when
        // the background is already there.
        const Glyph& g = font.GlyphFor(BYTE(text[i]));
        LONG gx = start + run.pens[size_t(i)] + g.left, gy = baseline - g.top;
        if (g.width > 0 && g.height > 0)
            bounds = Grow(bounds, RECT { gx, gy, gx + g.width, gy + g.height });
    }
    if (log.lfUnderline)
        bounds = Grow(bounds, underline);
    if (log.lfStrikeOut)
        bounds = Grow(bounds, strike);
    // Only the part of the run that can reach the drawable area is laid out.
    RECT drawable = dc.DrawableRegion().Bounds();
    if (drawable.left < drawable.right && drawable.top < drawable.bottom) {
        // The corners of the drawable box are taken back into the upright frame, bit 0 of k
        // choosing right and bit 1 bottom. Their extremes, with a pixel to spare, limit the layer,
        // so a long run that is mostly out of sight costs little memory.
        double us[4], vs[4];
        for (int k = 0; k < 4; ++k)
            upright.Solve((k & 1) ? drawable.right : drawable.left, (k & 2) ? drawable.bottom : drawable.top,
                us[k], vs[k]);
        auto [u0, u1] = std::minmax_element(us, us + 4);
        auto [v0, v1] = std::minmax_element(vs, vs + 4);
        bounds = RECT { std::max<LONG>(bounds.left, LONG(std::floor(*u0)) - 1),
            std::max<LONG>(bounds.top, LONG(std::floor(*v0)) - 1),
            std::min<LONG>(bounds.right, LONG(std::ceil(*u1)) + 1),
            std::min<LONG>(bounds.bottom, LONG(std::ceil(*v1)) + 1) };
    } else {
        bounds = RECT {};
    }
    // A layer above 2^26 pixels is not built; the area is computed in 64 bits so that it cannot
    // overflow. A rectangle filled earlier is still reported.
    if (bounds.left >= bounds.right || bounds.top >= bounds.bottom
        || int64_t(bounds.right - bounds.left) * (bounds.bottom - bounds.top) > (int64_t(1) << 26)) {
        if (touched.left < touched.right)
            dc.Touched(touched);
        return;
    }
    UprightRun layer(bounds);
    if (opaque)
        layer.Fill(layer.back, background);
    for (int i = 0; i < count; ++i) {
        const Glyph& g = font.GlyphFor(BYTE(text[i]));
        LONG gx = start + run.pens[size_t(i)] + g.left, gy = baseline - g.top;
        for (const GlyphSpan& s : g.spans)
            layer.Cover(layer.ink, gy + s.y, gx + s.x0, gx + s.x1, 255);
        for (const GlyphPixel& p : g.partial)
            layer.Cover(layer.ink, gy + p.y, gx + p.x, gx + p.x + 1, p.coverage);
    }
    // Lines go into the ink layer, so they turn with the text and merge with glyphs they cross
    // instead of being blended over them.
    if (log.lfUnderline)
        layer.Fill(layer.ink, underline);
    if (log.lfStrikeOut)
        layer.Fill(layer.ink, strike);

    // The surface box of the turned layer.
    double xs[4], ys[4];
    for (int k = 0; k < 4; ++k) {
        double u = (k & 1) ? bounds.right : bounds.left, v = (k & 2) ? bounds.bottom : bounds.top;
        xs[k] = upright.o.x + u * ex.x + v * ey.x;
        ys[k] = upright.o.y + u * ex.y + v * ey.y;
    }
    auto [x0, x1] = std::minmax_element(xs, xs + 4);
    auto [y0, y1] = std::minmax_element(ys, ys + 4);
    // Rounded outwards so that pixels touched by a slanted edge stay inside the box.
    RECT reach { LONG(std::floor(*x0)), LONG(std::floor(*y0)), LONG(std::ceil(*x1)), LONG(std::ceil(*y1)) };
    Region clip = dc.DrawableRegion(reach);
    bool clipped = rect && (options & ETO_CLIPPED);
    // Puts the edges in order, since the caller's rectangle may be inverted. Without a rectangle
    // it is all zeros and goes unused, as `clipped` is then false.
    RECT within { std::min(rect ? rect->left : 0, rect ? rect->right : 0),
        std::min(rect ? rect->top : 0, rect ? rect->bottom : 0),
        std::max(rect ? rect->left : 0, rect ? rect->right : 0),
        std::max(rect ? rect->top : 0, rect ? rect->bottom : 0) };

    Surface& surface = dc.Target();
    uint32_t ink = ResolveColor(dc, a.textColor), paper = ResolveColor(dc, a.bkColor);
    COLORREF inkRgb = surface.ToRgb(ink);
    // Going from surface to layer visits each clip pixel and leaves no holes, which stepping
    // through the layer and rounding forwards could do.
    clip.ForEachRect([&](const RECT& part) {
        for (LONG y = part.top; y < part.bottom; ++y)
            for (LONG x = part.left; x < part.right; ++x) {
                double u, v;
                // The pixel's centre is what is looked up, and the layer cell it falls in is taken
                // as it is, without interpolation.
                upright.Solve(x + 0.5, y + 0.5, u, v);
                double fu = std::floor(u) - bounds.left, fv = std::floor(v) - bounds.top;
                // Tested as doubles, before the conversion to size_t, which is undefined for
                // negative values.
                if (!(fu >= 0 && fu < layer.width && fv >= 0 && fv < layer.height))
                    continue;
                size_t at = size_t(fv) * size_t(layer.width) + size_t(fu);
                uint8_t c = layer.ink[at];
                if (!c && !layer.back[at])
                    continue;
                if (clipped) {
                    double lu, lv;
                    // The clip test is made in logical units, so the rectangle's edges turn with
                    // the mapping. Solve answers offsets from the reference point, which is why r
                    // is added.
                    logical.Solve(x + 0.5, y + 0.5, lu, lv);
                    lu += r.x;
                    lv += r.y;
                    if (!(lu >= within.left && lu < within.right && lv >= within.top && lv < within.bottom))
                        continue;
                }
                // The paper has to go down before the ink: partial coverage reads the pixel back
                // below and would otherwise blend with the old picture.
                if (layer.back[at])
                    surface.Set(x, y, paper);
                if (c == 255) {
                    surface.Set(x, y, ink);
                } else if (c) {
                    COLORREF back = surface.ToRgb(surface.Get(x, y));
                    surface.Set(x, y,
                        surface.FromRgb(RGB(Mix(GetRValue(back), GetRValue(inkRgb), c),
                            Mix(GetGValue(back), GetGValue(inkRgb), c),
                            Mix(GetBValue(back), GetBValue(inkRgb), c))));
                }
                touched = Grow(touched, RECT { x, y, x + 1, y + 1 });
            }
    });
    // Reported once, covering the opaque rectangle and the text pixels together.
    if (touched.left < touched.right)
        dc.Touched(touched);
}

} // namespace platform
