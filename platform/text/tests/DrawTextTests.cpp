// DrawText layouts (measuring, breaking, aligning, prefixes, ellipses, tabs, clipping) and
// TabbedTextOut.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testing/Canvases.h"
#include "platform/testing/ImageSnapshot.h"
#include "platform/win32.h"

namespace {

// Checks DrawText and TabbedTextOut in two ways: by the sizes they answer and by the pixels they
// leave on a white canvas. TextCanvas selects one font when it is built, and its Width and tm then
// supply the measures that the expected layouts are computed from. Ink finds the bounds of what
// was drawn by looking for pixels that are not white, so a canvas used for a second measured
// drawing has to be whitened first. The golden test compares a whole canvas of mixed layouts with
// a stored image.
constexpr uint32_t White = 0xFFFFFF;

// The base builds the DC first, then font and previousFont are initialised in the order of their
// declaration, so the font exists before it is selected. Swapping the two members would select an
// uninitialised handle.
struct TextCanvas : DibCanvas {
    HFONT font;
    HGDIOBJ previousFont;
    TEXTMETRIC tm {};
    TextCanvas(int w, int h, const char* face = "Arial", int fontHeight = -13)
        : DibCanvas(w, h)
        , font(CreateFont(fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face))
        , previousFont(SelectObject(dc, font))
    {
        PatBlt(dc, 0, 0, w, h, WHITENESS);
        SetBkMode(dc, TRANSPARENT);
        // Read once, after the font is selected and before a test changes the map mode, so tm
        // still gives pixels in the test that switches to MM_LOENGLISH.
        GetTextMetrics(dc, &tm);
    }
    ~TextCanvas()
    {
        // GDI does not delete a font that is selected into a DC, so the old one goes back first.
        // This body runs before the base destructor, while dc still exists.
        SelectObject(dc, previousFont);
        DeleteObject(font);
    }
    LONG Width(const char* text) const
    {
        SIZE size {};
        GetTextExtentPoint32(dc, text, int(strlen(text)), &size);
        return size.cx;
    }
    RECT Ink(const RECT& within) const
    {
        // The bounds start inside out so that the first inked pixel sets all four sides. Right and
        // bottom are exclusive: one pixel at (7, 3) gives { 7, 3, 8, 4 }. With no ink the
        // rectangle stays inside out, so on the whole canvas a right of 0 means that nothing was
        // drawn.
        RECT r { within.right, within.bottom, within.left, within.top };
        for (int y = within.top; y < within.bottom; ++y)
            for (int x = within.left; x < within.right; ++x)
                if (At(x, y) != White) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
    RECT Ink() const { return Ink(RECT { 0, 0, width, height }); }
};

} // namespace

TEST(DrawText, CalcRectMeasuresLinesAndWords)
{
    TextCanvas c(300, 200);
    LONG h = c.tm.tmHeight;
    // With DT_SINGLELINE a line break is measured as part of the text, so "Same\nlines" is one
    // line. An empty line counts in the height, a word wider than the box stays whole and widens
    // the rectangle, and "&&" measures as one ampersand.
    struct Case {
        const char* text;
        UINT format;
        LONG width; // of the rectangle given
        LONG lines;
        const char* widest; // the line that sets the width
    } cases[] = {
        { "One line", DT_SINGLELINE, 10, 1, "One line" },
        { "One\nTwo longer\r\nThree", 0, 10, 3, "Two longer" },
        { "Same\nlines", DT_SINGLELINE, 10, 1, "Same\nlines" },
        { "alpha beta gamma delta", DT_WORDBREAK, 100, 2, "gamma delta" },
        { "alpha beta gamma delta", DT_WORDBREAK, 1000, 1, "alpha beta gamma delta" },
        { "unbreakable", DT_WORDBREAK, 5, 1, "unbreakable" },
        { "a\n\nb", 0, 10, 3, "a" },
        { "&File && more", DT_SINGLELINE, 10, 1, "File & more" },
        { "&File", DT_SINGLELINE | DT_NOPREFIX, 10, 1, "&File" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // The rectangle starts with no height and away from the origin, so the bottom must come
        // from the call, and right and bottom are seen to be counted from left and top.
        RECT r { 10, 20, 10 + k.width, 20 };
        int height = DrawText(c.dc, k.text, -1, &r, k.format | DT_CALCRECT);
        EXPECT_EQ(height, k.lines * h);
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(r.bottom, 20 + k.lines * h);
        EXPECT_EQ(r.right, 10 + c.Width(k.widest));
    }
    // Empty text pulls the far corner back from 50 to the near corner at 5, rather than leaving
    // the rectangle as it was.
    RECT empty { 5, 5, 50, 50 };
    EXPECT_EQ(DrawText(c.dc, "", -1, &empty, DT_CALCRECT), 0);
    EXPECT_EQ(empty.right, 5);
    EXPECT_EQ(empty.bottom, 5);
    EXPECT_EQ(DrawText(c.dc, nullptr, 3, &empty, 0), 0);
    EXPECT_EQ(c.Ink().right, 0); // measuring draws nothing
}

TEST(DrawText, AlignmentInTheRectangle)
{
    struct Case {
        UINT format;
        int column; // 0 left, 1 centre, 2 right
        int row; // 0 top, 1 centre, 2 bottom
    } cases[] = {
        { DT_SINGLELINE, 0, 0 }, { DT_SINGLELINE | DT_CENTER | DT_VCENTER, 1, 1 },
        { DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 2, 2 },
        { DT_CENTER | DT_VCENTER, 1, 0 }, // vertical placement needs a single line
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.format);
        // Ink takes in whatever is on the canvas, so a fresh one per case keeps the previous
        // placement out of the bounds.
        TextCanvas c(200, 100);
        // The opaque background paints the full character cells, so the ink bounds are exactly the
        // measured width and height and not the edges of the letter shapes.
        SetBkMode(c.dc, OPAQUE);
        SetBkColor(c.dc, RGB(0, 0, 255));
        RECT r { 20, 10, 180, 90 };
        int answer = DrawText(c.dc, "Placed", 6, &r, k.format);
        LONG w = c.Width("Placed"), h = c.tm.tmHeight;
        // The rectangle is 160 by 80. Text 40 wide would start at 20 + 60 = 80 when centred and at
        // 140 when set to the right.
        LONG left = k.column == 0 ? 20 : k.column == 1 ? 20 + (160 - w) / 2 : 180 - w;
        LONG top = k.row == 0 ? 10 : k.row == 1 ? 10 + (80 - h) / 2 : 90 - h;
        RECT ink = c.Ink();
        EXPECT_EQ(ink.left, left);
        EXPECT_EQ(ink.top, top);
        EXPECT_EQ(ink.right, left + w);
        EXPECT_EQ(ink.bottom, top + h);
        // The answer is the distance from the rectangle's top to the bottom of the text. For a
        // cell 15 high, centring gives a top of 10 + 32 = 42 and an answer of 47, and bottom
        // alignment gives 75 - 10 + 15 = 80.
        EXPECT_EQ(answer, k.row == 0 ? h : top - 10 + h);
    }
}

TEST(DrawText, WordBreakCentresEachLine)
{
    TextCanvas c(200, 120);
    RECT r { 0, 0, 120, 120 };
    int height = DrawText(c.dc, "centred lines of words", -1, &r, DT_WORDBREAK | DT_CENTER);
    // The two bands searched below are one cell high each, so they mean something only if the text
    // broke into exactly two lines.
    ASSERT_EQ(height, 2 * c.tm.tmHeight);
    RECT first = c.Ink(RECT { 0, 0, 200, c.tm.tmHeight });
    RECT second = c.Ink(RECT { 0, c.tm.tmHeight, 200, 2 * c.tm.tmHeight });
    // The box is 120 wide, so its middle is 60. The text is transparent here, and the blank
    // margins beside the outer letters can shift the ink's middle a little, hence the tolerance.
    EXPECT_NEAR((first.left + first.right) / 2, 60, 2);
    EXPECT_NEAR((second.left + second.right) / 2, 60, 2);
    EXPECT_LE(first.right, 120);
}

TEST(DrawText, ClippingAndNoClip)
{
    TextCanvas c(200, 40);
    RECT r { 10, 5, 40, 30 };
    DrawText(c.dc, "Far too long for the box", -1, &r, DT_SINGLELINE);
    EXPECT_LE(c.Ink().right, 40);
    // Without this the ink of the clipped drawing would still be there when the second one is
    // measured.
    PatBlt(c.dc, 0, 0, 200, 40, WHITENESS);
    DrawText(c.dc, "Far too long for the box", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(c.Ink().right, 100);
}

TEST(DrawText, EndEllipsisFitsTheWidth)
{
    TextCanvas c(300, 40);
    RECT r { 0, 0, 90, 40 };
    RECT measured = r;
    DrawText(
        c.dc, "An ending that does not fit", -1, &measured, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    // Measuring applies the ellipsis too, so the width is that of the shortened text. The lower
    // bound of 60 shows that the text is not cut much further than the box requires.
    EXPECT_LE(measured.right, 90);
    EXPECT_GT(measured.right, 60);
    // DT_NOCLIP takes clipping out of the picture, so ink that ends by 90 must be the work of the
    // ellipsis.
    DrawText(c.dc, "An ending that does not fit", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    EXPECT_LE(c.Ink().right, 90);
    // Text that fits keeps its ending.
    RECT fits { 0, 0, 300, 0 };
    DrawText(c.dc, "Short", -1, &fits, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(fits.right, c.Width("Short"));
}

TEST(DrawText, PrefixUnderlinesItsCharacter)
{
    TextCanvas c(120, 30);
    RECT r { 0, 0, 120, 30 };
    DrawText(c.dc, "E&xit", -1, &r, DT_SINGLELINE);
    // The ampersand is not drawn, so the 'x' spans from the end of "E" to the end of "Ex".
    LONG from = c.Width("E"), to = c.Width("Ex");
    // The underline row lies below the baseline and spans the 'x' only.
    int row = c.tm.tmAscent + 1;
    // No letter of "Exit" reaches below the baseline, so ink on this row can come only from the
    // underline.
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ(c.At(x, row) != White, x >= from && x < to) << x;
}

TEST(DrawText, TabsExpandToEightAverageWidths)
{
    TextCanvas c(300, 40, "Courier New");
    LONG tab = 8 * c.tm.tmAveCharWidth;
    RECT r { 0, 0, 300, 0 };
    // "ab" ends at two widths, the tab moves on to eight, and 'c' ends at nine.
    DrawText(c.dc, "ab\tc", -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    EXPECT_EQ(r.right, tab + c.tm.tmAveCharWidth);
    // Bits 8 to 15 give the characters per tab (so DT_CALCRECT cannot go with DT_TABSTOP).
    RECT four { 0, 0, 300, 40 };
    // 4 << 8 is 0x400, the same bit as DT_CALCRECT. With DT_TABSTOP set it has to be read as part
    // of the tab size, so the text is drawn and the rectangle keeps its right side of 300.
    DrawText(c.dc, "ab\tc", -1, &four, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
    RECT ink = c.Ink();
    EXPECT_EQ(four.right, 300);
    // With stops every four characters 'c' fills the cell from four to five widths. Its ink is
    // narrower than the cell, so a range is checked.
    EXPECT_GE(ink.right, 4 * c.tm.tmAveCharWidth + 2);
    EXPECT_LE(ink.right, 5 * c.tm.tmAveCharWidth);
}

TEST(DrawText, YUpMapModeStacksLinesDownward)
{
    TextCanvas c(200, 200);
    SetMapMode(c.dc, MM_LOENGLISH);
    // In MM_LOENGLISH y grows upward in hundredths of an inch. Moving the origin to pixel row 200
    // puts y = 0 at the bottom edge, so positive heights land on the canvas.
    SetViewportOrgEx(c.dc, 0, 200, nullptr);
    // The rectangle from 0.1 inch to 1.9 inches above the bottom; lines run down from its top.
    RECT r { 10, 190, 190, 10 };
    int height = DrawText(c.dc, "first\nsecond", -1, &r, 0);
    EXPECT_GT(height, 0);
    RECT ink = c.Ink();
    // 190 units are 190 * 96 / 100 = 182 whole pixels, which puts the top at row 200 - 182 = 18.
    int topPixel = 200 - 190 * 96 / 100;
    EXPECT_NEAR(ink.top, topPixel + 1, 3);
    // Ink taller than one cell shows that the second line went below the first instead of over it.
    EXPECT_GT(ink.bottom, ink.top + c.tm.tmHeight);
}

TEST(TabbedTextOut, StopsAndExtent)
{
    TextCanvas c(400, 40, "Courier New");
    LONG cw = c.tm.tmAveCharWidth;
    INT every[1] = { 50 };
    INT stops[2] = { 30, 100 };
    // With no stops given a tab goes to eight average widths. After the last given stop, 100, the
    // next lies eight widths further on. An origin of -20 puts the stop of 50 at -20 + 50 = 30.
    struct Case {
        const char* text;
        int count;
        const INT* tabs;
        int origin;
        LONG width;
    } cases[] = {
        { "a\tb", 0, nullptr, 0, 8 * cw + cw }, { "a\tb", 1, every, 0, 50 + cw },
        { "a\tb\tc", 2, stops, 0, 100 + cw },
        { "a\tb\tc\td", 2, stops, 0, 100 + 8 * cw + cw }, // past the last stop
        { "a\tb", 1, every, -20, 30 + cw }, // stops counted from the origin
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        LONG extent = TabbedTextOut(c.dc, 0, 0, k.text, int(strlen(k.text)), k.count, k.tabs, k.origin);
        // The extent packs the width into the low word and the height into the high word.
        EXPECT_EQ(LOWORD(extent), k.width);
        EXPECT_EQ(HIWORD(extent), c.tm.tmHeight);
    }
    // An opaque background fills the gap a tab leaves.
    PatBlt(c.dc, 0, 0, 400, 40, WHITENESS);
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(0, 255, 0));
    TabbedTextOut(c.dc, 0, 0, "a\tb", 3, 1, every, 0);
    // Column 40 lies between the cell of 'a' and the stop at 50 where 'b' begins, so its colour
    // can come only from the tab's background.
    EXPECT_EQ(c.At(40, 2), 0x00FF00u);
    EXPECT_EQ(c.Ink().right, 50 + cw);
}

TEST(DrawText, GoldenLayouts)
{
    TextCanvas c(360, 240);
    SetBkMode(c.dc, OPAQUE);
    struct Box {
        RECT r;
        UINT format;
        const char* text;
    } boxes[] = {
        { { 5, 5, 175, 75 }, DT_WORDBREAK,
            "Words wrap at spaces when they no longer fit the line of the box." },
        { { 185, 5, 355, 75 }, DT_WORDBREAK | DT_CENTER, "Centred lines of a paragraph\nand a second one" },
        { { 5, 85, 175, 115 }, DT_SINGLELINE | DT_VCENTER | DT_RIGHT, "Right, centred &vertically" },
        { { 185, 85, 355, 115 }, DT_SINGLELINE | DT_END_ELLIPSIS, "An ending too long to be shown whole" },
        { { 5, 125, 355, 155 }, DT_SINGLELINE | DT_EXPANDTABS, "Tab\tstops\tevery\teight\twidths" },
        { { 5, 165, 175, 200 }, DT_WORDBREAK | DT_NOPREFIX,
            "No &prefix here && none clipped at the bottom of a box too short" },
    };
    COLORREF backs[] = { RGB(255, 255, 200), RGB(200, 255, 255), RGB(255, 220, 220) };
    int i = 0;
    for (const Box& b : boxes) {
        HBRUSH brush = CreateSolidBrush(backs[i % 3]);
        FillRect(c.dc, &b.r, brush);
        DeleteObject(brush);
        // The text background takes the colour of the box just filled, so the opaque cells blend
        // into it. The index moves on here, after both uses, to keep brush and background in step.
        SetBkColor(c.dc, backs[i++ % 3]);
        // DrawText takes a rectangle it may write to, while the table entry is const in this loop,
        // hence the copy.
        RECT r = b.r;
        DrawText(c.dc, b.text, -1, &r, b.format);
    }
    EXPECT_EQ(platform::snapshot::MatchGolden(
                  platform::snapshot::CaptureDC(c.dc), GoldenPath("drawtext-layouts.png")),
        "");
}
