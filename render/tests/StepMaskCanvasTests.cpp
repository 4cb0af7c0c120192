#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "render/StepMaskCanvas.h"

namespace {

constexpr int Width = 40, Height = 30;

// The mask's bits after a white fill and the drawing.
template <class Draw> std::vector<BYTE> Drawn(Draw draw, int width = Width, int height = Height)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    {
        StepMaskCanvas canvas(dc, width, height);
        canvas.FillAll(false);
        draw(canvas);
    }
    std::vector<BYTE> bits(size_t(GetBitmapBits(bitmap, 0, nullptr)));
    GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return bits;
}

} // namespace

// The part of one rectangle outside another, over white, is the first in black and the second in
// white over it, however the two lie.
TEST(StepMaskCanvas, SpanOutsideIsTheOuterRectangleLessTheInnerOne)
{
    struct Case {
        const char* name;
        RECT outer, inner;
    } cases[] = {
        { "nested", { 5, 4, 35, 26 }, { 10, 8, 30, 20 } },
        { "inner wider than outer", { 5, 4, 35, 26 }, { 0, 8, 40, 20 } },
        { "inner containing outer", { 10, 8, 30, 20 }, { 5, 4, 35, 26 } },
        { "overlapping corner", { 5, 4, 25, 20 }, { 15, 10, 38, 28 } },
        { "apart", { 2, 2, 10, 10 }, { 20, 15, 30, 25 } },
        { "inner empty", { 5, 4, 35, 26 }, { 20, 10, 20, 18 } },
        { "inner upside down", { 5, 4, 35, 26 }, { 12, 18, 28, 9 } },
        { "outer empty", { 20, 10, 20, 18 }, { 5, 4, 35, 26 } },
        { "past the mask", { -10, -5, 60, 45 }, { 3, -20, 37, 27 } },
    };
    for (const Case& c : cases) {
        std::vector<BYTE> outside
            = Drawn([&](const StepMaskCanvas& canvas) { canvas.SpanOutside(c.outer, c.inner, true); });
        std::vector<BYTE> both = Drawn([&](const StepMaskCanvas& canvas) {
            canvas.Span(c.outer.left, c.outer.top, c.outer.right, c.outer.bottom, true);
            canvas.Span(c.inner.left, c.inner.top, c.inner.right, c.inner.bottom, false);
        });
        EXPECT_EQ(outside, both) << c.name;
    }
}

// Discs composed at once are the pixels of a fill and a Disc each in order: discs around one centre
// from the largest in (as the circles and the ripple draw them), the other way round, later ones
// covering earlier ones, apart and overlapping, of radii whose outlines once left holes beside the
// interior, and one of no pixel.
TEST(StepMaskCanvas, PaintedDiscsAreTheDiscsDrawnInOrder)
{
    struct Disc {
        double x, y, radius;
        bool black;
    };
    struct Case {
        const char* name;
        bool blackBackground;
        std::vector<Disc> discs;
    } cases[] = {
        { "rings from the largest in", false,
            { { 100, 75, 90, true }, { 100, 75, 75, false }, { 100, 75, 60, true }, { 100, 75, 45, false },
                { 100, 75, 32, true } } },
        { "a disc less a smaller one", false, { { 100, 75, 89, true }, { 100, 75, 41, false } } },
        { "white over black", true, { { 100, 75, 82, false } } },
        { "smaller first", false, { { 100, 75, 34, true }, { 100, 75, 75, false } } },
        { "a ring covered by a larger disc", false,
            { { 100, 75, 40, true }, { 100, 75, 30, false }, { 100, 75, 60, true } } },
        { "the last disc within a covering one", false,
            { { 100, 75, 30, true }, { 100, 75, 60, false }, { 100, 75, 45, true } } },
        { "a ring and a disc of its colour within it", true,
            { { 100, 75, 70, false }, { 100, 75, 50, true }, { 100, 75, 20, false }, { 100, 75, 60, true },
                { 100, 75, 10, false } } },
        { "alternating colours apart", false,
            { { 100, 75, 60, true }, { 130, 75, 50, false }, { 120, 80, 20, true } } },
        { "apart and overlapping", false,
            { { 40, 40, 30, true }, { 150, 100, 39, true }, { 70, 60, 34, false } } },
        { "no pixel", true, { { 100, 75, 0.2, false }, { 100.7, 75.9, 39.4, false } } },
    };
    constexpr int W = 200, H = 150;
    for (const Case& c : cases) {
        std::vector<BYTE> composed = Drawn(
            [&](const StepMaskCanvas& canvas) {
                std::vector<StepMaskCanvas::DiscFigure> discs(c.discs.size());
                for (size_t i = 0; i < c.discs.size(); ++i)
                    ASSERT_TRUE(canvas.FindDisc(
                        c.discs[i].x, c.discs[i].y, c.discs[i].radius, c.discs[i].black, discs[i]))
                        << c.name;
                canvas.PaintDiscs(c.blackBackground, discs);
            },
            W, H);
        std::vector<BYTE> drawn = Drawn(
            [&](const StepMaskCanvas& canvas) {
                canvas.FillAll(c.blackBackground);
                for (const Disc& d : c.discs)
                    canvas.Disc(d.x, d.y, d.radius, d.black);
            },
            W, H);
        EXPECT_EQ(composed, drawn) << c.name;
    }
}
