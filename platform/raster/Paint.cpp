/*
 * Turns a colour or brush into a Fill and paints it through a ternary raster operation. PaintArea
 * and PaintSpans cut the shape to the DC's drawable region and report the touched bounds;
 * PaintRows then takes the cheapest way for each rectangle, falling back to PaintRow, which works
 * in chunks. A Fill carries one pixel value or a tile anchored at its origin, and `paints`, when
 * not empty, marks the tile cells that may change the surface. PaintRow and PaintRows do no
 * clipping, so their callers must pass pixels inside the surface.
 */
#include "platform/raster/Paint.h"

#include <algorithm>
#include <cstring>

#include "platform/raster/BitRows.h"
#include "platform/raster/Brush.h"
#include "platform/raster/BrushInternal.h"
#include "platform/raster/Colors.h"
#include "platform/raster/ColorsInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/PageDevice.h"
#include "platform/raster/RasterOps.h"
#include "platform/raster/Region.h"
#include "platform/raster/Surface.h"

namespace platform {

namespace {

    // Hatch rows, top to bottom; bit 7 is the leftmost pixel.
    const BYTE HatchBits[6][8] = {
        { 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00 }, // HS_HORIZONTAL
        { 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08 }, // HS_VERTICAL
        { 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01 }, // HS_FDIAGONAL
        { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80 }, // HS_BDIAGONAL
        { 0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08 }, // HS_CROSS
        { 0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81 }, // HS_DIAGCROSS
    };

    // Gives a result in [0, size) for negative v too, where % alone keeps the sign: -3 with size 8
    // gives -3, then 5. The size must be positive.
    LONG Wrap(LONG v, int size)
    {
        LONG m = v % size;
        return m < 0 ? m + size : m;
    }

    // Pixels handled at once by PaintRow; it bounds the arrays on the stack however long the row
    // is.
    constexpr size_t Chunk = 1024;

