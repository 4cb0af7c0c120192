/*
 * Draws lines and shapes through GDI calls on small in-memory canvases and checks which pixels
 * change, chiefly at the edges: excluded end points, empty figures, enormous coordinates and very
 * wide pens. The tests select pens and brushes into the canvas's device context, draw, then read
 * pixels back or count them with a shared helper; one compares a whole picture with a stored
 * image, and one asks pens and brushes for their descriptions. Pixels read as 0xRRGGBB, whereas
 * RGB() puts red in the lowest byte, so RGB(255, 0, 0) is expected as 0xFF0000. Objects a test
 * creates are deselected before they are deleted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/testing/Canvases.h"
#include "platform/testing/ImageSnapshot.h"
#include "platform/win32.h"

namespace {

// Counts pixels of one colour in a rectangle of a canvas.
int Count(const DibCanvas& c, uint32_t color, RECT r = { 0, 0, 10000, 10000 })
{
    int n = 0;
    // The rectangle is clamped to the canvas, so the oversized default means the whole canvas and
    // negative corners are harmless. Right and bottom are exclusive: { 0, 16, 30, 20 } on a 30 x
    // 20 canvas visits 30 * 4 = 120 pixels.
    for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(c.height, r.bottom); ++y)
        for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(c.width, r.right); ++x)
            n += c.At(x, y) == color;
    return n;
}

// Selects a pen and a brush for the length of a scope and takes ownership of both. Declare it
// after the canvas: locals are destroyed in reverse order, so the device context still exists when
// the destructor uses it.
struct PenAndBrush {
    HDC dc;
    HGDIOBJ oldPen, oldBrush;
    PenAndBrush(HDC d, HPEN pen, HBRUSH brush)
        : dc(d)
        , oldPen(SelectObject(d, pen))
        , oldBrush(SelectObject(d, brush))
    {
    }
    ~PenAndBrush()
    {
        // SelectObject returns the object it replaces, here the pen given to the constructor.
        // Putting the old one back first matters because GDI does not delete an object that is
        // still selected. For a stock object such as NULL_BRUSH the deletion has no effect.
        DeleteObject(SelectObject(dc, oldPen));
        DeleteObject(SelectObject(dc, oldBrush));
    }
};

} // namespace

TEST(Lines, LineToLeavesOutItsEndPointAndMovesTheCurrentPosition)
{
    DibCanvas canvas(10, 10);
    POINT previous {};
    MoveToEx(canvas.dc, 1, 1, &previous);
    // The current position of a new device context is the origin.
    EXPECT_EQ(previous.x, 0);
    LineTo(canvas.dc, 6, 1);
    EXPECT_EQ(Count(canvas, 0xFFFFFF), 0) << "the canvas starts black";
    // R2_WHITE turns every pixel the pen touches white whatever its colour, so the default black
    // pen becomes visible on the black canvas.
    SetROP2(canvas.dc, R2_WHITE);
    MoveToEx(canvas.dc, 1, 1, nullptr);
    LineTo(canvas.dc, 6, 1);
    // The line covers x = 1 to 5, five pixels, and stops short of x = 6.
    EXPECT_EQ(Count(canvas, 0xFFFFFF), 5);
    EXPECT_EQ(canvas.At(6, 1), 0u);
    // MoveToEx reports the position it replaces, which is how the test sees that LineTo left it at
    // (6, 1), the end point that was not drawn.
    MoveToEx(canvas.dc, 0, 0, &previous);
    EXPECT_EQ(previous.x, 6);
    EXPECT_EQ(previous.y, 1);
    LineTo(canvas.dc, 0, 0);
    EXPECT_EQ(canvas.At(0, 0), 0u) << "a zero-length one-pixel line draws nothing";
}

TEST(Lines, AZeroLengthLineOfAWidePenDrawsADotOfItsWidth)
{
    for (int width : { 2, 6, 10 }) {
        DibCanvas canvas(20, 20);
        PenAndBrush tools(
            canvas.dc, CreatePen(PS_SOLID, width, RGB(255, 255, 255)), HBRUSH(GetStockObject(NULL_BRUSH)));
        MoveToEx(canvas.dc, 10, 10, nullptr);
        LineTo(canvas.dc, 10, 10);
        int across = 0, down = 0;
        // A dot of even width has no middle pixel: with width 2 around 10 it covers 9 and 10.
        // Accepting a hit in either of the two central rows, and below in either central column,
        // measures the dot at its widest.
        for (int x = 0; x < 20; ++x)
            across += canvas.At(x, 9) == 0xFFFFFF || canvas.At(x, 10) == 0xFFFFFF;
        for (int y = 0; y < 20; ++y)
            down += canvas.At(9, y) == 0xFFFFFF || canvas.At(10, y) == 0xFFFFFF;
        EXPECT_EQ(across, width) << width;
        EXPECT_EQ(down, width) << width;
    }
}

TEST(Lines, ExclusiveOrTwiceRestoresAndNullPensDrawNothing)
{
    DibCanvas canvas(32, 32);
    PatBlt(canvas.dc, 0, 0, 32, 32, WHITENESS);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    // On white, 0xFFFFFF xor 0xFF0000 gives 0x00FFFF. A second identical pass flips the same bits
    // back, so it works only if both passes touch exactly the same pixels.
    SetROP2(canvas.dc, R2_XORPEN);
    POINT zigzag[] = { { 2, 2 }, { 29, 5 }, { 4, 28 }, { 27, 27 } };
    Polyline(canvas.dc, zigzag, 4);
    EXPECT_GT(Count(canvas, 0x00FFFF), 60) << "white xor red";
    Polyline(canvas.dc, zigzag, 4);
    EXPECT_EQ(Count(canvas, 0xFFFFFF), 32 * 32);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    // With R2_BLACK any pixel touched would turn black, so an unchanged count of white pixels
    // proves that the null pen drew nothing.
    SetROP2(canvas.dc, R2_BLACK);
    Polyline(canvas.dc, zigzag, 4);
    EXPECT_EQ(Count(canvas, 0xFFFFFF), 32 * 32);
    SelectObject(canvas.dc, old);
    DeleteObject(pen);
}

TEST(Lines, StyledPensLeaveGapsInTheBackgroundColourWhenOpaque)
{
    DibCanvas canvas(40, 2);
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(canvas.dc, dotted);
    // The background mode is still the default, OPAQUE, so the gaps between dots are painted in
    // this colour rather than skipped. Blue reads back as 0xFF.
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 12, 0);
    const uint32_t expected[12]
        = { 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFF, 0xFF, 0xFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFF, 0xFF, 0xFF };
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(canvas.At(x, 0), expected[x]) << x;
    // In TRANSPARENT mode the gaps keep what was there: x = 2 lies in the first dot, while x = 4
    // lies in the first gap and stays black.
    SetBkMode(canvas.dc, TRANSPARENT);
    MoveToEx(canvas.dc, 0, 1, nullptr);
    LineTo(canvas.dc, 12, 1);
    EXPECT_EQ(canvas.At(2, 1), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(4, 1), 0u);
    SelectObject(canvas.dc, old);
    DeleteObject(dotted);
}

TEST(Shapes, RectangleExcludesItsRightAndBottomEdges)
{
    DibCanvas canvas(12, 12);
    PenAndBrush tools(canvas.dc, CreatePen(PS_SOLID, 1, RGB(255, 0, 0)), CreateSolidBrush(RGB(0, 255, 0)));
    Rectangle(canvas.dc, 2, 2, 8, 6);
    EXPECT_EQ(canvas.At(2, 2), 0xFF0000u);
    EXPECT_EQ(canvas.At(7, 5), 0xFF0000u);
    EXPECT_EQ(canvas.At(8, 5), 0u);
    EXPECT_EQ(canvas.At(7, 6), 0u);
    EXPECT_EQ(canvas.At(3, 3), 0x00FF00u);
    // The box spans x = 2 to 7 and y = 2 to 5, 6 x 4 pixels. The one-pixel outline takes 16 of
    // them and leaves a 4 x 2 interior.
    EXPECT_EQ(Count(canvas, 0x00FF00), 4 * 2);
    EXPECT_EQ(Count(canvas, 0xFF0000), 6 * 4 - 4 * 2);
}

TEST(Shapes, WithANullPenTheFillIsOnePixelSmaller)
{
    DibCanvas canvas(12, 12);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    Rectangle(canvas.dc, 2, 2, 8, 6);
    // The same box as with a real pen, but the fill now ends one column and one row earlier: x = 2
    // to 6 and y = 2 to 4, 15 pixels.
    EXPECT_EQ(Count(canvas, 0xFFFFFF), 5 * 3);
    EXPECT_EQ(canvas.At(6, 4), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(7, 4), 0u);
}

TEST(Shapes, PolygonFillModes)
{
    // A five-pointed star: ALTERNATE leaves the centre empty, WINDING fills it.
    POINT star[] = { { 20, 2 }, { 31, 37 }, { 2, 15 }, { 38, 15 }, { 9, 37 } };
    for (int mode : { ALTERNATE, WINDING }) {
        DibCanvas canvas(40, 40);
        SelectObject(canvas.dc, GetStockObject(NULL_PEN));
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
        SetPolyFillMode(canvas.dc, mode);
        Polygon(canvas.dc, star, 5);
        // The outline winds twice around the centre: an even number of crossings leaves it out
        // under ALTERNATE, a nonzero winding number fills it under WINDING. The point (20, 8) lies
        // in the top tip, wound once, so both modes fill it.
        EXPECT_EQ(canvas.At(20, 20), mode == WINDING ? 0xFFFFFFu : 0u) << mode;
        EXPECT_EQ(canvas.At(20, 8), 0xFFFFFFu);
    }
}

TEST(Shapes, EllipseStaysInsideItsBox)
{
    DibCanvas canvas(30, 20);
    PenAndBrush tools(canvas.dc, CreatePen(PS_SOLID, 1, RGB(255, 0, 0)), CreateSolidBrush(RGB(0, 0, 255)));
    Ellipse(canvas.dc, 5, 4, 25, 16);
    // Four strips above, below, left and right of the box. They overlap in the corners, which does
    // no harm because each is counted on its own.
    RECT outside[] = { { 0, 0, 30, 4 }, { 0, 16, 30, 20 }, { 0, 0, 5, 20 }, { 25, 0, 30, 20 } };
    for (const RECT& r : outside)
        EXPECT_EQ(Count(canvas, 0, r), (r.right - r.left) * (r.bottom - r.top));
    // The outline must touch all four sides of the box; as right and bottom are exclusive, the
    // last column is 24 and the last row 15.
    EXPECT_EQ(canvas.At(5, 10), 0xFF0000u);
    EXPECT_EQ(canvas.At(24, 10), 0xFF0000u);
    EXPECT_EQ(canvas.At(15, 4), 0xFF0000u);
    EXPECT_EQ(canvas.At(15, 15), 0xFF0000u);
    EXPECT_EQ(canvas.At(15, 10), 0x0000FFu);
}

TEST(Shapes, GoldenPicture)
{
    DibCanvas canvas(160, 120);
    PatBlt(canvas.dc, 0, 0, 160, 120, WHITENESS);
    HPEN thin = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 0, 160));
    // PS_INSIDEFRAME keeps the whole six-pixel outline within the figure's box, where an ordinary
    // wide pen would straddle its edge.
    HPEN inside = CreatePen(PS_INSIDEFRAME, 6, RGB(160, 0, 0));
    HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 128, 0));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    HGDIOBJ oldPen = SelectObject(canvas.dc, thin);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, yellow);
    Rectangle(canvas.dc, 4, 4, 40, 30);
    RoundRect(canvas.dc, 44, 4, 90, 30, 16, 12);
    Ellipse(canvas.dc, 94, 4, 156, 30);
    SelectObject(canvas.dc, hatch);
    Pie(canvas.dc, 4, 34, 54, 84, 54, 34, 4, 59);
    SetBkMode(canvas.dc, TRANSPARENT);
    Chord(canvas.dc, 58, 34, 108, 84, 58, 84, 108, 40);
    SetBkMode(canvas.dc, OPAQUE);
    SelectObject(canvas.dc, inside);
    SelectObject(canvas.dc, yellow);
    Rectangle(canvas.dc, 112, 34, 156, 84);
    SelectObject(canvas.dc, wide);
    Arc(canvas.dc, 4, 88, 60, 116, 60, 102, 4, 102);
    POINT zig[] = { { 66, 92 }, { 80, 114 }, { 96, 92 }, { 110, 114 } };
    Polyline(canvas.dc, zig, 4);
    SelectObject(canvas.dc, dashed);
    MoveToEx(canvas.dc, 116, 90, nullptr);
    LineTo(canvas.dc, 156, 116);
    // The original pen and brush go back first, so none of the objects deleted below is still
    // selected.
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    for (HGDIOBJ o :
        { HGDIOBJ(thin), HGDIOBJ(wide), HGDIOBJ(inside), HGDIOBJ(dashed), HGDIOBJ(hatch), HGDIOBJ(yellow) })
        DeleteObject(o);
    EXPECT_EQ(
        platform::snapshot::MatchGolden(platform::snapshot::CaptureDC(canvas.dc), GoldenPath("shapes.png")),
        "");
}

TEST(Lines, EveryBinaryRasterOperation)
{
    // The middle bytes, 0xF0 and 0xAA, already contain all four pairs of pen and destination bit,
    // so every entry of each operation's truth table is exercised. The pen value must stay equal
    // to the RGB() colour used for the pen below.
    const uint32_t pen = 0x00F0CC, dest = 0x0FAA33;
    // The R2 codes are consecutive, from R2_BLACK = 1 to R2_WHITE = 16, one for each possible
    // four-entry truth table.
    for (int rop2 = R2_BLACK; rop2 <= R2_WHITE; ++rop2) {
        DibCanvas canvas(4, 1);
        for (int x = 0; x < 4; ++x)
            canvas.bits[x] = dest;
        HPEN p = CreatePen(PS_SOLID, 1, RGB(0x00, 0xF0, 0xCC));
        HGDIOBJ old = SelectObject(canvas.dc, p);
        SetROP2(canvas.dc, rop2);
        MoveToEx(canvas.dc, 0, 0, nullptr);
        LineTo(canvas.dc, 3, 0);
        // Bit b of (rop2 - 1) is the result for pen bit (b >> 1) and destination bit (b & 1).
        uint32_t expected = 0;
        for (int bit = 0; bit < 24; ++bit) {
            // For R2_XORPEN, code 7, the table is 6, binary 0110: indexes 1 and 2, where the pen
            // and destination bits differ, give 1, while 0 and 3 give 0.
            int index = int((pen >> bit) & 1) << 1 | int((dest >> bit) & 1);
            expected |= uint32_t(((rop2 - 1) >> index) & 1) << bit;
        }
        EXPECT_EQ(canvas.At(1, 0), expected) << "R2 " << rop2;
        EXPECT_EQ(canvas.At(3, 0), dest) << "the end point is left alone";
        SelectObject(canvas.dc, old);
        DeleteObject(p);
    }
}

TEST(Shapes, PiesAndChordsRunCounterclockwiseFromStartToEnd)
{
    // From the 3 o'clock radial to the 12 o'clock one: the upper right quarter.
    DibCanvas canvas(41, 41);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    // The centre is (20, 20) and y grows downwards, so (40, 20) marks 3 o'clock and (20, 0) marks
    // 12 o'clock. The three pixels checked lie in the upper right, upper left and lower right
    // quarters.
    Pie(canvas.dc, 0, 0, 41, 41, 40, 20, 20, 0);
    EXPECT_EQ(canvas.At(30, 10), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(10, 10), 0u);
    EXPECT_EQ(canvas.At(30, 30), 0u);
    // The other way round: three quarters.
    DibCanvas other(41, 41);
    SelectObject(other.dc, GetStockObject(NULL_PEN));
    SelectObject(other.dc, GetStockObject(WHITE_BRUSH));
    Pie(other.dc, 0, 0, 41, 41, 20, 0, 40, 20);
    EXPECT_EQ(other.At(30, 10), 0u);
    EXPECT_EQ(other.At(10, 10), 0xFFFFFFu);
    EXPECT_EQ(other.At(30, 30), 0xFFFFFFu);
    // A chord fills only the segment cut off by its chord.
    DibCanvas chord(41, 41);
    SelectObject(chord.dc, GetStockObject(NULL_PEN));
    SelectObject(chord.dc, GetStockObject(WHITE_BRUSH));
    Chord(chord.dc, 0, 0, 41, 41, 40, 20, 20, 0);
    // The chord joins (40, 20) and (20, 0), the line x - y = 20. Pixel (32, 8) gives 24 and lies
    // beyond it, inside the circle; (24, 16) gives 8, on the centre's side, where the pie would
    // have filled it.
    EXPECT_EQ(chord.At(32, 8), 0xFFFFFFu);
    EXPECT_EQ(chord.At(24, 16), 0u);
}

TEST(Shapes, PolyPolygonFillsAllOutlinesByOneRule)
{
    // Two nested squares: ALTERNATE leaves a hole, WINDING (same direction) fills it.
    POINT points[]
        = { { 0, 0 }, { 20, 0 }, { 20, 20 }, { 0, 20 }, { 5, 5 }, { 15, 5 }, { 15, 15 }, { 5, 15 } };
    // Splits the one array of eight points into two outlines of four; the sum must not exceed the
    // number of points. Both squares run the same way round, so the inner one has winding number
    // 2.
    INT counts[] = { 4, 4 };
    for (int mode : { ALTERNATE, WINDING }) {
        DibCanvas canvas(24, 24);
        SelectObject(canvas.dc, GetStockObject(NULL_PEN));
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
        SetPolyFillMode(canvas.dc, mode);
        EXPECT_TRUE(PolyPolygon(canvas.dc, points, counts, 2));
        EXPECT_EQ(canvas.At(10, 10), mode == WINDING ? 0xFFFFFFu : 0u);
        EXPECT_EQ(canvas.At(2, 2), 0xFFFFFFu);
        EXPECT_EQ(canvas.At(20, 2), 0u);
    }
}

TEST(GdiObjects, PensAndBrushesDescribeThemselves)
{
    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    LOGPEN lp {};
    EXPECT_EQ(GetObject(pen, sizeof(lp), &lp), int(sizeof(lp)));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    // Without a buffer, GetObject returns the size one would need.
    EXPECT_EQ(GetObject(pen, 0, nullptr), int(sizeof(LOGPEN)));
    HPEN wide = CreatePen(PS_DOT, 4, 0);
    GetObject(wide, sizeof(lp), &lp);
    EXPECT_EQ(lp.lopnStyle, UINT(PS_SOLID)) << "styles exist only one pixel wide";
    EXPECT_EQ(lp.lopnWidth.x, 4);
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(9, 9, 9));
    LOGBRUSH lb {};
    EXPECT_EQ(GetObject(hatch, sizeof(lb), &lb), int(sizeof(lb)));
    EXPECT_EQ(lb.lbStyle, UINT(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, ULONG_PTR(HS_CROSS));
    // An unknown hatch style is refused with a null handle, so there is nothing to delete.
    EXPECT_EQ(CreateHatchBrush(9, 0), nullptr);
    LOGBRUSH hollow { BS_NULL, 0, 0 };
    HBRUSH none = CreateBrushIndirect(&hollow);
    // A hollow brush is still a real brush object, not a null handle, and is deleted like the
    // others.
    EXPECT_EQ(GetObjectType(none), DWORD(OBJ_BRUSH));
    for (HGDIOBJ o : { HGDIOBJ(pen), HGDIOBJ(wide), HGDIOBJ(hatch), HGDIOBJ(none) })
        DeleteObject(o);
}

TEST(Shapes, FiguresOfOnePixelShowThatPixel)
{
    DibCanvas canvas(6, 6);
    SelectObject(canvas.dc, GetStockObject(WHITE_PEN));
    Rectangle(canvas.dc, 1, 1, 2, 2);
    Ellipse(canvas.dc, 3, 3, 4, 4);
    EXPECT_EQ(canvas.At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(3, 3), 0xFFFFFFu);
    // A box of one pixel is all outline and has no interior, so the two figures together paint
    // exactly two pixels.
    EXPECT_EQ(Count(canvas, 0xFFFFFF), 2);
    Rectangle(canvas.dc, 5, 5, 5, 5);
    EXPECT_EQ(canvas.At(5, 5), 0u) << "an empty rectangle draws nothing";
}

TEST(Shapes, HugeFiguresCostWhatTheyDraw)
{
    DibCanvas canvas(16, 16);
    SelectObject(canvas.dc, GetStockObject(WHITE_PEN));
    SelectObject(canvas.dc, GetStockObject(GRAY_BRUSH));
    // The first segment is 4,000,000,000 pixels long, more than a signed 32-bit difference can
    // hold. The second runs far away from the canvas and must leave it alone.
    POINT across[] = { { -2000000000, 8 }, { 2000000000, 8 }, { 8, 2000000000 } };
    EXPECT_TRUE(Polyline(canvas.dc, across, 3));
    EXPECT_EQ(canvas.At(0, 8), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(15, 8), 0xFFFFFFu);
    EXPECT_TRUE(Ellipse(canvas.dc, -2000000000, -2000000000, 2000000000, 2000000000));
    // The ellipse's outline is about two thousand million pixels away, so the canvas lies wholly
    // in its interior and shows the grey brush over the earlier line.
    EXPECT_EQ(canvas.At(8, 8), 0x808080u);
    HPEN wide = CreatePen(PS_SOLID, 9, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, wide);
    EXPECT_TRUE(Rectangle(canvas.dc, -2000000000, 4, 2000000000, 12));
    EXPECT_EQ(canvas.At(8, 4), 0xFF0000u);
    SelectObject(canvas.dc, old);
    DeleteObject(wide);
}

TEST(Lines, AWidePenReachesHalfItsWidthFromTheLine)
{
    // A horizontal line above a 64 x 64 canvas: its band reaches down to row `rows` - 1.
    struct Case {
        int width;
        int lineY;
        int rows;
    };
    // An odd width reaches (width - 1) / 2 pixels to each side. For 4001 that is 2000, so a line
    // at y = -1990 reaches row 10 and paints 11 rows; for 401 at y = -200 it reaches row 0 only.
    const Case cases[] = { { 401, -200, 1 }, { 4001, -1990, 11 }, { 200000041, -100000000, 21 },
        { 268435401, -134217700, 1 } };
    for (const Case& c : cases) {
        DibCanvas canvas(64, 64);
        PenAndBrush tools(
            canvas.dc, CreatePen(PS_SOLID, c.width, RGB(255, 255, 255)), HBRUSH(GetStockObject(NULL_BRUSH)));
        POINT line[] = { { -2000000000, c.lineY }, { 2000000000, c.lineY } };
        EXPECT_TRUE(Polyline(canvas.dc, line, 2));
        EXPECT_EQ(Count(canvas, 0xFFFFFF, RECT { 0, 0, 64, c.rows }), 64 * c.rows) << c.width;
        // Equal to the count within the band, so nothing below the band was painted.
        EXPECT_EQ(Count(canvas, 0xFFFFFF), 64 * c.rows) << c.width;
    }
}

TEST(Shapes, OutlinesOfPensWiderThanTheDeviceCoverIt)
{
    // Pens from a few thousand pixels to the largest width: each figure's outline covers the canvas.
    using Draw = void (*)(HDC);
    const std::pair<const char*, Draw> figures[] = {
        { "ellipse", [](HDC dc) { Ellipse(dc, 4, 4, 60, 60); } },
        { "round rectangle", [](HDC dc) { RoundRect(dc, 4, 4, 60, 60, 20, 20); } },
        { "polygon",
            [](HDC dc) {
                POINT star[] = { { 32, 2 }, { 50, 60 }, { 2, 22 }, { 62, 22 }, { 14, 60 } };
                Polygon(dc, star, 5);
            } },
        { "arc", [](HDC dc) { Arc(dc, -100, -100, 164, 164, 164, 32, 32, 164); } },
    };
    // Even the narrowest pen reaches 1500 pixels from its path, far beyond the 64 x 64 canvas, so
    // no pixel may stay black. The largest is the greatest int, where doubling or rounding up the
    // width would overflow.
    for (int width : { 3000, 1 << 20, 536870912, 2147483647 })
        for (const auto& [name, draw] : figures) {
            DibCanvas canvas(64, 64);
            PenAndBrush tools(canvas.dc, CreatePen(PS_SOLID, width, RGB(255, 255, 255)),
                HBRUSH(GetStockObject(NULL_BRUSH)));
            draw(canvas.dc);
            EXPECT_EQ(Count(canvas, 0xFFFFFF), 64 * 64) << name << " " << width;
        }
}

TEST(Lines, AWideStrokeCoversWhatLiesWithinHalfItsWidthOfThePath)
{
    // Sharp turns both ways, a reversal and a closed star, with pens past the widths drawn with a
    // disc at every vertex: every pixel well inside half the width of the path is painted, none
    // well outside it.
    struct Case {
        const char* name;
        std::vector<POINT> points;
        bool closed;
    };
    const Case cases[] = {
        { "zigzag", { { -100, 150 }, { 150, 450 }, { 300, 100 }, { 420, 480 }, { 250, 300 }, { 700, 250 } },
            false },
        { "reversal", { { 100, 100 }, { 500, 140 }, { 200, 120 }, { 260, 520 } }, false },
        { "star", { { 300, 20 }, { 470, 560 }, { 20, 210 }, { 580, 210 }, { 130, 560 } }, true },
    };
    constexpr int Side = 600;
    for (int width : { 301, 600 })
        for (const Case& c : cases) {
            DibCanvas canvas(Side, Side);
            PenAndBrush tools(canvas.dc, CreatePen(PS_SOLID, width, RGB(255, 255, 255)),
                HBRUSH(GetStockObject(NULL_BRUSH)));
            if (c.closed)
                Polygon(canvas.dc, c.points.data(), int(c.points.size()));
            else
                Polyline(canvas.dc, c.points.data(), int(c.points.size()));
            // An odd width is centred on the pixel, an even one half a pixel up and to the left: a
            // pen of width 2 on y = 10 covers rows 9 and 10, centred on 9.5.
            double shift = width % 2 ? 0.0 : -0.5, r = width / 2.0;
            // A closed path has one more segment, from the last point back to the first, which the
            // modulo below supplies. Open paths stop before the index wraps.
            size_t segments = c.closed ? c.points.size() : c.points.size() - 1;
            int wrong = 0;
            for (int y = 0; y < Side; y += 3)
                for (int x = 0; x < Side; x += 3) {
                    double best = 1e18;
                    for (size_t i = 0; i < segments; ++i) {
                        POINT a = c.points[i], b = c.points[(i + 1) % c.points.size()];
                        double ax = a.x + shift, ay = a.y + shift, dx = b.x - a.x, dy = b.y - a.y;
                        // Projects the pixel onto the segment and clamps to its ends, so beyond an
                        // end the distance is to the end point, which matches round caps and
                        // joins. Neighbouring points in the cases must differ, or this divides by
                        // zero.
                        double t
                            = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                        best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
                    }
                    bool painted = canvas.At(x, y) == 0xFFFFFF;
                    // Pixels within two of the edge are not judged, which leaves room for
                    // rounding. For width 301 the radius is 150.5: closer than 148.5 must be
                    // painted, farther than 152.5 must not.
                    wrong += (best < r - 2 && !painted) || (best > r + 2 && painted);
                }
            EXPECT_EQ(wrong, 0) << c.name << " " << width;
        }
}
