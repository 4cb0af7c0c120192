/*
 * Draws small GDI figures on 40 by 40 canvases and checks paths by their pixels, return values and
 * regions. One group compares two whole pixel lists: a figure gathered between BeginPath and
 * EndPath and then used, against the same figure drawn directly with matching tools. Others probe
 * single points whose colour shows whether a fill mode or a clip took effect. A DC's path has to
 * be opened, filled with figures and closed before it can be used, and using it consumes it, so
 * each check gathers a new one. The last test covers Bézier curves and the current position.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/testing/Canvases.h"
#include "platform/win32.h"

namespace {

using Draw = std::function<void(HDC)>;

// The canvas after drawing with a red pen and a blue brush on white.
std::vector<uint32_t> Drawn(const Draw& draw, int penWidth = 1)
{
    // Each call gets a fresh canvas and the same tools, so two results can differ only through
    // what the callables did.
    DibCanvas canvas(40, 40);
    PatBlt(canvas.dc, 0, 0, 40, 40, WHITENESS);
    HPEN pen = CreatePen(PS_SOLID, penWidth, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
    draw(canvas.dc);
    // GDI objects must not be deleted while selected in a DC, so the old tools go back first.
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    // Pixels are stored row by row: (x, y) is at index y * 40 + x, so (5, 5) is element 205.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            pixels.push_back(canvas.At(x, y));
    return pixels;
}

// Colours here are 0xRRGGBB, unlike a COLORREF: the brush made with RGB(0, 0, 255) is looked for
// as 0x0000FF.
int CountOf(const std::vector<uint32_t>& pixels, uint32_t color)
{
    return int(std::count(pixels.begin(), pixels.end(), color));
}

// The point (10, 10) lies inside and (34, 34) outside, which the region and clip checks below rely
// on.
const POINT Triangle[] = { { 4, 4 }, { 34, 8 }, { 12, 34 } };

// Draws two sides with LineTo and leaves the third to CloseFigure, which acts only on an open
// path. Without it StrokePath would leave the side from (12, 34) back to (4, 4) undrawn.
void TriangleByLines(HDC dc)
{
    MoveToEx(dc, Triangle[0].x, Triangle[0].y, nullptr);
    LineTo(dc, Triangle[1].x, Triangle[1].y);
    LineTo(dc, Triangle[2].x, Triangle[2].y);
    CloseFigure(dc);
}

// Gathers the figure as the DC's path and hands it to one of FillPath, StrokePath or
// StrokeAndFillPath, which share this signature. The path is consumed by that call.
void InPath(HDC dc, const Draw& figure, BOOL (*use)(HDC))
{
    BeginPath(dc);
    figure(dc);
    EndPath(dc);
    use(dc);
}

} // namespace

TEST(Paths, FiguresGatheredInAPathDrawAsTheShapesDo)
{
    // Each path, filled, stroked or both, against the shape drawn directly with the same tools.
    struct Case {
        const char* name;
        Draw path;
        Draw direct;
    };
    // FillPath draws no outline, so the shape it is compared with must be drawn without the red
    // pen.
    auto nullPen = [](HDC dc, const Draw& draw) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_PEN));
        draw(dc);
        SelectObject(dc, old);
    };
    // StrokePath leaves the inside alone, whereas Polygon and RoundRect would fill it with blue
    // unless the brush is taken away.
    auto nullBrush = [](HDC dc, const Draw& draw) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
        draw(dc);
        SelectObject(dc, old);
    };
    Draw polygon = [](HDC dc) { Polygon(dc, Triangle, 3); };
    Draw ellipse = [](HDC dc) { Ellipse(dc, 3, 5, 37, 30); };
    Draw roundRect = [](HDC dc) { RoundRect(dc, 3, 5, 37, 30, 12, 10); };
    // The lambdas hold the helpers above by reference, so the table must not outlive this scope.
    // Polyline and Arc never fill and so need no null brush for the direct drawing.
    const Case cases[] = {
        { "lines closed and filled", [](HDC dc) { InPath(dc, TriangleByLines, FillPath); },
            [&](HDC dc) { nullPen(dc, polygon); } },
        { "lines closed and stroked", [](HDC dc) { InPath(dc, TriangleByLines, StrokePath); },
            [&](HDC dc) { nullBrush(dc, polygon); } },
        { "polygon stroked and filled", [&](HDC dc) { InPath(dc, polygon, StrokeAndFillPath); }, polygon },
        { "ellipse stroked and filled", [&](HDC dc) { InPath(dc, ellipse, StrokeAndFillPath); }, ellipse },
        { "round rectangle stroked", [&](HDC dc) { InPath(dc, roundRect, StrokePath); },
            [&](HDC dc) { nullBrush(dc, roundRect); } },
        { "polyline stroked",
            [](HDC dc) {
                // The polyline stays open in the path as well: three points give two segments and
                // no closing side.
                InPath(
                    dc, [](HDC d) { Polyline(d, Triangle, 3); }, StrokePath);
            },
            [](HDC dc) { Polyline(dc, Triangle, 3); } },
        { "arc stroked",
            [](HDC dc) {
                // The box is centred on (20, 20); the radials through (38, 20) and (20, 2) give
                // the quarter from 3 o'clock anticlockwise to 12 o'clock.
                InPath(
                    dc, [](HDC d) { Arc(d, 2, 2, 38, 38, 38, 20, 20, 2); }, StrokePath);
            },
            [](HDC dc) { Arc(dc, 2, 2, 38, 38, 38, 20, 20, 2); } },
        { "pie stroked and filled",
            [](HDC dc) {
                // The same quarter as the arc, but Pie adds the two radii and closes the figure,
                // so there is an inside to fill.
                InPath(
                    dc, [](HDC d) { Pie(d, 2, 2, 38, 38, 38, 20, 20, 2); }, StrokeAndFillPath);
            },
            [](HDC dc) { Pie(dc, 2, 2, 38, 38, 38, 20, 20, 2); } },
    };
    // The wide pen also compares joins and line ends, which a one-pixel line hardly shows.
    for (int width : { 1, 5 })
        for (const Case& c : cases) {
            std::vector<uint32_t> path = Drawn(c.path, width), direct = Drawn(c.direct, width);
            EXPECT_GT(CountOf(direct, 0xFFFFFF), 0) << c.name;
            EXPECT_EQ(path, direct) << c.name << ", pen " << width;
        }
}

TEST(Paths, DrawingInsideTheBracketsDrawsNothingAndAPathIsUsedOnce)
{
    std::vector<uint32_t> pixels = Drawn([](HDC dc) {
        EXPECT_FALSE(FillPath(dc)) << "no path yet";
        BeginPath(dc);
        // Inside the brackets the rectangle is only recorded; StrokePath below draws it, with the
        // pen alone.
        Rectangle(dc, 2, 2, 20, 20);
        EXPECT_FALSE(FillPath(dc)) << "the path is still open";
        EXPECT_TRUE(EndPath(dc));
        EXPECT_TRUE(StrokePath(dc));
        EXPECT_FALSE(FillPath(dc)) << "stroking ended the path";
        BeginPath(dc);
        Ellipse(dc, 20, 20, 38, 38);
        EXPECT_TRUE(AbortPath(dc));
        EXPECT_FALSE(FillPath(dc));
        // After AbortPath the DC draws at once again, so this ellipse gets both its outline and
        // its blue inside.
        Ellipse(dc, 20, 20, 38, 38);
    });
    // What shows: the rectangle's outline, and the ellipse drawn after the aborted path.
    EXPECT_EQ(pixels, Drawn([](HDC dc) {
        // The rectangle was only stroked, so it is expected without a brush; the blue brush
        // returns for the ellipse.
        HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, 2, 2, 20, 20);
        SelectObject(dc, brush);
        Ellipse(dc, 20, 20, 38, 38);
    }));
}

TEST(Paths, TheFillModeDecidesWhetherAnInnerFigureIsAHole)
{
    for (int mode : { ALTERNATE, WINDING }) {
        std::vector<uint32_t> pixels = Drawn([mode](HDC dc) {
            SetPolyFillMode(dc, mode);
            BeginPath(dc);
            Rectangle(dc, 2, 2, 38, 38);
            // Both rectangles run the same way round, so a point in the inner one is enclosed
            // twice: an even count, a hole for ALTERNATE, but a winding number that is not zero,
            // filled for WINDING.
            Rectangle(dc, 12, 12, 28, 28);
            EndPath(dc);
            FillPath(dc);
        });
        EXPECT_EQ(pixels[5 * 40 + 5], 0x0000FFu) << mode;
        EXPECT_EQ(pixels[20 * 40 + 20], mode == ALTERNATE ? 0xFFFFFFu : 0x0000FFu) << mode;
    }
}

TEST(Paths, APathBecomesARegionOrJoinsTheClip)
{
    DibCanvas canvas(40, 40);
    BeginPath(canvas.dc);
    Polygon(canvas.dc, Triangle, 3);
    EndPath(canvas.dc);
    // The caller owns the region and deletes it; the path is gone from the DC afterwards.
    HRGN region = PathToRegion(canvas.dc);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(PtInRegion(region, 10, 10));
    EXPECT_FALSE(PtInRegion(region, 34, 34));
    EXPECT_EQ(PathToRegion(canvas.dc), nullptr) << "the path was used";
    DeleteObject(region);
    // Regions are in device units: the window origin moves the figure, not the region's place.
    SetWindowOrgEx(canvas.dc, -10, -20, nullptr);
    BeginPath(canvas.dc);
    const POINT square[] = { { 4, 4 }, { 30, 4 }, { 30, 30 }, { 4, 30 } };
    Polygon(canvas.dc, square, 4);
    EndPath(canvas.dc);
    region = PathToRegion(canvas.dc);
    RECT box {};
    EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
    // Device position is logical position minus origin: 4 + 10 = 14 and 4 + 20 = 24, then 30 + 10
    // = 40 and 30 + 20 = 50. The bottom lies past the 40 rows of the canvas, so the region is not
    // cut to the bitmap.
    EXPECT_EQ(box.left, 14);
    EXPECT_EQ(box.top, 24);
    EXPECT_EQ(box.right, 40);
    EXPECT_EQ(box.bottom, 50);
    DeleteObject(region);

    struct Case {
        int mode;
        bool inside, outside;
    };
    // The starting clip is the whole canvas and contains the triangle, so RGN_XOR leaves the same
    // as RGN_DIFF, and RGN_OR leaves everything.
    const Case cases[] = { { RGN_COPY, true, false }, { RGN_AND, true, false }, { RGN_DIFF, false, true },
        { RGN_OR, true, true }, { RGN_XOR, false, true } };
    for (const Case& c : cases) {
        DibCanvas target(40, 40);
        // Every mode but RGN_COPY combines the path with an existing clip, so one is set first.
        // SelectClipRgn takes a copy, which lets the region be deleted straight away.
        if (c.mode != RGN_COPY) {
            HRGN all = CreateRectRgn(0, 0, 40, 40);
            SelectClipRgn(target.dc, all);
            DeleteObject(all);
        }
        BeginPath(target.dc);
        Polygon(target.dc, Triangle, 3);
        EndPath(target.dc);
        EXPECT_TRUE(SelectClipPath(target.dc, c.mode));
        PatBlt(target.dc, 0, 0, 40, 40, WHITENESS);
        EXPECT_EQ(target.At(10, 10) == 0xFFFFFF, c.inside) << c.mode;
        EXPECT_EQ(target.At(34, 34) == 0xFFFFFF, c.outside) << c.mode;
    }
}

TEST(Paths, AClipPathCombinesAsItsRegionDoes)
{
    // A clip with a hole, and a path reaching far past it and the canvas: SelectClipPath leaves
    // the clip that PathToRegion's region combined with it gives, every way.
    const POINT reaching[] = { { 20, 18 }, { 3000, 3100 }, { -3000, 2900 } };
    auto path = [&](HDC dc) {
        BeginPath(dc);
        Polygon(dc, reaching, 3);
        EndPath(dc);
    };
    // Returns a square with a diamond cut out, owned by the caller. The tip of the reaching path,
    // (20, 18), lies in that hole.
    auto clip = []() {
        HRGN outer = CreateRectRgn(4, 4, 36, 36);
        const POINT diamond[] = { { 20, 10 }, { 30, 20 }, { 20, 30 }, { 10, 20 } };
        HRGN hole = CreatePolygonRgn(diamond, 4, ALTERNATE);
        CombineRgn(outer, outer, hole, RGN_DIFF);
        DeleteObject(hole);
        return outer;
    };
    for (int mode : { RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY }) {
        DibCanvas byPath(40, 40), byRegion(40, 40);
        HRGN start = clip();
        SelectClipRgn(byPath.dc, start);
        path(byPath.dc);
        EXPECT_TRUE(SelectClipPath(byPath.dc, mode)) << mode;

        path(byRegion.dc);
        HRGN region = PathToRegion(byRegion.dc);
        // The clip is the first operand because RGN_DIFF depends on order: it keeps the clip minus
        // the path. For RGN_COPY the path's region is the result already.
        if (mode != RGN_COPY)
            CombineRgn(region, start, region, mode);
        SelectClipRgn(byRegion.dc, region);
        DeleteObject(region);
        DeleteObject(start);
        for (DibCanvas* canvas : { &byPath, &byRegion })
            PatBlt(canvas->dc, 0, 0, 40, 40, WHITENESS);
        int painted = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                EXPECT_EQ(byPath.At(x, y), byRegion.At(x, y)) << mode << " at " << x << ", " << y;
                painted += byPath.At(x, y) != 0;
            }
        // Two canvases with nothing painted would agree too, so a minimum of painted pixels is
        // required.
        EXPECT_GT(painted, 50) << mode;
    }
}

TEST(Curves, BeziersRunThroughTheirEndsAndMoveTheCurrentPosition)
{
    DibCanvas canvas(40, 40);
    SelectObject(canvas.dc, GetStockObject(WHITE_PEN));
    const POINT curve[] = { { 2, 30 }, { 10, 2 }, { 30, 2 }, { 37, 30 } };
    EXPECT_TRUE(PolyBezier(canvas.dc, curve, 4));
    EXPECT_EQ(canvas.At(2, 30), 0xFFFFFFu);
    // At the halfway parameter the curve is at x = (2 + 3 * 10 + 3 * 30 + 37) / 8 = 19.875 and y =
    // (30 + 3 * 2 + 3 * 2 + 30) / 8 = 9.
    EXPECT_EQ(canvas.At(20, 9), 0xFFFFFFu) << "the curve's middle, three quarters of the way up";
    EXPECT_FALSE(PolyBezier(canvas.dc, curve, 3)) << "a curve takes three points after the start";
    MoveToEx(canvas.dc, 2, 38, nullptr);
    // The curve starts at the current position, (2, 38), so only two control points and an end are
    // passed.
    EXPECT_TRUE(PolyBezierTo(canvas.dc, curve + 1, 3));
    POINT at {};
    // MoveToEx reports the position it replaces, which is how the curve's end is read. It also
    // puts the position at (0, 0), where PolylineTo starts.
    MoveToEx(canvas.dc, 0, 0, &at);
    EXPECT_EQ(at.x, 37);
    EXPECT_EQ(at.y, 30);
    const POINT steps[] = { { 10, 0 }, { 10, 10 } };
    EXPECT_TRUE(PolylineTo(canvas.dc, steps, 2));
    EXPECT_EQ(canvas.At(5, 0), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(10, 5), 0xFFFFFFu);
    MoveToEx(canvas.dc, 0, 0, &at);
    EXPECT_EQ(at.y, 10);
}