    // Pixels [x0, x1) of a 1-bit row (leftmost in the high bit) set to the value's bits.
    void FillBitRun(BYTE* row, LONG x0, LONG x1, BYTE value)
    {
        // Needs x0 < x1. For [3, 13) the bytes are 0 and 1, with masks 0x1F (pixels 3 to 7) and
        // 0xF8 (pixels 8 to 12); bits outside the masks keep their value.
        const LONG first = x0 >> 3, last = (x1 - 1) >> 3;
        const BYTE firstMask = BYTE(0xFF >> (x0 & 7)), lastMask = BYTE(0xFF << (7 - ((x1 - 1) & 7)));
        if (first == last) {
            // Both ends fall in one byte, so the masks are intersected: [2, 5) gives 0x3F & 0xF8 =
            // 0x38.
            const BYTE mask = firstMask & lastMask;
            row[first] = BYTE((row[first] & ~mask) | (value & mask));
            return;
        }
        row[first] = BYTE((row[first] & ~firstMask) | (value & firstMask));
        // The length is zero when the first and last bytes are neighbours.
        std::memset(row + first + 1, value, size_t(last - first - 1));
        row[last] = BYTE((row[last] & ~lastMask) | (value & lastMask));
    }

} // namespace

void Fill::PatternRow(LONG y, LONG x, size_t count, uint32_t* out) const
{
    TileRow(pattern.data(), y, x, count, out);
}

void Fill::PaintsRow(LONG y, LONG x, size_t count, uint8_t* out) const
{
    TileRow(paints.data(), y, x, count, out);
}

// Returns a full surface row of the tile as packed bits, starting at surface column 0, or null
// when the tile has no usable width; callers then take the slower path. The rows are cached by row
// length alone, so the pattern and origin must not change after the first call, and a call with
// another length invalidates earlier pointers.
const BYTE* Fill::BitPatternBytes(LONG y, size_t rowBytes) const
{
    if (patternWidth > MaxBitPeriod || patternWidth <= 0 || rowBytes == 0)
        return nullptr;
    if (m_bitRowBytes != rowBytes) {
        // 8 x width pixels hold a whole number of tiles and of bytes: one period of the row,
        // then copies of what is made, doubling.
        const size_t period = size_t(patternWidth);
        m_bitRowBytes = rowBytes;
        m_bitRows.assign(rowBytes * size_t(patternHeight), 0);
        for (int row = 0; row < patternHeight; ++row) {
            const uint32_t* tile = pattern.data() + size_t(row) * period;
            BYTE* out = m_bitRows.data() + size_t(row) * rowBytes;
            // The tile column that lies under surface column 0: an origin of 3 and a width of 8
            // give 5.
            LONG px = Wrap(-origin.x, patternWidth);
            // A tile 6 pixels wide repeats after 6 bytes, which are 48 pixels or 8 tiles.
            size_t filled = std::min(period, rowBytes);
            for (size_t k = 0; k < filled; ++k) {
                BYTE bits = 0;
                for (int j = 0; j < 8; ++j) {
                    bits = BYTE(bits << 1 | (tile[px] & 1));
                    if (++px == patternWidth)
                        px = 0;
                }
                out[k] = bits;
            }
            // Copying from the start keeps the phase because `filled` is a whole number of periods
            // here. With a period of 6 and 20 bytes, it copies 6, then the 8 that remain; `filled`
            // ends at 24, past the row, which stops the loop.
            for (; filled < rowBytes; filled *= 2)
                std::memcpy(out + filled, out, std::min(filled, rowBytes - filled));
        }
    }
    // Only the horizontal origin is built into the cached rows; the vertical one is applied at
    // each lookup.
    return m_bitRows.data() + size_t(Wrap(y - origin.y, patternHeight)) * rowBytes;
}

template <class T> void Fill::TileRow(const T* tile, LONG y, LONG x, size_t count, T* out) const
{
    const T* row = tile + size_t(Wrap(y - origin.y, patternHeight)) * size_t(patternWidth);
    const size_t width = size_t(patternWidth), px = size_t(Wrap(x - origin.x, patternWidth));
    // out[i] = row[(px + i) % width]: one period from px, then copies of what is made, doubling.
    size_t filled = std::min(count, width - px);
    std::copy_n(row + px, filled, out);
    // The part of the tile before px completes the period. With width 8, px 5 and count 20, the
    // copies are 3, 5, 8 and 4 long.
    size_t wrapped = std::min(count - filled, px);
    std::copy_n(row, wrapped, out + filled);
    filled += wrapped;
    while (filled < count) {
        // At most what is already made is copied, so source and destination never overlap.
        size_t n = std::min(filled, count - filled);
        std::memcpy(out + filled, out, n * sizeof(T));
        filled += n;
    }
}

COLORREF PageFillColor(const Surface& target, const uint32_t pixel)
{
    return target.ToRgb(pixel);
}

Fill SolidFill(const DeviceContext& dc, COLORREF color)
{
    Fill fill;
    fill.pixel = ResolveColor(dc, color);
    return fill;
}

Fill BrushFill(const DeviceContext& dc, const BrushObject* brush, bool shapeFill)
{
    Fill fill;
    // A null brush is treated like the null style: the fill is marked and the painters return
    // early.
    if (!brush || brush->m_log.lbStyle == BS_NULL) {
        fill.none = true;
        return fill;
    }
    const DcAttributes& a = dc.m_attributes;
    // The tile is anchored to the DC rather than to the shape, so neighbouring shapes filled
    // separately continue one pattern.
    fill.origin = POINT { a.brushOrg.x + dc.m_origin.x, a.brushOrg.y + dc.m_origin.y };
    switch (brush->m_log.lbStyle) {
    case BS_SOLID:
        fill.pixel = ResolveColor(dc, brush->m_log.lbColor);
        return fill;
    case BS_HATCHED: {
        uint32_t ink = ResolveColor(dc, brush->m_log.lbColor);
        uint32_t paper = ResolveColor(dc, a.bkColor);
        // `paints` is filled in only for shapes on a transparent background. It stays empty
        // otherwise, which keeps the faster paths in PaintRow and PaintRows open.
        bool transparent = shapeFill && a.bkMode == TRANSPARENT;
        // The remainder keeps the index inside the table: 7 picks row 1.
        const BYTE* bits = HatchBits[brush->m_log.lbHatch % 6];
        fill.patternWidth = fill.patternHeight = 8;
        fill.pattern.resize(64);
        if (transparent)
            fill.paints.resize(64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = (bits[y] >> (7 - x)) & 1;
                fill.pattern[size_t(y * 8 + x)] = on ? ink : paper;
                if (transparent)
                    fill.paints[size_t(y * 8 + x)] = on;
            }
        return fill;
    }
    case BS_PATTERN: {
        const Surface& p = *brush->m_pattern;
        const Surface& target = dc.Target();
        fill.patternWidth = p.Width();
        fill.patternHeight = p.Height();
        fill.pattern.resize(size_t(p.Width()) * size_t(p.Height()));
        uint32_t zero = 0, one = 0;
        bool mono = p.m_monochromeDevice;
        // A monochrome pattern has no colours of its own: 0 bits take the DC's text colour and 1
        // bits its background colour.
        if (mono) {
            zero = ResolveColor(dc, a.textColor);
            one = ResolveColor(dc, a.bkColor);
        }
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x) {
                uint32_t v = p.Get(x, y);
                // Other patterns go through RGB, since the pattern and the target may store pixels
                // in different formats.
                fill.pattern[size_t(y) * size_t(p.Width()) + size_t(x)]
                    = mono ? (v ? one : zero) : target.FromRgb(p.ToRgb(v));
            }
        return fill;
    }
    default:
        fill.none = true;
        return fill;
    }
}

