#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "render/FigureRows.h"

namespace {

constexpr int Width = 61, Height = 45;

// The mask of the polygon drawn in the stock black brush and pen over white, one char a pixel.
std::string Drawn(const std::vector<POINT>& points)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(Width, Height, 1, 1, nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, Width, Height, WHITENESS);
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Polygon(dc, points.data(), int(points.size()));
    std::string pixels;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x)
            pixels += GetPixel(dc, x, y) == RGB(0, 0, 0) ? '#' : '.';
        pixels += '\n';
    }
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

std::string FromRows(const std::vector<FigureRun>& rows)
{
    std::string pixels;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x)
            pixels += x >= rows[size_t(y)].x0 && x < rows[size_t(y)].x1 ? '#' : '.';
        pixels += '\n';
    }
    return pixels;
}

} // namespace

// One run a row of the figures that have one are the pixels Polygon paints in one colour, however
// they lie against the surface's edges.
TEST(FigureRows, OneRunFiguresMatchTheDrawnPolygon)
{
    struct Case {
        const char* name;
        std::vector<POINT> points;
    } cases[] = {
        { "diamond", { { 30, 2 }, { 55, 22 }, { 30, 42 }, { 5, 22 } } },
        { "diamond taller than wide", { { 30, 0 }, { 37, 22 }, { 30, 44 }, { 23, 22 } } },
        { "diamond past every edge", { { 30, -30 }, { 91, 22 }, { 30, 74 }, { -31, 22 } } },
        { "diamond cut by the corners", { { 30, -5 }, { 64, 22 }, { 30, 49 }, { -4, 22 } } },
        { "diamond of one pixel's half extents", { { 30, 21 }, { 31, 22 }, { 30, 23 }, { 29, 22 } } },
        { "flat diamond", { { 30, 22 }, { 50, 22 }, { 30, 22 }, { 10, 22 } } },
        { "upright line", { { 12, 3 }, { 12, 40 } } },
        { "one point", { { 7, 9 }, { 7, 9 }, { 7, 9 } } },
        { "point outside", { { -3, 9 }, { -3, 9 } } },
        { "steep triangle anticlockwise", { { 20, 1 }, { 14, 43 }, { 27, 30 } } },
        { "shallow triangle", { { 1, 10 }, { 59, 17 }, { 3, 20 } } },
        { "rectangle", { { 4, 4 }, { 50, 4 }, { 50, 30 }, { 4, 30 } } },
        { "beyond the right and bottom", { { 40, 30 }, { 80, 35 }, { 70, 60 } } },
        { "wholly above", { { 10, -20 }, { 40, -10 }, { 25, -2 } } },
    };
    for (const Case& c : cases) {
        std::vector<FigureRun> rows;
        ASSERT_TRUE(FigureRows(c.points.data(), int(c.points.size()), Width, Height, rows)) << c.name;
        ASSERT_EQ(rows.size(), size_t(Height)) << c.name;
        EXPECT_EQ(FromRows(rows), Drawn(c.points)) << c.name;
    }
}

// Diamonds with a corner on each side of the centre, as the transitions make them: steep and
// shallow sides, corners one pixel from the centre to far past the surface, the halves alike or
// not, all give the pixels Polygon paints.
TEST(FigureRows, DiamondsOfEveryShapeMatchTheDrawnPolygon)
{
    const int halfWidths[] = { 1, 2, 3, 5, 8, 13, 21, 34, 70 }, halfHeights[] = { 1, 2, 4, 7, 12, 23, 50 };
    const POINT centres[] = { { 30, 22 }, { 2, 40 }, { 59, 1 } };
    for (const POINT centre : centres) {
        for (int hw : halfWidths) {
            for (int hh : halfHeights) {
                for (int lopsided = 0; lopsided < 2; ++lopsided) {
                    const std::vector<POINT> points { { centre.x, centre.y - hh },
                        { centre.x + hw + lopsided, centre.y }, { centre.x, centre.y + hh + lopsided },
                        { centre.x - hw, centre.y } };
                    std::vector<FigureRun> rows;
                    ASSERT_TRUE(FigureRows(points.data(), 4, Width, Height, rows));
                    EXPECT_EQ(FromRows(rows), Drawn(points))
                        << "centre " << centre.x << ", " << centre.y << " half extents " << hw << " x " << hh
                        << (lopsided ? " lopsided" : "");
                }
            }
        }
    }
}

// Figures with two runs on a row, or more than two edges crossing one, are left to Polygon;
// whatever is answered for a figure with one run a row is its pixels.
TEST(FigureRows, FiguresOfSeveralRunsARowAreRefused)
{
    struct Case {
        const char* name;
        std::vector<POINT> points;
        bool oneRunARow;
    } cases[] = {
        { "notched", { { 5, 5 }, { 30, 20 }, { 55, 5 }, { 55, 40 }, { 5, 40 } }, false },
        { "bow tie", { { 5, 5 }, { 55, 40 }, { 55, 5 }, { 5, 40 } }, false },
        { "past the exact range", { { 0, 0 }, { 1 << 20, 5 }, { 0, 10 } }, false },
    };
    for (const Case& c : cases) {
        std::vector<FigureRun> rows;
        EXPECT_EQ(FigureRows(c.points.data(), int(c.points.size()), Width, Height, rows), c.oneRunARow)
            << c.name;
    }
}
