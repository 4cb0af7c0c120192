#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/raster/GdiConstants.h"
#include "platform/raster/GeometricStroke.h"
#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"

using platform::GeometricPen;
using platform::Outline;
using platform::PointF;
using platform::Region;

namespace {

struct Path {
    std::string name;
    std::vector<PointF> points;
    bool closed;
};

// The winding fill of every part the stroke is made of, each scanned on every row.
Region EveryPart(const Path& path, const GeometricPen& pen, const RECT& limit)
{
    std::vector<Outline> parts;
    platform::GeometricStrokeParts(path.points, path.closed, pen, limit, parts, nullptr);
    return Region::FromSpans(platform::PolygonSpans(parts, WINDING, limit));
}

// A curve flattened into `count` short segments: a hairpin from (x, y) up by `rise` and back.
std::vector<PointF> Hairpin(double x, double y, double rise, double span, int count)
{
    std::vector<PointF> points;
    for (int i = 0; i <= count; ++i) {
        double t = double(i) / count;
        points.push_back(PointF { x + span * t, y - rise * 4 * t * (1 - t) });
    }
    return points;
}

// A gentle curve of short segments to the middle of the small limit, then straight back just
// below itself.
std::vector<PointF> TurningBack()
{
    std::vector<PointF> points = Hairpin(-300, 32, 6, 332, 120);
    points.push_back(PointF { -300, 40 });
    return points;
}

// The gentle curve to the middle of the small limit, then a line of short segments from there
// turning 130 degrees from it.
std::vector<PointF> TurningAt130()
{
    std::vector<PointF> points = Hairpin(-300, 32, 6, 332, 120);
    const double a = 130 * M_PI / 180;
    for (int i = 1; i <= 100; ++i)
        points.push_back(PointF { 32 + 4 * i * std::cos(a), 32 + 4 * i * std::sin(a) });
    return points;
}

} // namespace

