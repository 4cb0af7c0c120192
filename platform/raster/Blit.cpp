/*
 * Carries out ternary raster operations that combine a pattern, an optional source area and the
 * destination. PatBlt, StretchBlt and BitBlt look up the DCs, leave recording DCs to RecordBlit,
 * and otherwise turn logical areas into surface ones for Blit. Blit hands turned areas and page
 * devices on, paints source-free operations row by row, and for the rest maps destination columns
 * and rows to source pixels. Its shortcuts for plain copies are chosen once per call and must give
 * the same pixels as the general path, which gathers, converts, folds and paints one row at a
 * time.
 */
#include "platform/raster/Blit.h"

#include "platform/base/Rect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/BitRows.h"
#include "platform/raster/BlitInternal.h"
#include "platform/raster/Colors.h"
#include "platform/raster/ColorsInternal.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/PageDevice.h"
#include "platform/raster/Paint.h"
#include "platform/raster/PixelConverter.h"
#include "platform/raster/RasterOps.h"
#include "platform/raster/Region.h"
#include "platform/raster/Surface.h"

namespace platform {

namespace {

    // Source index of each destination column (or row) of [base, base + count) and, when shrinking,
    // the end of the run of source pixels that fold into it. Indices count from the destination's
    // near edge; only the part that can be drawn is mapped.
    struct AxisMap {
        // The destination index that entry 0 of both vectors stands for; First and Last subtract
        // it, so they take only indices from the mapped part.
        LONG base = 0;
        std::vector<LONG> first;
        std::vector<LONG> last; // exclusive
        // Sizes match and nothing is flipped, so source pixels run in step with the destination
        // and need no picking.
        bool identity = false;
        LONG First(LONG i) const { return first[size_t(i - base)]; }
        LONG Last(LONG i) const { return last[size_t(i - base)]; }
    };

    // Scales each index by sourceSize / destSize in whole numbers. Shrinking 10 pixels to 4, index
    // 1 gets 10 / 4 = 2 up to 20 / 4 = 5, so pixels 2, 3 and 4; growing 2 to 4 gives 0, 0, 1, 1.
    // destSize must not be 0, which Blit makes sure of.
    AxisMap MapAxis(LONG destSize, LONG base, LONG count, LONG sourceStart, LONG sourceSize, bool flip)
    {
        AxisMap map;
        map.base = base;
        map.identity = destSize == sourceSize && !flip;
        map.first.resize(size_t(count));
        map.last.resize(size_t(count));
        for (LONG i = base; i < base + count; ++i) {
            // Flipping mirrors the index before scaling, so the runs of source pixels stay the
            // same and only their order turns round.
            int64_t k = flip ? destSize - 1 - i : i;
            LONG a = LONG(k * sourceSize / destSize);
            // When growing, the scaled end can equal the start; a run still holds at least one
            // pixel.
            LONG b = std::max<LONG>(a + 1, LONG((k + 1) * sourceSize / destSize));
            map.first[size_t(i - base)] = sourceStart + a;
            map.last[size_t(i - base)] = sourceStart + b;
        }
        return map;
    }

    // The destination range [lo, hi) whose source lies inside [0, limit).
    void ValidRange(const AxisMap& map, LONG limit, LONG& lo, LONG& hi)
    {
        // The map only rises or only falls, so the valid indices form one stretch. If there are
        // none, lo equals hi and the caller's clip becomes empty. Only the start of each run is
        // tested: its end may still pass the limit, so readers of Last have to trim it.
        LONG end = map.base + LONG(map.first.size());
        lo = map.base;
        while (lo < end && (map.First(lo) < 0 || map.First(lo) >= limit))
            ++lo;
        hi = lo;
        while (hi < end && map.First(hi) >= 0 && map.First(hi) < limit)
            ++hi;
    }

    // Folds one row into the running one, bit by bit: pixels 0 and 1 give 1 under WHITEONBLACK and
    // 0 otherwise. Both rows must already be in the target's format.
    void Combine(int mode, const uint32_t* in, uint32_t* acc, size_t n)
    {
        if (mode == WHITEONBLACK)
            for (size_t i = 0; i < n; ++i)
                acc[i] |= in[i];
        else
            for (size_t i = 0; i < n; ++i)
                acc[i] &= in[i];
    }

