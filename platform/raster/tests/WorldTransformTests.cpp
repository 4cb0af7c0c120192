/*
 * Checks that a device context accepts, combines, saves and applies world transforms. Each test
 * draws black on a fresh white canvas, or maps single points, and then reads back pixels or
 * coordinates. Advanced graphics mode has to be switched on before a transform is set, so the
 * drawing tests begin with that call. Shapes are judged in two ways: probes at chosen pixels show
 * where a figure went, and the count of black pixels shows that its size survived the turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/testing/Canvases.h"
#include "platform/win32.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Points are row vectors here: x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy.
// With y growing downwards a positive angle turns clockwise on the screen: Turn(90, 50, 50) takes
// (40, 0) to (50, 90).
XFORM Turn(double degrees, double dx = 0, double dy = 0)
{
    double c = std::cos(degrees * Pi / 180), s = std::sin(degrees * Pi / 180);
    return XFORM { FLOAT(c), FLOAT(s), FLOAT(-s), FLOAT(c), FLOAT(dx), FLOAT(dy) };
}

// The margin absorbs the rounding of sines and cosines to FLOAT.
bool Same(const XFORM& a, const XFORM& b)
{
    const FLOAT x[] = { a.eM11, a.eM12, a.eM21, a.eM22, a.eDx, a.eDy };
    const FLOAT y[] = { b.eM11, b.eM12, b.eM21, b.eM22, b.eDx, b.eDy };
    for (int i = 0; i < 6; ++i)
        if (std::abs(x[i] - y[i]) > 1e-4)
            return false;
    return true;
}

// A white 100 x 100 bitmap with a black brush and no pen, so the black pixels come from the fill
// alone and their count can be compared with the area of a figure.
struct Canvas : DibCanvas {
    Canvas()
        : DibCanvas(100, 100)
    {
        PatBlt(dc, 0, 0, 100, 100, WHITENESS);
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
    }
    int Black() const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += At(x, y) == 0;
        return n;
    }
};

} // namespace

TEST(WorldTransform, ModesAndTheirRules)
{
    Canvas c;
    XFORM turn = Turn(30);
    XFORM got {};
    EXPECT_EQ(GetGraphicsMode(c.dc), GM_COMPATIBLE);
    EXPECT_FALSE(SetWorldTransform(c.dc, &turn)) << "only the advanced mode takes a transform";
    EXPECT_FALSE(ModifyWorldTransform(c.dc, &turn, MWT_LEFTMULTIPLY));
    // An unknown mode answers 0 and changes nothing: the next call still reports the compatible
    // mode as the previous one.
    EXPECT_EQ(SetGraphicsMode(c.dc, 5), 0);
    EXPECT_EQ(SetGraphicsMode(c.dc, GM_ADVANCED), GM_COMPATIBLE);
    // The determinant is 1 * 4 - 2 * 2 = 0, so there would be no way back from device to logical
    // points.
    XFORM flat { 1, 2, 2, 4, 0, 0 };
    EXPECT_FALSE(SetWorldTransform(c.dc, &flat)) << "a transform that flattens the plane";
    XFORM endless { std::nanf(""), 0, 0, 1, 0, 0 };
    EXPECT_FALSE(SetWorldTransform(c.dc, &endless));
    EXPECT_FALSE(ModifyWorldTransform(c.dc, &turn, 7));
    ASSERT_TRUE(SetWorldTransform(c.dc, &turn));
    EXPECT_EQ(SetGraphicsMode(c.dc, GM_COMPATIBLE), 0) << "not while the transform turns";
    // Saved while the mode is advanced and the transform turns. Both are then changed, so the
    // checks after RestoreDC show that each of them belongs to the saved state.
    int saved = SaveDC(c.dc);
    ASSERT_TRUE(ModifyWorldTransform(c.dc, nullptr, MWT_IDENTITY));
    ASSERT_TRUE(GetWorldTransform(c.dc, &got));
    EXPECT_TRUE(Same(got, XFORM { 1, 0, 0, 1, 0, 0 }));
    EXPECT_EQ(SetGraphicsMode(c.dc, GM_COMPATIBLE), GM_ADVANCED);
    RestoreDC(c.dc, saved);
    EXPECT_EQ(GetGraphicsMode(c.dc), GM_ADVANCED);
    ASSERT_TRUE(GetWorldTransform(c.dc, &got));
    EXPECT_TRUE(Same(got, turn)) << "RestoreDC brings the transform back";
}

TEST(WorldTransform, MultiplyingOnEitherSide)
{
    // A move by (10, 0) and a quarter turn: which comes first decides where the x axis's end goes.
    XFORM move { 1, 0, 0, 1, 10, 0 };
    // Takes (1, 0) to (0, 1). With the move first, (1, 0) becomes (11, 0) and then (0, 11); with
    // the move last, (0, 1) becomes (10, 1).
    XFORM quarter { 0, 1, -1, 0, 0, 0 };
    struct Case {
        const char* name;
        DWORD mode;
        POINT unitX; // where logical (1, 0) lands
    };
    const Case cases[] = {
        { "left: the new one first", MWT_LEFTMULTIPLY, { 0, 11 } },
        { "right: the new one last", MWT_RIGHTMULTIPLY, { 10, 1 } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c;
        SetGraphicsMode(c.dc, GM_ADVANCED);
        ASSERT_TRUE(SetWorldTransform(c.dc, &quarter));
        ASSERT_TRUE(ModifyWorldTransform(c.dc, &move, k.mode));
        POINT p { 1, 0 };
        LPtoDP(c.dc, &p, 1);
        EXPECT_EQ(p.x, k.unitX.x);
        EXPECT_EQ(p.y, k.unitX.y);
        // The way back has to undo the combined transform, not just the part that was set first.
        DPtoLP(c.dc, &p, 1);
        EXPECT_EQ(p.x, 1);
        EXPECT_EQ(p.y, 0);
    }
}

TEST(WorldTransform, FiguresTurnWithTheTransform)
{
    // Each figure drawn about the origin, turned by 90 degrees and moved to (50, 50) under the
    // window mapping; probes inside and outside the turned figure.
    struct Probe {
        int x, y;
        bool black;
    };
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
        std::vector<Probe> probes;
        int area; // pixels, within 5%
    };
    // Under the quarter turn the corners land on (50, 50), (50, 90) and (30, 50); the area stays
    // 40 * 20 / 2 = 400.
    const POINT triangle[] = { { 0, 0 }, { 40, 0 }, { 0, 20 } };
    const Case cases[] = {
        { "rectangle 40 x 10 becomes 10 x 40", [](HDC dc) { Rectangle(dc, 0, -5, 40, 5); },
            { { 50, 80, true }, { 47, 60, true }, { 53, 60, true }, { 70, 50, false }, { 50, 40, false },
                { 58, 60, false } },
            400 },
        { "ellipse 60 x 20 stands upright", [](HDC dc) { Ellipse(dc, -30, -10, 30, 10); },
            { { 50, 75, true }, { 50, 25, true }, { 58, 50, true }, { 70, 50, false }, { 50, 85, false } },
            int(Pi * 30 * 10) },
        { "polygon", [&](HDC dc) { Polygon(dc, triangle, 3); },
            { { 48, 60, true }, { 40, 52, true }, { 33, 60, false }, { 60, 60, false } }, 400 },
        { "round rectangle", [](HDC dc) { RoundRect(dc, -20, -10, 20, 10, 8, 8); },
            { { 50, 65, true }, { 50, 35, true }, { 45, 50, true }, { 65, 50, false }, { 35, 50, false },
                { 41, 31, false } },
            786 },
        // The half above the logical x axis goes to the right of the turned centre.
        { "pie of the upper half", [](HDC dc) { Pie(dc, -20, -20, 20, 20, 20, 0, -20, 0); },
            { { 60, 40, true }, { 60, 60, true }, { 40, 60, false }, { 40, 40, false } },
            int(Pi * 20 * 20 / 2) },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c;
        SetGraphicsMode(c.dc, GM_ADVANCED);
        // Takes logical (x, y) to (50 - y, 50 + x). The rectangle from (0, -5) to (40, 5) thus
        // covers x from 45 to 55 and y from 50 to 90, and the probe at (50, 40) lies just beyond
        // its end.
        XFORM quarter = Turn(90, 50, 50);
        ASSERT_TRUE(SetWorldTransform(c.dc, &quarter));
        k.draw(c.dc);
        for (const Probe& p : k.probes)
            EXPECT_EQ(c.At(p.x, p.y) == 0, p.black) << p.x << "," << p.y;
        // The round rectangle's 786 is 40 * 20 less what its four corners of radius 4 lose, (4 -
        // Pi) * 16, about 14.
        EXPECT_NEAR(c.Black(), k.area, k.area / 20);
    }
}

TEST(WorldTransform, TurnedDrawingFollowsTheMapping)
{
    // The transform acts before the window and viewport mapping: a world of half scale turned by
    // 45 degrees, on a mapping that doubles, draws the square at its own size turned.
    Canvas c;
    SetGraphicsMode(c.dc, GM_ADVANCED);
    // This mode has to come before the extents, which are ignored while a fixed mapping mode such
    // as MM_TEXT is set.
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExtEx(c.dc, 1, 1, nullptr);
    SetViewportExtEx(c.dc, 2, 2, nullptr);
    // Half the sine of 45 degrees. The corner (20, 20) goes to about (25, 39.1) in the world's
    // page, and the doubling mapping takes that to (50, 78.3).
    double h = std::sqrt(0.5) / 2;
    XFORM half { FLOAT(h), FLOAT(h), FLOAT(-h), FLOAT(h), 25, 25 };
    ASSERT_TRUE(SetWorldTransform(c.dc, &half));
    Rectangle(c.dc, -20, -20, 20, 20);
    EXPECT_NEAR(c.Black(), 1600, 80);
    // A diamond about (50, 50): its corners on the axes 28 pixels out.
    EXPECT_EQ(c.At(50, 50), 0u);
    EXPECT_EQ(c.At(50, 25), 0u);
    EXPECT_EQ(c.At(75, 50), 0u);
    // 18 pixels off the centre both ways adds up to 36, beyond the 28 that the diamond reaches,
    // though an unturned square would cover this point.
    EXPECT_EQ(c.At(32, 32), 0xFFFFFFu);
    EXPECT_EQ(c.At(68, 68), 0xFFFFFFu);
}

TEST(WorldTransform, ScaledTransformsMoveTextAndBlits)
{
    // Scale and move: a blit's destination and a text's position follow the transform.
    Canvas c;
    SetGraphicsMode(c.dc, GM_ADVANCED);
    XFORM twice { 2, 0, 0, 2, 10, 20 };
    ASSERT_TRUE(SetWorldTransform(c.dc, &twice));
    // The corner (5, 5) goes to (20, 30) and the 10 x 10 block becomes 20 x 20, so (39, 49) is its
    // last pixel and (40, 50) the first one past it.
    PatBlt(c.dc, 5, 5, 10, 10, BLACKNESS);
    EXPECT_EQ(c.At(20, 30), 0u);
    EXPECT_EQ(c.At(39, 49), 0u);
    EXPECT_EQ(c.At(40, 50), 0xFFFFFFu);
    EXPECT_EQ(c.At(19, 29), 0xFFFFFFu);
    SetBkMode(c.dc, TRANSPARENT);
    TextOutA(c.dc, 30, 30, "W", 1);
    int ink = 0;
    for (int y = 80; y < 100; ++y)
        for (int x = 70; x < 100; ++x)
            ink += c.At(x, y) == 0;
    EXPECT_GT(ink, 10) << "the text starts at (70, 80)";
}
