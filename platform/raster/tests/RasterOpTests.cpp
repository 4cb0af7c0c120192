/*
 * Checks raster operations on plain rows of 32-bit words, then as blits between bitmaps of six
 * depths, and finally where monochrome and colour surfaces meet. The row and blit tests compute
 * what they expect with a bit-by-bit reference, while the monochrome and mask tests compare with
 * literal pixel values. Random input comes from fixed seeds, so a failing case comes back on the
 * next run. Operands are kept apart from the output throughout, because an operation overwrites
 * its destination and the reference still needs the old value.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/raster/RasterOps.h"
#include "platform/testing/Canvases.h"
#include "platform/win32.h"

namespace {

// The operation's truth table applied bit by bit, the plainest possible reference.
uint32_t Reference(BYTE index, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t r = 0;
    for (int bit = 0; bit < 32; ++bit) {
        // The three operand bits form a number from 0 to 7 that picks one bit of the index:
        // pattern weighs 4, source 2, destination 1. With index 0x5A, pattern 1, source 0 and
        // destination 0 give 4, and bit 4 of 0x5A is 1; with destination 1 they give 5, and bit 5
        // is 0.
        int i = int((p >> bit) & 1) << 2 | int((s >> bit) & 1) << 1 | int((d >> bit) & 1);
        r |= uint32_t((index >> i) & 1) << bit;
    }
    return r;
}

const DWORD FastPaths[] = { SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE,
    MERGECOPY, MERGEPAINT, PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS, 0x00B8074A, 0x00E20746 };

// Pixel i of a row of raw device-bitmap bits.
uint32_t RawPixel(const std::vector<BYTE>& bits, int stride, int bpp, int x, int y)
{
    // The stride counts the padding at the end of a row, so it cannot be worked out from the width
    // and depth alone.
    const BYTE* row = bits.data() + size_t(y) * size_t(stride);
    switch (bpp) {
    case 1:
        // The leftmost pixel sits in the highest bit: x = 10 is in byte 1, shifted right by 7 - 2
        // = 5.
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        // An even x is the high half of its byte, an odd x the low half.
        return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    case 8:
        return row[x];
    case 16:
        // From here up, the bytes are joined lowest first, so the value does not depend on the
        // byte order of the machine.
        return uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
    case 24:
        return uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
    default:
        return uint32_t(row[4 * x]) | uint32_t(row[4 * x + 1]) << 8 | uint32_t(row[4 * x + 2]) << 16
            | uint32_t(row[4 * x + 3]) << 24;
    }
}

} // namespace

// Every operation through ApplyRop (fast paths and compiled ones) and the generic evaluator
// against the truth table, on rows of several lengths, with a pattern row or one pattern value,
// and without a source for the operations that do not read one.
TEST(RasterOps, EveryFastPathAgreesWithTheGenericEvaluator)
{
    std::mt19937 random(7);
    for (size_t n : { size_t(1), size_t(37), size_t(1030) }) {
        std::vector<uint32_t> p(n), s(n), d(n);
        for (int index = 0; index < 256; ++index) {
            for (size_t i = 0; i < n; ++i) {
                p[i] = random();
                s[i] = random();
                d[i] = random();
            }
            // An operation that reads its source cannot be given a null one, so this answer
            // decides whether the runs without a source take place.
            bool sourceUnused = !platform::RopUsesSource(BYTE(index));
            for (bool patternRow : { true, false })
                for (bool noSource : { false, true }) {
                    if (noSource && !sourceUnused)
                        continue;
                    const uint32_t* source = noSource ? nullptr : s.data();
                    // Both functions work in place, so each gets its own copy and d keeps the
                    // values the reference needs.
                    std::vector<uint32_t> fast = d, generic = d;
                    platform::ApplyRop(
                        BYTE(index), patternRow ? p.data() : nullptr, p[0], source, fast.data(), n);
                    platform::ApplyRopGeneric(
                        BYTE(index), patternRow ? p.data() : nullptr, p[0], source, generic.data(), n);
                    for (size_t i = 0; i < n; ++i) {
                        // s[i] goes to the reference even when the source was null. That is
                        // harmless, since the result of such an operation is the same for either
                        // source bit.
                        uint32_t expected = Reference(BYTE(index), patternRow ? p[i] : p[0], s[i], d[i]);
                        ASSERT_EQ(generic[i], expected) << "operation " << index << ", " << n << " words";
                        ASSERT_EQ(fast[i], expected) << "operation " << index << ", " << n << " words";
                    }
                }
        }
    }
}

TEST(RasterOps, OperandUseFollowsTheTruthTable)
{
    EXPECT_TRUE(platform::RopUsesSource(platform::RopIndex(SRCCOPY)));
    EXPECT_FALSE(platform::RopUsesSource(platform::RopIndex(PATINVERT)));
    EXPECT_FALSE(platform::RopUsesPattern(platform::RopIndex(SRCAND)));
    EXPECT_TRUE(platform::RopUsesPattern(platform::RopIndex(0x00B8074A)));
    EXPECT_FALSE(platform::RopUsesDest(platform::RopIndex(SRCCOPY)));
    EXPECT_TRUE(platform::RopUsesDest(platform::RopIndex(DSTINVERT)));
    // A pen operation has no source, so its index follows from the pattern column 0xF0 and the
    // destination column 0xAA of the truth table. R2_MASKPEN is 0xF0 & 0xAA = 0xA0, R2_XORPEN is
    // 0xF0 ^ 0xAA = 0x5A, and R2_NOT is the complement of 0xAA, 0x55.
    struct Case {
        int rop2;
        BYTE index;
    } cases[]
        = { { R2_BLACK, 0x00 }, { R2_COPYPEN, 0xF0 }, { R2_XORPEN, 0x5A }, { R2_NOT, 0x55 }, { R2_NOP, 0xAA },
              { R2_WHITE, 0xFF }, { R2_MASKPEN, 0xA0 }, { R2_MERGEPEN, 0xFA }, { R2_NOTCOPYPEN, 0x0F } };
    for (const Case& c : cases)
        EXPECT_EQ(platform::Rop2ToRopIndex(c.rop2), c.index) << c.rop2;
}

// Blits between random bitmaps of one depth with a hatched brush: every fast path and a few
// operations without one, against the truth table on the raw pixel values.
TEST(RasterOps, BlitsOnRandomBitmapsOfEveryDepthFollowTheTruthTable)
{
    std::mt19937 random(11);
    // A width of 21 fills no whole number of bytes at 1 or 4 bits a pixel, so the last byte of a
    // row is only partly used there.
    const int w = 21, h = 9;
    std::vector<DWORD> rops(std::begin(FastPaths), std::end(FastPaths));
    // Three of these have a zero low word, so the operation must be recognised from the high word
    // alone.
    rops.insert(rops.end(), { 0x00BA0B09, 0x001A0000, 0x00690000, 0x00D40000 });
    for (int bpp : { 1, 4, 8, 16, 24, 32 }) {
        for (DWORD rop : rops) {
            BitmapCanvas source(w, h, bpp), dest(w, h, bpp), pattern(w, h, bpp);
            // Called without a buffer, GetBitmapBits answers the size needed; it serves both
            // bitmaps, as they have the same size and depth.
            std::vector<BYTE> noise(size_t(GetBitmapBits(source.bitmap, 0, nullptr)));
            for (BYTE& b : noise)
                b = BYTE(random());
            SetBitmapBits(source.bitmap, DWORD(noise.size()), noise.data());
            for (BYTE& b : noise)
                b = BYTE(random());
            SetBitmapBits(dest.bitmap, DWORD(noise.size()), noise.data());
            HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(255, 255, 255));
            // The same brush and background colour go into both DCs, so that painting the pattern
            // canvas shows the very pixels the blit will use as its pattern.
            for (HDC dc : { pattern.dc, dest.dc })
                SelectObject(dc, brush);
            SetBkColor(pattern.dc, RGB(0, 0, 0));
            SetBkColor(dest.dc, RGB(0, 0, 0));
            PatBlt(pattern.dc, 0, 0, w, h, PATCOPY);
            // Taken before the blit, since d would otherwise already hold the result.
            std::vector<BYTE> p = BitmapBits(pattern.bitmap), s = BitmapBits(source.bitmap),
                              d = BitmapBits(dest.bitmap);
            ASSERT_TRUE(BitBlt(dest.dc, 0, 0, w, h, source.dc, 0, 0, rop));
            std::vector<BYTE> out = BitmapBits(dest.bitmap);
            int stride = int(p.size()) / h;
            // The reference works on 32 bits, so an inverting operation also sets bits above the
            // pixel's depth: NOTSRCCOPY of a 1-bit 0 gives 0xFFFFFFFF, cut to 1 here. Depth 32
            // needs its own case because shifting a 32-bit value by 32 is undefined.
            uint32_t mask = bpp >= 24 ? (bpp == 32 ? 0xFFFFFFFFu : 0xFFFFFFu) : (1u << bpp) - 1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t expected = Reference(platform::RopIndex(rop), RawPixel(p, stride, bpp, x, y),
                                            RawPixel(s, stride, bpp, x, y), RawPixel(d, stride, bpp, x, y))
                        & mask;
                    ASSERT_EQ(RawPixel(out, stride, bpp, x, y) & mask, expected)
                        << bpp << " bits, operation " << std::hex << rop << " at " << std::dec << x << ","
                        << y;
                }
            // The brush has to leave both DCs before it is deleted.
            for (HDC dc : { pattern.dc, dest.dc })
                SelectObject(dc, GetStockObject(WHITE_BRUSH));
            DeleteObject(brush);
        }
    }
}

TEST(MonochromeRules, AMonochromeSourceTakesTheDestinationTextAndBackgroundColours)
{
    // CreateBitmap expects each row padded to two bytes, hence the zero after each byte of pixels.
    const BYTE rows[4] = { 0x40, 0, 0x80, 0 }; // row 0: 0 1, row 1: 1 0
    BitmapCanvas mono(CreateBitmap(2, 2, 1, 1, rows));
    DibCanvas colour(2, 2);
    SetTextColor(colour.dc, RGB(255, 0, 0));
    SetBkColor(colour.dc, RGB(0, 0, 255));
    SetTextColor(mono.dc, RGB(0, 255, 0)) /* the source DC's colours do not matter */;
    BitBlt(colour.dc, 0, 0, 2, 2, mono.dc, 0, 0, SRCCOPY);
    // A 0 bit takes the text colour and a 1 bit the background. The canvas holds 0xRRGGBB while a
    // COLORREF keeps red in its low byte, so RGB(255, 0, 0) reads back as 0xFF0000.
    EXPECT_EQ(colour.At(0, 0), 0xFF0000u);
    EXPECT_EQ(colour.At(1, 0), 0x0000FFu);
    EXPECT_EQ(colour.At(0, 1), 0x0000FFu);
    EXPECT_EQ(colour.At(1, 1), 0xFF0000u);
}

