#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/GdiConstants.h"
#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"
#include "platform/raster/StrokeFill.h"
#include "platform/raster/tests/RepeatableNumbers.h"

using platform::Outline;
using platform::PointF;
using platform::Region;

namespace {

// Counter-clockwise, as every part of a stroke turns.
Outline Disc(double x, double y, double r, int n)
{
    Outline disc;
    for (int i = 0; i < n; ++i)
        disc.push_back(PointF { x + r * std::cos(2 * M_PI * i / n), y + r * std::sin(2 * M_PI * i / n) });
    return disc;
}

Outline Band(PointF a, PointF b, double width)
{
    double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    double nx = -dy / l * width / 2, ny = dx / l * width / 2;
    return Outline { { a.x - nx, a.y - ny }, { b.x - nx, b.y - ny }, { b.x + nx, b.y + ny },
        { a.x + nx, a.y + ny } };
}

struct Case {
    std::string name;
    RECT limit;
    std::vector<Outline> parts;
};

// Discs and bands in a box around the limit, of sizes up to `size`.
std::vector<Outline> Scattered(int count, double size, const RECT& around, RepeatableNumbers& numbers)
{
    std::vector<Outline> parts;
    double w = around.right - around.left, h = around.bottom - around.top;
    for (int i = 0; i < count; ++i) {
        PointF a { around.left - w / 2 + 2 * w * numbers.Next(),
            around.top - h / 2 + 2 * h * numbers.Next() };
        double r = 0.5 + size * numbers.Next();
        if (i % 2)
            parts.push_back(Disc(a.x, a.y, r, 8 + int(r * 4) % 200));
        else
            parts.push_back(
                Band(a, { a.x + r * (numbers.Next() - 0.5), a.y + r * (numbers.Next() - 0.5) }, r));
    }
    return parts;
}

} // namespace

// The stroke fill gives exactly the pixels of the winding polygon fill, on rows of few crossings
// and of many, parts inside the limit and reaching past it, edges through pixel centres, and parts
// that hold the whole limit or all but its edges.
TEST(StrokeFill, GivesThePixelsOfTheWindingFill)
{
    RepeatableNumbers numbers(1);
    const RECT small { 0, 0, 64, 64 };
    const RECT wide { -300, -20, 1700, 90 };
    std::vector<Case> cases = {
        { "one disc", small, { Disc(30.5, 20.25, 17, 64) } },
        { "a few overlapping parts", small, Scattered(6, 30, small, numbers) },
        { "hundreds of parts on a narrow limit", small, Scattered(600, 40, small, numbers) },
        { "thousands of thin parts", small, Scattered(3000, 4, small, numbers) },
        { "hundreds of parts on a wide limit", wide, Scattered(400, 300, wide, numbers) },
        { "parts far wider than the limit", small, Scattered(200, 4000, small, numbers) },
    };
    // Squares with their sides on pixel centres, touching and overlapping.
    Case squares { "squares on pixel centres", small, {} };
    for (int i = 0; i < 200; ++i) {
        double x = i % 40, y = (i * 7) % 50, s = 1 + i % 9;
        squares.parts.push_back(Outline { { x, y }, { x + s, y }, { x + s, y + s }, { x, y + s } });
    }
    cases.push_back(squares);
    // Parts that hold the whole limit, or all of it but its last row and column, which lie on their
    // right and bottom edges.
    auto square = [](double x0, double y0, double x1, double y1) {
        return Outline { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
    };
    cases.push_back({ "a square around the limit", small, { square(-0.5, -0.5, 64.5, 64.5) } });
    cases.push_back({ "a square to the last pixel centres", small, { square(0, 0, 63, 63) } });
    cases.push_back({ "a square turned the other way", small, { square(64.5, -0.5, -0.5, 64.5) } });
    cases.push_back({ "a huge disc", wide, { Disc(700, 30, 1e7, 4096) } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Region expected = Region::FromSpans(platform::PolygonSpans(c.parts, WINDING, c.limit));
        std::vector<platform::Span> spans = platform::StrokePartSpans(c.parts, c.limit);
        EXPECT_TRUE(Region::FromSpans(spans) == expected);
        EXPECT_TRUE(platform::StrokePartArea(c.parts, c.limit) == expected);
        EXPECT_FALSE(expected.IsEmpty());
        // Disjoint runs, each inside the limit.
        Region seen;
        for (const platform::Span& s : spans) {
            RECT run { s.x0, s.y, s.x1, s.y + 1 };
            EXPECT_TRUE(s.x0 >= c.limit.left && s.x1 <= c.limit.right && s.x0 < s.x1);
            EXPECT_TRUE(seen.Combine(Region(run), Region::Op::And).IsEmpty());
            seen = seen.Combine(Region(run), Region::Op::Or);
        }
    }
}