    // Averages colours, not pixel values, since those may be palette indices. Adding half of n
    // rounds to the nearest: 10 and 11 give (21 + 1) / 2 = 11. n must be at least 1.
    uint32_t Average(const Surface& dest, const uint32_t* pixels, size_t n)
    {
        uint32_t r = 0, g = 0, b = 0;
        for (size_t i = 0; i < n; ++i) {
            COLORREF c = dest.ToRgb(pixels[i]);
            r += GetRValue(c);
            g += GetGValue(c);
            b += GetBValue(c);
        }
        uint32_t half = uint32_t(n / 2);
        return dest.FromRgb(RGB((r + half) / n, (g + half) / n, (b + half) / n));
    }

    // The box is that of the four corners, rounded outwards to whole pixels: origin (10, 10) with
    // edges (3, 4) and (-4, 3) gives x from 6 to 13 and y from 10 to 17. Both flips are false
    // because the edge vectors already carry any mirroring.
    DeviceArea TurnedAreaToSurface(const TurnedArea& t)
    {
        double xs[] = { t.origin.x, t.origin.x + t.alongWidth.x, t.origin.x + t.alongHeight.x,
            t.origin.x + t.alongWidth.x + t.alongHeight.x };
        double ys[] = { t.origin.y, t.origin.y + t.alongWidth.y, t.origin.y + t.alongHeight.y,
            t.origin.y + t.alongWidth.y + t.alongHeight.y };
        auto [x0, x1] = std::minmax_element(std::begin(xs), std::end(xs));
        auto [y0, y1] = std::minmax_element(std::begin(ys), std::end(ys));
        RECT box { LONG(std::floor(*x0)), LONG(std::floor(*y0)), LONG(std::ceil(*x1)), LONG(std::ceil(*y1)) };
        return DeviceArea { box, false, false, t };
    }

} // namespace

// Copies raw pixel values of r, which must lie inside the surface. Masks, colours and the
// monochrome flag go along because Blit builds its converter from the copy, which must convert as
// the original would.
std::unique_ptr<Surface> CopyOfPart(const Surface& from, const RECT& r)
{
    auto copy = std::make_unique<Surface>(r.right - r.left, r.bottom - r.top, from.BitsPerPixel());
    copy->SetMasks(from.RedMask(), from.GreenMask(), from.BlueMask());
    copy->m_colors = from.m_colors;
    copy->m_monochromeDevice = from.m_monochromeDevice;
    std::vector<uint32_t> row(size_t(r.right - r.left));
    for (LONG y = r.top; y < r.bottom; ++y) {
        from.ReadRow(y, r.left, r.right - r.left, row.data());
        copy->WriteRow(y - r.top, 0, r.right - r.left, row.data());
    }
    return copy;
}

// Under an axial transform the corners are sorted and the flips remember their order: if x maps to
// 100 and x + width to 80, the area runs from 80 to 100 with flipX set. Otherwise three exact
// corners give the origin and the two edges.
DeviceArea LogicalAreaToSurface(const DeviceContext& dc, int x, int y, int width, int height)
{
    if (!dc.m_attributes.world.Axial()) {
        PointF o = LogicalToSurfaceExact(dc, x, y);
        PointF w = LogicalToSurfaceExact(dc, double(x) + width, y);
        PointF h = LogicalToSurfaceExact(dc, x, double(y) + height);
        return TurnedAreaToSurface(TurnedArea { o, { w.x - o.x, w.y - o.y }, { h.x - o.x, h.y - o.y } });
    }
    POINT a = LogicalToSurface(dc, POINT { x, y });
    POINT b = LogicalToSurface(dc, POINT { LONG(int64_t(x) + width), LONG(int64_t(y) + height) });
    return DeviceArea { RECT {
                            std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) },
        b.x < a.x, b.y < a.y };
}

