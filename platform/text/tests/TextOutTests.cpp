// Drawing text: placement by the text alignment, background modes, opaque and clipping
// rectangles, advances, underline, one-bit and anti-aliased glyphs, and golden pictures of the
// substituted faces.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/testing/Canvases.h"
#include "platform/testing/ImageSnapshot.h"
#include "platform/win32.h"

namespace {

constexpr uint32_t White = 0xFFFFFF;

// A positive height asks for the height of the whole cell, a negative one for the character height
// without internal leading. The caller owns the font.
HFONT MakeFont(const char* face, int height, BYTE quality = DEFAULT_QUALITY, int weight = FW_NORMAL,
    BYTE italic = 0, BYTE underline = 0, BYTE strikeOut = 0)
{
    return CreateFont(
        height, 0, 0, 0, weight, italic, underline, strikeOut, ANSI_CHARSET, 0, 0, quality, 0, face);
}

// Bounds of the pixels that differ from white.
RECT InkBounds(const DibCanvas& c)
{
    // Starts inside out so that the first inked pixel sets all four sides; a blank canvas answers
    // { width, height, 0, 0 }. Right and bottom are exclusive, one past the last inked pixel.
    RECT r { c.width, c.height, 0, 0 };
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (c.At(x, y) != White) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

std::set<uint32_t> Colors(const DibCanvas& c)
{
    std::set<uint32_t> colors;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            colors.insert(c.At(x, y));
    return colors;
}

// A white canvas that owns the font it is given. The base is built first, so dc exists when the
// font is selected, and destroyed last, so the font can still be swapped out of dc before it is
// deleted.
struct TextCanvas : DibCanvas {
    HFONT font;
    HGDIOBJ previousFont;
    TextCanvas(int w, int h, HFONT f)
        : DibCanvas(w, h)
        , font(f)
        , previousFont(SelectObject(dc, f))
    {
        PatBlt(dc, 0, 0, w, h, WHITENESS);
    }
    ~TextCanvas()
    {
        SelectObject(dc, previousFont);
        DeleteObject(font);
    }
    TEXTMETRIC Metrics() const
    {
        TEXTMETRIC tm {};
        GetTextMetrics(dc, &tm);
        return tm;
    }
    LONG Width(const char* text) const
    {
        SIZE size {};
        GetTextExtentPoint32(dc, text, int(strlen(text)), &size);
        return size.cx;
    }
};

} // namespace

TEST(TextOut, AlignmentPlacesTheTextAroundTheReferencePoint)
{
    struct Case {
        UINT align;
        int dx; // expected left edge of the text cell relative to x, in widths
        int dy; // expected top of the cell: 0 top, 1 baseline, 2 bottom
    } cases[] = {
        { TA_LEFT | TA_TOP, 0, 0 },
        { TA_RIGHT | TA_TOP, -2, 0 },
        { TA_CENTER | TA_BASELINE, -1, 1 },
        { TA_LEFT | TA_BOTTOM, 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        TextCanvas canvas(200, 80, MakeFont("Arial", 20));
        // A fresh DC draws in OPAQUE mode, so this colour paints the whole cell and makes its
        // edges measurable as ink.
        SetBkColor(canvas.dc, RGB(0, 0, 255));
        TEXTMETRIC tm = canvas.Metrics();
        LONG width = canvas.Width("Cell");
        // The old alignment returned must be the default, which holds because each case has a
        // canvas of its own.
        EXPECT_EQ(SetTextAlign(canvas.dc, c.align), UINT(TA_LEFT | TA_TOP));
        EXPECT_EQ(GetTextAlign(canvas.dc), c.align);
        ASSERT_TRUE(TextOut(canvas.dc, 100, 40, "Cell", 4));
        // The opaque background fills exactly the cell.
        LONG left = 100 + c.dx * width / 2;
        // dx counts half widths: -2 puts the left edge a full width before x. For centring, an odd
        // width of 31 gives -31 / 2 = -15, rounded toward zero, so left is 85.
        LONG top = 40 - (c.dy == 1 ? tm.tmAscent : c.dy == 2 ? tm.tmHeight : 0);
        RECT ink = InkBounds(canvas);
        EXPECT_EQ(ink.left, left);
        EXPECT_EQ(ink.top, top);
        EXPECT_EQ(ink.right, left + width);
        EXPECT_EQ(ink.bottom, top + tm.tmHeight);
    }
}

TEST(TextOut, UpdateCurrentPositionMovesAlongTheText)
{
    TextCanvas canvas(200, 40, MakeFont("Arial", 16));
    // With this flag the text starts at the current position and moves it right by the run's
    // width; the coordinates passed to TextOut are ignored.
    SetTextAlign(canvas.dc, TA_UPDATECP);
    MoveToEx(canvas.dc, 10, 5, nullptr);
    TextOut(canvas.dc, 150, 30, "one", 3);
    TextOut(canvas.dc, 150, 30, "two", 3);
    POINT cp {};
    MoveToEx(canvas.dc, 0, 0, &cp);
    EXPECT_EQ(cp.x, 10 + canvas.Width("onetwo"));
    EXPECT_EQ(cp.y, 5);
    // Drawn at the current position, not at (150, 30).
    RECT ink = InkBounds(canvas);
    EXPECT_LT(ink.left, 20);
    EXPECT_LT(ink.right, 150);
}

TEST(TextOut, BackgroundModesAndColours)
{
    TextCanvas canvas(120, 30, MakeFont("Arial", 16));
    SetTextColor(canvas.dc, RGB(255, 0, 0));
    SetBkColor(canvas.dc, RGB(0, 255, 0));
    TextOut(canvas.dc, 0, 0, "Mix", 3);
    // Pixels read as 0xRRGGBB while COLORREF keeps red in the low byte, so RGB(255, 0, 0) is
    // expected as 0xFF0000. White is left outside the cell. A blended edge colour would break the
    // equality, so the default quality must give one-bit glyphs here.
    EXPECT_EQ(Colors(canvas), (std::set<uint32_t> { 0xFF0000, 0x00FF00, White }));
    PatBlt(canvas.dc, 0, 0, 120, 30, WHITENESS);
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 0, 0, "Mix", 3);
    EXPECT_EQ(Colors(canvas), (std::set<uint32_t> { 0xFF0000, White }));
}

TEST(TextOut, OpaqueAndClippingRectangles)
{
    TextCanvas canvas(160, 40, MakeFont("Times New Roman", 24));
    SetBkMode(canvas.dc, TRANSPARENT);
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    RECT box { 10, 5, 60, 30 };
    // ETO_OPAQUE fills the box even in TRANSPARENT mode. The text starts above and to the left of
    // the box, so the ink matches the box only if the fill reaches its edges and the clipping cuts
    // the text there.
    ASSERT_TRUE(ExtTextOut(canvas.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, "Clipped text", 12, nullptr));
    RECT ink = InkBounds(canvas);
    EXPECT_EQ(ink.left, box.left);
    EXPECT_EQ(ink.top, box.top);
    EXPECT_EQ(ink.right, box.right);
    EXPECT_EQ(ink.bottom, box.bottom);
    // The last pixel inside the exclusive right and bottom edges. It lies below the 24-row text
    // cell, so it shows plain fill.
    EXPECT_EQ(canvas.At(59, 29), 0x0000FFu);
    // A rectangle with no text only fills.
    PatBlt(canvas.dc, 0, 0, 160, 40, WHITENESS);
    RECT fill { 100, 10, 120, 20 };
    ASSERT_TRUE(ExtTextOut(canvas.dc, 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr));
    EXPECT_EQ(InkBounds(canvas).left, 100);
    EXPECT_EQ(Colors(canvas), (std::set<uint32_t> { 0x0000FF, White }));
    // A null string went through above with a count of 0; with a count of 3 the call must fail.
    EXPECT_FALSE(ExtTextOut(canvas.dc, 0, 0, 0, nullptr, nullptr, 3, nullptr));
}

TEST(TextOut, CallerAdvancesPlaceEachCharacter)
{
    TextCanvas canvas(200, 30, MakeFont("Courier New", -13));
    SetBkMode(canvas.dc, TRANSPARENT);
    INT spacing[3] = { 40, 40, 40 };
    // The spacing replaces the font's own advances. A bar inks one unbroken group of columns,
    // which lets the groups be told apart below.
    ExtTextOut(canvas.dc, 0, 0, 0, nullptr, "|||", 3, spacing);
    std::vector<int> columns;
    for (int x = 0; x < canvas.width; ++x)
        for (int y = 0; y < canvas.height; ++y)
            if (canvas.At(x, y) != White) {
                columns.push_back(x);
                break;
            }
    ASSERT_FALSE(columns.empty());
    // Each bar starts 40 pixels after the previous one.
    std::vector<int> starts;
    // A column that does not follow directly on the one before it opens a new bar: columns 5, 6,
    // 45, 46 give starts 5 and 45.
    for (size_t i = 0; i < columns.size(); ++i)
        if (i == 0 || columns[i] != columns[i - 1] + 1)
            starts.push_back(columns[i]);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1] - starts[0], 40);
    EXPECT_EQ(starts[2] - starts[1], 40);
}