Fill SelectedBrushFill(const DeviceContext& dc, bool shapeFill)
{
    // The cast is unchecked, so the attribute must hold a brush or null.
    return BrushFill(dc, static_cast<const BrushObject*>(dc.m_attributes.brush.get()), shapeFill);
}

void PaintRow(
    Surface& surface, LONG y, LONG x, LONG count, const Fill& fill, const uint32_t* source, BYTE ropIndex)
{
    // The tile does not matter if the fill is one value or the operation ignores the pattern; then
    // a 1-bit row needs just `fill.pixel`.
    bool patternUnused = fill.Solid() || !RopUsesPattern(ropIndex);
    if (!source && surface.BitsPerPixel() == 1 && fill.paints.empty()) {
        if (patternUnused) {
            ApplyRopToBitRow(ropIndex, fill.pixel, nullptr, 0, surface.Row(y), x, count);
            return;
        }
        // A null tile is not an error here: control falls through to the general loop below.
        if (const BYTE* tile = fill.BitPatternBytes(y, size_t(surface.Stride()))) {
            ApplyRopToBitRow(ropIndex, BitPatternRow { tile }, nullptr, 0, surface.Row(y), x, count);
            return;
        }
    }
    uint32_t pattern[Chunk];
    uint32_t dest[Chunk];
    uint8_t paints[Chunk];
    uint32_t mask = surface.PixelMask();
    // 32-bit rows are changed in place. Fills with `paints` cannot do so, as the skipped pixels
    // need their old value.
    bool direct = surface.BitsPerPixel() == 32 && fill.paints.empty();
    for (LONG done = 0; done < count;) {
        size_t n = std::min<size_t>(Chunk, size_t(count - done));
        LONG cx = x + done;
        const uint32_t* p = nullptr;
        if (!fill.Solid()) {
            // Asking from cx makes each chunk resume the tile where the last one ended.
            fill.PatternRow(y, cx, n, pattern);
            p = pattern;
        }
        const uint32_t* s = source ? source + done : nullptr;
        if (direct) {
            auto* d = reinterpret_cast<uint32_t*>(surface.Row(y)) + cx;
            ApplyRop(ropIndex, p, fill.pixel, s, d, n);
        } else {
            surface.ReadRow(y, cx, int(n), dest);
            if (fill.paints.empty()) {
                ApplyRop(ropIndex, p, fill.pixel, s, dest, n);
                // The operation works on 32-bit values and can set bits above the surface's depth,
                // as an inversion does; they are cut off before the row is written.
                for (size_t i = 0; i < n; ++i)
                    dest[i] &= mask;
            } else {
                // The operation runs on a copy, and only the marked pixels are taken from it; the
                // rest of `dest` is written back as it was read.
                uint32_t result[Chunk];
                std::copy_n(dest, n, result);
                ApplyRop(ropIndex, p, fill.pixel, s, result, n);
                fill.PaintsRow(y, cx, n, paints);
                for (size_t i = 0; i < n; ++i)
                    if (paints[i])
                        dest[i] = result[i] & mask;
            }
            surface.WriteRow(y, cx, int(n), dest);
        }
        done += LONG(n);
    }
}

