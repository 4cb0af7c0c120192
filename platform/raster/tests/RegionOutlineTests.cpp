/*
 * Turns regions into outlines and fills those outlines again, expecting exactly the region that
 * went in. On the way it checks the form of each outline: straight runs along pixel edges, no
 * needless points, and holes that turn against the outer borders. The shapes cover holes, corner
 * contacts, separate parts, curved borders and coordinates far from the origin.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/GdiConstants.h"
#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"
#include "platform/raster/RegionOutlines.h"

using platform::Outline;
using platform::PointF;
using platform::Region;
using platform::Span;

namespace {

// A region of the pixels whose rows of a picture are drawn as text, '#' a pixel.
Region Drawn(const std::vector<std::string>& rows)
{
    std::vector<Span> spans;
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                spans.push_back(Span { LONG(y), LONG(x), LONG(x) + 1 });
    return Region::FromSpans(spans);
}

double Area(const Outline& o)
{
    // The shoelace sum, whose sign tells the direction: (0,0), (1,0), (1,1), (0,1) gives +1, and
    // the same points in reverse give -1. A hole is therefore an outline of negative area.
    double area = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        const PointF& a = o[i];
        const PointF& b = o[(i + 1) % o.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

} // namespace

TEST(RegionOutlines, FillingTheOutlinesGivesThePixelsBack)
{
    struct Case {
        std::string name;
        Region region;
        // Holes turn the other way; where parts meet at a corner, how the outlines go round it is free.
        int holes;
    };
    std::vector<Outline> disc(1);
    for (int i = 0; i < 50; ++i)
        disc[0].push_back(
            PointF { 40 + 31.5 * std::cos(i * 2 * M_PI / 50), 35 + 27.25 * std::sin(i * 2 * M_PI / 50) });
    std::vector<Span> stairs;
    // Each row moves 2 pixels to the right and is 10 wide, so neighbours share 8 pixels and the
    // 300 rows form one part.
    for (LONG y = 0; y < 300; ++y)
        stairs.push_back(Span { y, y * 2 - 3000, y * 2 - 2990 });
    const Case cases[] = {
        { "rectangle", Region(RECT { -5, 3, 20, 9 }), 0 },
        { "ring", Drawn({ "#####", "#...#", "#...#", "#####" }), 1 },
        { "pixels touching at corners", Drawn({ "#.#", ".#.", "#.#" }), -1 },
        { "a hole touching the border at a corner", Drawn({ "###.", "#.##", "####" }), -1 },
        { "bands apart and side by side", Drawn({ "##..##", "", "..##..", "######" }), 0 },
        { "disc", platform::PolygonRegion(disc, WINDING, RECT { 0, 0, 100, 100 }), 0 },
        { "stairs far out", Region::FromSpans(stairs), 0 },
    };
    for (const Case& c : cases) {
        std::vector<Outline> outlines = platform::RegionOutlines(c.region);
        int holes = 0;
        for (const Outline& o : outlines) {
            holes += Area(o) < 0;
            // Straight runs along the pixels' edges, one point where they turn.
            for (size_t i = 0; i < o.size(); ++i) {
                const PointF& a = o[i];
                const PointF& b = o[(i + 1) % o.size()];
                const PointF& n = o[(i + 2) % o.size()];
                // Exactly one coordinate changes, which rules out slanted edges and repeated
                // points alike.
                EXPECT_TRUE((a.x == b.x) != (a.y == b.y)) << c.name;
                EXPECT_FALSE((a.x == b.x && b.x == n.x) || (a.y == b.y && b.y == n.y)) << c.name;
                // Pixel centres lie on whole numbers, so edges lie halfway between. Using floor
                // keeps this true left of zero: -5.5 - (-6) = 0.5.
                EXPECT_EQ(a.x - std::floor(a.x), 0.5) << c.name;
            }
        }
        // A negative count means the number of holes is not checked.
        EXPECT_TRUE(c.holes < 0 || holes == c.holes) << c.name << " holes " << holes;
        RECT box = c.region.Bounds();
        // The margin of two pixels lets a fill that spills over the region show up instead of
        // being clipped away.
        RECT limit { box.left - 2, box.top - 2, box.right + 2, box.bottom + 2 };
        // Both modes must agree: a hole is crossed twice for ALTERNATE, and its opposite turn
        // brings the count back to 0 for WINDING.
        for (int mode : { ALTERNATE, WINDING })
            EXPECT_TRUE(platform::PolygonRegion(outlines, mode, limit) == c.region) << c.name << " " << mode;
    }
}