// Only the position goes through the mapping; width and height are already surface pixels and keep
// their size at any scale.
DeviceArea PixelAreaToSurface(const DeviceContext& dc, int x, int y, LONG width, LONG height)
{
    if (dc.m_attributes.world.Axial()) {
        POINT origin = LogicalToSurface(dc, POINT { x, y });
        return DeviceArea { RECT { origin.x, origin.y, origin.x + width, origin.y + height }, false, false };
    }
    PointF o = LogicalToSurfaceExact(dc, x, y);
    // Steps one logical unit to find the direction, then scales it to the wanted length: a step
    // that lands at (3, 4) has length 5, so a length of 10 gives (6, 8). A step that collapses to
    // nothing gives a zero edge instead of a division by zero.
    auto along = [&](double dx, double dy, LONG length) {
        PointF e = LogicalToSurfaceExact(dc, x + dx, y + dy);
        double ex = e.x - o.x, ey = e.y - o.y, n = std::hypot(ex, ey);
        return n > 0 ? PointF { ex / n * length, ey / n * length } : PointF { 0, 0 };
    };
    return TurnedAreaToSurface(TurnedArea { o, along(1, 0, width), along(0, 1, height) });
}

// Each colour is resolved against the DC it belongs to: the pair for 0 and 1 pixels comes from the
// destination, the background from the source. The two flags tell which of them were filled in.
MonochromeRules RulesFor(const DeviceContext& destDC, const DeviceContext* sourceDC)
{
    MonochromeRules rules;
    rules.zeroPixel = ResolveColor(destDC, destDC.m_attributes.textColor);
    rules.onePixel = ResolveColor(destDC, destDC.m_attributes.bkColor);
    rules.haveDcColors = true;
    if (sourceDC) {
        rules.sourceBackground = ResolveColor(*sourceDC, sourceDC->m_attributes.bkColor);
        rules.haveSourceBackground = true;
    }
    return rules;
}