void PaintRows(Surface& surface, const RECT& r, const Fill& fill, BYTE ropIndex)
{
    // Fills that set every pixel to one value may wait for what covers them.
    if (surface.QueuesFills() && fill.paints.empty()
        && (ropIndex == 0x00 || ropIndex == 0xFF || (ropIndex == 0xF0 && fill.Solid()))) {
        // The three accepted operations give all zeros, all ones and the fill's pixel, none of
        // which depends on what is already there.
        surface.QueueFill(r, ropIndex == 0x00 ? 0u : ropIndex == 0xFF ? ~0u : fill.pixel);
        return;
    }
    if (surface.BitsPerPixel() == 1 && fill.paints.empty()) {
        // The rows of the rectangle share one horizontal range, so its span is prepared once.
        BitRowSpan span(r.left, r.right - r.left);
        BYTE value = 0;
        // When the result is the same bit everywhere, `value` receives it and the rows need no
        // reading.
        if ((fill.Solid() || !RopUsesPattern(ropIndex)) && ConstantBitResult(ropIndex, fill.pixel, value)) {
            for (LONG y = r.top; y < r.bottom; ++y)
                span.Fill(surface.Row(y), value);
            return;
        }
        const size_t stride = size_t(surface.Stride());
        // Only a plain pattern copy can take tile bits directly. A successful call here also means
        // the next one succeeds, and asking for the origin's own row yields the start of the
        // cached rows.
        if (!fill.Solid() && ropIndex == 0xF0 && fill.BitPatternBytes(r.top, stride)) {
            // Tile rows from the one under the first row, wrapping.
            const BYTE* tileRows = fill.BitPatternBytes(fill.origin.y, stride);
            // With the top at 10, the origin at 3 and a height of 8 this is row 7, and the next
            // line wraps to 0.
            LONG tileRow = Wrap(r.top - fill.origin.y, fill.patternHeight);
            for (LONG y = r.top; y < r.bottom; ++y) {
                span.Copy(surface.Row(y), tileRows + size_t(tileRow) * stride);
                if (++tileRow == fill.patternHeight)
                    tileRow = 0;
            }
            return;
        }
    }
    for (LONG y = r.top; y < r.bottom; ++y)
        PaintRow(surface, y, r.left, r.right - r.left, fill, nullptr, ropIndex);
}

