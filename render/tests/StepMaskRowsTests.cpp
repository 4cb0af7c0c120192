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
