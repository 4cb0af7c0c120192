/*
 * Turns characters into pen positions, places them on the surface and paints their glyphs.
 * PlaceRun takes the DC's font, has PenPositions lay out the run and shifts it by the alignment;
 * PaintGlyphs then cuts each glyph's box by the clip rectangles and passes the visible parts to
 * GlyphPainter, which writes 32-bit 0RGB pixels directly and uses the surface's accessors for
 * other formats. AdvanceCurrentPosition comes after PlaceRun, since it steps from the reference
 * point stored in the placement.
 */
#include "platform/text/TextRender.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/raster/Colors.h"
#include "platform/raster/ColorsInternal.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Region.h"
#include "platform/raster/Surface.h"
#include "platform/text/CoverageBlend.h"
#include "platform/text/FontInternal.h"
#include "platform/text/TextOut.h"

namespace platform {

namespace {

    // (back * (255 - coverage) + ink * coverage) / 255, rounded; the division as a multiply.
    uint32_t Mix(uint32_t back, uint32_t ink, uint32_t coverage)
    {
        // With back 0, ink 255 and coverage 128, v is 32768, and (32768 + 128) >> 8 gives 128.
        // Coverage 0 gives back unchanged and 255 gives ink.
        uint32_t v = back * (255 - coverage) + ink * coverage + 128;
        return (v + (v >> 8)) >> 8;
    }

    COLORREF BlendRgb(COLORREF back, COLORREF ink, uint32_t coverage)
    {
        return RGB(Mix(GetRValue(back), GetRValue(ink), coverage),
            Mix(GetGValue(back), GetGValue(ink), coverage), Mix(GetBValue(back), GetBValue(ink), coverage));
    }

    // Paints parts of glyphs in one colour. `ink` is the surface's own pixel value, written where
    // coverage is full; `inkRgb` is the same colour read back from the surface, used for blending.
    struct GlyphPainter {
        Surface& surface;
        uint32_t ink;
        COLORREF inkRgb;
        // Set when pixels are 32-bit words laid out as 0RGB; the direct writes and Blend32 depend
        // on it.
        bool rgb32;

        // Mix of each channel of a 0RGB pixel; red and blue share one word, each in 16 bits that
        // never carry into the other (255 x 255 + 128 + 255 < 65536).
        uint32_t Blend32(uint32_t p, uint32_t c) const
        {
            const uint32_t inkRB = (uint32_t(GetRValue(inkRgb)) << 16) | GetBValue(inkRgb);
            const uint32_t inkG = GetGValue(inkRgb);
            uint32_t rb = ((p >> 0) & 0x00FF00FF) * (255 - c) + inkRB * c + 0x00800080;
            // The rounding of Mix, done on both channels at once. The inner mask keeps red's low
            // bits from being added to blue.
            rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
            uint32_t g = ((p >> 8) & 0xFF) * (255 - c) + inkG * c + 128;
            g = ((g + (g >> 8)) >> 8) & 0xFF;
            return rb | (g << 8);
        }

        void BlendPixel(LONG x, LONG y, uint32_t c) const
        {
            if (rgb32) {
                uint32_t& p = reinterpret_cast<uint32_t*>(surface.Row(y))[x];
                p = Blend32(p, c);
                return;
            }
            // Other formats have no fixed channel layout here, so the pixel is turned into a
            // colour, mixed and turned back.
            surface.Set(x, y, surface.FromRgb(BlendRgb(surface.ToRgb(surface.Get(x, y)), inkRgb, c)));
        }

        // A glyph wholly inside what may be drawn, on a 32-bit surface: no pixel needs a test.
        void PaintWhole(const Glyph& g, const RECT& box) const
        {
            BYTE* top = surface.Row(box.top);
            // Rows are reached from the box's top row by this step, which is negative where the
            // next row down lies earlier in memory.
            ptrdiff_t step = surface.BottomUp() ? -ptrdiff_t(surface.Stride()) : ptrdiff_t(surface.Stride());
            if (!g.rowBits.empty()) {
                // Only the covered pixels are written, found bit by bit.
                for (int y = 0; y < g.height; ++y) {
                    uint32_t* row = reinterpret_cast<uint32_t*>(top + y * step) + box.left;
                    // Bit n stands for column n, and bits &= bits - 1 clears the lowest set bit:
                    // 10100 in binary writes columns 2 and 4, then ends. The loop condition also
                    // keeps zero from __builtin_ctzll, whose result would be undefined.
                    for (uint64_t bits = g.rowBits[size_t(y)]; bits; bits &= bits - 1)
                        row[__builtin_ctzll(bits)] = ink;
                }
            } else {
                for (const GlyphSpan& s : g.spans) {
                    uint32_t* row = reinterpret_cast<uint32_t*>(top + s.y * step) + box.left;
                    for (int x = s.x0; x < s.x1; ++x)
                        row[x] = ink;
                }
            }
            for (const GlyphPixel& p : g.partial) {
                uint32_t& pixel = reinterpret_cast<uint32_t*>(top + p.y * step)[box.left + p.x];
                pixel = Blend32(pixel, p.coverage);
            }
        }

