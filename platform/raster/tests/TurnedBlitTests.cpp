// Blits under a world transform that turns: the destination is the turned parallelogram and the
// source turns with it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/testing/Canvases.h"
#include "platform/win32.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr uint32_t White = 0xFFFFFF;

// A top-down 32-bit DIB of w x h pixels, each made by `color`.
struct Dib {
    BITMAPINFO info {};
    std::vector<uint32_t> bits;
    int w, h;
    Dib(int width, int height, const std::function<uint32_t(int, int)>& color)
        : w(width)
        , h(height)
    {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bits.push_back(color(x, y));
    }
    uint32_t At(int x, int y) const { return bits[size_t(y * w + x)]; }
};

// Each pixel of its own colour, so that any misplaced pixel shows.
uint32_t Distinct(int x, int y)
{
    return uint32_t(0x102030 + x * 0x1F + y * 0x2300);
}

struct Canvas : DibCanvas {
    Canvas()
        : DibCanvas(100, 100)
    {
        PatBlt(dc, 0, 0, 100, 100, WHITENESS);
        SetGraphicsMode(dc, GM_ADVANCED);
    }
    void Transform(const XFORM& x) { EXPECT_TRUE(SetWorldTransform(dc, &x)); }
    int Painted() const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += At(x, y) != White;
        return n;
    }
};

// A memory DC holding a copy of the DIB.
struct SourceDC : BitmapCanvas {
    explicit SourceDC(const Dib& dib)
        : BitmapCanvas(dib.w, dib.h, 32)
    {
        SetDIBitsToDevice(dc, 0, 0, DWORD(dib.w), DWORD(dib.h), 0, 0, 0, UINT(dib.h), dib.bits.data(),
            &dib.info, DIB_RGB_COLORS);
    }
};

} // namespace

TEST(TurnedBlit, QuarterTurnEqualsTheSourceTurnedByHand)
{
    // x' = 60 - y, y' = 20 + x: source pixel (x, y) lands on device pixel (59 - y, 20 + x).
    const XFORM quarter { 0, 1, -1, 0, 60, 20 };
    Dib dib(7, 4, Distinct);
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
    };
    const Case cases[] = {
        { "StretchDIBits",
            [&](HDC dc) {
                StretchDIBits(dc, 0, 0, dib.w, dib.h, 0, 0, dib.w, dib.h, dib.bits.data(), &dib.info,
                    DIB_RGB_COLORS, SRCCOPY);
            } },
        { "SetDIBitsToDevice",
            [&](HDC dc) {
                SetDIBitsToDevice(dc, 0, 0, DWORD(dib.w), DWORD(dib.h), 0, 0, 0, UINT(dib.h), dib.bits.data(),
                    &dib.info, DIB_RGB_COLORS);
            } },
        { "BitBlt from a memory DC",
            [&](HDC dc) {
                SourceDC source(dib);
                BitBlt(dc, 0, 0, dib.w, dib.h, source.dc, 0, 0, SRCCOPY);
            } },
        { "StretchBlt mirrored twice is upright",
            [&](HDC dc) {
                SourceDC source(dib);
                StretchBlt(
                    dc, dib.w, dib.h, -dib.w, -dib.h, source.dc, dib.w, dib.h, -dib.w, -dib.h, SRCCOPY);
            } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c;
        c.Transform(quarter);
        k.draw(c.dc);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                int sx = y - 20, sy = 59 - x;
                bool inside = sx >= 0 && sx < dib.w && sy >= 0 && sy < dib.h;
                ASSERT_EQ(c.At(x, y), inside ? dib.At(sx, sy) : White) << x << "," << y;
            }
    }
}

