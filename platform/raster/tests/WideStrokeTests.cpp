/*
 * Checks wide strokes by reaching the same pixels in several ways, so no expected pictures are
 * stored. One set of sample curves feeds both tests. The first builds the parts of a stroke
 * together with their cores and compares the regions made from them with a plain winding fill of
 * the parts. The second measures the cores alone against the path they came from. Both count the
 * cores they meet, so neither can pass when hardly any core is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/raster/GdiConstants.h"
#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"
#include "platform/raster/StrokeCores.h"
#include "platform/raster/StrokeFill.h"
#include "platform/raster/WideStroke.h"

using platform::Outline;
using platform::PointF;
using platform::Region;

namespace {

struct Path {
    std::string name;
    std::vector<PointF> points;
    bool closed;
};

// `count` short segments along the curve `at` (t from 0 to 1).
template <class At> std::vector<PointF> Flattened(int count, At&& at)
{
    std::vector<PointF> points;
    for (int i = 0; i <= count; ++i)
        points.push_back(at(double(i) / count));
    return points;
}

std::vector<Path> Paths()
{
    return {
        { "a hairpin of many short segments",
            Flattened(400,
                [](double t) {
                    // Starts at (-40, 90), runs to (20, -1410) at t = 0.5 and comes back to (80,
                    // 90), so the two arms lie close together and wide pens overlap themselves.
                    return PointF { -40 + 120 * t, 90 - 6000 * t * (1 - t) };
                }),
            false },
        { "a spiral of short segments, closed",
            Flattened(300,
                [](double t) {
                    // Three full turns while the radius grows from 20 to 220: the path starts at
                    // (50, 30) and ends at (250, 30), which makes the closing side 200 long.
                    double a = 6 * M_PI * t, r = 20 + 200 * t;
                    return PointF { 30 + r * std::cos(a), 30 + r * std::sin(a) };
                }),
            true },
        { "an arc with repeated points",
            Flattened(240,
                [](double t) {
                    // The floor holds the angle for about two steps of t in a row, so roughly
                    // every second segment has no length.
                    double a = M_PI * std::floor(t * 120) / 120;
                    return PointF { 32 + 700 * std::cos(a), 900 - 700 * std::sin(a) };
                }),
            false },
        { "a polyline of short steps on whole pixels",
            Flattened(200,
                [](double t) {
                    return PointF { std::round(-300 + 700 * t), std::round(40 * t * t) };
                }),
            false },
        { "a polygon of long sides", { { -500, -400 }, { 700, -300 }, { 600, 500 }, { -300, 450 } }, true },
    };
}

} // namespace

// Pens of a few hundred to a few thousand pixels, even and odd, along curves of many short segments,
// a polyline, a polygon, through limits that clip them: the stroke has exactly the pixels of the
// winding fill of all its parts, most of which stand under the cores of their runs.
TEST(WideStroke, GivesThePixelsOfAllItsParts)
{
    const double widths[] = { 130, 301, 1000, 4100 };
    const RECT limits[] = { { 0, 0, 64, 64 }, { -200, -100, 300, 250 }, { -1500, -1400, 1500, 1400 } };
    // Counts the combinations that had cores. Five paths, four widths and three limits make 60,
    // and at least half of them must have some.
    size_t cored = 0;
    for (const Path& path : Paths())
        for (double width : widths)
            for (const RECT& limit : limits) {
                SCOPED_TRACE(path.name + ", width " + std::to_string(width) + ", limit from "
                    + std::to_string(limit.left) + "," + std::to_string(limit.top));
                std::vector<Outline> parts;
                std::vector<platform::CoveredParts> cores;
                platform::WideStrokeParts(path.points, path.closed, width, limit, parts, &cores);
                // The reference fill knows nothing of the cores, so a core that reaches outside
                // the stroke shows up as a difference.
                Region everyPart = Region::FromSpans(platform::PolygonSpans(parts, WINDING, limit));
                EXPECT_TRUE(platform::StrokePartArea(parts, limit, cores) == everyPart);
                EXPECT_TRUE(platform::WideStrokeArea(path.points, path.closed, width, limit) == everyPart);
                // Asking for no cores must not change how many parts come out; only the counts are
                // compared here.
                std::vector<Outline> plain;
                platform::WideStrokeParts(path.points, path.closed, width, limit, plain, nullptr);
                EXPECT_EQ(plain.size(), parts.size());
                cored += !cores.empty();
            }
    EXPECT_GE(cored, 30u);
}

// Every point of a core lies within the radius, less a margin, of the path through its vertices:
// straight runs, curves bending slowly and sharply, a run that turns back on itself, repeated points.
TEST(WideStroke, ChordCoresLieWithinTheRadiusOfTheirPath)
{
    // Shortest distance from p to the segments that start at first up to last - 1. The projection
    // is clamped to the segment: for (0, 0) to (10, 0) and p = (13, 4), t is 1 and the distance 5.
    // A segment of no length counts as its start point.
    auto distance = [](const std::vector<PointF>& path, size_t first, size_t last, PointF p) {
        double best = HUGE_VAL;
        for (size_t i = first; i < last; ++i) {
            PointF a = path[i], b = path[i + 1];
            double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
            double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
            best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
        }
        return best;
    };
    std::vector<Path> paths = Paths();
    paths.push_back({ "a straight run",
        Flattened(50,
            [](double t) {
                return PointF { 10 + 500 * t, 7 + 80 * t };
            }),
        false });
    paths.push_back({ "there and back",
        { { 0, 0 }, { 5, 0 }, { 10, 0.5 }, { 15, 0 }, { 9, 0 }, { 3, 0.2 }, { -4, 0 } }, false });
    size_t made = 0;
    for (const Path& path : paths)
        for (double radius : { 65.0, 2050.0 })
            for (double stray : { 0.5, 2.0 }) {
                SCOPED_TRACE(
                    path.name + ", radius " + std::to_string(radius) + ", stray " + std::to_string(stray));
                for (const platform::ChordCore& c : platform::ChordCores(path.points, radius, stray)) {
                    ++made;
                    // A failure here has to end the test, because `distance` reads path[last] and
                    // answers infinity when first equals last.
                    ASSERT_LT(c.first, c.last);
                    ASSERT_LT(c.last, path.points.size());
                    // Sums to twice the signed area. A result above zero shows that the core is
                    // not empty and that each core winds in the same, positive direction.
                    double area = 0;
                    for (size_t i = 0; i < c.core.size(); ++i) {
                        const PointF& a = c.core[i];
                        const PointF& b = c.core[(i + 1) % c.core.size()];
                        area += a.x * b.y - b.x * a.y;
                        EXPECT_LT(distance(path.points, c.first, c.last, a), radius - 0.005);
                    }
                    EXPECT_GT(area, 0);
                }
            }
    EXPECT_GE(made, 20u);
}