        // The glyph with its image's top left at box's, inside `part`.
        void Paint(const Glyph& g, const RECT& box, const RECT& part) const
        {
            // A glyph with a full coverage map takes this path even when clipped, by starting at
            // the part's first pixel in both images. For a box at (10, 20) of width 8 and a part
            // starting at (12, 21), the map offset is 1 * 8 + 2 = 10. The part must lie inside the
            // box.
            if (rgb32 && !g.coverage.empty()) {
                ptrdiff_t step
                    = surface.BottomUp() ? -ptrdiff_t(surface.Stride()) : ptrdiff_t(surface.Stride());
                CoverRows(surface.Row(part.top) + size_t(part.left) * 4, step,
                    g.coverage.data() + size_t(part.top - box.top) * size_t(g.width)
                        + size_t(part.left - box.left),
                    size_t(g.width), part.right - part.left, part.bottom - part.top, ink);
                return;
            }
            if (rgb32 && part.left == box.left && part.top == box.top && part.right == box.right
                && part.bottom == box.bottom) {
                PaintWhole(g, box);
                return;
            }
            for (const GlyphSpan& s : g.spans) {
                LONG y = box.top + s.y;
                if (y < part.top || y >= part.bottom)
                    continue;
                // A span from 2 to 9 in a box at x 10 covers 12 up to 19; a part that begins at 14
                // leaves 14 up to 19.
                LONG x0 = std::max<LONG>(box.left + s.x0, part.left);
                LONG x1 = std::min<LONG>(box.left + s.x1, part.right);
                if (x0 >= x1)
                    continue;
                if (rgb32)
                    std::fill_n(reinterpret_cast<uint32_t*>(surface.Row(y)) + x0, x1 - x0, ink);
                else
                    for (LONG x = x0; x < x1; ++x)
                        surface.Set(x, y, ink);
            }
            for (const GlyphPixel& p : g.partial) {
                LONG x = box.left + p.x, y = box.top + p.y;
                if (x >= part.left && x < part.right && y >= part.top && y < part.bottom)
                    BlendPixel(x, y, p.coverage);
            }
        }
    };

    // The distance between two logical coordinates, at most the largest LONG.
    LONG Distance(LONG a, LONG b)
    {
        // Widened before subtracting, because two LONGs of opposite sign can differ by more than a
        // LONG holds.
        return LONG(std::min<long long>(std::llabs((long long)a - b), 0x7FFFFFFF));
    }

} // namespace

std::vector<LONG> PenPositions(
    const DcAttributes& a, const RealizedFont& font, const char* text, int count, const INT* logicalAdvances)
{
    // Pens stay within 2^30 pixels of the start, so that no position sum overflows.
    constexpr int64_t Reach = int64_t(1) << 30;
    // One entry more than there are characters: the first stays 0 and the last is the run's width,
    // so even an empty run has an end to read.
    std::vector<LONG> pens(size_t(count) + 1);
    int64_t logical = 0;
    int64_t device = 0;
    for (int i = 0; i < count; ++i) {
        if (logicalAdvances) {
            logical += logicalAdvances[i];
            // The magnitude is converted and the sign put back afterwards, so leftward distances
            // round just as rightward ones do.
            int64_t magnitude
                = LogicalWidthToDevice(a, LONG(std::clamp<int64_t>(std::llabs(logical), 0, INT_MAX)));
            device = logical < 0 ? -magnitude : magnitude;
        } else {
            // The cast matters where char is signed: byte 0xE9 would otherwise look up character
            // -23 instead of 233.
            device += font.Advance(BYTE(text[i]));
        }
        pens[size_t(i) + 1] = LONG(std::clamp(device, -Reach, Reach));
    }
    return pens;
}

LONG RunWidth(const RealizedFont& font, const char* text, int count)
{
    LONG width = 0;
    for (int i = 0; i < count; ++i)
        width += font.Advance(BYTE(text[i]));
    return width;
}

LONG LogicalWidth(const DcAttributes& a, LONG deviceWidth)
{
    // Subtracting the image of device 0 cancels the origins of the mapping and leaves the scale
    // alone. The answer is a distance, so it stays positive when the axis is mirrored.
    return Distance(DeviceToLogical(a, POINT { deviceWidth, 0 }).x, DeviceToLogical(a, POINT { 0, 0 }).x);
}

LONG LogicalHeight(const DcAttributes& a, LONG deviceHeight)
{
    return Distance(DeviceToLogical(a, POINT { 0, deviceHeight }).y, DeviceToLogical(a, POINT { 0, 0 }).y);
}

RunPlacement PlaceRun(
    const DeviceContext& dc, int x, int y, const char* text, int count, const INT* logicalAdvances)
{
    const DcAttributes& a = dc.m_attributes;
    RunPlacement run;
    run.font = SelectedFont(dc);
    const FontMetrics& m = run.font.font->Metrics();
    // With TA_UPDATECP the caller's x and y are ignored. The point stays logical because
    // AdvanceCurrentPosition adds a logical width to it.
    run.reference = (a.textAlign & TA_UPDATECP) ? a.currentPosition : POINT { x, y };
    run.pens = PenPositions(a, *run.font.font, text, count, logicalAdvances);
    run.width = run.pens.back();
    POINT origin = LogicalToSurface(dc, run.reference);
    run.start = origin.x;
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), so it has to be compared whole and tested
    // first. A centred run 101 pixels wide starts 50 to the left of the origin.
    if ((a.textAlign & TA_CENTER) == TA_CENTER)
        run.start -= run.width / 2;
    else if (a.textAlign & TA_RIGHT)
        run.start -= run.width;
    run.baseline = origin.y;
    // TA_BASELINE (24) contains TA_BOTTOM (8), hence the whole comparison. The baseline moves up
    // by the descent for bottom alignment and down by the ascent for top, which puts the cell's
    // edge on the reference point.
    if ((a.textAlign & TA_BASELINE) != TA_BASELINE)
        run.baseline += (a.textAlign & TA_BOTTOM) ? -m.descent : m.ascent;
    return run;
}