// The area is in surface pixels and may reach beyond the clip or the source; only the part with
// both is drawn. A source must be given when the operation reads one, or it is treated as if it
// did not.
void Blit(DeviceContext& dc, const DeviceArea& area, const BlitSource* source, const Fill& pattern, BYTE rop)
{
    const RECT& d = area.rect;
    LONG dw = d.right - d.left, dh = d.bottom - d.top;
    if (dw <= 0 || dh <= 0)
        return;
    // An empty brush stops only the operations that read it; a plain source copy goes on.
    if (pattern.none && RopUsesPattern(rop))
        return;
    if (area.turned && !dc.m_page) {
        TurnedBlit(dc, *area.turned, source, pattern, area.flipX, area.flipY, rop);
        return;
    }
    if (dc.m_page) {
        if (source && RopUsesSource(rop))
            dc.m_page->Image(
                d, *source->surface, source->rect, area.flipX, area.flipY, rop, dc.DrawableRegion());
        else
            PaintArea(dc, Region(d), pattern, rop);
        return;
    }
    Surface& target = dc.Target();
    Region clip = dc.DrawableRegion(d);

    if (!source || !RopUsesSource(rop)) {
        if (clip.IsEmpty())
            return;
        clip.ForEachRect([&](const RECT& r) { PaintRows(target, r, pattern, rop); });
        dc.Touched(clip.Bounds());
        return;
    }

    const RECT& s = source->rect;
    LONG sw = s.right - s.left, sh = s.bottom - s.top;
    if (sw <= 0 || sh <= 0)
        return;
    if (clip.IsEmpty())
        return;
    // Only the columns and rows inside the clip's bounds are mapped, so a stretch to 10000 pixels
    // with 50 showing computes 50 entries.
    RECT reach = clip.Bounds();
    AxisMap columns = MapAxis(dw, reach.left - d.left, reach.right - reach.left, s.left, sw, area.flipX);
    AxisMap rows = MapAxis(dh, reach.top - d.top, reach.bottom - reach.top, s.top, sh, area.flipY);
    const Surface* from = source->surface;
    const LONG limitX = from->Width(), limitY = from->Height();
    LONG lo, hi, top, bottom;
    ValidRange(columns, limitX, lo, hi);
    ValidRange(rows, limitY, top, bottom);
    // Destination pixels whose source lies off the surface are left as they are. lo, hi, top and
    // bottom count from the destination's near edge, hence the offsets.
    clip = clip.Intersect(RECT { d.left + lo, d.top + top, d.left + hi, d.top + bottom });
    if (clip.IsEmpty())
        return;

    // Reading and writing one surface: take the source aside first when the areas meet.
    std::unique_ptr<Surface> aside;
    // Where the surface being read starts within the original one. The maps keep the original
    // coordinates, so each read below subtracts these.
    LONG shiftX = 0, shiftY = 0;
    if (from == &target) {
        // The source rectangle may hang over the surface's edges, while CopyOfPart needs rows and
        // columns that exist.
        RECT read { std::max<LONG>(0, s.left), std::max<LONG>(0, s.top),
            std::min<LONG>(from->Width(), s.right), std::min<LONG>(from->Height(), s.bottom) };
        RECT overlap;
        if (IntersectRect(&overlap, &read, &d)) {
            aside = CopyOfPart(*from, read);
            from = aside.get();
            shiftX = read.left;
            shiftY = read.top;
        }
    }

    // Has to come after the choice above, since it is built for the surface that is really read.
    PixelConverter converter(*from, target, source->rules);
    int mode = dc.m_attributes.stretchMode;
    bool shrinkX = sw > dw, shrinkY = sh > dh;
    // When shrinking, COLORONCOLOR keeps the first pixel of each run and drops the others; the
    // other modes merge the run.
    bool folds = mode != COLORONCOLOR;
    bool plainCopy = columns.identity && rows.identity && converter.Identity();
    int bpp = target.BitsPerPixel();
    // 0xCC is the index of SRCCOPY, where the result is the source itself. Below 8 bits a pixel
    // need not start on a byte, so those depths cannot go this way.
    bool byteCopy = plainCopy && rop == 0xCC && bpp >= 8 && pattern.paints.empty();
    // 1-bit rows combine whole bytes of pixels when the pattern is solid, unused or a narrow tile.
    bool solidBits = pattern.Solid() || !RopUsesPattern(rop);
    // A pattern tile wider than MaxBitPeriod goes through PaintRow instead.
    bool bitRows = plainCopy && bpp == 1 && from->BitsPerPixel() == 1 && pattern.paints.empty()
        && (solidBits || pattern.patternWidth <= Fill::MaxBitPeriod);

    // Each destination pixel averages the whole box of source pixels that falls on it: 10 x 10
    // shrunk to 4 x 4 gives pixel (1, 1) a box of 3 x 3.
    if (mode == HALFTONE && (shrinkX || shrinkY)) {
        clip.ForEachRect([&](const RECT& r) {
            std::vector<uint32_t> row(size_t(r.right - r.left));
            for (LONG y = r.top; y < r.bottom; ++y) {
                LONG ri = y - d.top;
                // ValidRange vouches only for the start of a run, so its end is trimmed to the
                // surface here, as for the columns below. At least one pixel remains, which
                // Average needs.
                LONG sy1 = std::min<LONG>(rows.Last(ri), limitY);
                for (LONG x = r.left; x < r.right; ++x) {
                    LONG ci = x - d.left;
                    LONG sx1 = std::min<LONG>(columns.Last(ci), limitX);
                    std::vector<uint32_t> box;
                    for (LONG sy = rows.First(ri); sy < sy1; ++sy)
                        for (LONG sx = columns.First(ci); sx < sx1; ++sx) {
                            uint32_t v = from->Get(sx - shiftX, sy - shiftY);
                            // Converted before averaging, because Average reads the values with
                            // the target's colours.
                            converter.Convert(&v, &v, 1);
                            box.push_back(v);
                        }
                    row[size_t(x - r.left)] = Average(target, box.data(), box.size());
                }
                PaintRow(target, y, r.left, r.right - r.left, pattern, row.data(), rop);
            }
        });
        dc.Touched(clip.Bounds());
        return;
    }

    // Copies between 32-bit surfaces pick source pixels straight into the destination row, and a
    // row that repeats its predecessor's source row (growing) is copied from it.
    bool gather = rop == 0xCC && bpp == 32 && from->BitsPerPixel() == 32 && converter.Identity()
        && pattern.paints.empty() && !(folds && (shrinkX || shrinkY));

    // Kept outside the loops so that rows and rectangles reuse their storage.
    std::vector<uint32_t> line, acc, mapped;
    clip.ForEachRect([&](const RECT& r) {
        LONG n = r.right - r.left;
        LONG c0 = r.left - d.left;
        // Source columns this rectangle reads.
        LONG minCol = columns.First(area.flipX ? r.right - 1 - d.left : c0);
        // Under flipX the leftmost destination column reads the highest source column, so the two
        // ends swap. Columns 1 and 2 of a 10 to 4 shrink read [2, 7), a span of 5.
        LONG maxCol = std::min(limitX, columns.Last(area.flipX ? c0 : r.right - 1 - d.left));
        LONG span = maxCol - minCol;
        line.resize(size_t(span));
        acc.resize(size_t(span));
        mapped.resize(size_t(n));
        for (LONG y = r.top; y < r.bottom; ++y) {
            LONG ri = y - d.top;
            // A single source row unless the mode folds and the height shrinks.
            LONG sy0 = rows.First(ri),
                 sy1 = (shrinkY && folds) ? std::min<LONG>(rows.Last(ri), limitY) : sy0 + 1;
            if (byteCopy) {
                int bytes = bpp / 8;
                // Both maps are in step here, so minCol is the source of r.left and n pixels
                // follow it in order.
                std::memmove(target.Row(y) + size_t(r.left) * bytes,
                    from->Row(sy0 - shiftY) + size_t(minCol - shiftX) * bytes, size_t(n) * bytes);
                continue;
            }
            if (bitRows) {
                const BYTE* sourceRow = from->Row(sy0 - shiftY);
                if (solidBits) {
                    ApplyRopToBitRow(
                        rop, pattern.pixel, sourceRow, minCol - shiftX, target.Row(y), r.left, n);
                } else {
                    // The tile's bytes count from pixel 0 of the destination row, not from r.left,
                    // so a whole stride is asked for.
                    BitPatternRow tiled { pattern.BitPatternBytes(y, size_t(target.Stride())) };
                    ApplyRopToBitRow(rop, tiled, sourceRow, minCol - shiftX, target.Row(y), r.left, n);
                }
                continue;
            }
            if (gather) {
                auto* out = reinterpret_cast<uint32_t*>(target.Row(y)) + r.left;
                // The row above can be reused only if this rectangle wrote it, hence y > r.top.
                // Growing 2 rows to 4 maps them to 0, 0, 1, 1, so the second and fourth are
                // copied.
                if (y > r.top && rows.First(ri - 1) == sy0) {
                    std::memcpy(
                        out, reinterpret_cast<const uint32_t*>(target.Row(y - 1)) + r.left, size_t(n) * 4);
                    continue;
                }
                // The shift comes off the pointer once, so that the map's original column numbers
                // index the row directly.
                const auto* in = reinterpret_cast<const uint32_t*>(from->Row(sy0 - shiftY)) - shiftX;
                const LONG* map = columns.first.data() + (c0 - columns.base);
                for (LONG i = 0; i < n; ++i)
                    out[i] = in[map[i]];
                continue;
            }
            if (plainCopy && bpp == 32) {
                // Pixels of 32 bits in the target's format can be read where they lie, with no
                // gathering.
                PaintRow(target, y, r.left, n, pattern,
                    reinterpret_cast<const uint32_t*>(from->Row(sy0 - shiftY)) + (minCol - shiftX), rop);
                continue;
            }
            // Gather the source rows (folding several when shrinking) in the target's format.
            for (LONG sy = sy0; sy < sy1; ++sy) {
                // The first row starts the running result and later ones pass through line. Each
                // is converted before it is folded, since Combine works on the target's bits.
                uint32_t* into = sy == sy0 ? acc.data() : line.data();
                from->ReadRow(sy - shiftY, minCol - shiftX, span, into);
                converter.Convert(into, into, size_t(span));
                if (sy != sy0)
                    Combine(mode, line.data(), acc.data(), size_t(span));
            }
            // The span equals n here and the pixels are already in order.
            if (columns.identity) {
                PaintRow(target, y, r.left, n, pattern, acc.data(), rop);
                continue;
            }
            for (LONG i = 0; i < n; ++i) {
                LONG ci = c0 + i;
                // acc starts at minCol, so runs are counted from there: with minCol 2, the run [2,
                // 5) becomes [0, 3) and its three pixels fold into one.
                LONG a = columns.First(ci) - minCol;
                LONG b = (shrinkX && folds) ? std::min<LONG>(columns.Last(ci), limitX) - minCol : a + 1;
                if (b - a <= 1) {
                    mapped[size_t(i)] = acc[size_t(a)];
                } else {
                    uint32_t v = acc[size_t(a)];
                    for (LONG k = a + 1; k < b; ++k)
                        v = mode == WHITEONBLACK ? v | acc[size_t(k)] : v & acc[size_t(k)];
                    mapped[size_t(i)] = v;
                }
            }
            PaintRow(target, y, r.left, n, pattern, mapped.data(), rop);
        }
    });
    // Reported once, after all rectangles are painted.
    dc.Touched(clip.Bounds());
}

} // namespace platform

