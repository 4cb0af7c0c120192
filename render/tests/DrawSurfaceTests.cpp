/*
 * Checks a drawing surface that takes over a GDI context and converts logical to device
 * coordinates itself. The fixture supplies a memory context with a 64 by 64 bitmap; a test wraps
 * it with DrawSurfaceCreate, sets a mapping, draws through the wrapper and reads the outcome back
 * with raw GDI calls on the same context. Those raw calls count in pixels, because the context
 * stays at one unit a pixel while the wrapper holds the mapping. The clipping helpers are also
 * driven directly, with plain numbers and no wrapper. DrawSurfaceDestroy hands the context back,
 * so deleting it remains the fixture's job.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "render/DrawSurface.h"

namespace {

// GoogleTest builds a new fixture object for every test, so neither the mapping nor the pixels
// carry over from one test to the next.
class DrawSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dc = CreateCompatibleDC(nullptr);
        // No bits are passed, so the pixels start undefined; the tests that read them back paint
        // the bitmap white first.
        m_bitmap = CreateBitmap(64, 64, 1, 32, nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    void TearDown() override
    {
        // GDI does not delete a bitmap that is still selected into a context, so the original one
        // goes back in first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC m_dc {};
    HBITMAP m_bitmap {};
    HGDIOBJ m_old {};
};

} // namespace

TEST_F(DrawSurfaceTest, TakesOverTheContextsMapping)
{
    SetMapMode(m_dc, MM_TEXT);
    DrawSurface* s = DrawSurfaceCreate(m_dc);
    ASSERT_NE(s, nullptr);
    // The context now has both extents at 1, one unit a pixel, while the surface goes on reporting
    // the MM_TEXT it found.
    EXPECT_EQ(GetMapMode(m_dc), MM_ANISOTROPIC);
    SIZE ext;
    GetWindowExtEx(m_dc, &ext);
    EXPECT_EQ(ext.cx, 1);
    GetViewportExtEx(m_dc, &ext);
    EXPECT_EQ(ext.cy, 1);
    EXPECT_EQ(DrawSurfaceGetMapMode(s), MM_TEXT);
    POINT p[2] = { { 17, -5 }, { 0, 40000 } }, out[2], back[2];
    DrawSurfaceLogicalToDevice(s, p, out, 2);
    EXPECT_EQ(out[0].x, 17);
    EXPECT_EQ(out[0].y, -5);
    EXPECT_EQ(out[1].y, 40000); // conversions are not limited
    DrawSurfaceDeviceToLogical(s, out, back, 2);
    EXPECT_EQ(back[1].y, 40000);
    // The context comes back alive but still in MM_ANISOTROPIC: the mode it had before is not
    // restored.
    EXPECT_EQ(DrawSurfaceDestroy(s), m_dc);
    EXPECT_EQ(GetMapMode(m_dc), MM_ANISOTROPIC);
}

TEST_F(DrawSurfaceTest, MapsWithExtentsAndOriginsAndSurvivesZeroExtents)
{
    DrawSurface* s = DrawSurfaceCreate(m_dc);
    POINT previous;
    EXPECT_EQ(DrawSurfaceSetMapMode(s, MM_ANISOTROPIC), MM_TEXT);
    DrawSurfaceSetWindowExt(s, 254000, -254000, nullptr); // one inch per 100 pixels, y up
    DrawSurfaceSetViewportExt(s, 100, 100, nullptr);
    DrawSurfaceSetViewportOrg(s, 32, 32, nullptr);
    DrawSurfaceSetWindowOrg(s, 0, 0, &previous);
    DrawSurfaceOffsetWindowOrg(s, 2540, 0, nullptr);
    // The scale is 254000 / 100 = 2540 units a pixel. Less the window origin of 2540, x is 12700,
    // or 5 pixels right of the viewport origin 32; y is 12700 with the axis turned up, so 5 pixels
    // above it.
    POINT in[1] = { { 2540 + 12700, 12700 } }, out[1];
    DrawSurfaceLogicalToDevice(s, in, out, 1);
    EXPECT_EQ(out[0].x, 32 + 5);
    EXPECT_EQ(out[0].y, 32 - 5);
    DrawSurfaceSetWindowExt(s, 0, 0, nullptr); // a stage of no size
    DrawSurfaceLogicalToDevice(s, in, out, 1);
    EXPECT_EQ(out[0].x, -CoordLimit);
    EXPECT_EQ(out[0].y, -CoordLimit);
    // Zero extents must neither divide by zero nor draw: points convert to -CoordLimit and the
    // blit reports failure.
    EXPECT_FALSE(DrawSurfacePatBlt(s, 0, 0, 100, 100, BLACKNESS));
    DrawSurfaceDestroy(s);
}

TEST(DrawSurfaceClip, RectanglesKeepTheirFarEdges)
{
    // Clipping moves the near edge and shortens the size so that the far edge stays put. From
    // -20000 with width 30000 the far edge is 10000, so x becomes -16000 and the width 26000. A
    // negative width keeps its sign, and a rectangle wholly beyond a limit gives 0.
    struct Case {
        int x, y, w, h;
        int result, ex, ey, ew, eh;
    } cases[] = {
        { -20000, 0, 30000, 10, 1, -16000, 0, 26000, 10 },
        { -20000, 0, 3000, 10, 0, 0, 0, 0, 0 },
        { 0, 15000, 10, 5000, 1, 0, 15000, 10, 1000 },
        { 20000, 0, -30000, 10, 1, 16000, 0, -26000, 10 },
        { -100, -100, 200, 200, 1, -100, -100, 200, 200 },
        { 17000, 0, 10, 10, 0, 0, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y, w = c.w, h = c.h;
        int result = ClipRectToCoordLimit(&x, &y, &w, &h);
        EXPECT_EQ(result, c.result) << c.x << "," << c.w;
        if (result) {
            EXPECT_TRUE(x == c.ex && y == c.ey && w == c.ew && h == c.eh)
                << x << " " << y << " " << w << " " << h;
        }
    }
}

TEST(DrawSurfaceClip, StretchClipsMoveTheSourceInProportion)
{
    // The destination starts 100 units before the limit, a tenth of its width, so a tenth of the
    // source's 300 goes as well.
    int x = -16100, y = 0, w = 1000, h = 10, sx = 0, sy = 0, sw = 300, sh = 3;
    ASSERT_EQ(ClipStretchRects(&x, &y, &w, &h, &sx, &sy, &sw, &sh, -CoordLimit, CoordLimit), 1);
    EXPECT_EQ(x, -16000);
    EXPECT_EQ(w, 900);
    EXPECT_EQ(sx, 30); // 100 * 300 / 1000
    EXPECT_EQ(sw, 270);
    // A source beyond the limit moves the destination's edge.
    x = 0, w = 100, sx = 15950, sw = 100;
    // The source would end at 16050, so 50 units are cut; at equal sizes the destination loses 50
    // too. The vertical values carry over from the call above, which had nothing to cut from them.
    ASSERT_EQ(ClipStretchRects(&x, &y, &w, &h, &sx, &sy, &sw, &sh, -CoordLimit, CoordLimit), 1);
    EXPECT_EQ(sw, 50);
    EXPECT_EQ(w, 50);
    x = 20000, w = 10;
    EXPECT_EQ(ClipStretchRects(&x, &y, &w, &h, &sx, &sy, &sw, &sh, -CoordLimit, CoordLimit), 0);
}

TEST_F(DrawSurfaceTest, LinesAreClippedToTheLimitsAndKeepTheUnlimitedPosition)
{
    DrawSurface* s = DrawSurfaceCreate(m_dc);
    DrawSurfaceMoveTo(s, -100000, 0, nullptr);
    EXPECT_TRUE(DrawSurfaceLineTo(s, 100000, 0));
    EXPECT_EQ(s->currentPosition.x, 100000);
    POINT dcPosition;
    // MoveToEx is used for its last argument, which receives the context's position before the
    // move. The context stopped at the limit, 16000, while the surface remembers the 100000 asked
    // for.
    MoveToEx(m_dc, 0, 0, &dcPosition);
    EXPECT_EQ(dcPosition.x, 16000);
    EXPECT_EQ(dcPosition.y, 0);
    POINT previous;
    DrawSurfaceMoveTo(s, 5, 5, &previous);
    EXPECT_EQ(previous.x, 100000);
    // Along a slanted line the slid endpoint keeps to the segment.
    DrawSurfaceMoveTo(s, 0, -20000, nullptr);
    // The line rises 40000 for 40 across, and the limit is met after 36000, so x there is 40 *
    // 36000 / 40000 = 36.
    DrawSurfaceLineTo(s, 40, 20000);
    MoveToEx(m_dc, 0, 0, &dcPosition);
    EXPECT_EQ(dcPosition.y, 16000);
    EXPECT_EQ(dcPosition.x, 36);
    DrawSurfaceDestroy(s);
}

TEST_F(DrawSurfaceTest, BlitsDrawInLogicalUnits)
{
    DrawSurface* s = DrawSurfaceCreate(m_dc);
    DrawSurfaceSetMapMode(s, MM_ANISOTROPIC);
    DrawSurfaceSetWindowExt(s, 2, 2, nullptr);
    DrawSurfaceSetViewportExt(s, 1, 1, nullptr);
    EXPECT_TRUE(DrawSurfacePatBlt(s, 0, 0, 128, 128, WHITENESS));
    EXPECT_EQ(GetPixel(m_dc, 63, 63), RGB(255, 255, 255));
    // At two logical units a pixel, 20 to 40 becomes pixels 10 up to but not including 20, so (10,
    // 10) turns black and (20, 20) stays white.
    EXPECT_TRUE(DrawSurfacePatBlt(s, 20, 20, 20, 20, BLACKNESS));
    EXPECT_EQ(GetPixel(m_dc, 10, 10), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(m_dc, 20, 20), RGB(255, 255, 255));
    RECT box;
    // The clip box is given in logical units, so the 64 pixels read as 128.
    EXPECT_NE(DrawSurfaceGetClipBox(s, &box), 0);
    EXPECT_EQ(box.right, 128);
    DrawSurfaceDestroy(s);
}

namespace {

// The black pixels of a 64 by 64 target, as a rectangle with exclusive far edges.
RECT BlackArea(HDC dc)
{
    // Starts inside out, so the first black pixel sets all four edges; with none found, left stays
    // greater than right.
    RECT area = { 64, 64, 0, 0 };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (GetPixel(dc, x, y) == RGB(0, 0, 0)) {
                area = { std::min<LONG>(area.left, x), std::min<LONG>(area.top, y),
                    std::max<LONG>(area.right, x + 1), std::max<LONG>(area.bottom, y + 1) };
            }
    return area;
}

} // namespace

TEST_F(DrawSurfaceTest, BlitsCoverTheDeviceRectangleTheirCornersConvertTo)
{
    // Ten logical units a pixel, y up from the bottom row, as a stage is mapped.
    DrawSurface* s = DrawSurfaceCreate(m_dc);
    DrawSurfaceSetMapMode(s, MM_ANISOTROPIC);
    DrawSurfaceSetWindowExt(s, 10, -10, nullptr);
    DrawSurfaceSetViewportExt(s, 1, 1, nullptr);
    DrawSurfaceSetViewportOrg(s, 0, 64, nullptr);
    HDC sourceDC = CreateCompatibleDC(nullptr);
    HBITMAP sourceBitmap = CreateBitmap(1, 1, 1, 32, nullptr);
    HGDIOBJ oldSource = SelectObject(sourceDC, sourceBitmap);
    SetPixel(sourceDC, 0, 0, RGB(0, 0, 0));
    DrawSurface* source = DrawSurfaceCreate(sourceDC);

    // The first case has its left and right edges at pixels 0.6 and 2.2, which round to 1 and 2,
    // one pixel wide. Its width of 1.6 rounded alone would give 2.
    struct Case {
        int x, y, width, height;
    } cases[] = {
        { 6, 406, 16, -255 }, // edges at .6 and .2 of a pixel: sizes alone round to one more
        { 4, 304, 27, -36 },
        { 3, 203, 35, -13 },
        { 100, 600, 200, -200 },
        { 15, 455, 30, -310 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        POINT corners[2] = { { c.x, c.y }, { c.x + c.width, c.y + c.height } };
        // Input and output are the same array, so the conversion has to work in place. The y axis
        // is flipped, hence the min and max below.
        DrawSurfaceLogicalToDevice(s, corners, corners, 2);
        const RECT expected = { std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
            std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y) };
        for (int blit = 0; blit < 3; ++blit) {
            SCOPED_TRACE(blit);
            PatBlt(m_dc, 0, 0, 64, 64, WHITENESS);
            // The three calls must fill the same area. The stretch enlarges the single black
            // source pixel, and BLACKNESS in the last ignores the source's content.
            if (blit == 0)
                DrawSurfacePatBlt(s, c.x, c.y, c.width, c.height, BLACKNESS);
            else if (blit == 1)
                DrawSurfaceStretchBlt(s, c.x, c.y, c.width, c.height, source, 0, 0, 1, 1, SRCCOPY);
            else
                DrawSurfaceBitBlt(s, c.x, c.y, c.width, c.height, source, 0, 0, BLACKNESS);
            const RECT got = BlackArea(m_dc);
            EXPECT_EQ(got.left, expected.left);
            EXPECT_EQ(got.top, expected.top);
            EXPECT_EQ(got.right, expected.right);
            EXPECT_EQ(got.bottom, expected.bottom);
        }
    }
    DrawSurfaceDestroy(source);
    SelectObject(sourceDC, oldSource);
    DeleteObject(sourceBitmap);
    DeleteDC(sourceDC);
    DrawSurfaceDestroy(s);
}

TEST_F(DrawSurfaceTest, FarCoordinatesEndAtTheLimitOnTheirOwnSide)
{
    DrawSurface* s = DrawSurfaceCreate(m_dc);
    // A device point far right of a viewport origin far left converts to the far right.
    DrawSurfaceSetViewportOrg(s, -2000000000, 2000000000, nullptr);
    // The differences are 4000000000 and -4000000000, past 32 bits; wrapping round would put the
    // point on the opposite side.
    POINT device[1] = { { 2000000000, -2000000000 } }, logical[1];
    DrawSurfaceDeviceToLogical(s, device, logical, 1);
    EXPECT_EQ(logical[0].x, INT32_MAX);
    EXPECT_EQ(logical[0].y, INT32_MIN);
    DrawSurfaceSetViewportOrg(s, 0, 0, nullptr);
    // The second offset would pass INT32_MAX, so the origin has to stay there instead of turning
    // negative.
    DrawSurfaceOffsetWindowOrg(s, INT32_MAX, 0, nullptr);
    DrawSurfaceOffsetWindowOrg(s, 5, 0, nullptr);
    POINT origin;
    DrawSurfaceGetWindowOrg(s, &origin);
    EXPECT_EQ(origin.x, INT32_MAX);
    DrawSurfaceSetWindowOrg(s, 0, 0, nullptr);

    // Rectangles whose edges lie far beyond the limits: x, width, then what is left of them.
    const struct {
        int x, width;
        int answer, clippedX, clippedWidth;
    } cases[] = {
        { INT32_MAX - 1000, 1000, 0, 0, 0 },
        { INT32_MIN + 10, 2000000000, 0, 0, 0 },
        { INT32_MIN + 10, INT32_MAX, 1, -16000, 16009 },
        { -20000, INT32_MAX - 100, 1, -16000, 32000 },
        { 100, -2147483000, 1, 100, -16100 },
    };
    for (const auto& c : cases) {
        int x = c.x, y = 0, w = c.width, h = 10;
        EXPECT_EQ(ClipRectToCoordLimit(&x, &y, &w, &h), c.answer) << c.x;
        if (c.answer) {
            EXPECT_EQ(x, c.clippedX) << c.x;
            EXPECT_EQ(w, c.clippedWidth) << c.x;
        }
    }
    DrawSurfaceDestroy(s);
}

TEST_F(DrawSurfaceTest, TextIsWrittenAtItsConvertedAndLimitedOrigin)
{
    RECT all = { 0, 0, 64, 64 };
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawSurface* s = DrawSurfaceCreate(m_dc);
    DrawSurfaceSetMapMode(s, MM_ANISOTROPIC);
    DrawSurfaceSetWindowExt(s, 2, 2, nullptr);
    DrawSurfaceSetViewportExt(s, 1, 1, nullptr);
    SetTextColor(m_dc, RGB(0, 0, 0));
    SetBkMode(m_dc, TRANSPARENT);
    EXPECT_TRUE(DrawSurfaceTextOut(s, 40, 40, "WW", 2));
    // Counts a pixel of any shade but white, so smoothed glyph edges are found too. The mask drops
    // the top byte, which makes the CLR_INVALID of an unreadable pixel count as white.
    auto darkIn = [this](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if ((GetPixel(m_dc, x, y) & 0xFFFFFF) != 0xFFFFFF)
                    return true;
        return false;
    };
    // The text starts at device (20, 20).
    EXPECT_FALSE(darkIn(0, 0, 20, 64));
    EXPECT_FALSE(darkIn(0, 0, 64, 20));
    EXPECT_TRUE(darkIn(20, 20, 64, 64));
    // An origin far away is limited: nothing lands on the bitmap.
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawSurfaceTextOut(s, INT32_MAX, 40, "WW", 2);
    EXPECT_FALSE(darkIn(0, 0, 64, 64));
    DrawSurfaceDestroy(s);
}