TEST(MonochromeRules, AColourSourceGivesOneWhereItIsTheSourceBackgroundColour)
{
    DibCanvas colour(3, 1);
    colour.bits[0] = 0x123456;
    colour.bits[1] = 0xFFFFFF;
    colour.bits[2] = 0x000000;
    // The same colour as bits[0]. The match is by equality and not by brightness, which is why the
    // white pixel must come out black.
    SetBkColor(colour.dc, RGB(0x12, 0x34, 0x56));
    BitmapCanvas mono(3, 1, 1);
    SetBkColor(mono.dc, RGB(0, 0, 0)) /* the destination DC's colours do not matter */;
    BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mono.dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mono.dc, 1, 0), RGB(0, 0, 0)) << "white is not the background colour here";
    EXPECT_EQ(GetPixel(mono.dc, 2, 0), RGB(0, 0, 0));
}

// Brushes are not matched against a background colour. Each colour here goes to the nearer of
// black and white: pure red is one full channel away from black but two from white, and yellow is
// the reverse.
TEST(MonochromeRules, ColoursDrawnIntoMonochromeFallToBlackOrWhite)
{
    BitmapCanvas mono(4, 1, 1);
    struct Case {
        COLORREF color, result;
    } cases[] = { { RGB(200, 200, 200), RGB(255, 255, 255) }, { RGB(100, 100, 100), 0 },
        { RGB(255, 0, 0), 0 }, { RGB(255, 255, 0), RGB(255, 255, 255) } };
    for (const Case& c : cases) {
        HBRUSH brush = CreateSolidBrush(c.color);
        RECT r { 0, 0, 4, 1 };
        FillRect(mono.dc, &r, brush);
        EXPECT_EQ(GetPixel(mono.dc, 2, 0), c.result) << std::hex << c.color;
        DeleteObject(brush);
    }
}

