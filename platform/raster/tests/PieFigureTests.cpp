#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/testing/Canvases.h"
#include "platform/win32.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 360;
constexpr COLORREF Ink = RGB(255, 255, 255);
// Another pixel than the brush's, so the pie is filled and then outlined the general way.
constexpr COLORREF OtherInk = RGB(255, 255, 254);

// A pie drawn as the sweeps draw theirs: a circle of whole pixels around a whole centre, from the
// 3 o'clock radius over the angle, anticlockwise on the screen or clockwise, its radial points far
// out.
struct Sweep {
    POINT centre;
    int radius;
    double angle;
    bool clockwise;
    bool clipped;
};

std::string Describe(const Sweep& s)
{
    return "centre " + std::to_string(s.centre.x) + "," + std::to_string(s.centre.y) + " radius "
        + std::to_string(s.radius) + " angle " + std::to_string(s.angle) + (s.clockwise ? " clockwise" : "")
        + (s.clipped ? " in a box" : "");
}

void DrawSweep(HDC dc, const Sweep& s)
{
    constexpr double Far = 1 << 24;
    const int x = s.centre.x, y = s.centre.y, r = s.radius;
    const int endX = int(x + Far * std::cos(s.angle));
    const double dy = Far * std::sin(s.angle);
    const int endY = int(s.clockwise ? y + dy : y - dy);
    const int farX = int(x + Far);
    if (s.clockwise)
        Pie(dc, x - r, y - r, x + r, y + r, endX, endY, farX, y);
    else
        Pie(dc, x - r, y - r, x + r, y + r, farX, y, endX, endY);
}

// The pixels the pie changes on a black canvas, with a white brush and a pen of the given colour.
std::vector<bool> Covered(const Sweep& s, COLORREF pen)
{
    DibCanvas canvas(Width, Height);
    HPEN thePen = CreatePen(PS_SOLID, 1, pen);
    HGDIOBJ oldPen = SelectObject(canvas.dc, thePen);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    if (s.clipped)
        IntersectClipRect(canvas.dc, 37, 150, 420, 301);
    DrawSweep(canvas.dc, s);
    std::vector<bool> covered(size_t(Width) * size_t(Height));
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            covered[size_t(y) * size_t(Width) + size_t(x)] = canvas.At(x, y) != 0;
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(thePen);
    return covered;
}

} // namespace

// Pies of sweeps in one colour, painted in one pass, take the pixels of their fill and outline
// drawn apart: tiny and nearly whole sweeps and ends in every octant, around centres inside and
// outside the canvas, radii from a few pixels to far past its corners, whole or in a box.
TEST(PieFigures, SweepsInOneColourCoverWhatFillAndOutlineCover)
{
    const double pi = std::numbers::pi;
    const double angles[]
        = { 0.001, 0.3, pi / 4, 1.2, pi / 2, 2.1, 2.8, pi, 3.6, 4.3, 3 * pi / 2, 5.1, 5.9, 2 * pi - 0.001 };
    const POINT centres[] = { { 320, 180 }, { 83, 291 }, { -40, 120 }, { 700, -30 } };
    // The last reaches past 2^26 pixels.
    const int radii[] = { 3, 17, 150, 181, 330, 369, 760, 1300, 100000000 };
    std::vector<Sweep> sweeps;
    size_t next = 0;
    for (double angle : angles)
        for (POINT centre : centres)
            for (bool clockwise : { false, true }) {
                // Each radius with every angle and centre over the table, not every combination.
                sweeps.push_back(Sweep { centre, radii[next % std::size(radii)], angle, clockwise, false });
                sweeps.push_back(
                    Sweep { centre, radii[(next + 3) % std::size(radii)], angle, clockwise, next % 2 == 0 });
                ++next;
            }
    for (const Sweep& s : sweeps) {
        SCOPED_TRACE(Describe(s));
        std::vector<bool> once = Covered(s, Ink), apart = Covered(s, OtherInk);
        size_t differ = 0;
        for (size_t i = 0; i < once.size(); ++i)
            differ += once[i] != apart[i];
        EXPECT_EQ(differ, 0u);
    }
}
