/*
 * Checks 1-bit raster operations against the generic evaluator, which serves as the reference for
 * one pixel at a time. The tests fill buffers or bitmaps with noise, keep a copy from before the
 * operation, run it, and then compare all pixels of the destination, so that stray writes outside
 * the target show up as well as wrong results inside it. The random generators have fixed seeds,
 * so a failing trial comes back on the next run.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/raster/BitRows.h"
#include "platform/raster/RasterOps.h"
#include "platform/testing/Canvases.h"
#include "platform/win32.h"

namespace {

uint32_t BitAt(const BYTE* row, LONG x)
{
    // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, shifted down by 7 -
    // 2 = 5.
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// One pixel through the generic evaluator.
uint32_t GenericPixel(BYTE index, uint32_t p, uint32_t s, uint32_t d)
{
    platform::ApplyRopGeneric(index, nullptr, p, &s, &d, 1);
    // The evaluator works on whole 32-bit values, and an inverting operation sets the upper bits
    // too, so just the lowest one is the pixel.
    return d & 1;
}

std::vector<BYTE> Noise(std::mt19937& random, size_t bytes)
{
    std::vector<BYTE> bits(bytes);
    for (BYTE& b : bits)
        b = BYTE(random());
    return bits;
}

const DWORD CommonRops[] = { PATCOPY, BLACKNESS, WHITENESS, DSTINVERT, PATINVERT, SRCCOPY, SRCAND, SRCPAINT,
    SRCINVERT, NOTSRCCOPY, SRCERASE, MERGECOPY, 0x00B8074A, 0x00E20746 };

} // namespace

// Rows of every operation at random offsets, widths and source alignments; a source buffer that
// ends at the last pixel read, so that reading past it is caught by the sanitizers.
TEST(BitRows, EveryOperationAgreesWithTheGenericEvaluatorPixelByPixel)
{
    std::mt19937 random(23);
    for (int trial = 0; trial < 6000; ++trial) {
        // The first 512 trials go through all 256 operations twice; the later ones draw them at
        // random.
        BYTE index = trial < 512 ? BYTE(trial & 0xFF) : BYTE(random());
        LONG x = LONG(random() % 24);
        // Mostly 1 to 90 pixels, which favours rows that start and end inside a byte; every 97th
        // trial takes a row of 9000 to 17999 pixels.
        LONG count = trial % 97 == 0 ? LONG(9000 + random() % 9000) : LONG(1 + random() % 90);
        // Every third trial puts the source at the same bit position within its byte as the
        // destination, so that both aligned and shifted reads are met.
        LONG sourceX = trial % 3 == 0 ? x + 8 * LONG(random() % 3) : LONG(random() % 24);
        uint32_t pattern = random() & 1;
        // Two bytes more than the row needs, so that a write past its end lands in memory that is
        // compared below.
        std::vector<BYTE> dest = Noise(random, size_t((x + count + 7) / 8 + 2));
        std::vector<BYTE> source = Noise(random, size_t((sourceX + count - 1) / 8 + 1));
        std::vector<BYTE> before = dest;

        platform::ApplyRopToBitRow(index, pattern, source.data(), sourceX, dest.data(), x, count);

        // The comparison runs over the whole buffer, with the bits before x and the spare bytes
        // expected unchanged.
        LONG width = LONG(dest.size()) * 8;
        for (LONG i = 0; i < width; ++i) {
            uint32_t expected = BitAt(before.data(), i);
            if (i >= x && i < x + count)
                expected = GenericPixel(index, pattern, BitAt(source.data(), sourceX + i - x), expected);
            ASSERT_EQ(BitAt(dest.data(), i), expected)
                << "operation " << int(index) << " x " << x << " count " << count << " source x " << sourceX
                << " at " << i;
        }
    }
}

// PatBlt with black and white brushes and BitBlt between 1-bit bitmaps, also from a bitmap onto
// itself, at random places: the pixels the truth table gives, none outside the rectangle.
TEST(BitRows, BlitsBetweenMonochromeBitmapsFollowTheTruthTable)
{
    std::mt19937 random(31);
    // 77 is not a multiple of 8, so the rows end inside a byte.
    const int w = 77, h = 13;
    BitmapCanvas source(w, h, 1), dest(w, h, 1);
    for (int trial = 0; trial < 400; ++trial) {
        DWORD rop = CommonRops[size_t(trial) % std::size(CommonRops)];
        // The 14 operations and this cycle of 5 share no factor, so 70 trials in a row meet each
        // operation both ways.
        bool onItself = trial % 5 == 4;
        bool white = random() & 1;
        HDC from = onItself ? dest.dc : source.dc;
        for (HBITMAP bitmap : { source.bitmap, dest.bitmap }) {
            // Asked for 0 bytes into a null buffer, GetBitmapBits gives the size of the bitmap's
            // bits.
            std::vector<BYTE> noise = Noise(random, size_t(GetBitmapBits(bitmap, 0, nullptr)));
            SetBitmapBits(bitmap, DWORD(noise.size()), noise.data());
        }
        SelectObject(dest.dc, GetStockObject(white ? WHITE_BRUSH : BLACK_BRUSH));
        int x = int(random() % w), y = int(random() % h);
        // x is at most w - 1, so the divisor is at least 1 and x + cx at most w; the source
        // position is bounded the same way by the extents.
        int cx = 1 + int(random() % unsigned(w - x)), cy = 1 + int(random() % unsigned(h - y));
        int sx = int(random() % unsigned(w - cx + 1)), sy = int(random() % unsigned(h - cy + 1));
        // Both copies have to be taken before the blit. When the bitmap is its own source, the
        // expected pixels come from the source as it was, even where the rectangles overlap.
        std::vector<BYTE> s = BitmapBits(onItself ? dest.bitmap : source.bitmap), d = BitmapBits(dest.bitmap);

        // PatBlt refuses operations that need a source, so the operation decides the call.
        if (platform::RopUsesSource(platform::RopIndex(rop)))
            ASSERT_TRUE(BitBlt(dest.dc, x, y, cx, cy, from, sx, sy, rop));
        else
            ASSERT_TRUE(PatBlt(dest.dc, x, y, cx, cy, rop));

        std::vector<BYTE> out = BitmapBits(dest.bitmap);
        size_t stride = d.size() / h;
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                uint32_t expected = BitAt(d.data() + size_t(py) * stride, px);
                // The brush is solid, so its pattern bit is the same for the whole rectangle: 1
                // for white, 0 for black.
                if (px >= x && px < x + cx && py >= y && py < y + cy)
                    expected = GenericPixel(platform::RopIndex(rop), white,
                        BitAt(s.data() + size_t(py - y + sy) * stride, px - x + sx), expected);
                ASSERT_EQ(BitAt(out.data() + size_t(py) * stride, px), expected)
                    << "operation " << std::hex << rop << std::dec << " onto itself " << onItself << " at "
                    << px << "," << py;
            }
    }
    SelectObject(dest.dc, GetStockObject(WHITE_BRUSH));
}

// Pattern brushes of several widths (narrow tiles combine whole bytes, wide ones go pixel by
// pixel) at random brush origins, through PatBlt and BitBlt onto 1-bit bitmaps: each pixel meets
// the tile's pixel under it.
TEST(BitRows, PatternBrushesOnMonochromeBitmapsTileFromTheBrushOrigin)
{
    std::mt19937 random(47);
    const int w = 83, h = 11;
    BitmapCanvas source(w, h, 1), dest(w, h, 1);
    const int tileWidths[] = { 1, 3, 8, 13, 16, 64, 70 };
    for (int trial = 0; trial < 300; ++trial) {
        int tw = tileWidths[size_t(trial) % std::size(tileWidths)], th = 1 + int(random() % 9);
        // CreateBitmap takes rows padded to 16 bits: a width of 13 needs 2 bytes a row, a width of
        // 70 needs 10.
        std::vector<BYTE> tileBits((size_t(tw) + 15) / 16 * 2 * size_t(th));
        for (BYTE& b : tileBits)
            b = BYTE(random());
        HBITMAP tile = CreateBitmap(tw, th, 1, 1, tileBits.data());
        HBRUSH brush = CreatePatternBrush(tile);
        DWORD rop = CommonRops[size_t(random()) % std::size(CommonRops)];
        for (HBITMAP bitmap : { source.bitmap, dest.bitmap }) {
            std::vector<BYTE> noise = Noise(random, size_t(GetBitmapBits(bitmap, 0, nullptr)));
            SetBitmapBits(bitmap, DWORD(noise.size()), noise.data());
        }
        // Origins up to 19 can exceed the tile's size and lie right of or below the pixels
        // painted, so the tiling has to wrap in both directions.
        int orgX = int(random() % 20), orgY = int(random() % 20);
        SetBrushOrgEx(dest.dc, orgX, orgY, nullptr);
        HGDIOBJ previous = SelectObject(dest.dc, brush);
        int x = int(random() % w), y = int(random() % h);
        int cx = 1 + int(random() % unsigned(w - x)), cy = 1 + int(random() % unsigned(h - y));
        std::vector<BYTE> s = BitmapBits(source.bitmap), d = BitmapBits(dest.bitmap);

        if (platform::RopUsesSource(platform::RopIndex(rop)))
            ASSERT_TRUE(BitBlt(dest.dc, x, y, cx, cy, source.dc, 0, 0, rop));
        else
            ASSERT_TRUE(PatBlt(dest.dc, x, y, cx, cy, rop));

        std::vector<BYTE> out = BitmapBits(dest.bitmap);
        size_t stride = d.size() / h, tileStride = tileBits.size() / size_t(th);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                uint32_t expected = BitAt(d.data() + size_t(py) * stride, px);
                if (px >= x && px < x + cx && py >= y && py < y + cy) {
                    // The remainder of a negative number is negative in C++, hence the second
                    // step: px = 2, orgX = 10 and tw = 3 give -8 % 3 = -2, then -2 + 3 = 1.
                    int tx = ((px - orgX) % tw + tw) % tw, ty = ((py - orgY) % th + th) % th;
                    uint32_t p = BitAt(tileBits.data() + size_t(ty) * tileStride, tx);
                    // The source is read from its corner 0,0, so its pixel is the offset within
                    // the rectangle.
                    expected = GenericPixel(platform::RopIndex(rop), p,
                        BitAt(s.data() + size_t(py - y) * stride, px - x), expected);
                }
                ASSERT_EQ(BitAt(out.data() + size_t(py) * stride, px), expected)
                    << "operation " << std::hex << rop << std::dec << " tile " << tw << "x" << th << " at "
                    << px << "," << py;
            }
        // The brush has to leave the DC before it is deleted, and the tile goes after the brush
        // made from it.
        SelectObject(dest.dc, previous);
        DeleteObject(brush);
        DeleteObject(tile);
    }
    SetBrushOrgEx(dest.dc, 0, 0, nullptr);
}