TEST(TextOut, UnderlineAndStrikeOutSpanTheText)
{
    TextCanvas canvas(100, 30, MakeFont("Arial", 20, DEFAULT_QUALITY, FW_NORMAL, 0, 1, 1));
    SetBkMode(canvas.dc, TRANSPARENT);
    TEXTMETRIC tm = canvas.Metrics();
    EXPECT_EQ(tm.tmUnderlined, 255);
    EXPECT_EQ(tm.tmStruckOut, 255);
    // Spaces have no ink of their own, so all that shows is the two lines, which must cover the
    // full advance.
    TextOut(canvas.dc, 0, 0, "  ", 2);
    LONG width = canvas.Width("  ");
    RECT ink = InkBounds(canvas);
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.right, width);
    EXPECT_GT(ink.bottom, tm.tmAscent); // the underline below the baseline
    EXPECT_LT(ink.top, tm.tmAscent - 2); // the strike-out above it
}

TEST(TextOut, AntialiasingOnlyWhenAskedAndOnTrueColour)
{
    {
        TextCanvas plain(80, 30, MakeFont("Arial", 20, NONANTIALIASED_QUALITY));
        SetBkMode(plain.dc, TRANSPARENT);
        TextOut(plain.dc, 0, 0, "Ago", 3);
        // One-bit drawing leaves just ink and white; the smooth case below must add blended shades
        // between them.
        EXPECT_EQ(Colors(plain).size(), 2u);
    }
    {
        TextCanvas smooth(80, 30, MakeFont("Arial", 20, ANTIALIASED_QUALITY));
        SetBkMode(smooth.dc, TRANSPARENT);
        TextOut(smooth.dc, 0, 0, "Ago", 3);
        EXPECT_GT(Colors(smooth).size(), 4u);
    }
    {
        // A palette device draws one-bit glyphs whatever the font asks for.
        ScreenOfDepth palette(8);
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // Made from the screen DC because a fresh memory DC holds a one-bit bitmap, and a bitmap
        // compatible with that would be monochrome.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 80, 30);
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HFONT font = MakeFont("Arial", 20, ANTIALIASED_QUALITY);
        HGDIOBJ oldFont = SelectObject(dc, font);
        PatBlt(dc, 0, 0, 80, 30, WHITENESS);
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 0, 0, "Ago", 3);
        auto image = platform::snapshot::CaptureDC(dc);
        std::set<uint32_t> colors(image.pixels.begin(), image.pixels.end());
        EXPECT_EQ(colors, (std::set<uint32_t> { 0x000000, White }));
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteDC(dc);
        DeleteDC(screen);
    }
}

