// Text under a world transform that turns: the glyphs, their background box and the opaque and
// clipping rectangles turn with it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/testing/Canvases.h"
#include "platform/win32.h"

namespace {

constexpr uint32_t White = 0xFFFFFF;

struct TextCanvas : DibCanvas {
    HFONT font;
    HGDIOBJ previousFont;
    TextCanvas(BYTE quality, BYTE underline)
        : DibCanvas(100, 100)
        , font(CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, underline, 0, ANSI_CHARSET, 0, 0, quality, 0, "Arial"))
        , previousFont(SelectObject(dc, font))
    {
        PatBlt(dc, 0, 0, 100, 100, WHITENESS);
        SetTextColor(dc, RGB(0, 0, 160));
        SetBkColor(dc, RGB(250, 220, 0));
    }
    ~TextCanvas()
    {
        SelectObject(dc, previousFont);
        DeleteObject(font);
    }
    int Inked() const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += At(x, y) != White;
        return n;
    }
};

struct Case {
    const char* name;
    BYTE quality;
    BYTE underline;
    int bkMode;
    UINT options;
    UINT align = TA_TOP | TA_LEFT;
};

const Case Cases[] = {
    { "transparent", NONANTIALIASED_QUALITY, 0, TRANSPARENT, 0 },
    { "opaque background box", NONANTIALIASED_QUALITY, 0, OPAQUE, 0 },
    { "anti-aliased and underlined", ANTIALIASED_QUALITY, 1, TRANSPARENT, 0 },
    { "opaque rectangle", NONANTIALIASED_QUALITY, 0, TRANSPARENT, ETO_OPAQUE },
    { "clipped to the rectangle", NONANTIALIASED_QUALITY, 0, OPAQUE, ETO_CLIPPED },
    { "centred on its baseline", NONANTIALIASED_QUALITY, 0, OPAQUE, 0, TA_CENTER | TA_BASELINE },
};

// The run, from logical (x, y), in a rectangle about it that cuts its last letter.
void Draw(HDC dc, const Case& k, int x, int y)
{
    SetBkMode(dc, k.bkMode);
    SetTextAlign(dc, k.align);
    RECT box { x - 3, y - 2, x + 30, y + 21 };
    ExtTextOutA(dc, x, y, k.options, &box, "Hgl", 3, nullptr);
}

} // namespace

TEST(TurnedText, QuarterTurnEqualsTheUprightRunTurnedByHand)
{
    // x' = 60 - y, y' = 10 + x: the upright pixel (20 + i, 40 + j) lands on (59 - j, 10 + i).
    const XFORM quarter { 0, 1, -1, 0, 60, 10 };
    for (const Case& k : Cases) {
        SCOPED_TRACE(k.name);
        TextCanvas upright(k.quality, k.underline), turned(k.quality, k.underline);
        Draw(upright.dc, k, 20, 40);
        SetGraphicsMode(turned.dc, GM_ADVANCED);
        ASSERT_TRUE(SetWorldTransform(turned.dc, &quarter));
        Draw(turned.dc, k, 0, 0);
        EXPECT_GT(upright.Inked(), 60);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                int ux = 20 + (y - 10), uy = 40 + (59 - x);
                uint32_t want = ux >= 0 && ux < 100 && uy >= 0 && uy < 100 ? upright.At(ux, uy) : White;
                ASSERT_EQ(turned.At(x, y), want) << x << "," << y;
            }
    }
}

TEST(TurnedText, ThirtyDegreesKeepsTheGlyphsShape)
{
    // As many pixels inked as upright, all near the turned run's box, none in the upright place.
    const double c30 = std::cos(3.14159265358979 / 6), s30 = 0.5;
    const XFORM turn { FLOAT(c30), FLOAT(s30), FLOAT(-s30), FLOAT(c30), 30, 20 };
    const Case& k = Cases[1];
    TextCanvas upright(k.quality, k.underline), turned(k.quality, k.underline);
    Draw(upright.dc, k, 30, 20);
    SetGraphicsMode(turned.dc, GM_ADVANCED);
    ASSERT_TRUE(SetWorldTransform(turned.dc, &turn));
    Draw(turned.dc, k, 0, 0);
    EXPECT_NEAR(turned.Inked(), upright.Inked(), upright.Inked() / 10);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            if (turned.At(x, y) == White)
                continue;
            // Back into the run's own frame: within its box, a pixel of slack.
            double dx = x + 0.5 - 30, dy = y + 0.5 - 20;
            double u = c30 * dx + s30 * dy, v = -s30 * dx + c30 * dy;
            EXPECT_TRUE(u > -1 && u < 40 && v > -1 && v < 25) << x << "," << y;
        }
    EXPECT_EQ(turned.At(55, 25), White) << "the upright run's place stays clear";
}
