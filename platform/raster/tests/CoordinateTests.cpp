/*
 * Checks how a DC turns logical units into device units and back. The relation behind the expected
 * numbers is device = (logical - window origin) * viewport extent / window extent + viewport
 * origin, rounded to the nearest integer with halves going up. The tests set the map mode first,
 * because it brings its own extents and decides whether later extent calls have an effect. Most of
 * them only convert numbers on a memory DC; one draws on a canvas to show that fills and clip
 * boxes use the same mapping.
 */
#include <gtest/gtest.h>

#include "platform/testing/Canvases.h"
#include "platform/win32.h"

TEST(MapModes, FixedModesBringTheirStandardExtentsForThisScreen)
{
    // The test screen is 1024 x 768 at 96 pixels per inch: 271 x 203 millimetres.
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_EQ(GetDeviceCaps(dc, HORZSIZE), 271);
    ASSERT_EQ(GetDeviceCaps(dc, VERTSIZE), 203);
    // The window extents are the screen's size in the mode's unit. For MM_LOENGLISH, 271 mm / 25.4
    // * 100 = 1066.9, so 1067; for MM_TWIPS, 271 / 25.4 * 1440 = 15363.8, so 15364. The negative
    // viewport height makes y grow upward.
    struct Case {
        int mode;
        SIZE window, viewport;
    } cases[] = {
        { MM_TEXT, { 1, 1 }, { 1, 1 } },
        { MM_LOMETRIC, { 2710, 2030 }, { 1024, -768 } },
        { MM_HIMETRIC, { 27100, 20300 }, { 1024, -768 } },
        { MM_LOENGLISH, { 1067, 799 }, { 1024, -768 } },
        { MM_HIENGLISH, { 10669, 7992 }, { 1024, -768 } },
        { MM_TWIPS, { 15364, 11509 }, { 1024, -768 } },
        { MM_ISOTROPIC, { 2710, 2030 }, { 1024, -768 } },
    };
    for (const Case& c : cases) {
        // SetMapMode answers the mode it replaces, so going back to MM_TEXT first makes the next
        // answer the same for each case.
        SetMapMode(dc, MM_TEXT);
        EXPECT_EQ(SetMapMode(dc, c.mode), MM_TEXT);
        SIZE w {}, v {};
        GetWindowExtEx(dc, &w);
        GetViewportExtEx(dc, &v);
        EXPECT_EQ(w.cx, c.window.cx) << c.mode;
        EXPECT_EQ(w.cy, c.window.cy) << c.mode;
        EXPECT_EQ(v.cx, c.viewport.cx) << c.mode;
        EXPECT_EQ(v.cy, c.viewport.cy) << c.mode;
        // The call reports success in the fixed modes too, although it changes nothing there.
        // MM_ISOTROPIC is left out of the check below because it does accept new extents.
        EXPECT_TRUE(SetWindowExtEx(dc, 5, 5, nullptr));
        GetWindowExtEx(dc, &w);
        if (c.mode != MM_ISOTROPIC) {
            EXPECT_EQ(w.cx, c.window.cx) << "fixed modes keep their extents";
        }
    }
    DeleteDC(dc);
}