TEST(TextOut, ClipRegionOfTheDCLimitsGlyphs)
{
    TextCanvas canvas(100, 30, MakeFont("Arial", 24));
    SetBkMode(canvas.dc, TRANSPARENT);
    IntersectClipRect(canvas.dc, 0, 0, 20, 30);
    TextOut(canvas.dc, 0, 0, "WWWW", 4);
    RECT ink = InkBounds(canvas);
    // The four letters run far past column 20, so the clip must cut them; the lower bound makes
    // sure that something was drawn.
    EXPECT_LE(ink.right, 20);
    EXPECT_GT(ink.right, 10);
}

// The substituted faces at several sizes, one-bit and anti-aliased, in every style.
TEST(TextOut, GoldenSubstitutedFaces)
{
    DibCanvas canvas(420, 330);
    PatBlt(canvas.dc, 0, 0, 420, 330, WHITENESS);
    SetBkMode(canvas.dc, TRANSPARENT);
    struct Line {
        const char* face;
        int height;
        BYTE quality;
        int weight;
        BYTE italic;
    } lines[] = {
        { "Arial", -11, DEFAULT_QUALITY, FW_NORMAL, 0 },
        { "Arial", -13, DEFAULT_QUALITY, FW_BOLD, 0 },
        { "Arial", -16, ANTIALIASED_QUALITY, FW_NORMAL, 1 },
        { "Arial", -24, ANTIALIASED_QUALITY, FW_BOLD, 1 },
        { "Times New Roman", -13, DEFAULT_QUALITY, FW_NORMAL, 0 },
        { "Times New Roman", -20, ANTIALIASED_QUALITY, FW_NORMAL, 1 },
        { "Courier New", -13, DEFAULT_QUALITY, FW_NORMAL, 0 },
        { "Courier New", -16, ANTIALIASED_QUALITY, FW_BOLD, 0 },
        { "MS Sans Serif", 13, DEFAULT_QUALITY, FW_NORMAL, 0 },
        { "MS Sans Serif", 16, DEFAULT_QUALITY, FW_BOLD, 0 },
        { "Small Fonts", 11, DEFAULT_QUALITY, FW_NORMAL, 0 },
        { "System", 16, DEFAULT_QUALITY, FW_BOLD, 0 },
        { "Courier", 13, DEFAULT_QUALITY, FW_NORMAL, 0 },
        { "Fixedsys", 15, DEFAULT_QUALITY, FW_NORMAL, 0 },
    };
    int y = 2;
    for (const Line& line : lines) {
        HFONT font = MakeFont(line.face, line.height, line.quality, line.weight, line.italic);
        HGDIOBJ old = SelectObject(canvas.dc, font);
        char text[96];
        // The longest line takes about 50 characters; wsprintf is not told the buffer's size, so a
        // much longer text needs a larger one. 0xE9 and 0x80 are e acute and the euro sign in code
        // page 1252, so codes above 0x7F are drawn too.
        wsprintf(text, "%s %d: The quick brown fox, \xE9t\xE9 \x80 42", line.face, line.height);
        SetTextColor(canvas.dc, line.quality == ANTIALIASED_QUALITY ? RGB(0, 0, 160) : RGB(0, 0, 0));
        TextOut(canvas.dc, 4, y, text, lstrlen(text));
        TEXTMETRIC tm;
        GetTextMetrics(canvas.dc, &tm);
        // Rows are stacked by their real cell height, so a change in one font's metrics moves the
        // rows below it in the picture.
        y += tm.tmHeight;
        SelectObject(canvas.dc, old);
        DeleteObject(font);
    }
    EXPECT_EQ(platform::snapshot::MatchGolden(
                  platform::snapshot::CaptureDC(canvas.dc), GoldenPath("text-faces.png")),
        "");
}

