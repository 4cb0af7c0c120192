/*
 * Checks reading, flattening, widening and stroking of GDI paths, the arcs that continue from the
 * current position, and the records that describe pens. Paths are recorded on small white canvases
 * and either read back point by point or painted. The flattening and widening tests paint a figure
 * both with and without the edit and compare the canvases pixel by pixel. Brush and pens are black
 * in those tests, so filling an outline and stroking a line can give identical pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/testing/Canvases.h"
#include "platform/win32.h"

namespace {

using Draw = std::function<void(HDC)>;

// An 80 by 80 surface that starts white with a black brush selected, so that whatever FillPath
// covers turns black and can be counted.
struct Canvas : DibCanvas {
    Canvas()
        : DibCanvas(80, 80)
    {
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
    }
    // Pixels come row by row in a fixed order, so two canvases of this size compare equal only if
    // they match at every position.
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.push_back(At(x, y));
        return out;
    }
    int Black() const
    {
        int n = 0;
        for (uint32_t p : Pixels())
            n += p == 0;
        return n;
    }
};

// The type is one of the PT_ kinds, with the PT_CLOSEFIGURE bit added on the point that closes its
// figure.
struct PathPoint {
    POINT p;
    BYTE type;
};

// Asks for the number of points first, then fetches them into arrays of that size. Without a path
// the number is -1, which is raised to 0 here because as a size_t it would ask for an enormous
// vector.
std::vector<PathPoint> PathOf(HDC dc)
{
    int n = GetPath(dc, nullptr, nullptr, 0);
    std::vector<POINT> points(size_t(std::max(n, 0)));
    std::vector<BYTE> types(points.size());
    EXPECT_EQ(GetPath(dc, points.data(), types.data(), n), n);
    std::vector<PathPoint> out;
    for (size_t i = 0; i < points.size(); ++i)
        out.push_back(PathPoint { points[i], types[i] });
    return out;
}

// The count and dashes matter only with PS_USERSTYLE; other styles leave them at 0 and null.
HPEN Geometric(DWORD style, DWORD width, DWORD count = 0, const DWORD* dashes = nullptr)
{
    LOGBRUSH black { BS_SOLID, RGB(0, 0, 0), 0 };
    return ExtCreatePen(PS_GEOMETRIC | style, width, &black, count, dashes);
}

} // namespace

TEST(PathEditing, GetPathGivesTheFiguresInLogicalUnits)
{
    Canvas c;
    // Logical units are half pixels moved by (10, 10): the path answers in them.
    SetMapMode(c.dc, MM_ANISOTROPIC);
    // The extents can be set only once the mode is anisotropic, hence the order. With these values
    // logical (40, 0) lands on device pixel ((40 + 20) / 2, (0 + 20) / 2) = (30, 10).
    SetWindowExtEx(c.dc, 2, 2, nullptr);
    SetViewportExtEx(c.dc, 1, 1, nullptr);
    SetWindowOrgEx(c.dc, -20, -20, nullptr);
    EXPECT_EQ(GetPath(c.dc, nullptr, nullptr, 0), -1) << "no path";
    BeginPath(c.dc);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 40, 0);
    const POINT curve[] = { { 60, 0 }, { 60, 40 }, { 40, 40 } };
    PolyBezierTo(c.dc, curve, 3);
    // Closing adds no point: it sets a bit on the last point of the curve, and the next figure
    // starts with its own move.
    CloseFigure(c.dc);
    MoveToEx(c.dc, 80, 80, nullptr);
    LineTo(c.dc, 100, 100);
    EXPECT_EQ(GetPath(c.dc, nullptr, nullptr, 0), -1) << "not before EndPath";
    EndPath(c.dc);
    const PathPoint expected[] = { { { 0, 0 }, PT_MOVETO }, { { 40, 0 }, PT_LINETO },
        { { 60, 0 }, PT_BEZIERTO }, { { 60, 40 }, PT_BEZIERTO }, { { 40, 40 }, PT_BEZIERTO | PT_CLOSEFIGURE },
        { { 80, 80 }, PT_MOVETO }, { { 100, 100 }, PT_LINETO } };
    std::vector<PathPoint> got = PathOf(c.dc);
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].p.x, expected[i].p.x) << i;
        EXPECT_EQ(got[i].p.y, expected[i].p.y) << i;
        EXPECT_EQ(got[i].type, expected[i].type) << i;
    }
    POINT few[3];
    BYTE kinds[3];
    EXPECT_EQ(GetPath(c.dc, few, kinds, 3), -1) << "arrays too short";

    // Flattened, the curve is lines from (40, 0) to (40, 40), and fills as it did.
    ASSERT_TRUE(FlattenPath(c.dc));
    got = PathOf(c.dc);
    ASSERT_GT(got.size(), std::size(expected));
    // The close bit is masked off first, since a Bezier point that also closes its figure would
    // otherwise not compare equal to PT_BEZIERTO.
    for (const PathPoint& p : got)
        EXPECT_NE(p.type & ~PT_CLOSEFIGURE, PT_BEZIERTO);
    // The second figure has two points, so the third from the end is where the first figure, and
    // with it the curve, ends.
    const PathPoint& lastOfCurve = got[got.size() - 3];
    EXPECT_EQ(lastOfCurve.p.x, 40);
    EXPECT_EQ(lastOfCurve.p.y, 40);
    EXPECT_EQ(lastOfCurve.type, PT_LINETO | PT_CLOSEFIGURE);
    EXPECT_FALSE(FlattenPath(Canvas().dc)) << "no path to flatten";
}

TEST(PathEditing, FlattenedCurvesFillAsTheCurvesDo)
{
    auto fill = [](bool flatten) {
        Canvas c;
        BeginPath(c.dc);
        MoveToEx(c.dc, 5, 70, nullptr);
        // Two Bezier segments of three points each: the first ends at (75, 70) and the second
        // returns to the start at (5, 70).
        const POINT curves[] = { { 5, 0 }, { 75, 0 }, { 75, 70 }, { 40, 30 }, { 30, 60 }, { 5, 70 } };
        PolyBezierTo(c.dc, curves, 6);
        EndPath(c.dc);
        if (flatten)
            FlattenPath(c.dc);
        FillPath(c.dc);
        return c.Pixels();
    };
    std::vector<uint32_t> curved = fill(false);
    EXPECT_EQ(fill(true), curved);
}

TEST(PathEditing, AWidenedPathFillsWhatStrokingItPaints)
{
    const DWORD dashes[] = { 9, 4 };
    struct PenCase {
        const char* name;
        // A function rather than a pen, because each canvas selects a pen of its own and deletes
        // it afterwards.
        std::function<HPEN()> make;
    };
    const PenCase pens[] = {
        { "flat, mitred", [] { return Geometric(PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 9); } },
        { "round", [] { return Geometric(PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 7); } },
        { "dashed, square ends", [&] { return Geometric(PS_USERSTYLE | PS_ENDCAP_SQUARE, 5, 2, dashes); } },
        { "wide cosmetic", [] { return CreatePen(PS_SOLID, 6, RGB(0, 0, 0)); } },
    };
    struct FigureCase {
        const char* name;
        Draw draw;
    };
    const FigureCase figures[] = {
        { "open zigzag",
            [](HDC dc) {
                const POINT zig[] = { { 10, 60 }, { 30, 15 }, { 50, 60 }, { 70, 20 } };
                Polyline(dc, zig, 4);
            } },
        { "ring of a rectangle", [](HDC dc) { Rectangle(dc, 15, 15, 65, 60); } },
        { "curve and line",
            [](HDC dc) {
                MoveToEx(dc, 10, 70, nullptr);
                const POINT curve[] = { { 10, 10 }, { 70, 10 }, { 70, 70 } };
                PolyBezierTo(dc, curve, 3);
                LineTo(dc, 40, 40);
            } },
    };
    for (const PenCase& pen : pens)
        for (const FigureCase& figure : figures)
            for (int mode : { ALTERNATE, WINDING }) {
                SCOPED_TRACE(
                    std::string(pen.name) + ", " + figure.name + (mode == WINDING ? ", winding" : ""));
                Canvas stroked, widened;
                for (Canvas* c : { &stroked, &widened }) {
                    SelectObject(c->dc, pen.make());
                    // FillPath goes by this mode: under ALTERNATE an area that outlines cover
                    // twice stays unpainted, so overlaps in the widened path would show.
                    SetPolyFillMode(c->dc, mode);
                    BeginPath(c->dc);
                    figure.draw(c->dc);
                    EndPath(c->dc);
                }
                StrokePath(stroked.dc);
                // Widening replaces the path by the outline of its stroke, which the brush then
                // fills in place of the pen.
                ASSERT_TRUE(WidenPath(widened.dc));
                FillPath(widened.dc);
                // Two blank canvases would be equal as well, so the stroke must first have painted
                // something.
                EXPECT_GT(stroked.Black(), 100);
                EXPECT_EQ(widened.Pixels(), stroked.Pixels());
                // Selecting the stock pen hands back the test's own pen, which is then out of the
                // DC and can be deleted.
                for (Canvas* c : { &stroked, &widened })
                    DeleteObject(SelectObject(c->dc, GetStockObject(BLACK_PEN)));
            }
}

TEST(PathEditing, WideningNeedsAPenThatDrawsAreas)
{
    Canvas c;
    BeginPath(c.dc);
    MoveToEx(c.dc, 10, 10, nullptr);
    LineTo(c.dc, 60, 60);
    EXPECT_FALSE(WidenPath(c.dc)) << "the path is still open";
    EndPath(c.dc);
    EXPECT_FALSE(WidenPath(c.dc)) << "a one-pixel pen";
    // The refusals above leave the path in place, so the same line can now be widened with a pen
    // four pixels wide.
    HGDIOBJ old = SelectObject(c.dc, CreatePen(PS_SOLID, 4, RGB(0, 0, 0)));
    ASSERT_TRUE(WidenPath(c.dc));
    // The widened band is closed figures of lines only.
    for (const PathPoint& p : PathOf(c.dc))
        EXPECT_NE(p.type & ~PT_CLOSEFIGURE, PT_BEZIERTO);
    DeleteObject(SelectObject(c.dc, old));
}

// A widened path keeps what the surface and 4096 pixels beside it can show, whatever the pen's
// width or the path's length: a line two million pixels long and a pen ten million wide.
TEST(PathEditing, AWidenedPathReachesAsFarBesideTheSurfaceAsItCanShow)
{
    struct Case {
        const char* name;
        int width;
        LONG from, to;
    } cases[] = { { "a long line", 4, -1000000, 1000000 }, { "a huge pen", 10000000, 20, 60 } };
    // The long line climbs 20 over two million pixels and so crosses the canvas at a height of
    // about 40. The huge pen reaches five million pixels from its line, which covers the whole
    // canvas.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas stroked, widened;
        for (Canvas* c : { &stroked, &widened }) {
            SelectObject(c->dc, CreatePen(PS_SOLID, k.width, RGB(0, 0, 0)));
            BeginPath(c->dc);
            MoveToEx(c->dc, k.from, 30, nullptr);
            LineTo(c->dc, k.to, 50);
            EndPath(c->dc);
        }
        StrokePath(stroked.dc);
        ASSERT_TRUE(WidenPath(widened.dc));
        // The bounds allow one pixel beyond the 4096, so coordinates may run from -4097 to 80 +
        // 4097 = 4177.
        for (const PathPoint& p : PathOf(widened.dc)) {
            EXPECT_TRUE(p.p.x >= -4097 && p.p.x <= 80 + 4097) << p.p.x;
            EXPECT_TRUE(p.p.y >= -4097 && p.p.y <= 80 + 4097) << p.p.y;
        }
        FillPath(widened.dc);
        EXPECT_GT(stroked.Black(), 0);
        EXPECT_EQ(widened.Pixels(), stroked.Pixels());
        for (Canvas* c : { &stroked, &widened })
            DeleteObject(SelectObject(c->dc, GetStockObject(BLACK_PEN)));
    }
}

TEST(PathEditing, ArcToAndAngleArcContinueFromTheCurrentPosition)
{
    // Whether the line passes within a pixel of the point.
    struct Probe {
        int x, y;
        bool black;
    };
    // Looks at the 3 by 3 block around the point, so the exact rounding of an arc does not matter.
    // A probe expected to be clear needs the whole block free of black, and probes must stay a
    // pixel inside the canvas.
    auto near = [](const Canvas& c, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (c.At(x + dx, y + dy) == 0)
                    return true;
        return false;
    };
    struct Case {
        const char* name;
        Draw draw;
        POINT end; // the current position afterwards
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        { "ArcTo: the upper half of a circle from its right",
            [](HDC dc) {
                MoveToEx(dc, 59, 75, nullptr);
                // A line first joins the current position to the arc's start at (60, 40), which
                // the probe at (59, 60) checks. The arc then runs counterclockwise over the top to
                // (20, 40).
                ArcTo(dc, 20, 20, 60, 60, 60, 40, 20, 40);
            },
            { 20, 40 }, { { 59, 60, true }, { 40, 20, true }, { 26, 26, true }, { 40, 59, false } } },
        { "AngleArc: a quarter counterclockwise from the right",
            [](HDC dc) {
                MoveToEx(dc, 5, 40, nullptr);
                // Angles count counterclockwise from the right while y grows downwards, so 90
                // degrees ends above the centre at (40, 20). The joining line from (5, 40) to (60,
                // 40) passes the probe at (30, 40).
                AngleArc(dc, 40, 40, 20, 0, 90);
            },
            { 40, 20 }, { { 30, 40, true }, { 54, 26, true }, { 41, 20, true }, { 40, 60, false } } },
        { "AngleArc: clockwise past a whole turn",
            [](HDC dc) {
                MoveToEx(dc, 60, 40, nullptr);
                // -450 degrees is one whole turn and a further 90 clockwise, so the full circle is
                // drawn but the position ends at the bottom, (40, 60). The centre stays clear
                // because the start already lies on the circle and needs no joining line.
                AngleArc(dc, 40, 40, 20, 0, -450);
            },
            { 40, 60 }, { { 40, 20, true }, { 20, 40, true }, { 54, 54, true }, { 40, 40, false } } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Inside a path the calls only record, and StrokePath does the painting; pixels and final
        // position must agree with drawing directly.
        for (bool inPath : { false, true }) {
            Canvas c;
            if (inPath)
                BeginPath(c.dc);
            k.draw(c.dc);
            if (inPath) {
                EndPath(c.dc);
                StrokePath(c.dc);
            }
            POINT at {};
            // The move serves only to hand back the position that the drawing left.
            MoveToEx(c.dc, 0, 0, &at);
            EXPECT_EQ(at.x, k.end.x);
            EXPECT_EQ(at.y, k.end.y);
            for (const Probe& p : k.probes)
                EXPECT_EQ(near(c, p.x, p.y), p.black) << p.x << "," << p.y << (inPath ? " in a path" : "");
        }
    }
    // A start angle that is not a number must make the call fail.
    EXPECT_FALSE(AngleArc(Canvas().dc, 0, 0, 5, std::nanf(""), 90));
}

TEST(PathEditing, ExtendedPensDescribeThemselvesWithTheirStyle)
{
    const DWORD dashes[] = { 6, 2, 1 };
    HPEN pen = Geometric(PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 7, 3, dashes);
    int size = GetObject(pen, 0, nullptr);
    // The record ends in a style array of variable length, so the size is the offset of that array
    // plus one DWORD for each of the three dashes.
    ASSERT_EQ(size, int(offsetof(EXTLOGPEN, elpStyleEntry) + 3 * sizeof(DWORD)));
    std::vector<BYTE> buffer(static_cast<size_t>(size));
    // One byte too few gives 0 rather than a shortened record.
    EXPECT_EQ(GetObject(pen, size - 1, buffer.data()), 0) << "too small";
    ASSERT_EQ(GetObject(pen, size, buffer.data()), size);
    const auto* log = reinterpret_cast<const EXTLOGPEN*>(buffer.data());
    // The style reads back with its type, dash style, end cap and join combined in a single value.
    EXPECT_EQ(log->elpPenStyle, DWORD(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_BEVEL));
    EXPECT_EQ(log->elpWidth, 7u);
    EXPECT_EQ(log->elpBrushStyle, UINT(BS_SOLID));
    EXPECT_EQ(log->elpNumEntries, 3u);
    EXPECT_EQ(log->elpStyleEntry[0], 6u);
    EXPECT_EQ(log->elpStyleEntry[2], 1u);
    DeleteObject(pen);
    // A solid pen's description is still the size of the record; other pens' are a LOGPEN.
    HPEN solid = Geometric(PS_SOLID, 3);
    EXPECT_EQ(GetObject(solid, 0, nullptr), int(sizeof(EXTLOGPEN)));
    DeleteObject(solid);
    HPEN plain = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    EXPECT_EQ(GetObject(plain, 0, nullptr), int(sizeof(LOGPEN)));
    DeleteObject(plain);
}
