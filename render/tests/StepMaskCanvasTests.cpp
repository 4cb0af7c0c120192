#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "render/StepMaskCanvas.h"

namespace {

constexpr int Width = 40, Height = 30;

// The mask's bits after a white fill and the drawing.
template <class Draw> std::vector<BYTE> Drawn(Draw draw)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(Width, Height, 1, 1, nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    {
        StepMaskCanvas canvas(dc, Width, Height);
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
