/*
 * Tests the bitmap cache and the button drawing on a started library, mostly by reading pixels
 * back as 0xRRGGBB. The cache tests work on the library's own cache: an equal handle shows that a
 * bitmap was cached, a changed pixel that it was reloaded. The button looks are compared with one
 * golden image for each screen depth. Both fixtures start the library before a test and shut it
 * down afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UtilitiesTestIds.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "utilities/bmpcache.h"
#include "utilities/btnbmp.h"
#include "utilities/draw3d.h"
#include "utilities/libstart.h"

namespace {

// A COLORREF keeps red in its low byte, so the bytes are swapped to match captured images: RGB(0,
// 160, 0) becomes 0x00A000.
uint32_t Rgb(COLORREF c)
{
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

uint32_t PixelOf(HBITMAP bitmap, int x, int y)
{
    return platform::snapshot::CaptureBitmap(bitmap).At(x, y);
}

class BitmapCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(LibStartup(), 1); }
    void TearDown() override
    {
        const int face = COLOR_BTNFACE;
        SetSysColors(1, &face, &m_face);
        LibShutdown();
    }
    HLIST Cache() const { return LibGetBitmapCache(); }
    // Read when the fixture is constructed, before a test body can change the colour. TearDown
    // writes it back, so a change does not reach later tests.
    COLORREF m_face = GetSysColor(COLOR_BTNFACE);
};

} // namespace

TEST_F(BitmapCacheTest, MapsTheFixedColoursAndReloadsAfterAColourChange)
{
    HBITMAP first = BitmapCacheGet(Cache(), IDB_TEST_BUTTON, StandardColorMap(), StandardColorMapSize);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(BitmapCacheGet(Cache(), IDB_TEST_BUTTON, StandardColorMap(), StandardColorMapSize), first)
        << "cached";
    EXPECT_EQ(PixelOf(first, 0, 0), Rgb(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(PixelOf(first, 2, 2), Rgb(GetSysColor(COLOR_BTNTEXT)));
    EXPECT_EQ(PixelOf(first, 5, 5), 0xFF0000u) << "colours outside the map stay";

    const int face = COLOR_BTNFACE;
    const COLORREF green = RGB(0, 160, 0);
    SetSysColors(1, &face, &green);
    EXPECT_TRUE(BitmapCacheLoad(Cache(), IDB_TEST_BUTTON)) << "the record stays after the change";
    HBITMAP second = BitmapCacheGet(Cache(), IDB_TEST_BUTTON, StandardColorMap(), StandardColorMapSize);
    ASSERT_NE(second, nullptr);
    // The pixel tells a reloaded bitmap from the old one, which would still have the former face
    // colour.
    EXPECT_EQ(PixelOf(second, 0, 0), 0x00A000u) << "reloaded with the new face colour";
}

TEST_F(BitmapCacheTest, MissingBitmapsAreNotCachedAndRemovedOnesReload)
{
    EXPECT_EQ(BitmapCacheGet(Cache(), IDB_TEST_MISSING, StandardColorMap(), StandardColorMapSize), nullptr);
    EXPECT_FALSE(BitmapCacheLoad(Cache(), IDB_TEST_MISSING));
    // Neither failed attempt above may leave a record behind.
    EXPECT_FALSE(LMExists(Cache(), IDB_TEST_MISSING));
    EXPECT_TRUE(BitmapCacheLoad(Cache(), IDB_TEST_BUTTON));
    BitmapCacheRemove(Cache(), IDB_TEST_BUTTON);
    EXPECT_FALSE(LMExists(Cache(), IDB_TEST_BUTTON));
    EXPECT_NE(BitmapCacheGet(Cache(), IDB_TEST_BUTTON, StandardColorMap(), StandardColorMapSize), nullptr);
}

TEST_F(BitmapCacheTest, ATwoColourTableIsRemappedWithoutTouchingThePixels)
{
    HBITMAP checker = LoadSysColorBitmap(
        GetModuleHandle(nullptr), IDB_TEST_CHECKER, StandardColorMap(), StandardColorMapSize);
    ASSERT_NE(checker, nullptr);
    const platform::snapshot::Image image = platform::snapshot::CaptureBitmap(checker);
    const uint32_t text = Rgb(GetSysColor(COLOR_BTNTEXT)), highlight = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT));
    // The expected picture with one letter a pixel: k is the button text colour, w the highlight
    // colour.
    const char* rows[] = { "kwkwkwkw", "wkwkwkwk", "kkkkwwww", "wwwwkkkk" };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(image.At(x, y), rows[y][x] == 'k' ? text : highlight) << x << "," << y;
    // Loaded directly and not through the cache, so the test has to delete it.
    DeleteObject(checker);
}

TEST_F(BitmapCacheTest, CachesShareTheirDCsUntilTheLastIsDestroyed)
{
    // Not null before this test makes a cache, because SetUp has already started the library.
    HDC color = BitmapCacheColorDC();
    ASSERT_NE(color, nullptr);
    HLIST second = BitmapCacheCreate(GetModuleHandle(nullptr));
    ASSERT_NE(second, 0u);
    EXPECT_EQ(BitmapCacheColorDC(), color);
    EXPECT_EQ(BitmapCacheDestroy(second), 1);
    EXPECT_EQ(BitmapCacheColorDC(), color) << "the library's cache still holds them";
}

TEST_F(BitmapCacheTest, ABitmapIsDoubledWhenThereIsRoomAndCentredOtherwise)
{
    struct Case {
        int side;
        int imageSide;
    };
    // Side 40 has room for the 16-pixel picture doubled to 32, with a margin of (40 - 32) / 2 = 4.
    // Side 31 is one pixel short of that, so the picture stays at 16 with a margin of 15 / 2 = 7,
    // the same as for side 30.
    for (Case c : { Case { 40, 32 }, Case { 30, 16 }, Case { 31, 16 } }) {
        DibCanvas canvas(c.side, c.side);
        PatBlt(canvas.dc, 0, 0, c.side, c.side, BLACKNESS);
        RECT r = { 0, 0, c.side, c.side };
        DrawButtonBitmap(Cache(), canvas.dc, &r, IDB_TEST_BUTTON, 0, 0, 0, 0, 0);
        const int at = (c.side - c.imageSide) / 2;
        SCOPED_TRACE(c.side);
        EXPECT_EQ(canvas.At(at - 1, at - 1), 0u) << "nothing drawn around the image";
        EXPECT_EQ(canvas.At(at, at), Rgb(GetSysColor(COLOR_BTNFACE)));
        // The red square starts at (4, 4) of the picture.
        const int scale = c.imageSide / 16;
        EXPECT_EQ(canvas.At(at + 4 * scale, at + 4 * scale), 0xFF0000u);
        // The pixel diagonally before the square pins its corner. For side 40 the scale is 2 and
        // the square starts at 4 + 8 = 12, so 11 must not be red yet.
        EXPECT_NE(canvas.At(at + 4 * scale - 1, at + 4 * scale - 1), 0xFF0000u);
    }
}

namespace {

// The parameter is the screen depth in bits. m_screen is a member, so it is constructed before
// SetUp starts the library and destroyed after TearDown has shut it down.
class ButtonBitmapTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ASSERT_EQ(LibStartup(), 1); }
    void TearDown() override { LibShutdown(); }
    ScreenOfDepth m_screen { GetParam() };
};

} // namespace

TEST_P(ButtonBitmapTest, EveryLookAtItsOwnAndTwiceItsSize)
{
    const UINT looks[] = { 0, Look3DChecked, Look3DPressed, Look3DDisabled, Look3DDisabled | Look3DChecked,
        Look3DGrayed, Look3DGrayed | Look3DChecked, Look3DChecked | Look3DMono, Look3DArrowDown,
        Look3DGrip | Look3DDisabled };
    const int sides[] = { 24, 40 };
    const int columns = int(std::size(looks));
    // A cell of 44 holds the larger side, 40, with 2 pixels free around it. Ten looks in two rows
    // give 440 by 88.
    const int width = columns * 44, height = 2 * 44;
    HDC screen = GetDC(nullptr);
    // Made from the screen's DC to get the depth under test; a new memory DC would give a
    // monochrome bitmap.
    BitmapCanvas canvas(CreateCompatibleBitmap(screen, width, height));
    ReleaseDC(nullptr, screen);
    SetBkColor(canvas.dc, RGB(0, 128, 128));
    FillRectBkColor(canvas.dc, 0, 0, width, height);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < columns; ++i) {
            // Look 3 in the second row lies at 134, 46 to 174, 86.
            RECT r = { i * 44 + 2, row * 44 + 2, i * 44 + 2 + sides[row], row * 44 + 2 + sides[row] };
            Draw3DBitmapButton(LibGetBitmapCache(), canvas.dc, &r, IDB_TEST_BUTTON, 0, 0, 16, 16, looks[i]);
        }
    }
    const std::string name = "button-bitmaps-" + std::to_string(GetParam()) + ".png";
    EXPECT_EQ(
        platform::snapshot::MatchGolden(platform::snapshot::CaptureDC(canvas.dc), GoldenPath(name.c_str())),
        "");
}

INSTANTIATE_TEST_SUITE_P(Screens, ButtonBitmapTest, ::testing::Values(1, 8, 32));