TEST(MonochromeRules, MonochromePatternBrushesUseTheTextAndBackgroundColours)
{
    // Rows of two bytes, the second one padding. 0x55 starts with the bits 0 1 and 0xAA with 1 0,
    // so the colours swap places from one row to the next.
    const BYTE pattern[16] = { 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0 };
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, pattern);
    HBRUSH brush = CreatePatternBrush(bits);
    DeleteObject(bits) /* the brush keeps its own copy */;
    DibCanvas colour(8, 2);
    // Set after the brush was made, so the brush cannot have taken these colours at its creation.
    SetTextColor(colour.dc, RGB(255, 0, 0));
    SetBkColor(colour.dc, RGB(0, 255, 0));
    SelectObject(colour.dc, brush);
    PatBlt(colour.dc, 0, 0, 8, 2, PATCOPY);
    EXPECT_EQ(colour.At(0, 0), 0xFF0000u) << "0 bits in the text colour";
    EXPECT_EQ(colour.At(1, 0), 0x00FF00u) << "1 bits in the background colour";
    EXPECT_EQ(colour.At(0, 1), 0x00FF00u);
    SelectObject(colour.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

// The embossed look of a disabled button: a mask of the face and highlight pixels made by two
// colour-to-monochrome copies, then a brush painted through the mask with PSDPxax; DSPDxax paints
// the same places from the other side of the truth table.
TEST(MaskedCopies, EmbossThroughAMonochromeMask)
{
    DibCanvas image(4, 1);
    image.bits[0] = 0xC0C0C0; // face
    image.bits[1] = 0xFFFFFF; // highlight
    image.bits[2] = 0x808080; // shadow
    image.bits[3] = 0x000000; // text
    BitmapCanvas mask(4, 1, 1);
    PatBlt(mask.dc, 0, 0, 4, 1, WHITENESS);
    // The first copy marks the face: only pixel 0 equals the background, so the mask becomes 1 0 0
    // 0.
    SetBkColor(image.dc, RGB(192, 192, 192));
    BitBlt(mask.dc, 0, 0, 4, 1, image.dc, 0, 0, SRCCOPY);
    SetBkColor(image.dc, RGB(255, 255, 255));
    // SRCPAINT adds the highlight to what is there, giving 1 1 0 0. Another SRCCOPY would lose the
    // face pixel.
    BitBlt(mask.dc, 0, 0, 4, 1, image.dc, 0, 0, SRCPAINT);
    const COLORREF expectedMask[4] = { RGB(255, 255, 255), RGB(255, 255, 255), 0, 0 };
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(GetPixel(mask.dc, x, 0), expectedMask[x]) << x;

    DibCanvas target(4, 1);
    for (int x = 0; x < 4; ++x)
        target.bits[x] = 0x112233;
    HBRUSH shadow = CreateSolidBrush(RGB(128, 128, 128));
    SelectObject(target.dc, shadow);
    // With these colours a mask bit of 0 becomes 0x000000 and a 1 becomes 0xFFFFFF, so the source
    // is all zeros or all ones across a pixel and works as a switch between brush and destination.
    SetTextColor(target.dc, RGB(0, 0, 0));
    SetBkColor(target.dc, RGB(255, 255, 255));
    // Index 0xB8 keeps the destination where the source is 1 and paints the brush where it is 0,
    // so only the shadow and text pixels change.
    BitBlt(target.dc, 0, 0, 4, 1, mask.dc, 0, 0, 0x00B8074A);
    const uint32_t psdpxax[4] = { 0x112233, 0x112233, 0x808080, 0x808080 };
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(target.At(x, 0), psdpxax[x]) << x;
    // Index 0xE2 does the opposite. It runs on the result of the first blit, so painting pixels 0
    // and 1 leaves all four in the brush colour.
    BitBlt(target.dc, 0, 0, 4, 1, mask.dc, 0, 0, 0x00E20746);
    const uint32_t dspdxax[4] = { 0x808080, 0x808080, 0x808080, 0x808080 };
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(target.At(x, 0), dspdxax[x]) << x;
    SelectObject(target.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(shadow);
}
