#include <gtest/gtest.h>

#include <vector>

#include "platform/win32.h"
#include "render/StepMaskRows.h"

namespace {

// Whether pixel x of a row as GetBitmapBits gives it is white.
bool White(const std::vector<BYTE>& bits, int stride, int x, int y)
{
    return (bits[size_t(y) * size_t(stride) + size_t(x / 8)] >> (7 - x % 8)) & 1;
}

} // namespace

// Rows composed in memory reach a bitmap whose bits were all set with the same pixels as drawn and
// every bit past the width clear, at widths that end inside a byte and before the word padding.
TEST(StepMaskRows, WrittenRowsHoldTheirPixelsAndClearPadding)
{
    struct Case {
        int width, height;
    } cases[] = { { 16, 3 }, { 20, 4 }, { 41, 5 }, { 7, 2 }, { 300, 290 } };
    for (const Case& c : cases) {
        const int stride = (c.width + 15) / 16 * 2;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateBitmap(c.width, c.height, 1, 1, nullptr);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        std::vector<BYTE> bits(size_t(stride) * size_t(c.height), 0xFF);
        SetBitmapBits(bitmap, DWORD(bits.size()), bits.data());

        // White rows with a black run, and the same in tiles of 140 pixels each way.
        StepMaskRows rows(c.width, c.height);
        rows.Paint(false, { { 2, 1, c.width - 1, c.height, true } });
        rows.WriteTo(dc);
        GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(White(bits, stride, x, y), !(y >= 1 && x >= 2 && x < c.width - 1))
                    << c.width << " wide, pixel " << x << ", " << y;
            for (int x = c.width; x < stride * 8; ++x)
                ASSERT_FALSE(White(bits, stride, x, y)) << c.width << " wide, padding " << x << ", " << y;
        }

        StepMaskRows tiled(c.width, c.height);
        constexpr int Tile = 140;
        for (int y = 0; y < std::min(Tile, c.height); ++y) {
            tiled.SetRun(y, 0, Tile, false);
            tiled.SetRun(y, y % 9, y % 9 + 3, true);
        }
        tiled.RepeatTile(Tile);
        tiled.WriteTo(dc);
        GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                int tx = x % Tile, ty = y % Tile;
                ASSERT_EQ(White(bits, stride, x, y), !(tx >= ty % 9 && tx < ty % 9 + 3))
                    << c.width << " wide, tiled pixel " << x << ", " << y;
            }
            for (int x = c.width; x < stride * 8; ++x)
                ASSERT_FALSE(White(bits, stride, x, y))
                    << c.width << " wide, tiled padding " << x << ", " << y;
        }
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}

// Runs and blocks of every extent from a pixel to a whole row, over rows of the other colour and
// over rows of mixed pixels, leave every other pixel as it was: checked against a pixel-by-pixel
// model of the rows.
TEST(StepMaskRows, RunsAndBlocksOfEveryExtentSetOnlyTheirPixels)
{
    constexpr int Width = 150, Height = 2;
    const int stride = (Width + 15) / 16 * 2;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(Width, Height, 1, 1, nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    std::vector<BYTE> bits(size_t(stride) * Height);
    // The row under the run: the other colour, or pixels that alternate in threes.
    auto under = [](int x, int y, bool black) { return y == 0 ? black : (x / 3) % 2 == 0; };
    for (bool black : { true, false }) {
        for (int left = -2; left < Width; ++left) {
            for (int right = left + 1; right <= Width + 2; ++right) {
                StepMaskRows rows(Width, Height);
                for (int y = 0; y < Height; ++y) {
                    rows.FillRow(y, true);
                    for (int x = 0; x < Width; ++x)
                        if (!under(x, y, !black))
                            rows.SetRun(y, x, x + 1, false);
                }
                const bool block = (left + right) % 2 == 0;
                if (block)
                    rows.SetBlock(left, 0, right, Height, black);
                else
                    for (int y = 0; y < Height; ++y)
                        rows.SetRun(y, left, right, black);
                rows.WriteTo(dc);
                GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
                for (int y = 0; y < Height; ++y)
                    for (int x = 0; x < Width; ++x) {
                        const bool inside = x >= left && x < right;
                        const bool expectBlack = inside ? black : under(x, y, !black);
                        ASSERT_EQ(White(bits, stride, x, y), !expectBlack)
                            << (block ? "block" : "run") << " [" << left << ", " << right << ") "
                            << (black ? "black" : "white") << ", pixel " << x << ", " << y;
                    }
            }
        }
    }
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
