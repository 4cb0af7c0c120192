/*
 * Checks that turning outlines into a region by bands gives the region built from a row-by-row
 * scan of the same outlines. A table of named and pseudo-random figures goes through both routes
 * under each fill mode, with the same limit rectangle. A second test looks at the rectangles
 * themselves, since equal coverage alone does not show that rows with the same columns were
 * merged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/GdiConstants.h"
#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"
#include "platform/raster/tests/RepeatableNumbers.h"

using platform::Outline;
using platform::PointF;
using platform::Region;

namespace {

Outline Polygon(std::initializer_list<PointF> points)
{
    return Outline(points);
}

// Approximates a circle by n corners at equal angles, without repeating the first: centre (40.5,
// 37.25) and radius 30.3 start at (70.8, 37.25).
Outline Disc(double x, double y, double r, int n)
{
    Outline disc;
    for (int i = 0; i < n; ++i)
        disc.push_back(PointF { x + r * std::cos(2 * M_PI * i / n), y + r * std::sin(2 * M_PI * i / n) });
    return disc;
}

struct Case {
    std::string name;
    std::vector<Outline> outlines;
    RECT limit;
};

std::vector<Case> Cases()
{
    const RECT canvas { 0, 0, 100, 100 };
    // Figures that reach out to Far go well past this limit, so both routes have to cut them on
    // every side they cross.
    const RECT wide { -40000, -40000, 40000, 40000 };
    constexpr double Far = 1000000;
    // In the nested squares the first inner figure turns like the outer one and the second turns
    // against it. ALTERNATE makes holes of both; WINDING counts 2 in the first, which stays
    // filled, and 0 in the second, a hole. The last two entries enclose no area.
    std::vector<Case> cases = {
        { "triangle", { Polygon({ { 4, 4 }, { 34, 8 }, { 12, 34 } }) }, canvas },
        { "square with a square inside turning either way",
            { Polygon({ { 2, 2 }, { 90, 2 }, { 90, 90 }, { 2, 90 } }),
                Polygon({ { 20, 20 }, { 60, 20 }, { 60, 60 }, { 20, 60 } }),
                Polygon({ { 30, 70 }, { 30, 80 }, { 80, 80 }, { 80, 70 } }) },
            canvas },
        { "star crossing itself",
            { Polygon({ { 50, 0 }, { 79.4, 90.5 }, { 2.5, 34.5 }, { 97.5, 34.5 }, { 20.6, 90.5 } }) },
            canvas },
        { "disc of fractional centre", { Disc(40.5, 37.25, 30.3, 90) }, canvas },
        { "edges on pixel boundaries and half pixels",
            { Polygon({ { 10, 10 }, { 10.5, 60 }, { 11, 90.5 }, { 70, 90 }, { 69.5, 10 } }) }, canvas },
        { "slivers leaning a pixel over many rows",
            { Polygon({ { 10, 0 }, { 11, 100 }, { 13, 100 }, { 12, 0 } }),
                Polygon({ { 50, -3 }, { 47, 103 }, { 52, 103 } }) },
            canvas },
        { "figure reaching past every side of the limit",
            { Polygon({ { -50, 30 }, { 60, -70 }, { 170, 40 }, { 40, 180 } }) }, canvas },
        { "edges meeting at one row", { Polygon({ { 0, 50 }, { 50, 0 }, { 100, 50 }, { 50, 100 } }) },
            canvas },
        { "huge rectangle", { Polygon({ { -Far, -Far }, { Far, -Far }, { Far, Far }, { -Far, Far } }) },
            wide },
        { "huge diamond", { Polygon({ { 0, -Far }, { Far, 0 }, { 0, Far }, { -Far, 0 } }) }, wide },
        { "huge steep slivers",
            { Polygon({ { 0, -Far }, { 3, Far }, { 5, -Far } }),
                Polygon({ { 100, Far }, { 1100, -Far }, { 1200, Far } }) },
            wide },
        { "only horizontal edges", { Polygon({ { 0, 5 }, { 50, 5 } }) }, canvas },
        { "a point", { Polygon({ { 5, 5 } }) }, canvas },
    };
    RepeatableNumbers numbers(7);
    for (int k = 0; k < 30; ++k) {
        Case random { "random polygon " + std::to_string(k), {}, canvas };
        // One to three outlines of 3 to 13 points each: k = 10 gives 1 + 10 % 3 = 2 outlines of 3
        // + 10 % 11 = 13 points.
        for (int f = 0; f < 1 + k % 3; ++f) {
            Outline o;
            for (int i = 0; i < 3 + k % 11; ++i)
                o.push_back(PointF { numbers.Next() * 160 - 30, numbers.Next() * 160 - 30 });
            random.outlines.push_back(o);
        }
        cases.push_back(random);
    }
    return cases;
}

} // namespace

TEST(PolygonRegions, BandsHoldThePixelsOfTheRowByRowScan)
{
    for (const Case& c : Cases())
        for (int mode : { ALTERNATE, WINDING }) {
            // The scan's spans are the reference result; both calls must get the same outlines,
            // mode and limit for the comparison to mean anything.
            Region rows = Region::FromSpans(platform::PolygonSpans(c.outlines, mode, c.limit));
            Region bands = platform::PolygonRegion(c.outlines, mode, c.limit);
            EXPECT_TRUE(bands == rows) << c.name << (mode == WINDING ? " winding" : " alternate");
        }
}

TEST(PolygonRegions, RowsWhereNothingMovesAreOneBand)
{
    constexpr double Far = 1000000;
    // 1 << 20 is 1048576, just beyond Far, so the rectangle is not cut and its own edges show in
    // the bounds.
    const RECT reach { -(1 << 20), -(1 << 20), 1 << 20, 1 << 20 };
    std::vector<Outline> rectangle { Polygon(
        { { -Far, -Far }, { Far, -Far }, { Far, Far }, { -Far, Far } }) };
    Region r = platform::PolygonRegion(rectangle, ALTERNATE, reach);
    EXPECT_EQ(r.Complexity(), SIMPLEREGION);
    RECT box = r.Bounds();
    EXPECT_EQ(box.left, -1000000);
    EXPECT_EQ(box.bottom, 1000000);
    // Edges one pixel over a million rows change their column once.
    std::vector<Outline> leaning { Polygon({ { 0, -Far }, { 1, Far }, { 11, Far }, { 10, -Far } }) };
    // The two long edges are parallel, so both move over in the same row: one rectangle before it
    // and one after it.
    EXPECT_EQ(platform::PolygonRegion(leaning, WINDING, reach).Rects().size(), 2u);
}
