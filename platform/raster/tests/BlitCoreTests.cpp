/*
 * Exercises the basic drawing calls through the public GDI functions: fills, single pixels,
 * copies, bitmap creation and bit access, DIB sections and extreme coordinates. The tests draw on
 * small canvases and read single pixels or stored bytes back, often just inside and just outside
 * an edge. Canvas pixels read as 0xRRGGBB, whereas a COLORREF keeps red in its lowest byte, so the
 * same colour looks different in the two forms. Steps within a test often build on the pixels left
 * by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/testing/Canvases.h"
#include "platform/win32.h"

TEST(PatBlt, FillsWithTheBrushAndTheRasterOperation)
{
    DibCanvas canvas(8, 8);
    EXPECT_TRUE(PatBlt(canvas.dc, 0, 0, 8, 8, WHITENESS));
    EXPECT_EQ(canvas.At(7, 7), 0xFFFFFFu);
    EXPECT_TRUE(PatBlt(canvas.dc, 2, 2, 3, 3, BLACKNESS));
    EXPECT_EQ(canvas.At(2, 2), 0u);
    EXPECT_EQ(canvas.At(4, 4), 0u);
    EXPECT_EQ(canvas.At(5, 5), 0xFFFFFFu) << "right and bottom edges are excluded";
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, red);
    PatBlt(canvas.dc, 0, 0, 8, 1, PATCOPY);
    EXPECT_EQ(canvas.At(0, 0), 0xFF0000u);
    // Red combined with itself by exclusive or gives black, which the inversion below then turns
    // white.
    PatBlt(canvas.dc, 0, 0, 8, 1, PATINVERT);
    EXPECT_EQ(canvas.At(0, 0), 0u);
    PatBlt(canvas.dc, 0, 0, 8, 1, DSTINVERT);
    EXPECT_EQ(canvas.At(3, 0), 0xFFFFFFu);
    // From 8,8 with extents -8,-1 the rectangle covers columns 0 to 7 of row 7.
    EXPECT_TRUE(PatBlt(canvas.dc, 8, 8, -8, -1, BLACKNESS)) << "negative extents run the other way";
    EXPECT_EQ(canvas.At(0, 7), 0u);
    EXPECT_FALSE(PatBlt(canvas.dc, 0, 0, 8, 8, SRCCOPY)) << "a source operation needs a source";
    // A brush must not be deleted while it is selected, so the old one goes back first.
    SelectObject(canvas.dc, old);
    DeleteObject(red);
}

TEST(FillRect, PaintsSolidBrushesAndSystemColourIndices)
{
    DibCanvas canvas(6, 6);
    // Right and bottom are excluded: columns 1 to 3 and rows 1 to 2 are painted, and 4,2 and 3,3
    // keep the canvas's initial 0.
    RECT r { 1, 1, 4, 3 };
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    EXPECT_TRUE(FillRect(canvas.dc, &r, blue));
    EXPECT_EQ(canvas.At(1, 1), 0x0000FFu);
    EXPECT_EQ(canvas.At(3, 2), 0x0000FFu);
    EXPECT_EQ(canvas.At(4, 2), 0u);
    EXPECT_EQ(canvas.At(3, 3), 0u);
    RECT all { 0, 0, 6, 6 };
    // A system colour index plus one may stand in for a brush handle; the one keeps index 0 apart
    // from a null handle.
    FillRect(canvas.dc, &all, HBRUSH(uintptr_t(COLOR_BTNFACE + 1)));
    EXPECT_EQ(canvas.At(0, 0), 0xC0C0C0u);
    DeleteObject(blue);
}

TEST(Pixels, SetPixelAnswersTheColourSetAndGetPixelReadsIt)
{
    DibCanvas canvas(4, 4);
    EXPECT_EQ(SetPixel(canvas.dc, 1, 2, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 2), RGB(10, 20, 30));
    // 10, 20 and 30 are 0x0A, 0x14 and 0x1E, with red in the high byte here.
    EXPECT_EQ(canvas.At(1, 2), 0x0A141Eu);
    // Columns run from 0 to 3, so 4 is the first one outside.
    EXPECT_EQ(GetPixel(canvas.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(canvas.dc, -1, 0, 0), CLR_INVALID);

    BitmapCanvas mono(4, 4, 1);
    EXPECT_EQ(SetPixel(mono.dc, 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255)) << "colours fall to white";
    EXPECT_EQ(SetPixel(mono.dc, 1, 0, RGB(100, 50, 60)), RGB(0, 0, 0)) << "or to black";

    BitmapCanvas high(4, 4, 16);
    // White has to survive the round trip: merely shifting the 5-bit 31 back up would give 248,
    // not 255.
    EXPECT_EQ(SetPixel(high.dc, 0, 0, RGB(255, 255, 255)), RGB(255, 255, 255));
    // 9 becomes 1 in five bits and 2 in the six bits of green, and both come back as 8.
    EXPECT_EQ(SetPixel(high.dc, 0, 0, RGB(9, 9, 9)), RGB(8, 8, 8)) << "5-6-5 keeps the high bits";
}

TEST(BitBlt, CopiesBetweenBitmapsOfOneFormat)
{
    DibCanvas from(8, 8), to(8, 8);
    // Each pixel holds its own index, so a value read in the destination tells which source pixel
    // it came from.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            from.bits[y * 8 + x] = uint32_t(y * 8 + x);
    EXPECT_TRUE(BitBlt(to.dc, 1, 2, 4, 3, from.dc, 3, 4, SRCCOPY));
    EXPECT_EQ(to.At(1, 2), uint32_t(4 * 8 + 3));
    // The last pixel copied, 3 right and 2 down from the corner: source 6,6, which holds 54.
    // Column 5 and column 0 below are just outside the rectangle.
    EXPECT_EQ(to.At(4, 4), uint32_t(6 * 8 + 6));
    EXPECT_EQ(to.At(5, 4), 0u);
    EXPECT_EQ(to.At(0, 2), 0u);
}

TEST(BitBlt, SourceOutsideItsBitmapLeavesTheDestination)
{
    DibCanvas from(4, 4), to(8, 8);
    PatBlt(from.dc, 0, 0, 4, 4, BLACKNESS);
    PatBlt(to.dc, 0, 0, 8, 8, WHITENESS);
    // The source bitmap covers just 0 to 3 of the range -2 to 5, which lands on destination 2 to
    // 5. The pixels around it have no source and stay white.
    BitBlt(to.dc, 0, 0, 8, 8, from.dc, -2, -2, SRCCOPY);
    EXPECT_EQ(to.At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(to.At(2, 2), 0u);
    EXPECT_EQ(to.At(5, 5), 0u);
    EXPECT_EQ(to.At(6, 6), 0xFFFFFFu);
}

TEST(BitBlt, OverlappingCopiesWithinOneBitmapScroll)
{
    // Moves along both axes and both diagonals, all shorter than the 4-pixel block, so that source
    // and destination overlap. Copying in the wrong direction would read pixels already
    // overwritten: moving right by 1 from the left would repeat the first column.
    struct Case {
        int dx, dy;
    } cases[] = { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 }, { 2, 3 }, { -3, -2 } };
    for (const Case& c : cases) {
        DibCanvas canvas(10, 10);
        // Values start at 1, so that no pixel of the block equals an empty one.
        for (int i = 0; i < 100; ++i)
            canvas.bits[i] = uint32_t(i + 1);
        BitBlt(canvas.dc, 3 + c.dx, 3 + c.dy, 4, 4, canvas.dc, 3, 3, SRCCOPY);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(canvas.At(3 + c.dx + x, 3 + c.dy + y), uint32_t((3 + y) * 10 + 3 + x + 1))
                    << c.dx << "," << c.dy;
    }
}

TEST(Bitmaps, CreateBitmapRoundsDepthsAndTakesWordAlignedRows)
{
    // The depth is planes times bits, rounded up to one that is kept: 2 becomes 4, 15 becomes 16,
    // and four planes of 1 bit become a single plane of 4.
    struct Case {
        UINT planes, bits;
        int depth;
    } cases[]
        = { { 1, 1, 1 }, { 1, 2, 4 }, { 4, 1, 4 }, { 1, 8, 8 }, { 1, 15, 16 }, { 1, 24, 24 }, { 1, 32, 32 } };
    for (const Case& c : cases) {
        HBITMAP b = CreateBitmap(3, 2, c.planes, c.bits, nullptr);
        ASSERT_NE(b, nullptr);
        BITMAP bm {};
        GetObject(b, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmBitsPixel, c.depth);
        EXPECT_EQ(bm.bmPlanes, 1);
        // Rows are padded to 16 bits: three pixels take 2 bytes at depth 1 and 10 at depth 24.
        EXPECT_EQ(bm.bmWidthBytes, ((3 * c.depth + 15) / 16) * 2);
        EXPECT_EQ(bm.bmBits, nullptr);
        DeleteObject(b);
    }
    // Refused are a depth above 32, a negative width, and a size whose 40,000,000,000 bytes exceed
    // 32 bits.
    EXPECT_EQ(CreateBitmap(3, 2, 1, 33, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(-1, 2, 1, 1, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);

    // Two bytes a row, highest bit leftmost: 0xA0 starts with bits 1, 0, 1 and 0x40 with 0, 1, 0.
    // A set bit reads as white.
    const BYTE rows[4] = { 0xA0, 0x00, 0x40, 0x00 };
    HBITMAP mono = CreateBitmap(3, 2, 1, 1, rows);
    BitmapCanvas canvas(mono);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 2, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(255, 255, 255));
    BYTE back[4] = {};
    EXPECT_EQ(GetBitmapBits(mono, sizeof(back), back), 4);
    EXPECT_EQ(std::memcmp(back, rows, 4), 0);
}

// Bytes go in as GetBitmapBits gives them, whether the bitmap keeps its rows as they come (32-bit
// aligned) or wider apart: as many bytes as are given and fit, the rest of the bitmap as it was.
TEST(Bitmaps, SetBitmapBitsTakesTheBytesGivenAndLeavesTheRest)
{
    struct Case {
        int width, height, bits;
        const char* layout;
    } cases[] = { { 32, 3, 1, "word rows as kept" }, { 16, 3, 1, "word rows narrower than kept" },
        { 3, 3, 8, "odd byte rows padded" }, { 2, 3, 32, "whole pixels" } };
    for (const Case& c : cases) {
        HBITMAP bitmap = CreateBitmap(c.width, c.height, 1, c.bits, nullptr);
        ASSERT_NE(bitmap, nullptr) << c.layout;
        const LONG total = GetBitmapBits(bitmap, 0, nullptr);
        const LONG stride = total / c.height;
        // The four extra bytes let the last size below offer more than the bitmap holds without
        // reading past the vector.
        std::vector<BYTE> before(static_cast<size_t>(total)), given(static_cast<size_t>(total) + 4),
            after(static_cast<size_t>(total));
        // The low bit of this pattern follows i, and that of the next is its opposite, so the two
        // differ at every index and no byte can pass by chance.
        for (size_t i = 0; i < before.size(); ++i)
            before[i] = BYTE(0x5A ^ i);
        for (size_t i = 0; i < given.size(); ++i)
            given[i] = BYTE(0xC3 + 7 * i);
        // Sizes around the borders: nothing, part of a row, one whole row, one byte into the next,
        // one short of the end, the end and beyond. The result is the count taken, so total + 4
        // answers total.
        for (LONG size : { LONG(0), LONG(1), stride, stride + 1, total - 1, total, total + 4 }) {
            // Starts each size from the same contents, as the previous one has overwritten some of
            // them.
            SetBitmapBits(bitmap, DWORD(before.size()), before.data());
            EXPECT_EQ(SetBitmapBits(bitmap, DWORD(size), given.data()), std::min(size, total))
                << c.layout << ", " << size << " bytes";
            GetBitmapBits(bitmap, total, after.data());
            for (LONG i = 0; i < total; ++i)
                ASSERT_EQ(after[size_t(i)], i < size ? given[size_t(i)] : before[size_t(i)])
                    << c.layout << ", " << size << " bytes, byte " << i;
        }
        DeleteObject(bitmap);
    }
}

TEST(Bitmaps, CompatibleBitmapsTakeTheFormatOfTheDcSurface)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAP bm {};
    HBITMAP fromScreen = CreateCompatibleBitmap(screen, 5, 5);
    GetObject(fromScreen, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    HBITMAP fromMemory = CreateCompatibleBitmap(memory, 5, 5);
    GetObject(fromMemory, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1) << "a fresh memory DC holds a monochrome bitmap";
    // An empty extent does not fail but gives a monochrome bitmap one pixel wide.
    HBITMAP empty = CreateCompatibleBitmap(screen, 0, 5);
    GetObject(empty, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(fromScreen);
    DeleteObject(fromMemory);
    DeleteDC(memory);
    DeleteDC(screen);
}

TEST(DibSection, BitsAreTheCallersInDibRowOrder)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    // The header's positive height makes the rows bottom-up, and bits receives the address of the
    // pixels that the DC draws on.
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    BitmapCanvas canvas(dib);
    SetPixel(canvas.dc, 0, 0, RGB(1, 2, 3));
    SetPixel(canvas.dc, 2, 1, RGB(4, 5, 6));
    const BYTE* p = static_cast<const BYTE*>(bits);
    // Bottom-up: the top row is the second stored row, 12 bytes in.
    EXPECT_EQ(p[12], 3);
    // Stored blue, green, red, so RGB(1, 2, 3) reads 3, 2, 1. Nine bytes of pixels are padded to
    // 12 a row.
    EXPECT_EQ(p[13], 2);
    EXPECT_EQ(p[14], 1);
    // Pixel 2,1 is in the bottom row, which is stored first, at 2 * 3 = 6.
    EXPECT_EQ(p[6], 6);
    EXPECT_EQ(p[8], 4);
    // The size passed picks the answer: a DIBSECTION with the header, or below just the BITMAP.
    DIBSECTION ds {};
    ASSERT_EQ(GetObject(dib, sizeof(ds), &ds), int(sizeof(ds)));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
    EXPECT_EQ(ds.dsBmih.biHeight, 2);
    BITMAP bm {};
    ASSERT_EQ(GetObject(dib, sizeof(bm), &bm), int(sizeof(bm)));
    info.bmiHeader.biBitCount = 7;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    // bits still held the first section's address, so a refused call has to clear it.
    EXPECT_EQ(bits, nullptr);
}

TEST(Blits, HugeExtentsAreClippedWithoutOverflow)
{
    DibCanvas from(4, 4), to(8, 8);
    PatBlt(from.dc, 0, 0, 4, 4, WHITENESS);
    // The corner plus the extent is exactly 0, and that edge is excluded, so nothing on the canvas
    // is painted.
    EXPECT_TRUE(PatBlt(to.dc, -0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, WHITENESS));
    EXPECT_EQ(to.At(0, 0), 0u);
    // The negative extent runs from 0x7FFFFFF0 back to -15, which covers all columns.
    EXPECT_TRUE(PatBlt(to.dc, 0x7FFFFFF0, 0, -0x7FFFFFFF, 0x7FFFFFFF, WHITENESS));
    EXPECT_EQ(to.At(7, 7), 0xFFFFFFu);
    PatBlt(to.dc, 0, 0, 8, 8, BLACKNESS);
    // One source pixel spans over 500 million destination pixels, so the whole canvas shows the
    // first one.
    EXPECT_TRUE(StretchBlt(to.dc, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, from.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(to.At(7, 7), 0xFFFFFFu);
    EXPECT_TRUE(StretchBlt(to.dc, 0, 0, 8, 8, from.dc, -0x7FFFFFFF, 0, 0x7FFFFFFF, 4, SRCCOPY));
    // Position plus extent does not fit 32 bits; wrapped round, it would come out as -2.
    EXPECT_TRUE(BitBlt(to.dc, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, from.dc, 0, 0, SRCCOPY));
    // The mode has to come first, since window and viewport extents can be set just in the
    // scalable modes.
    SetMapMode(to.dc, MM_ANISOTROPIC);
    SetWindowExtEx(to.dc, 1, 1, nullptr);
    SetViewportExtEx(to.dc, 0x7FFFFFFF, 0x7FFFFFFF, nullptr);
    POINT far { 0x7FFFFFFF, -0x7FFFFFFF };
    EXPECT_TRUE(LPtoDP(to.dc, &far, 1));
    EXPECT_EQ(far.x, 0x7FFFFFFF) << "saturated, not wrapped";
    // One logical unit now spans 0x7FFFFFFF device pixels, so this single unit covers the canvas.
    EXPECT_TRUE(PatBlt(to.dc, 0, 0, 1, 1, BLACKNESS));
    EXPECT_EQ(to.At(7, 7), 0u);
}