TEST(MapModes, AnisotropicKeepsTheExtentsAndRoundsToTheNearestUnit)
{
    HDC dc = CreateCompatibleDC(nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SIZE w {};
    // Entering MM_ANISOTROPIC keeps the extents of the mode before it, here the 1 of MM_TEXT.
    GetWindowExtEx(dc, &w);
    EXPECT_EQ(w.cx, 1);
    SetWindowExtEx(dc, 3, -3, nullptr);
    SetViewportExtEx(dc, 2, 2, nullptr);
    POINT origin {};
    OffsetWindowOrgEx(dc, 10, 0, nullptr);
    GetWindowOrgEx(dc, &origin);
    EXPECT_EQ(origin.x, 10);
    // With the extents above, x maps to (x - 10) * 2 / 3 and y to -y * 2 / 3. So 11 gives 0.67 and
    // 12 gives 1.33, both rounded to 1, while 8 gives -1.33, rounded to -1.
    struct Case {
        POINT logical, device;
    } cases[] = { { { 10, 0 }, { 0, 0 } }, { { 11, 0 }, { 1, 0 } }, { { 12, 0 }, { 1, 0 } },
        { { 13, 3 }, { 2, -2 } }, { { 8, -1 }, { -1, 1 } }, { { 7, 0 }, { -2, 0 } } };
    for (const Case& c : cases) {
        POINT p = c.logical;
        LPtoDP(dc, &p, 1);
        EXPECT_EQ(p.x, c.device.x) << c.logical.x;
        EXPECT_EQ(p.y, c.device.y) << c.logical.y;
    }
    DeleteDC(dc);
}

// The trip starts from device units because a logical unit is no larger than a pixel in these
// modes, so rounding to one loses less than half a pixel. Started from logical units it would not
// be exact: at 1000 units to 96 pixels, about ten of them share a pixel.
TEST(MapModes, RoundTripsThroughEveryMode)
{
    HDC dc = CreateCompatibleDC(nullptr);
    for (int mode = MM_TEXT; mode <= MM_ANISOTROPIC; ++mode) {
        SetMapMode(dc, mode);
        if (mode == MM_ANISOTROPIC) {
            SetWindowExtEx(dc, 1000, 1000, nullptr);
            SetViewportExtEx(dc, 96, -96, nullptr);
        }
        SetViewportOrgEx(dc, 17, 300, nullptr);
        for (LONG d = -50; d <= 50; d += 7) {
            POINT p { d, -d };
            DPtoLP(dc, &p, 1);
            LPtoDP(dc, &p, 1);
            EXPECT_EQ(p.x, d) << "mode " << mode;
            EXPECT_EQ(p.y, -d) << "mode " << mode;
        }
        SetViewportOrgEx(dc, 0, 0, nullptr);
    }
    DeleteDC(dc);
}

TEST(MapModes, IsotropicShrinksTheLargerAxis)
{
    HDC dc = CreateCompatibleDC(nullptr);
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    // The window asks for 4 pixels a unit across and 2 down. The smaller scale wins for both axes,
    // so the width becomes 100 * 2 = 200, and the height keeps its sign. The window extents must
    // be set first, since the fitting is done against them.
    SetViewportExtEx(dc, 400, -200, nullptr);
    SIZE v {};
    GetViewportExtEx(dc, &v);
    EXPECT_EQ(v.cx, 200);
    EXPECT_EQ(v.cy, -200);
    DeleteDC(dc);
}

TEST(MapModes, DrawingAndClipBoxesFollowTheMapping)
{
    DibCanvas canvas(40, 40);
    SetMapMode(canvas.dc, MM_ANISOTROPIC);
    SetWindowExtEx(canvas.dc, 2, -2, nullptr);
    SetViewportExtEx(canvas.dc, 1, 1, nullptr);
    SetWindowOrgEx(canvas.dc, 0, 80, nullptr);
    // Logical (0, 80) is the top-left pixel; y grows upward, two units a pixel.
    RECT r { 0, 80, 20, 60 };
    // Device x is x / 2 and device y is (80 - y) / 2, so the rectangle covers pixels 0 to 9 both
    // ways; its right and bottom edges, at pixel 10, are excluded.
    FillRect(canvas.dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(canvas.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(9, 9), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(10, 9), 0u);
    EXPECT_EQ(canvas.At(9, 10), 0u);
    RECT box {};
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 80);
    EXPECT_EQ(box.right, 80);
    EXPECT_EQ(box.bottom, 0) << "corners converted as they are: top above bottom";
    // Logical (10, 70) is device (5, 5), a corner that converts back without rounding.
    IntersectClipRect(canvas.dc, 0, 80, 10, 70);
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 70);
}

TEST(MapModes, HalvesRoundUpward)
{
    HDC dc = CreateCompatibleDC(nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 2, 2, nullptr);
    SetViewportExtEx(dc, 1, -1, nullptr);
    // The viewport's y extent is negative, so each point tests a half of both signs. 3 gives 1.5
    // and -1.5, which become 2 and -1; rounding away from zero would give -2.
    POINT p[] = { { 1, 1 }, { -1, -1 }, { 3, 3 }, { -3, -3 } };
    LPtoDP(dc, p, 4);
    EXPECT_EQ(p[0].x, 1);
    EXPECT_EQ(p[0].y, 0) << "-0.5 rounds up to 0";
    EXPECT_EQ(p[1].x, 0);
    EXPECT_EQ(p[1].y, 1);
    EXPECT_EQ(p[2].x, 2);
    EXPECT_EQ(p[2].y, -1);
    EXPECT_EQ(p[3].x, -1);
    EXPECT_EQ(p[3].y, 2);
    DeleteDC(dc);
}

TEST(MapModes, ScaleAndOffsetTheExtentsAndOrigins)
{
    HDC dc = CreateCompatibleDC(nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 100, 200, nullptr);
    SIZE previous {};
    // Each axis is multiplied and then divided: 100 * 3 / 2 = 150 and 200 * -1 / 4 = -50. A zero
    // divisor fails the call, as the check further down shows.
    EXPECT_TRUE(ScaleWindowExtEx(dc, 3, 2, -1, 4, &previous));
    EXPECT_EQ(previous.cx, 100);
    SIZE now {};
    GetWindowExtEx(dc, &now);
    EXPECT_EQ(now.cx, 150);
    EXPECT_EQ(now.cy, -50);
    EXPECT_FALSE(ScaleWindowExtEx(dc, 1, 0, 1, 1, nullptr));
    EXPECT_TRUE(ScaleViewportExtEx(dc, 5, 1, 7, 1, nullptr));
    GetViewportExtEx(dc, &now);
    EXPECT_EQ(now.cx, 5);
    EXPECT_EQ(now.cy, 7);
    POINT origin {};
    OffsetViewportOrgEx(dc, 4, -6, nullptr);
    // The origin handed back is the one before this offset, (4, -6), not the new (5, -5).
    OffsetViewportOrgEx(dc, 1, 1, &origin);
    EXPECT_EQ(origin.x, 4);
    EXPECT_EQ(origin.y, -6);
    GetViewportOrgEx(dc, &origin);
    EXPECT_EQ(origin.x, 5);
    EXPECT_EQ(origin.y, -5);
    SetMapMode(dc, MM_TEXT);
    EXPECT_TRUE(ScaleWindowExtEx(dc, 2, 1, 2, 1, nullptr)) << "ignored in fixed modes";
    GetWindowExtEx(dc, &now);
    EXPECT_EQ(now.cx, 1);
    DeleteDC(dc);
}
