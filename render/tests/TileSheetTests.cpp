/*
 * Checks tile bitmaps in the program's resources pixel by pixel. A sheet holds tiles of 8 by 8
 * pixels, eight to a row; the tests select it into a memory DC, read a tile through TileCells, and
 * compare it with the tile before it or with a fixed pattern. A sheet has to be selected out of
 * the DC before it is deleted.
 */
#include <gtest/gtest.h>

#include "platform/win32.h"

namespace {

struct SheetCase {
    int id;
    int tiles;
};

// The black pixels of tile t of a sheet held in a DC.
std::vector<bool> TileCells(HDC dc, int tile)
{
    std::vector<bool> cells;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            cells.push_back(GetPixel(dc, (tile % 8) * 8 + x, (tile / 8) * 8 + y) == RGB(0, 0, 0));
    return cells;
}

TEST(TileSheets, EachTileGrowsFromTheOneBeforeIt)
{
    const SheetCase sheets[]
        = { { 395, 64 }, { 396, 64 }, { 397, 64 }, { 398, 64 }, { 399, 64 }, { 400, 64 }, { 401, 64 },
              { 402, 32 }, { 403, 32 }, { 404, 64 }, { 405, 64 }, { 406, 64 }, { 407, 64 }, { 408, 32 } };
    HDC dc = CreateCompatibleDC(nullptr);
    for (const SheetCase& sheet : sheets) {
        SCOPED_TRACE(sheet.id);
        HBITMAP bitmap = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(sheet.id));
        ASSERT_NE(bitmap, nullptr);
        BITMAP info {};
        GetObject(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 64);
        // The height in pixels equals the tile count, since eight tiles share a row eight pixels
        // high: 64 tiles make 8 rows, 32 make 4.
        EXPECT_EQ(info.bmHeight, sheet.tiles);
        EXPECT_EQ(info.bmBitsPixel, 1);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        std::vector<bool> before(64, false);
        for (int t = 0; t < sheet.tiles; ++t) {
            std::vector<bool> cells = TileCells(dc, t);
            int black = 0;
            for (int i = 0; i < 64; ++i) {
                // A black cell has to stay black in the next tile. Tile 0 is compared with an
                // all-white start, so this holds for it whatever its cells.
                EXPECT_TRUE(cells[i] || !before[i]) << "tile " << t << " cell " << i;
                black += cells[i];
            }
            // A sheet of 64 adds one black cell per tile and a sheet of 32 adds two, so both end
            // solid: (31 + 1) * 2 = 64.
            EXPECT_EQ(black, (t + 1) * (64 / sheet.tiles)) << "tile " << t;
            before = cells;
        }
        SelectObject(dc, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
}

TEST(TileSheets, TheHalftoneTileIsAnEvenCheckerboard)
{
    HBITMAP bitmap = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(395));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    std::vector<bool> cells = TileCells(dc, 31);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(cells[i], (i % 8 + i / 8) % 2 == 0) << i;
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(TileSheets, AMissingBitmapLoadsAsNull)
{
    EXPECT_EQ(LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(394)), nullptr);
}

} // namespace