// Positions and advances at the ends of the coordinate range draw nothing visible and overflow
// nothing.
TEST(TextOut, PositionsFarOffAreHarmless)
{
    TextCanvas canvas(40, 20, MakeFont("Arial", 16));
    // Added up in 32 bits these would overflow at once: the start of 2147483642 plus the first
    // advance is 4294967289.
    INT huge[3] = { INT32_MAX, INT32_MAX, -INT32_MAX };
    EXPECT_TRUE(ExtTextOut(canvas.dc, INT32_MAX - 5, 0, 0, nullptr, "abc", 3, huge));
    EXPECT_TRUE(ExtTextOut(canvas.dc, -INT32_MAX, INT32_MIN, 0, nullptr, "abc", 3, nullptr));
    // Right alignment takes the run's width off the position. The three advances sum to INT32_MAX,
    // so the start would be -2147483645 - 2147483647 = -4294967292, below the 32-bit range.
    SetTextAlign(canvas.dc, TA_RIGHT | TA_UPDATECP);
    MoveToEx(canvas.dc, INT32_MIN + 3, 0, nullptr);
    EXPECT_TRUE(ExtTextOut(canvas.dc, 0, 0, 0, nullptr, "abc", 3, huge));
    SetBkMode(canvas.dc, TRANSPARENT);
    EXPECT_EQ(Colors(canvas), (std::set<uint32_t> { White }));
}