// Wide pens of every cap and join, solid and dashed (dashes finer than the pen, pixel-sized ones,
// gaps wider than the pen), along lines through and far past the limit, corners, closed figures
// and a dot: the stroke has exactly the pixels of the winding fill of all its parts.
TEST(GeometricStroke, GivesThePixelsOfAllItsParts)
{
    const std::vector<Path> paths = {
        { "a steep line far past the limit", { { 25, -3000 }, { 42, 3000 } }, false },
        { "a slanted line across", { { -2000, -1500 }, { 2100, 1700 } }, false },
        { "a nearly level line", { { -900, 17 }, { 900, 51 } }, false },
        { "corners", { { 10, 10 }, { 50, 20 }, { 20, 55 }, { 60, 60 }, { 5, 40 } }, false },
        { "a closed figure", { { 10, 10 }, { 50, 20 }, { 20, 55 }, { 60, 60 }, { 5, 40 } }, true },
        { "a dot", { { 32.5, 32.25 } }, false },
        { "a thin closed sliver", { { -100, 30 }, { 200, 30 }, { 200, 31 }, { -100, 33.5 } }, true },
        { "a hairpin of many short segments", Hairpin(-40, 90, 1500, 120, 300), false },
        { "a closed hairpin", Hairpin(20, 40, -700, 30, 200), true },
        { "a gentle curve of short segments ending inside", Hairpin(-300, 32, 6, 332, 120), false },
        { "a curve of short segments turning sharply back", TurningBack(), false },
        { "a curve of short segments turning back through 130 degrees", TurningAt130(), false },
    };
    struct PenCase {
        double width;
        int cap;
        int join;
        std::vector<double> dashes;
    };
    const std::vector<PenCase> pens = {
        { 9, PS_ENDCAP_ROUND, PS_JOIN_ROUND, {} },
        { 40, PS_ENDCAP_ROUND, PS_JOIN_MITER, { 1.7, 1.7 } },
        { 40, PS_ENDCAP_SQUARE, PS_JOIN_BEVEL, { 5, 2 } },
        { 301, PS_ENDCAP_ROUND, PS_JOIN_ROUND, { 1.5, 1.5 } },
        { 301, PS_ENDCAP_ROUND, PS_JOIN_BEVEL, { 3, 0.4, 1, 20 } },
        { 301, PS_ENDCAP_FLAT, PS_JOIN_MITER, { 20, 3 } },
        { 1694, PS_ENDCAP_ROUND, PS_JOIN_ROUND, { 1.694, 1.694 } },
        { 1694, PS_ENDCAP_ROUND, PS_JOIN_MITER, { 6, 900 } },
        { 5000, PS_ENDCAP_SQUARE, PS_JOIN_MITER, { 8.5, 3.4, 1.7, 8.5, 3.4, 1.7 } },
        { 2500, PS_ENDCAP_FLAT, PS_JOIN_ROUND, {} },
        { 200, PS_ENDCAP_FLAT, PS_JOIN_ROUND, {} },
        { 2000, PS_ENDCAP_SQUARE, PS_JOIN_BEVEL, {} },
        { 600, PS_ENDCAP_FLAT, PS_JOIN_MITER, {} },
        { 700, PS_ENDCAP_ROUND, PS_JOIN_ROUND, { 300, 11 } },
        { 700, PS_ENDCAP_ROUND, PS_JOIN_ROUND, { 17, 40 } },
    };
    const RECT limits[] = { { 0, 0, 64, 64 }, { -100, -50, 300, 200 }, { -700, -900, 800, 700 } };
    size_t cored = 0;
    for (const Path& path : paths)
        for (const PenCase& p : pens)
            for (const RECT& limit : limits) {
                SCOPED_TRACE(path.name + ", width " + std::to_string(p.width) + ", "
                    + std::to_string(p.dashes.size()) + " dashes, limit from " + std::to_string(limit.left)
                    + "," + std::to_string(limit.top));
                GeometricPen pen;
                pen.width = p.width;
                pen.cap = p.cap;
                pen.join = p.join;
                pen.dashes = p.dashes;
                EXPECT_TRUE(platform::GeometricStrokeArea(path.points, path.closed, pen, limit)
                    == EveryPart(path, pen, limit));
                std::vector<Outline> parts;
                std::vector<platform::CoveredParts> cores;
                platform::GeometricStrokeParts(path.points, path.closed, pen, limit, parts, &cores);
                cored += !cores.empty();
            }
    // Fine dashes of the wide pens along the lines stand under cores.
    EXPECT_GE(cored, 20u);
}

// Gaps that the round or square caps of a pen far wider than they are long cover on a line are not
// cut: the dashed stroke has the pixels of the solid one, as long as the line ends with a dash.
TEST(GeometricStroke, CapsThatCoverTheGapsDrawThePenSolid)
{
    struct Case {
        std::string name;
        int cap;
        double width;
        std::vector<double> dashes;
        std::vector<PointF> line;
    };
    // Each line is a whole number of rounds of its pattern and one more dash long.
    const std::vector<Case> cases = {
        { "round caps, a steep line", PS_ENDCAP_ROUND, 1694, { 1.694, 1.694 },
            { { 25, -3000 }, { 25, 3094.694 } } },
        { "round caps, a slanted line", PS_ENDCAP_ROUND, 600, { 2, 1 }, { { 10, 10 }, { 191.2, 251.6 } } },
        { "square caps, a slanted line", PS_ENDCAP_SQUARE, 400, { 5, 20 }, { { -400, 30 }, { 505, 30 } } },
    };
    const RECT limit { -100, -50, 300, 200 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeometricPen dashed;
        dashed.width = c.width;
        dashed.cap = c.cap;
        dashed.join = PS_JOIN_ROUND;
        dashed.dashes = c.dashes;
        GeometricPen solid = dashed;
        solid.dashes.clear();
        Region stroke = platform::GeometricStrokeArea(c.line, false, dashed, limit);
        EXPECT_FALSE(stroke.IsEmpty());
        EXPECT_TRUE(stroke == platform::GeometricStrokeArea(c.line, false, solid, limit));
    }
}
