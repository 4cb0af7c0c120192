/*
 * Exercises GDI regions first as objects of their own and then as the clip of a DC, ending with
 * the rectangle helpers. Points are probed just inside and just outside the borders, because left
 * and top edges belong to a figure while right and bottom ones do not. The drawing tests count on
 * a canvas that starts out black, so a pixel that is still 0 was not painted.
 */
#include <gtest/gtest.h>

#include "platform/testing/Canvases.h"
#include "platform/win32.h"

TEST(Regions, CombineAnswersTheKindOfResult)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into an existing region, so r has to be created first; each call replaces
    // its contents.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    // The squares share 5 to 10 on both axes. One rectangle is a simple region, anything of
    // several rectangles a complex one; (7, 7) lies in both squares, (12, 2) in neither.
    struct Case {
        int mode, kind;
        POINT in, out;
    } cases[] = {
        { RGN_AND, SIMPLEREGION, { 7, 7 }, { 2, 2 } },
        { RGN_OR, COMPLEXREGION, { 2, 2 }, { 12, 2 } },
        { RGN_XOR, COMPLEXREGION, { 12, 12 }, { 7, 7 } },
        { RGN_DIFF, COMPLEXREGION, { 2, 2 }, { 7, 7 } },
        { RGN_COPY, SIMPLEREGION, { 9, 9 }, { 10, 10 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(PtInRegion(r, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(r, c.out.x, c.out.y)) << c.mode;
    }
    HRGN far = CreateRectRgn(20, 20, 30, 30);
    // An empty result is a success with its own answer, distinct from the ERROR for a missing
    // operand.
    EXPECT_EQ(CombineRgn(r, a, far, RGN_AND), NULLREGION);
    EXPECT_EQ(CombineRgn(r, a, nullptr, RGN_AND), ERROR);
    RECT box {};
    // The union is built again because the AND above left r empty.
    EXPECT_EQ(CombineRgn(r, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(GetRgnBox(r, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.bottom, 15);
    EXPECT_EQ(OffsetRgn(r, -5, 100), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(r, -5, 100));
    // Moved back by (5, -100) this is (14, 0), right of a and above b.
    EXPECT_FALSE(PtInRegion(r, 9, 100)) << "the union's notch moved too";
    for (HRGN h : { a, b, r, far })
        DeleteObject(h);
}

TEST(Regions, RectanglesAreNormalisedAndExcludeTheirFarEdges)
{
    HRGN r = CreateRectRgn(10, 10, 0, 0);
    EXPECT_TRUE(PtInRegion(r, 0, 0));
    EXPECT_FALSE(PtInRegion(r, 10, 5));
    EXPECT_FALSE(PtInRegion(r, 5, 10));
    DeleteObject(r);
}

TEST(Regions, PolygonRegionsFollowTheFillMode)
{
    // Joining every second tip makes the lines cross, so they wind twice around the middle.
    // ALTERNATE leaves (20, 20) out and WINDING fills it, while the tip at (20, 8) is wound only
    // once.
    POINT star[] = { { 20, 2 }, { 31, 37 }, { 2, 15 }, { 38, 15 }, { 9, 37 } };
    HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN winding = CreatePolygonRgn(star, 5, WINDING);
    EXPECT_FALSE(PtInRegion(alternate, 20, 20));
    EXPECT_TRUE(PtInRegion(winding, 20, 20));
    EXPECT_TRUE(PtInRegion(alternate, 20, 8));
    POINT triangle[] = { { 0, 0 }, { 10, 0 }, { 0, 10 } };
    HRGN t = CreatePolygonRgn(triangle, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(t, 0, 0)) << "top and left edges belong to the figure";
    EXPECT_FALSE(PtInRegion(t, 10, 0));
    EXPECT_FALSE(PtInRegion(t, 0, 10));
    EXPECT_EQ(CreatePolygonRgn(triangle, 1, ALTERNATE), nullptr);
    for (HRGN h : { alternate, winding, t })
        DeleteObject(h);
}

TEST(Clipping, OutputStaysInsideTheClipRegion)
{
    DibCanvas canvas(20, 20);
    HRGN clip = CreateRectRgn(5, 5, 15, 15);
    EXPECT_EQ(SelectClipRgn(canvas.dc, clip), SIMPLEREGION);
    DeleteObject(clip) /* the DC keeps a copy */;
    // Cutting a hole out of the square makes the clip complex, though its box stays 5 to 15.
    EXPECT_EQ(ExcludeClipRect(canvas.dc, 8, 8, 10, 10), COMPLEXREGION);
    PatBlt(canvas.dc, 0, 0, 20, 20, WHITENESS);
    EXPECT_EQ(canvas.At(4, 5), 0u);
    EXPECT_EQ(canvas.At(5, 5), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(14, 14), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(15, 14), 0u);
    EXPECT_EQ(canvas.At(9, 9), 0u);
    // The first rectangle is exactly the hole, the second reaches the clip at pixel (5, 5), and
    // the third ends just before it.
    RECT inside { 8, 8, 10, 10 }, across { 0, 0, 6, 6 }, outside { 0, 0, 5, 5 };
    EXPECT_FALSE(RectVisible(canvas.dc, &inside));
    EXPECT_TRUE(RectVisible(canvas.dc, &across));
    EXPECT_FALSE(RectVisible(canvas.dc, &outside));
    RECT box {};
    EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 15);
    // What is left is 5 to 7, clear of the hole, so the clip is one rectangle again.
    EXPECT_EQ(IntersectClipRect(canvas.dc, 0, 0, 7, 7), SIMPLEREGION);
    // A null region removes the clip, and the box grows back to the whole 20-pixel surface.
    EXPECT_EQ(SelectClipRgn(canvas.dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 20);
}

TEST(Clipping, SaveDCKeepsTheClipAndIntersectStartsFromTheWholeSurface)
{
    DibCanvas canvas(20, 20);
    int saved = SaveDC(canvas.dc);
    EXPECT_EQ(IntersectClipRect(canvas.dc, 2, 2, 6, 6), SIMPLEREGION);
    PatBlt(canvas.dc, 0, 0, 20, 20, WHITENESS);
    EXPECT_EQ(canvas.At(1, 1), 0u);
    EXPECT_EQ(canvas.At(2, 2), 0xFFFFFFu);
    // Brings back the state without a clip, so the same fill now reaches (1, 1).
    RestoreDC(canvas.dc, saved);
    PatBlt(canvas.dc, 0, 0, 20, 20, WHITENESS);
    EXPECT_EQ(canvas.At(1, 1), 0xFFFFFFu);
}

TEST(Rects, FrameInvertAndFocusRectangles)
{
    DibCanvas canvas(10, 10);
    // Covers x from 1 to 5 and y from 1 to 4; (5, 4) is therefore the last corner of the frame.
    RECT r { 1, 1, 6, 5 };
    FrameRect(canvas.dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(canvas.At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(5, 4), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(2, 2), 0u);
    EXPECT_EQ(canvas.At(6, 4), 0u);
    InvertRect(canvas.dc, &r);
    EXPECT_EQ(canvas.At(2, 2), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(1, 1), 0u);
    // Cleared so that only pixels of the focus rectangle are counted. Its frame has 2 * 5 + 2 * 2
    // = 14 pixels.
    PatBlt(canvas.dc, 0, 0, 10, 10, BLACKNESS);
    DrawFocusRect(canvas.dc, &r);
    int lit = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            lit += canvas.At(x, y) != 0;
    EXPECT_EQ(lit, 7) << "every other pixel of the 14-pixel frame";
    // The focus rectangle is drawn by XOR, so repeating it with the same rectangle restores what
    // was there.
    DrawFocusRect(canvas.dc, &r);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(canvas.At(x, y), 0u) << "a second call takes the frame away";
}