// Anti-aliased glyphs blended on a 32-bit surface give the colours that the general blend of a
// 24-bit surface gives, over a background of many colours, inside clip rectangles that cut
// through glyphs and at the surface's edges; what lies outside the clip keeps every bit.
TEST(TextOut, AntialiasedBlendOnThirtyTwoBitsMatchesTheGeneralBlend)
{
    constexpr int W = 150, H = 100;
    struct Case {
        const char* name;
        int height;
        int weight;
        COLORREF ink;
        int x, y;
        std::vector<RECT> clip; // none: the whole surface
    } cases[] = {
        { "whole glyphs", -13, FW_NORMAL, RGB(0, 0, 0), 3, 5, {} },
        { "bold, coloured ink", -24, FW_BOLD, RGB(200, 30, 120), 2, 20, {} },
        { "glyphs wider than 64 pixels", -96, FW_BOLD, RGB(10, 250, 60), -4, -10, {} },
        { "cut by clip rectangles", -24, FW_NORMAL, RGB(255, 255, 255), 1, 10,
            { { 0, 0, 23, 100 }, { 31, 14, 58, 27 }, { 61, 0, 62, 100 }, { 70, 30, 150, 31 } } },
        { "over the left, right and bottom edges", -32, FW_NORMAL, RGB(0, 0, 200), -7, 75, {} },
        { "over the right edge", -32, FW_NORMAL, RGB(90, 0, 0), 100, 2, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibCanvas wide(W, H, 32), narrow(W, H, 24);
        // The multiplication wraps modulo 2^32 and the shift keeps 24 bits, so neighbouring pixels
        // get unlike colours and the top byte stays 0xA5. Pixel 1 is 0x9E3779B1 >> 8 = 0x9E3779,
        // stored as 0xA59E3779.
        for (int i = 0; i < W * H; ++i)
            wide.bits[i] = 0xA5000000u | ((uint32_t(i) * 2654435761u) >> 8);
        // Both surfaces must start from the same colours, or comparing them would say nothing
        // about the blend.
        BitBlt(narrow.dc, 0, 0, W, H, wide.dc, 0, 0, SRCCOPY);
        std::vector<uint32_t> before(wide.bits, wide.bits + W * H);
        HRGN clip = nullptr;
        for (const RECT& r : c.clip) {
            HRGN part = CreateRectRgnIndirect(&r);
            // The first rectangle's region becomes the result; the others are merged into it and
            // deleted. With no rectangles clip stays null and neither DC is clipped.
            if (!clip)
                clip = part;
            else {
                CombineRgn(clip, clip, part, RGN_OR);
                DeleteObject(part);
            }
        }
        HFONT font = MakeFont("Arial", c.height, ANTIALIASED_QUALITY, c.weight);
        const char* text = "Agaw W@%&";
        for (HDC dc : { wide.dc, narrow.dc }) {
            // SelectClipRgn takes a copy, so one region serves both DCs and the PtInRegion checks,
            // and is still ours to delete.
            if (clip)
                SelectClipRgn(dc, clip);
            HGDIOBJ old = SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, c.ink);
            TextOut(dc, c.x, c.y, text, int(strlen(text)));
            SelectObject(dc, old);
        }
        int changed = 0, mismatched = 0, outsideTouched = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                size_t i = size_t(y) * W + size_t(x);
                changed += wide.bits[i] != before[i];
                mismatched += GetPixel(wide.dc, x, y) != GetPixel(narrow.dc, x, y);
                // Compares all 32 bits with the copy taken before drawing, so even a lost 0xA5
                // byte outside the clip counts. The mismatch count cannot see that, as GetPixel
                // returns the colour alone.
                outsideTouched += clip && !PtInRegion(clip, x, y) && wide.bits[i] != before[i];
            }
        // Without this a run that drew nothing would pass, as both surfaces would still match.
        EXPECT_GT(changed, 100);
        EXPECT_EQ(mismatched, 0);
        EXPECT_EQ(outsideTouched, 0);
        DeleteObject(font);
        if (clip)
            DeleteObject(clip);
    }
}
