// The clock sweep's step masks against its pies drawn plainly, one over the other, at every step.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "TransitionTestSupport.h"
#include "render/StepMaskCanvas.h"

using namespace transition_test;

namespace {

constexpr LONG ClockSweep = 35;

// The bitmap's rows of pixels, the padding past the width cleared.
std::vector<BYTE> Bits(HBITMAP bitmap, int width, int height)
{
    const size_t stride = size_t((width + 15) / 16 * 2);
    std::vector<BYTE> bits(stride * size_t(height));
    GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
    for (size_t row = 0; row < size_t(height); ++row)
        for (size_t x = size_t(width); x < stride * 8; ++x)
            bits[row * stride + x / 8] &= BYTE(~(0x80 >> (x % 8)));
    return bits;
}

// The pie of step k in black on white and, in delta mode, that of step l in white over it: each
// reaches past the mask's corners, from the 3 o'clock radius over its share of a whole turn.
std::vector<BYTE> PlainPies(int width, int height, int steps, bool clockwise, int k, int l, bool delta)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    {
        StepMaskCanvas canvas(dc, width, height);
        const double reach = std::hypot(double(width), double(height)) / 2 + 2;
        auto angle = [&](int step) { return 2 * std::numbers::pi * step / (steps + 1.0); };
        canvas.FillAll(false);
        canvas.Pie(width / 2.0, height / 2.0, reach, angle(k), clockwise, true);
        if (delta)
            canvas.Pie(width / 2.0, height / 2.0, reach, angle(l), clockwise, false);
    }
    std::vector<BYTE> bits = Bits(bitmap, width, height);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return bits;
}

} // namespace

// Every step of sweeps of a few step counts, both ways round, plain and in delta mode (each step
// after the one before, and back to the first), on masks wide, tall and of odd sizes.
TEST(ClockSweep, StepMasksAreThePiesDrawnPlainly)
{
    const struct {
        int width, height;
    } sizes[] = { { 1920, 1080 }, { 333, 217 }, { 57, 700 }, { 640, 641 } };
    for (const auto& size : sizes) {
        for (int steps : { 7, 24 }) {
            for (LONG direction : { 8, 9 }) {
                for (BOOL delta : { FALSE, TRUE }) {
                    ConfiguredRenderer renderer(ClockSweep, steps, direction, delta);
                    std::vector<int> order;
                    for (int step = 1; step <= steps; ++step)
                        order.push_back(step);
                    order.push_back(1);
                    int last = 0;
                    for (int step : order) {
                        SCOPED_TRACE(testing::Message()
                            << size.width << "x" << size.height << ", " << steps << " steps, direction "
                            << direction << (delta ? ", delta" : "") << ", step " << step);
                        TimeValue t = TimeOfStep(step);
                        RECT rect { 0, 0, size.width, size.height };
                        MaskedImage* mask = renderer.DrawStep(&t, &rect);
                        ASSERT_TRUE(mask && mask->GetBitmap());
                        EXPECT_EQ(Bits(*mask->GetBitmap(), size.width, size.height),
                            PlainPies(size.width, size.height, steps, direction == 8, step, last, delta));
                        last = step;
                    }
                }
            }
        }
    }
}
