/*
 * Covers the lifetime of GDI objects, the state a device context holds and the screen that lies
 * under screen DCs. The object tests create handles, select them and delete them, and watch the
 * live count and the handle types. The DC tests check defaults, the swap that SelectObject
 * performs and the SaveDC stack. The screen tests set up a screen of a given size and depth before
 * they open a DC on it, since the DC's answers come from that screen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Region.h"
#include "platform/raster/Screen.h"
#include "platform/raster/TestHooks.h"
#include "platform/testing/Canvases.h"
#include "platform/win32.h"

TEST(GdiObjects, LiveCountFollowsCreationAndDeletionButNotStockObjects)
{
    // Counts are compared with this starting value, so objects that already exist do not matter.
    size_t before = platform::GdiObjectCount();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(platform::GdiObjectCount(), before + 3);
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
    EXPECT_EQ(platform::GdiObjectCount(), before + 3);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(platform::GdiObjectCount(), before);
    EXPECT_FALSE(DeleteObject(brush)) << "a handle is never valid twice";
    EXPECT_EQ(GetObjectType(brush), 0u);
}

TEST(GdiObjects, StockObjectsSurviveDeleteObject)
{
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    // Deleting a stock object reports success but leaves it alone: the same handle is answered
    // afterwards and its colour can still be read.
    EXPECT_TRUE(DeleteObject(black));
    EXPECT_EQ(GetObjectType(black), DWORD(OBJ_BRUSH));
    EXPECT_EQ(GetStockObject(BLACK_BRUSH), black);
    LOGBRUSH log {};
    // GetObject answers the number of bytes it wrote, so comparing with the full size shows that
    // the whole structure was filled.
    ASSERT_EQ(GetObject(black, sizeof(log), &log), int(sizeof(log)));
    EXPECT_EQ(log.lbColor, RGB(0, 0, 0));
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_PALETTE)), DWORD(OBJ_PAL));
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), DWORD(OBJ_PEN));
}

// Pens of ExtCreatePen, cosmetic or geometric, are extended pens; the others are plain pens.
TEST(GdiObjects, PensAnswerTheKindTheyWereMadeAs)
{
    const LOGBRUSH red { BS_SOLID, RGB(255, 0, 0), 0 };
    const LOGPEN log { PS_DOT, { 1, 0 }, RGB(0, 0, 255) };
    const DWORD dashes[] = { 4, 2 };
    // The pens are created while this table is initialised, and each pass of the loop below
    // deletes its own.
    const struct {
        const char* what;
        HPEN pen;
        DWORD type;
    } cases[] = {
        { "CreatePen", CreatePen(PS_SOLID, 3, RGB(1, 2, 3)), OBJ_PEN },
        { "CreatePenIndirect", CreatePenIndirect(&log), OBJ_PEN },
        { "cosmetic ExtCreatePen", ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, &red, 0, nullptr), OBJ_EXTPEN },
        { "geometric ExtCreatePen",
            ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, 9, &red, 0, nullptr), OBJ_EXTPEN },
        { "geometric user style",
            ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_JOIN_MITER, 5, &red, 2, dashes), OBJ_EXTPEN },
    };
    HDC dc = CreateCompatibleDC(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.pen, nullptr);
        EXPECT_EQ(GetObjectType(c.pen), c.type);
        // Selected, it is the DC's pen whatever its kind.
        HGDIOBJ old = SelectObject(dc, c.pen);
        EXPECT_NE(old, nullptr);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), c.pen);
        // The old pen goes back first, so that the pen is no longer in use by the DC when it is
        // deleted.
        SelectObject(dc, old);
        EXPECT_TRUE(DeleteObject(c.pen));
    }
    DeleteDC(dc);
}

TEST(GdiObjects, HandlesArePointerWide)
{
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(sizeof(brush), sizeof(void*));
    DeleteObject(brush);
}

TEST(DeviceContext, NewDcsHoldTheDefaultObjects)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
    BITMAP bm {};
    // A new memory DC holds a 1 x 1 monochrome bitmap until another is selected. BITSPIXEL is
    // still 32 below, because it describes the device and not the selected bitmap.
    ASSERT_EQ(GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    DeleteDC(dc);
}

TEST(DeviceContext, SelectObjectAnswersThePreviousObject)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
    EXPECT_EQ(SelectObject(dc, red), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    // Selecting the stock objects again hands back red and pen, which also takes them out of the
    // DC before they are deleted at the end.
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), HGDIOBJ(red));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), HGDIOBJ(pen));
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    DeleteObject(red);
    DeleteObject(pen);
    DeleteDC(dc);
}

TEST(DeviceContext, ABitmapIsInOneDcAtATime)
{
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    // The replaced bitmap has to be kept: selecting it again is how bitmap is taken out of a.
    HGDIOBJ old = SelectObject(a, bitmap);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap)) << "a selected bitmap cannot be deleted";
    // The refused DeleteObject left the bitmap intact, so once a lets go of it, b can take it.
    SelectObject(a, old);
    EXPECT_NE(SelectObject(b, bitmap), nullptr);
    // The bitmap is still selected in b here, and deleting the DC is what releases it for the
    // DeleteObject below.
    DeleteDC(b);
    DeleteDC(a);
    EXPECT_TRUE(DeleteObject(bitmap)) << "DeleteDC lets go of the bitmap";
}

TEST(DeviceContext, ScreenDcsTakeNoBitmap)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, nullptr);
    // A monochrome bitmap suits a DC of any depth, so the refusal below comes from the DC being a
    // screen DC and not from a mismatch of formats.
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 1, nullptr);
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr);
    EXPECT_EQ(GetObjectType(screen), DWORD(OBJ_DC));
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_EQ(GetObjectType(memory), DWORD(OBJ_MEMDC));
    EXPECT_EQ(CreateDC("WINSPOOL", nullptr, nullptr, nullptr), nullptr);
    DeleteDC(memory);
    DeleteDC(screen);
    DeleteObject(bitmap);
}

TEST(DeviceContext, SaveAndRestoreKeepAttributesAndObjects)
{
    DibCanvas canvas(4, 4);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SetBkColor(canvas.dc, RGB(1, 1, 1));
    // SaveDC answers the level it saved, counted from 1. Level 1 holds background (1, 1, 1),
    // MM_TEXT and the white brush; level 2, saved further down, holds (2, 2, 2), MM_LOMETRIC and
    // the red brush.
    int first = SaveDC(canvas.dc);
    EXPECT_EQ(first, 1);
    SelectObject(canvas.dc, red);
    SetBkColor(canvas.dc, RGB(2, 2, 2));
    SetMapMode(canvas.dc, MM_LOMETRIC);
    EXPECT_EQ(SaveDC(canvas.dc), 2);
    SetBkColor(canvas.dc, RGB(3, 3, 3));
    // A negative number counts back from the newest level, so -1 is level 2, while a positive
    // number names a level directly. Restoring a level also removes it from the stack, which is
    // why the last RestoreDC fails.
    EXPECT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetBkColor(canvas.dc), RGB(2, 2, 2));
    EXPECT_TRUE(RestoreDC(canvas.dc, first));
    EXPECT_EQ(GetBkColor(canvas.dc), RGB(1, 1, 1));
    EXPECT_EQ(GetMapMode(canvas.dc), MM_TEXT);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(RestoreDC(canvas.dc, 1)) << "nothing is saved any more";
    // The second restore put the white brush back, so red is no longer selected.
    DeleteObject(red);
}

TEST(DeviceCaps, AnswerForTheConfiguredScreen)
{
    // Only the 8-bit screen has a palette: 256 entries, of which 20 count as its colours. Below
    // that depth the count is 2 to the power of the depth, and above it the answer is -1.
    struct Case {
        int depth, numColors, sizePalette;
        bool palette;
    } cases[] = {
        { 1, 2, 0, false },
        { 4, 16, 0, false },
        { 8, 20, 256, true },
        { 16, -1, 0, false },
        { 24, -1, 0, false },
        { 32, -1, 0, false },
    };
    for (const Case& c : cases) {
        // The screen has to exist before the DC is created, and it lasts for one pass of the loop.
        ScreenOfDepth screen(c.depth, 800, 600);
        HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.depth);
        EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 600);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
        // 800 / 96 * 25.4 = 211.7, rounded to 212.
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 212) << "800 pixels at 96 per inch";
        EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), c.numColors) << c.depth;
        EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), c.sizePalette);
        EXPECT_EQ((GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0, c.palette);
        HDC memory = CreateCompatibleDC(dc);
        EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), c.depth) << "memory DCs answer for their device";
        DeleteDC(memory);
        DeleteDC(dc);
    }
}

TEST(Screen, ParsesTheSetting)
{
    auto f = platform::ParseScreenFormat("640x480x8");
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.height, 480);
    EXPECT_EQ(f.bitsPerPixel, 8);
    EXPECT_EQ(platform::ParseScreenFormat("320x200x1").bitsPerPixel, 1);
    // One bad part rejects the whole setting: 640x480x7 gives the default width of 1024 and not
    // 640. Text after a valid depth is rejected as well.
    for (const char* bad : { "640x480x7", "640x480", "axbxc", "0x480x8", "640x480x32junk", "" }) {
        auto d = platform::ParseScreenFormat(bad);
        EXPECT_EQ(d.width, 1024) << bad;
        EXPECT_EQ(d.bitsPerPixel, 32) << bad;
    }
}

TEST(Screen, DrawingOnTheScreenReportsDamageWithinTheVisibleRegion)
{
    ScreenOfDepth screen(32, 320, 240);
    std::vector<RECT> damage;
    // The hook holds a reference to damage, so it is removed at the end of the test while the
    // vector still exists.
    platform::SetScreenDamageHook([&](const RECT& r) { damage.push_back(r); });
    HDC dc = platform::CreateScreenDC();
    platform::SetDCOrigin(dc, POINT { 100, 50 });
    // The visible region is given in screen coordinates, unlike the drawing calls, which count
    // from the DC's origin. The fill below asks for screen (100, 50) to (300, 250), and only the
    // 40 x 20 pixels inside the region are drawn and reported.
    platform::SetDCVisibleRegion(dc, platform::Region(RECT { 100, 50, 140, 70 }));
    RECT r { 0, 0, 200, 200 };
    FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    ASSERT_EQ(damage.size(), 1u);
    RECT visible { 100, 50, 140, 70 };
    EXPECT_TRUE(EqualRect(&damage[0], &visible));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    // x = 45 is screen pixel 145, beyond the region's right edge at 140.
    EXPECT_EQ(GetPixel(dc, 45, 0), CLR_INVALID) << "outside the visible region";
    RECT box {};
    // The clip box comes back relative to the DC's origin: 100 and 50 are taken off, which leaves
    // 0, 0, 40, 20.
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    RECT inDevice { 0, 0, 40, 20 };
    EXPECT_TRUE(EqualRect(&box, &inDevice));
    // This DC has its origin at the screen's corner, so it reads the same pixels under their
    // screen coordinates.
    HDC whole = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetPixel(whole, 100, 50), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(whole, 140, 50), RGB(0, 0, 0)) << "the screen starts black";
    // The fill and the untouched screen are both black, so it takes a white pixel to show that a
    // write reaches the screen here.
    SetPixel(whole, 140, 50, RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(whole, 140, 50), RGB(255, 255, 255));
    platform::SetScreenDamageHook(nullptr);
    DeleteDC(whole);
    DeleteDC(dc);
}