void PaintArea(DeviceContext& dc, const Region& area, const Fill& fill, BYTE ropIndex)
{
    if (fill.none || area.IsEmpty())
        return;
    if (dc.m_page) {
        // A page takes only operations that ignore what lies beneath; others draw nothing. A
        // patterned fill is reduced to the colour of its first cell.
        if (ropIndex == 0xF0 || ropIndex == 0xFF || ropIndex == 0x00)
            dc.m_page->FillRegion(area,
                ropIndex == 0xFF    ? RGB(255, 255, 255)
                    : ropIndex == 0 ? RGB(0, 0, 0)
                                    : PageFillColor(dc.Target(), fill.Solid() ? fill.pixel : fill.pattern[0]),
                dc.DrawableRegion());
        return;
    }
    RECT bounds = area.Bounds();
    Region drawable = dc.DrawableRegion(bounds);
    // Mostly the area lies wholly inside what may be drawn.
    RECT reach = drawable.Bounds();
    // A single drawable rectangle with the same edges as the area's bounds covers the whole area,
    // however complex its shape, so the intersection can be skipped.
    bool inside = drawable.Complexity() == SIMPLEREGION && reach.left == bounds.left
        && reach.top == bounds.top && reach.right == bounds.right && reach.bottom == bounds.bottom;
    Region clipped = inside ? Region() : area.Combine(drawable, Region::Op::And);
    // A reference, so that the unclipped case does not copy the region.
    const Region& painted = inside ? area : clipped;
    if (painted.IsEmpty())
        return;
    Surface& surface = dc.Target();
    painted.ForEachRect([&](const RECT& r) { PaintRows(surface, r, fill, ropIndex); });
    dc.Touched(painted.Bounds());
}

void PaintSpans(DeviceContext& dc, const std::vector<Span>& spans, const Fill& fill, BYTE ropIndex)
{
    if (fill.none || spans.empty())
        return;
    Region drawable = dc.DrawableRegion();
    Region::RowWalker rows(drawable);
    Surface& surface = dc.Target();
    // Pixels of a 1-bit surface that all take one value are set straight in its rows.
    BYTE value = 0;
    // Decided once for all spans. Surfaces that queue fills are left to PaintRows, which can queue
    // them.
    const bool constantBits = surface.BitsPerPixel() == 1 && fill.paints.empty() && !surface.QueuesFills()
        && (fill.Solid() || !RopUsesPattern(ropIndex)) && ConstantBitResult(ropIndex, fill.pixel, value);
    // Starts inside out so that the first painted span sets all four edges; if nothing is painted,
    // left stays above right and Touched is not called.
    RECT touched { INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN };
    if (constantBits && drawable.Complexity() == SIMPLEREGION) {
        // One rectangle to draw in: each span is cut to it alone.
        const RECT within = drawable.Bounds();
        for (const Span& span : spans) {
            const LONG x0 = std::max(span.x0, within.left), x1 = std::min(span.x1, within.right);
            if (span.y < within.top || span.y >= within.bottom || x0 >= x1)
                continue;
            FillBitRun(surface.Row(span.y), x0, x1, value);
            touched = RECT { std::min(touched.left, x0), std::min(touched.top, span.y),
                std::max(touched.right, x1), std::max(touched.bottom, span.y + 1) };
        }
        if (touched.left < touched.right)
            dc.Touched(touched);
        return;
    }
    for (const Span& span : spans) {
        // The row's drawable stretches come as pairs of left and right edges, the right one
        // excluded; null means there is nothing to draw in.
        const std::vector<LONG>* xs = rows.Row(span.y);
        if (!xs)
            continue;
        for (size_t i = 0; i + 1 < xs->size(); i += 2) {
            LONG x0 = std::max(span.x0, (*xs)[i]), x1 = std::min(span.x1, (*xs)[i + 1]);
            if (x0 >= x1)
                continue;
            if (constantBits)
                FillBitRun(surface.Row(span.y), x0, x1, value);
            else
                PaintRows(surface, RECT { x0, span.y, x1, span.y + 1 }, fill, ropIndex);
            touched = RECT { std::min(touched.left, x0), std::min(touched.top, span.y),
                std::max(touched.right, x1), std::max(touched.bottom, span.y + 1) };
        }
    }
    if (touched.left < touched.right)
        dc.Touched(touched);
}

void PaintRect(DeviceContext& dc, const RECT& r, const Fill& fill, BYTE ropIndex)
{
    // Empty and inverted rectangles are dropped before a region is made from them.
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    PaintArea(dc, Region(r), fill, ropIndex);
}

} // namespace platform