TEST(TurnedBlit, OperationsAndMirrorsUnderAQuarterTurn)
{
    // A 2 x 1 source of black and red, stretched onto 20 x 10 logical units and turned a quarter:
    // the left half lands above the right one.
    const XFORM quarter { 0, 1, -1, 0, 50, 20 };
    Dib dib(2, 1, [](int x, int) { return x == 0 ? 0x000000u : 0xFF0000u; });
    struct Case {
        const char* name;
        int width; // logical destination width; negative mirrors
        DWORD rop;
        uint32_t upper, lower; // at device (45, 25) and (45, 35)
    };
    const Case cases[] = {
        { "copy", 20, SRCCOPY, 0x000000, 0xFF0000 },
        { "mirrored by the destination", -20, SRCCOPY, 0xFF0000, 0x000000 },
        { "inverting the destination", 20, SRCINVERT, 0xFFFFFF, 0x00FFFF },
        { "destination only", 20, DSTINVERT, 0x000000, 0x000000 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c;
        c.Transform(quarter);
        int x = k.width < 0 ? 20 : 0;
        StretchDIBits(c.dc, x, 0, k.width, 10, 0, 0, 2, 1, dib.bits.data(), &dib.info, DIB_RGB_COLORS, k.rop);
        EXPECT_EQ(c.At(45, 25), k.upper);
        EXPECT_EQ(c.At(45, 35), k.lower);
        EXPECT_EQ(c.At(55, 30), White) << "right of the turned area";
        EXPECT_EQ(c.At(45, 45), White) << "below it";
    }
}

TEST(TurnedBlit, ThirtyDegreesFillsTheParallelogramOnly)
{
    // An 8 x 8 checker of 5-unit cells (40 x 40 logical units) turned by 30 degrees about (50, 10).
    double c30 = std::cos(Pi / 6), s30 = std::sin(Pi / 6);
    const XFORM turn { FLOAT(c30), FLOAT(s30), FLOAT(-s30), FLOAT(c30), 50, 10 };
    auto device = [&](double x, double y) {
        return POINT { LONG(std::floor(c30 * x - s30 * y + 50)), LONG(std::floor(s30 * x + c30 * y + 10)) };
    };
    Dib checker(8, 8, [](int x, int y) { return (x + y) % 2 ? 0x0000FFu : 0x00FF00u; });
    SourceDC source(checker);
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
        bool checkered;
    };
    const Case cases[] = {
        { "StretchDIBits",
            [&](HDC dc) {
                StretchDIBits(dc, 0, 0, 40, 40, 0, 0, 8, 8, checker.bits.data(), &checker.info,
                    DIB_RGB_COLORS, SRCCOPY);
            },
            true },
        { "StretchBlt", [&](HDC dc) { StretchBlt(dc, 0, 0, 40, 40, source.dc, 0, 0, 8, 8, SRCCOPY); }, true },
        { "PatBlt of a brush",
            [](HDC dc) {
                SelectObject(dc, GetStockObject(BLACK_BRUSH));
                PatBlt(dc, 0, 0, 40, 40, PATCOPY);
            },
            false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c;
        c.Transform(turn);
        k.draw(c.dc);
        // The turned square's area, not its bounding box's (about 2985).
        EXPECT_NEAR(c.Painted(), 1600, 60);
        for (int cy = 0; cy < 8; ++cy)
            for (int cx = 0; cx < 8; ++cx) {
                POINT p = device(cx * 5 + 2.5, cy * 5 + 2.5);
                uint32_t want = k.checkered ? checker.At(cx, cy) : 0;
                EXPECT_EQ(c.At(p.x, p.y), want) << "cell " << cx << "," << cy;
            }
        for (POINT outside : { device(-3, 20), device(43, 20), device(20, -3), device(20, 43), device(43, 43),
                 device(-3, -3) })
            EXPECT_EQ(c.At(outside.x, outside.y), White) << outside.x << "," << outside.y;
    }
}

TEST(TurnedBlit, SourceTurnsWithItsOwnDC)
{
    // Within one DC turned a quarter, a copy 20 units along logical x moves the pixels 20 rows down
    // the device, unturned.
    Canvas c;
    Dib dib(10, 10, Distinct);
    SetDIBitsToDevice(c.dc, 40, 5, 10, 10, 0, 0, 0, 10, dib.bits.data(), &dib.info, DIB_RGB_COLORS);
    c.Transform(XFORM { 0, 1, -1, 0, 50, 5 });
    BitBlt(c.dc, 20, 0, 10, 10, c.dc, 0, 0, SRCCOPY);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(c.At(40 + x, 25 + y), dib.At(x, y)) << x << "," << y;
    // From a turned DC onto an upright one: the source read along its own turned axes.
    Canvas upright;
    ModifyWorldTransform(upright.dc, nullptr, MWT_IDENTITY);
    BitBlt(upright.dc, 0, 0, 10, 10, c.dc, 0, 0, SRCCOPY);
    // Logical (x, y) of the turned DC is device (49 - y, 5 + x) there.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(upright.At(x, y), c.At(49 - y, 5 + x)) << x << "," << y;
}
