/*
 * Paints with pattern brushes and StretchBlt, then checks the resulting pixels. The brush tests
 * use a tile whose colour encodes its own coordinates, so a formula that wraps coordinates by 8
 * can predict what PatBlt leaves at a pixel. The stretch tests copy tiny sources whose pixels
 * differ in value, so a pixel taken from the wrong place or folded wrongly shows up. Two tests
 * compare a whole picture with a stored PNG instead. A brush that was selected into a DC is
 * swapped for a stock brush before it is deleted.
 */
#include <gtest/gtest.h>

#include "platform/raster/DeviceContextInternal.h"
#include "platform/testing/Canvases.h"
#include "platform/testing/ImageSnapshot.h"
#include "platform/win32.h"

namespace {

// An 8 x 8 colour pattern with no symmetry: pixel (x, y) = RGB(x * 32, y * 32, 0x80).
HBRUSH GradientBrush()
{
    DibCanvas tile(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.bits[y * 8 + x] = uint32_t(x * 32) << 16 | uint32_t(y * 32) << 8 | 0x80;
    return CreatePatternBrush(tile.bitmap);
}

// The remainder in C++ keeps the sign of the dividend, so a second wrap is needed left of and
// above the origin: Tile(-2, 9) gives px = 6 and py = 1, which is RGB(192, 32, 0x80). The result
// is laid out 0xRRGGBB like the canvas bits, not like a COLORREF.
uint32_t Tile(int x, int y)
{
    int px = ((x % 8) + 8) % 8, py = ((y % 8) + 8) % 8;
    return uint32_t(px * 32) << 16 | uint32_t(py * 32) << 8 | 0x80;
}

} // namespace

TEST(PatternBrushes, TileFromTheBrushOriginIncludingNegativeOnes)
{
    HBRUSH brush = GradientBrush();
    // The last origin lies more than a whole tile away: -13 + 16 = 3 and 21 - 16 = 5, so it must
    // give the same picture as (3, 5).
    struct Case {
        int x, y;
    } origins[] = { { 0, 0 }, { 3, 5 }, { -2, -7 }, { -13, 21 } };
    for (const Case& o : origins) {
        DibCanvas canvas(24, 24);
        SelectObject(canvas.dc, brush);
        POINT previous {};
        SetBrushOrgEx(canvas.dc, o.x, o.y, &previous);
        // The rectangle starts off the tile grid, which shows that the brush origin and not the
        // rectangle's corner sets the phase. With origin (3, 5), pixel (1, 2) is Tile(-2, -3),
        // column 6 and row 5 of the pattern.
        PatBlt(canvas.dc, 1, 2, 20, 20, PATCOPY);
        for (int y = 2; y < 22; ++y)
            for (int x = 1; x < 21; ++x)
                ASSERT_EQ(canvas.At(x, y), Tile(x - o.x, y - o.y))
                    << o.x << "," << o.y << " at " << x << "," << y;
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    }
    DeleteObject(brush);
}

TEST(PatternBrushes, AScreenDcTilesFromItsOwnOrigin)
{
    ScreenOfDepth screen(32, 64, 64);
    HBRUSH brush = GradientBrush();
    HDC dc = platform::CreateScreenDC();
    // Device (0, 0) is now screen pixel (5, 3). Were tiles counted from the screen's corner, the
    // first check below would read RGB(160, 96, 0x80).
    platform::SetDCOrigin(dc, POINT { 5, 3 });
    SelectObject(dc, brush);
    PatBlt(dc, 0, 0, 16, 16, PATCOPY);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0x80)) << "brush origin (0, 0) is the DC's corner";
    EXPECT_EQ(GetPixel(dc, 9, 2), RGB(32, 64, 0x80));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteDC(dc);
    DeleteObject(brush);
}

TEST(PatternBrushes, GoldenHatchesAndPatterns)
{
    DibCanvas canvas(96, 40);
    PatBlt(canvas.dc, 0, 0, 96, 40, WHITENESS);
    SetBkColor(canvas.dc, RGB(255, 255, 192));
    // The hatch styles are consecutive from 0 to 5, giving six swatches 13 pixels wide at steps of
    // 15; the last spans 77 to 90 and still fits the 96 pixels.
    for (int hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch) {
        HBRUSH brush = CreateHatchBrush(hatch, RGB(0, 0, 160));
        RECT r { 2 + hatch * 15, 2, 15 + hatch * 15, 18 };
        FillRect(canvas.dc, &r, brush);
        DeleteObject(brush);
    }
    HBRUSH gradient = GradientBrush();
    SelectObject(canvas.dc, gradient);
    SetBrushOrgEx(canvas.dc, -3, 2, nullptr);
    PatBlt(canvas.dc, 2, 22, 44, 16, PATCOPY);
    SetBrushOrgEx(canvas.dc, 0, 0, nullptr);
    // PATINVERT XORs the pattern with the white already there, so this block shows the complement:
    // 0x000080 becomes 0xFFFF7F.
    PatBlt(canvas.dc, 50, 22, 44, 16, PATINVERT);
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(gradient);
    EXPECT_EQ(
        platform::snapshot::MatchGolden(platform::snapshot::CaptureDC(canvas.dc), GoldenPath("brushes.png")),
        "");
}

