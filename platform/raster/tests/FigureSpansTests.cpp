#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/Canvases.h"
#include "platform/win32.h"

namespace {

using Figure = std::function<void(HDC)>;

struct Case {
    std::string name;
    Figure draw;
};

constexpr int Size = 160;
constexpr COLORREF Ink = RGB(255, 255, 255);
// Another pixel than the brush's, so the figure is filled and then outlined the general way.
constexpr COLORREF OtherInk = RGB(255, 255, 254);

// The pixels a figure changes on a black canvas of the size, with the pen of the given colour and a
// white brush, optionally with a hole in the clip region.
std::vector<bool> Covered(const Figure& draw, COLORREF pen, bool clipped, int polyFillMode, int size = Size)
{
    DibCanvas canvas(size, size);
    HPEN thePen = CreatePen(PS_SOLID, 1, pen);
    HGDIOBJ oldPen = SelectObject(canvas.dc, thePen);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    SetPolyFillMode(canvas.dc, polyFillMode);
    if (clipped) {
        ExcludeClipRect(canvas.dc, 50, 40, 90, 70);
        ExcludeClipRect(canvas.dc, 100, 100, 104, 150);
    }
    draw(canvas.dc);
    std::vector<bool> covered(size_t(size) * size_t(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            covered[size_t(y) * size_t(size) + size_t(x)] = canvas.At(x, y) != 0;
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(thePen);
    return covered;
}

Figure PolygonOf(std::vector<POINT> points)
{
    return [points](HDC dc) { Polygon(dc, points.data(), int(points.size())); };
}

} // namespace

// A figure filled and outlined in one colour is painted in one pass; its pixels are those of the
// fill and the outline drawn one after the other.
TEST(FigureSpans, OneColourFiguresCoverWhatFillAndOutlineCover)
{
    const Case cases[] = {
        { "small circle", [](HDC dc) { Ellipse(dc, 10, 10, 17, 17); } },
        { "even circle", [](HDC dc) { Ellipse(dc, 20, 20, 120, 120); } },
        { "odd ellipse", [](HDC dc) { Ellipse(dc, 3, 30, 158, 101); } },
        { "thin ellipse", [](HDC dc) { Ellipse(dc, 40, 5, 43, 150); } },
        { "one-pixel box", [](HDC dc) { Ellipse(dc, 7, 7, 8, 8); } },
        { "ellipse past the edges", [](HDC dc) { Ellipse(dc, -300, -40, 400, 200); } },
        { "huge circle", [](HDC dc) { Ellipse(dc, -5000, -5000, 5100, 5100); } },
        { "quarter pie", [](HDC dc) { Pie(dc, 0, 0, 141, 141, 140, 70, 70, 0); } },
        { "three-quarter pie", [](HDC dc) { Pie(dc, 0, 0, 141, 141, 70, 0, 140, 70); } },
        { "thin pie", [](HDC dc) { Pie(dc, 10, 10, 150, 150, 150, 80, 150, 75); } },
        { "pie almost whole", [](HDC dc) { Pie(dc, -20, -20, 181, 181, 1000, 80, 1000, 81); } },
        { "chord", [](HDC dc) { Chord(dc, 5, 5, 150, 120, 150, 60, 5, 20); } },
        { "diamond", PolygonOf({ { 80, -10 }, { 170, 80 }, { 80, 170 }, { -10, 80 } }) },
        { "triangle", PolygonOf({ { 5, 150 }, { 150, 150 }, { 150, 5 } }) },
        { "star", PolygonOf({ { 80, 0 }, { 100, 150 }, { 0, 50 }, { 160, 50 }, { 60, 150 } }) },
        { "dent", PolygonOf({ { 10, 10 }, { 150, 10 }, { 80, 80 }, { 150, 150 }, { 10, 150 } }) },
        { "flat", PolygonOf({ { 10, 40 }, { 150, 40 } }) },
        { "point", PolygonOf({ { 30, 30 }, { 30, 30 }, { 30, 30 } }) },
    };
    for (const Case& c : cases) {
        for (bool clipped : { false, true }) {
            for (int mode : { ALTERNATE, WINDING }) {
                SCOPED_TRACE(c.name + (clipped ? ", clipped" : "") + (mode == WINDING ? ", winding" : ""));
                std::vector<bool> once = Covered(c.draw, Ink, clipped, mode);
                std::vector<bool> apart = Covered(c.draw, OtherInk, clipped, mode);
                int differ = 0, covered = 0;
                for (size_t i = 0; i < once.size(); ++i) {
                    differ += once[i] != apart[i];
                    covered += once[i];
                }
                EXPECT_EQ(differ, 0);
                EXPECT_GT(covered, 0);
            }
        }
    }
}

// Every radius up to the canvas, centred on whole and half pixels, and pies of many angles: each
// traced outline gives the pixels of its exact points.
TEST(FigureSpans, CirclesAndPiesOfEveryRadiusMatchTheGeneralWay)
{
    for (int r = 1; r < Size / 2 + 40; r += 3) {
        for (int odd : { 0, 1 }) {
            Figure circle = [r, odd](HDC dc) { Ellipse(dc, 80 - r, 80 - r, 80 + r + odd, 80 + r); };
            double angle = r * 0.37;
            int ex = 80 + int(1000 * std::cos(angle)), ey = 80 - int(1000 * std::sin(angle));
            Figure pie = [r, odd, ex, ey](
                             HDC dc) { Pie(dc, 80 - r, 80 - r, 80 + r, 80 + r + odd, 1000, 80, ex, ey); };
            for (const Figure& figure : { circle, pie }) {
                SCOPED_TRACE(
                    testing::Message() << "radius " << r << (odd ? " odd" : "") << " angle " << angle);
                EXPECT_EQ(
                    Covered(figure, Ink, false, ALTERNATE), Covered(figure, OtherInk, false, ALTERNATE));
            }
        }
    }
}

// Circles and ellipses around centres on whole and half pixels, inside the canvas and partly past
// one or two of its edges, so that the figure lies off the canvas's middle: their pixels are those
// of the general way.
TEST(FigureSpans, OffCentreCirclesAndEllipsesMatchTheGeneralWay)
{
    const POINT centres[] = { { 80, 80 }, { 37, 121 }, { 150, 12 }, { -25, 70 }, { 90, 175 } };
    for (POINT c : centres) {
        for (int r = 4; r < 200; r += 7) {
            for (int odd : { 0, 1 }) {
                const int ry = r * (2 + odd) / 3 + odd;
                Figure circle
                    = [c, r, odd](HDC dc) { Ellipse(dc, c.x - r, c.y - r, c.x + r + odd, c.y + r + odd); };
                Figure ellipse = [c, r, ry](HDC dc) { Ellipse(dc, c.x - r, c.y - ry, c.x + r, c.y + ry); };
                for (const Figure& figure : { circle, ellipse }) {
                    SCOPED_TRACE(testing::Message()
                        << "centre " << c.x << "," << c.y << " radius " << r << (odd ? " odd" : ""));
                    EXPECT_EQ(
                        Covered(figure, Ink, false, ALTERNATE), Covered(figure, OtherInk, false, ALTERNATE));
                }
            }
        }
    }
}

// Screen-sized circles and pies, up to and past the most points an outline is traced with, centred
// on whole and half pixels.
TEST(FigureSpans, LargeCirclesAndPiesMatchTheGeneralWay)
{
    constexpr int Large = 1300;
    const Case cases[] = {
        { "circle of 560", [](HDC dc) { Ellipse(dc, 90, 90, 1210, 1210); } },
        { "odd circle of 601", [](HDC dc) { Ellipse(dc, 49, 49, 1251, 1250); } },
        { "circle past the traced points", [](HDC dc) { Ellipse(dc, 10, 10, 1290, 1290); } },
        { "circle past the canvas", [](HDC dc) { Ellipse(dc, -450, -450, 1750, 1750); } },
        { "ellipse", [](HDC dc) { Ellipse(dc, 3, 200, 1297, 1001); } },
        { "circle of 673 past the top and bottom", [](HDC dc) { Ellipse(dc, -23, 100, 1323, 1446); } },
        { "circle of 561 past the left", [](HDC dc) { Ellipse(dc, -300, 40, 822, 1162); } },
        { "odd circle past the bottom right", [](HDC dc) { Ellipse(dc, 700, 650, 1701, 1651); } },
        { "tall ellipse far past the top and bottom", [](HDC dc) { Ellipse(dc, 100, -900, 1200, 2200); } },
        { "circle far past every edge", [](HDC dc) { Ellipse(dc, -1000, -1100, 2300, 2200); } },
        { "half pie", [](HDC dc) { Pie(dc, 90, 90, 1210, 1210, 1 << 24, 650, -(1 << 24), 650); } },
        { "pie of 300 degrees", [](HDC dc) { Pie(dc, 40, 40, 1261, 1261, 1 << 24, 650, 10000, 18000); } },
        { "thin pie", [](HDC dc) { Pie(dc, 40, 40, 1260, 1260, 1 << 24, 650, 1 << 24, 640); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> once = Covered(c.draw, Ink, false, ALTERNATE, Large);
        std::vector<bool> apart = Covered(c.draw, OtherInk, false, ALTERNATE, Large);
        size_t differ = 0;
        for (size_t i = 0; i < once.size(); ++i)
            differ += once[i] != apart[i];
        EXPECT_EQ(differ, 0u);
    }
}

// On a 1-bit mask a one-colour figure's spans are set as whole bytes; the pixels are those the
// figure takes on a 32-bit canvas, unclipped, clipped to a rectangle and around a hole.
TEST(FigureSpans, OneBitMasksTakeTheFiguresPixels)
{
    const Case cases[] = {
        { "circle", [](HDC dc) { Ellipse(dc, 9, 14, 150, 151); } },
        { "pie", [](HDC dc) { Pie(dc, -30, 5, 170, 155, 1000, 80, 20, -900); } },
        { "triangle", PolygonOf({ { 3, 150 }, { 157, 120 }, { 70, 2 } }) },
    };
    enum class Clip { None, Rectangle, Hole };
    auto draw = [](HDC dc, const Figure& figure, Clip clip) {
        PatBlt(dc, 0, 0, Size, Size, WHITENESS);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
        if (clip == Clip::Rectangle)
            IntersectClipRect(dc, 31, 20, 133, 141);
        if (clip == Clip::Hole)
            ExcludeClipRect(dc, 45, 50, 99, 77);
        figure(dc);
        SelectClipRgn(dc, nullptr);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    };
    for (const Case& c : cases) {
        for (Clip clip : { Clip::None, Clip::Rectangle, Clip::Hole }) {
            SCOPED_TRACE(c.name
                + (clip == Clip::Rectangle   ? ", in a rectangle"
                        : clip == Clip::Hole ? ", around a hole"
                                             : ""));
            BitmapCanvas mask(Size, Size, 1);
            DibCanvas colour(Size, Size);
            draw(mask.dc, c.draw, clip);
            draw(colour.dc, c.draw, clip);
            std::vector<BYTE> bits = BitmapBits(mask.bitmap);
            const size_t stride = (Size + 15) / 16 * 2;
            int differ = 0, black = 0;
            for (int y = 0; y < Size; ++y) {
                for (int x = 0; x < Size; ++x) {
                    bool maskBlack = !((bits[size_t(y) * stride + size_t(x / 8)] >> (7 - x % 8)) & 1);
                    differ += maskBlack != (colour.At(x, y) == 0);
                    black += maskBlack;
                }
            }
            EXPECT_EQ(differ, 0);
            EXPECT_GT(black, 0);
        }
    }
}

// Pies and chords whose arcs run outside the canvas, some only just, leaving and coming back, around
// the corners and with the centre outside: the one-colour way leaves out what cannot reach the
// canvas and still gives the pixels of the general way.
TEST(FigureSpans, ArcsOutsideTheCanvasMatchTheGeneralWay)
{
    std::vector<Case> cases;
    auto far = [](double angle, double sign) {
        return POINT { 80 + int(100000 * std::cos(angle)), 80 - int(sign * 100000 * std::sin(angle)) };
    };
    for (int r : { 112, 113, 114, 116, 160 }) {
        for (double angle = 0.25; angle < 6.3; angle += 0.61) {
            for (double sign : { 1.0, -1.0 }) {
                POINT end = far(angle, sign);
                std::string name = "sweep of radius " + std::to_string(r) + " to " + std::to_string(angle)
                    + (sign > 0 ? "" : " clockwise");
                cases.push_back({ name, [r, end, sign](HDC dc) {
                                     if (sign > 0)
                                         Pie(dc, 80 - r, 80 - r, 80 + r, 80 + r, 1 << 24, 80, end.x, end.y);
                                     else
                                         Pie(dc, 80 - r, 80 - r, 80 + r, 80 + r, end.x, end.y, 1 << 24, 80);
                                 } });
            }
        }
    }
    cases.push_back({ "wide ellipse leaving and coming back",
        [](HDC dc) { Pie(dc, -40, 20, 201, 141, 1000, 70, -1000, 90); } });
    cases.push_back({ "centre outside", [](HDC dc) { Pie(dc, 100, -150, 401, 151, -1000, 200, 0, -1000); } });
    cases.push_back({ "chord across", [](HDC dc) { Chord(dc, -100, -100, 261, 261, 250, -50, -60, 250); } });
    cases.push_back({ "chord beside", [](HDC dc) { Chord(dc, -300, -20, 2, 181, 0, -100, 0, 300); } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool clipped : { false, true })
            EXPECT_EQ(
                Covered(c.draw, Ink, clipped, ALTERNATE), Covered(c.draw, OtherInk, clipped, ALTERNATE));
    }
}

namespace {

// The pixels left unpainted on a row between its first and last painted pixel, as "row: x" lines,
// for a figure drawn on a black canvas with a pen and brush of the given colours; only those for
// which `allowed` is false, when given.
std::string GapsInRows(const Figure& draw, COLORREF pen, COLORREF brush,
    const std::function<bool(int, int)>& allowed = nullptr, int size = Size)
{
    DibCanvas canvas(size, size);
    HPEN thePen = CreatePen(PS_SOLID, 1, pen);
    HBRUSH theBrush = CreateSolidBrush(brush);
    HGDIOBJ oldPen = SelectObject(canvas.dc, thePen);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, theBrush);
    draw(canvas.dc);
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(thePen);
    DeleteObject(theBrush);
    std::string gaps;
    for (int y = 0; y < size; ++y) {
        int first = size, last = -1;
        for (int x = 0; x < size; ++x)
            if (canvas.At(x, y) != 0) {
                first = std::min(first, x);
                last = x;
            }
        for (int x = first; x < last; ++x)
            if (canvas.At(x, y) == 0 && !(allowed && allowed(x, y)))
                gaps += std::to_string(y) + ": " + std::to_string(x) + "\n";
    }
    return gaps;
}

} // namespace

// A closed convex figure's interior meets its outline on every row: ellipses of many radii around
// whole and half pixels, round rectangles, chords and pies of at most half a turn leave no pixel
// unpainted between a row's first and last, whatever the pen's and brush's colours.
TEST(FigureSpans, ConvexFiguresLeaveNoGapBetweenOutlineAndInterior)
{
    std::vector<Case> cases;
    for (int r = 2; r < 78; ++r) {
        for (int odd : { 0, 1 }) {
            const std::string size = std::to_string(r) + (odd ? " and a half" : "");
            cases.push_back({ "circle of radius " + size,
                [r, odd](HDC dc) { Ellipse(dc, 80 - r, 80 - r, 80 + r + odd, 80 + r + odd); } });
            const int ry = r * 2 / 3 + 1;
            cases.push_back({ "ellipse of radius " + size,
                [r, ry, odd](HDC dc) { Ellipse(dc, 80 - r, 80 - ry, 80 + r + odd, 80 + ry); } });
            cases.push_back({ "round rectangle of " + size, [r, odd](HDC dc) {
                                 RoundRect(
                                     dc, 80 - r, 79 - r / 2, 80 + r + odd, 80 + r / 2, r, r * 2 / 3 + odd);
                             } });
            const double angle = 0.3 + r * 0.041;
            const POINT s { 80 + int(1000 * std::cos(angle)), 80 - int(1000 * std::sin(angle)) };
            const POINT e { 80 + int(1000 * std::cos(angle + 2.9)), 80 - int(1000 * std::sin(angle + 2.9)) };
            cases.push_back({ "chord of " + size, [r, odd, s, e](HDC dc) {
                                 Chord(dc, 80 - r, 80 - r, 80 + r + odd, 80 + r, s.x, s.y, e.x, e.y);
                             } });
            const POINT m { 80 + int(1000 * std::cos(angle + 1.3)), 80 - int(1000 * std::sin(angle + 1.3)) };
            cases.push_back({ "pie of " + size, [r, odd, s, e, m](HDC dc) {
                                 Pie(dc, 80 - r, 80 - r, 80 + r + odd, 80 + r, s.x, s.y, (r % 2 ? e : m).x,
                                     (r % 2 ? e : m).y);
                             } });
        }
    }
    // Under a world transform that turns the figure.
    for (double turn : { 0.3, 1.1 }) {
        const std::string name = " turned by " + std::to_string(turn);
        auto turned = [turn](HDC dc, const Figure& figure) {
            SetGraphicsMode(dc, GM_ADVANCED);
            const float c = float(std::cos(turn)), s = float(std::sin(turn));
            const XFORM xform { c, s, -s, c, float(80 - 80 * c + 80 * s), float(80 - 80 * s - 80 * c) };
            SetWorldTransform(dc, &xform);
            figure(dc);
        };
        cases.push_back({ "ellipse" + name,
            [turned](HDC dc) { turned(dc, [](HDC on) { Ellipse(on, 20, 45, 141, 116); }); } });
        cases.push_back({ "round rectangle" + name,
            [turned](HDC dc) { turned(dc, [](HDC on) { RoundRect(on, 30, 40, 131, 121, 40, 30); }); } });
        cases.push_back({ "chord" + name,
            [turned](HDC dc) { turned(dc, [](HDC on) { Chord(on, 20, 20, 141, 141, 150, 40, 0, 90); }); } });
    }
    // Rectangles of many sizes under transforms that turn or shear them.
    for (int step = 0; step < 24; ++step) {
        const double turn = 0.05 + step * 0.27;
        const float c = float(std::cos(turn)), s = float(std::sin(turn));
        const float shear = step % 3 == 2 ? 0.37f : 0;
        const XFORM xform { c, s, -s + shear * c, c + shear * s, 80, 80 };
        const int w = 3 + step * 5 % 61, h = 2 + step * 7 % 43;
        auto transformed = [xform](HDC dc, const Figure& figure) {
            SetGraphicsMode(dc, GM_ADVANCED);
            SetWorldTransform(dc, &xform);
            figure(dc);
        };
        const std::string name = " of " + std::to_string(w) + " by " + std::to_string(h) + " turned by "
            + std::to_string(turn) + (shear ? " and sheared" : "");
        cases.push_back({ "rectangle" + name, [transformed, w, h](HDC dc) {
                             transformed(dc, [w, h](HDC on) { Rectangle(on, -w, -h, w + 1, h); });
                         } });
    }
    const struct {
        const char* name;
        COLORREF pen, brush;
    } colours[] = {
        { "one colour", Ink, Ink },
        { "pen and brush apart", OtherInk, Ink },
        { "red pen, green brush", RGB(255, 0, 0), RGB(0, 255, 0) },
    };
    for (const Case& c : cases)
        for (const auto& colour : colours)
            EXPECT_EQ(GapsInRows(c.draw, colour.pen, colour.brush), "") << c.name << ", " << colour.name;
    // Screen-sized circles, as the transitions draw them on a full-screen mask.
    constexpr int Large = 1200;
    for (int r : { 561, 562, 600, 673 }) {
        for (int odd : { 0, 1 }) {
            Figure circle = [r, odd](HDC dc) { Ellipse(dc, 600 - r, 600 - r, 600 + r + odd, 600 + r + odd); };
            for (COLORREF pen : { Ink, OtherInk })
                EXPECT_EQ(GapsInRows(circle, pen, Ink, nullptr, Large), "")
                    << "circle of radius " << r << (odd ? " and a half" : "");
        }
    }
}

// A pie of more than half a turn leaves a row's pixels out only in the wedge between its two radii
// that it does not cover (none between its outline and its interior), and paints none there but
// beside the radii.
TEST(FigureSpans, PiesOfMoreThanHalfATurnLeaveOutOnlyTheirMissingWedge)
{
    for (int r = 3; r < 78; r += 2) {
        for (double sweep : { 3.5, 4.4, 5.3, 6.1 }) {
            const double start = 0.2 + r * 0.07;
            // The radii run from the centre's pixel to the arc's ends on the radials through these.
            const POINT s { 80 + int(1000 * std::cos(start)), 80 - int(1000 * std::sin(start)) };
            const POINT e { 80 + int(1000 * std::cos(start + sweep)),
                80 - int(1000 * std::sin(start + sweep)) };
            Figure pie
                = [r, s, e](HDC dc) { Pie(dc, 80 - r, 80 - r, 80 + r + 1, 80 + r + 1, s.x, s.y, e.x, e.y); };
            // Strictly inside the wedge from the end radial round to the start one.
            auto angle = [](double x, double y) { return std::atan2(-(y - 80.0), x - 80.0); };
            const double from = angle(e.x, e.y), wedge = std::remainder(2 * 3.14159265358979 - sweep, 1e9);
            auto inWedge = [&](int x, int y) {
                if (x == 80 && y == 80)
                    return false;
                double a = angle(x, y) - from;
                while (a < 0)
                    a += 2 * 3.14159265358979;
                return a > 0 && a < wedge;
            };
            // Farther than a pixel and a half from either radial.
            auto offRadii = [&](int x, int y) {
                for (POINT p : { s, e }) {
                    const double dx = p.x - 80.0, dy = p.y - 80.0;
                    if (std::abs((x - 80.0) * dy - (y - 80.0) * dx) / std::hypot(dx, dy) <= 1.5)
                        return false;
                }
                return true;
            };
            for (COLORREF pen : { Ink, OtherInk }) {
                SCOPED_TRACE(testing::Message() << "radius " << r << ", sweep " << sweep);
                EXPECT_EQ(GapsInRows(pie, pen, Ink, inWedge), "");
                const std::vector<bool> covered = Covered(pie, pen, false, ALTERNATE);
                int inside = 0;
                for (int y = 0; y < Size; ++y)
                    for (int x = 0; x < Size; ++x)
                        inside += covered[size_t(y) * Size + size_t(x)] && inWedge(x, y) && offRadii(x, y);
                EXPECT_EQ(inside, 0);
            }
        }
    }
}