using platform::LookupDC;

// Refuses an operation that reads a source even when recording, because that test comes first.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    BYTE index = platform::RopIndex(rop);
    if (platform::RopUsesSource(index))
        return FALSE;
    // A recording DC gets the call in logical units and nothing is drawn.
    if (dc->m_recorder)
        return platform::RecordBlit(*dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
    platform::Fill pattern = platform::SelectedBrushFill(*dc, false);
    platform::Blit(*dc, platform::LogicalAreaToSurface(*dc, x, y, width, height), nullptr, pattern, index);
    return TRUE;
}

BOOL StretchBlt(HDC hdest, int x, int y, int width, int height, HDC hsource, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, DWORD rop)
{
    auto dest = LookupDC(hdest);
    if (!dest)
        return FALSE;
    // Recording comes before any check of the source, so a source DC that is not found reaches
    // RecordBlit as null.
    if (dest->m_recorder) {
        auto source = LookupDC(hsource);
        return platform::RecordBlit(
            *dest, x, y, width, height, source.get(), sourceX, sourceY, sourceWidth, sourceHeight, rop);
    }
    BYTE index = platform::RopIndex(rop);
    platform::Fill pattern = platform::SelectedBrushFill(*dest, false);
    platform::DeviceArea area = platform::LogicalAreaToSurface(*dest, x, y, width, height);
    // The source handle is not even looked up, so an operation such as BLACKNESS works with a null
    // source DC.
    if (!platform::RopUsesSource(index)) {
        platform::Blit(*dest, area, nullptr, pattern, index);
        return TRUE;
    }
    auto source = LookupDC(hsource);
    if (!source)
        return FALSE;
    platform::DeviceArea from
        = platform::LogicalAreaToSurface(*source, sourceX, sourceY, sourceWidth, sourceHeight);
    // Mirroring on both sides cancels out; only a difference between them flips the image.
    area.flipX = area.flipX != from.flipX;
    area.flipY = area.flipY != from.flipY;
    platform::BlitSource blitSource;
    blitSource.surface = &source->Target();
    blitSource.rect = from.rect;
    blitSource.rules = platform::RulesFor(*dest, source.get());
    if (from.turned && !area.turned) {
        // An upright destination read from a turned source: the destination as a turned area.
        const RECT& d = area.rect;
        LONG w = d.right - d.left, h = d.bottom - d.top;
        // The flips move into the origin and edges: x from 10 to 30 with flipX gives origin 30 and
        // edge (-20, 0). The flags are then cleared so that the mirroring is not applied twice.
        area.turned = platform::TurnedArea { { double(area.flipX ? d.right : d.left),
                                                 double(area.flipY ? d.bottom : d.top) },
            { double(area.flipX ? -w : w), 0 }, { 0, double(area.flipY ? -h : h) } };
        area.flipX = area.flipY = false;
    }
    blitSource.turned = from.turned;
    platform::Blit(*dest, area, &blitSource, pattern, index);
    return TRUE;
}

// Passing the same extent twice means the copy still stretches when the DCs map differently: 10
// units can be 20 pixels in the destination and 10 in the source.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    // The source extent is the destination's, in the source DC's units.
    return StretchBlt(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}