TEST(StretchBlt, GrowsShrinksAndMirrors)
{
    DibCanvas source(4, 2);
    for (int i = 0; i < 8; ++i)
        source.bits[i] = uint32_t(0x101010 * (i + 1));
    struct Case {
        int x, y, w, h;
        // The source pixel expected at destination (dx, dy) of an 8 x 4 picture.
        bool mirrorX, mirrorY;
    } cases[] = { { 0, 0, 8, 4, false, false }, { 7, 0, -8, 4, true, false }, { 0, 3, 8, -4, false, true },
        { 7, 3, -8, -4, true, true } };
    for (const Case& c : cases) {
        // A mirrored case names the last pixel, 7, and the added 1 turns it into the far edge:
        // from 8, a width of -8 covers pixels 0 to 7.
        DibCanvas dest(8, 4);
        // Negative extents count from the far edge, so the picture keeps its place.
        StretchBlt(dest.dc, c.x + (c.w < 0), c.y + (c.h < 0), c.w, c.h, source.dc, 0, 0, 4, 2, SRCCOPY);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                // Each source pixel covers a 2 x 2 block, hence the halving. Mirrored, destination
                // x = 0 reads source column (7 - 0) / 2 = 3.
                int sx = (c.mirrorX ? 7 - x : x) / 2, sy = (c.mirrorY ? 3 - y : y) / 2;
                ASSERT_EQ(dest.At(x, y), source.At(sx, sy)) << c.w << "," << c.h << " at " << x << "," << y;
            }
    }
}

TEST(StretchBlt, ShrinkingFoldsPixelsByTheStretchMode)
{
    DibCanvas source(4, 1);
    source.bits[0] = 0xFF0000;
    source.bits[1] = 0x00FF00;
    source.bits[2] = 0xFFFFFF;
    source.bits[3] = 0x0000FF;
    // Two source pixels fold into one. BLACKONWHITE ANDs them (red & green = black), WHITEONBLACK
    // ORs them (yellow), COLORONCOLOR keeps the first of the pair, and HALFTONE averages with
    // halves rounded up: (0xFF + 0) / 2 becomes 0x80.
    struct Case {
        int mode;
        uint32_t first, second;
    } cases[] = { { BLACKONWHITE, 0x000000, 0x0000FF }, { WHITEONBLACK, 0xFFFF00, 0xFFFFFF },
        { COLORONCOLOR, 0xFF0000, 0xFFFFFF }, { HALFTONE, 0x808000, 0x8080FF } };
    for (const Case& c : cases) {
        DibCanvas dest(2, 1);
        // The mode is read from the destination DC, so it has to be set there before the copy.
        SetStretchBltMode(dest.dc, c.mode);
        StretchBlt(dest.dc, 0, 0, 2, 1, source.dc, 0, 0, 4, 1, SRCCOPY);
        EXPECT_EQ(dest.At(0, 0), c.first) << c.mode;
        EXPECT_EQ(dest.At(1, 0), c.second) << c.mode;
    }
}

TEST(StretchBlt, GoldenGrowShrinkAndMirror)
{
    DibCanvas source(16, 12);
    PatBlt(source.dc, 0, 0, 16, 12, WHITENESS);
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    RECT block { 2, 2, 9, 6 };
    FillRect(source.dc, &block, red);
    SelectObject(source.dc, GetStockObject(BLACK_PEN));
    MoveToEx(source.dc, 0, 11, nullptr);
    LineTo(source.dc, 16, 0);
    DibCanvas dest(120, 40);
    PatBlt(dest.dc, 0, 0, 120, 40, WHITENESS);
    StretchBlt(dest.dc, 0, 0, 32, 24, source.dc, 0, 0, 16, 12, SRCCOPY);
    StretchBlt(dest.dc, 34 + 31, 0, -32, 24, source.dc, 0, 0, 16, 12, SRCCOPY);
    StretchBlt(dest.dc, 68, 23, 32, -24, source.dc, 0, 0, 16, 12, SRCCOPY);
    SetStretchBltMode(dest.dc, COLORONCOLOR);
    StretchBlt(dest.dc, 102, 0, 8, 6, source.dc, 0, 0, 16, 12, SRCCOPY);
    SetStretchBltMode(dest.dc, BLACKONWHITE);
    StretchBlt(dest.dc, 102, 8, 8, 6, source.dc, 0, 0, 16, 12, SRCCOPY);
    // Both axes grow by fractions here, 7.5 times across and 14 / 12 down, so source pixels cannot
    // all cover equal blocks.
    StretchBlt(dest.dc, 0, 26, 120, 14, source.dc, 0, 0, 16, 12, SRCCOPY);
    DeleteObject(red);
    EXPECT_EQ(
        platform::snapshot::MatchGolden(platform::snapshot::CaptureDC(dest.dc), GoldenPath("stretch.png")),
        "");
}