std::vector<INT> OwnAdvances(const DcAttributes& a, const std::vector<LONG>& pens)
{
    std::vector<INT> advances(pens.size() > 0 ? pens.size() - 1 : 0);
    // The differences telescope: their sum is LogicalWidth of the last pen less that of the first,
    // whatever the rounding in between.
    for (size_t i = 0; i < advances.size(); ++i)
        advances[i] = LogicalWidth(a, pens[i + 1]) - LogicalWidth(a, pens[i]);
    return advances;
}

void AdvanceCurrentPosition(DcAttributes& a, const RunPlacement& run)
{
    if (!(a.textAlign & TA_UPDATECP))
        return;
    int64_t logicalWidth = LogicalWidth(a, run.width);
    // Centred text leaves the position where it was. From x 100 a logical width of 40 leads to 140
    // for left-aligned text and to 60 for right-aligned text; y does not change.
    if ((a.textAlign & TA_CENTER) == TA_CENTER)
        return;
    int64_t x = run.reference.x + ((a.textAlign & TA_RIGHT) ? -logicalWidth : logicalWidth);
    a.currentPosition.x = LONG(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

RECT PaintGlyphs(DeviceContext& dc, const RealizedFont& font, POINT baseline, const char* text, int count,
    const LONG* pens, const Region& clip, COLORREF color)
{
    // Starts inside out, so the first painted part replaces all four edges.
    RECT touched { INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN };
    if (clip.IsEmpty())
        return RECT {};
    Surface& surface = dc.Target();
    uint32_t ink = ResolveColor(dc, color);
    GlyphPainter painter { surface, ink, surface.ToRgb(ink),
        surface.BitsPerPixel() == 32 && surface.RedMask() == 0xFF0000 && surface.GreenMask() == 0xFF00
            && surface.BlueMask() == 0xFF };
    // Painting per rectangle relies on the rectangles not overlapping: a partly covered pixel
    // found in two of them would be blended twice and come out too dark or too light.
    std::vector<RECT> rects = clip.Rects();
    for (int i = 0; i < count; ++i) {
        const Glyph& g = font.GlyphFor(BYTE(text[i]));
        // Blank glyphs such as a space may have no image; their advance is already in the pens.
        if (g.width == 0 || g.height == 0)
            continue;
        int64_t left = int64_t(baseline.x) + pens[i] + g.left;
        // A glyph's top counts upwards from the baseline, so with baseline 100 and top 9 the image
        // begins at row 91.
        int64_t top = int64_t(baseline.y) - g.top;
        // A glyph this far off lies outside every surface.
        if (std::llabs(left) > (int64_t(1) << 30) || std::llabs(top) > (int64_t(1) << 30))
            continue;
        RECT box { LONG(left), LONG(top), LONG(left + g.width), LONG(top + g.height) };
        for (const RECT& r : rects) {
            RECT part { std::max(box.left, r.left), std::max(box.top, r.top), std::min(box.right, r.right),
                std::min(box.bottom, r.bottom) };
            if (part.left >= part.right || part.top >= part.bottom)
                continue;
            painter.Paint(g, box, part);
            // Takes in the whole visible part of the box, including pixels the glyph leaves bare.
            touched = RECT { std::min(touched.left, part.left), std::min(touched.top, part.top),
                std::max(touched.right, part.right), std::max(touched.bottom, part.bottom) };
        }
    }
    return touched.left < touched.right ? touched : RECT {};
}

} // namespace platform
