#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/raster/FigureSpans.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/StraightFigureSpans.h"

using platform::Outline;
using platform::Span;

namespace {

std::string Describe(const std::vector<Span>& spans)
{
    std::string text;
    for (const Span& s : spans)
        text += std::to_string(s.y) + ":" + std::to_string(s.x0) + "-" + std::to_string(s.x1) + " ";
    return text;
}

// The spans of the straight way, or "general" when it leaves the figure to the general way.
std::string Straight(const Outline& outline, int mode, const RECT& limit)
{
    std::vector<Span> spans;
    return platform::StraightFigureSpans(outline, mode, limit, spans) ? Describe(spans) : "general";
}

} // namespace

// Figures of whole points give the spans of the general way, row by row, whatever the limit.
TEST(StraightFigureSpans, GiveTheSpansOfTheGeneralWay)
{
    struct Case {
        const char* name;
        Outline outline;
        RECT limit;
    } cases[] = {
        { "full-screen diamond", { { 960, 0 }, { 1920, 540 }, { 960, 1080 }, { 0, 540 } },
            { 0, 0, 1920, 1080 } },
        { "diamond past the limit", { { 960, -54 }, { 2016, 540 }, { 960, 1134 }, { -96, 540 } },
            { 0, 0, 1920, 1080 } },
        { "diamond in a skipped band", { { 50, 0 }, { 100, 30 }, { 50, 60 }, { 0, 30 } },
            { 10, 12, 90, 50 } },
        { "steep and shallow triangle", { { 0, 0 }, { 3, 97 }, { 101, 40 } }, { 0, 0, 200, 200 } },
        { "lines leaving to the left and up", { { 90, 80 }, { -20, 70 }, { 40, -30 } }, { 0, 0, 100, 100 } },
        { "rectangle", { { 5, 5 }, { 60, 5 }, { 60, 9 }, { 5, 9 } }, { 0, 0, 100, 100 } },
        { "sliver", { { 0, 0 }, { 100, 1 }, { 0, 2 } }, { 0, 0, 100, 100 } },
        { "flat", { { 10, 40 }, { 150, 40 } }, { 0, 0, 160, 160 } },
        { "point", { { 30, 30 }, { 30, 30 }, { 30, 30 } }, { 0, 0, 160, 160 } },
        { "point outside", { { 300, 30 }, { 300, 30 } }, { 0, 0, 160, 160 } },
        { "wholly outside", { { 300, 300 }, { 400, 300 }, { 350, 380 } }, { 0, 0, 160, 160 } },
    };
    for (const Case& c : cases) {
        for (int mode : { ALTERNATE, WINDING }) {
            SCOPED_TRACE(c.name + std::string(mode == WINDING ? ", winding" : ""));
            std::string straight = Straight(c.outline, mode, c.limit);
            ASSERT_NE(straight, "general");
            EXPECT_EQ(straight, Describe(platform::FilledOutlineSpans(c.outline, mode, c.limit)));
        }
    }
}

// Random figures of a few whole points, small and large against random limits: the straight way
// gives the general way's spans or leaves the figure to it.
TEST(StraightFigureSpans, RandomFiguresGiveTheSpansOfTheGeneralWayOrLeaveIt)
{
    std::mt19937 random(7);
    int straight = 0;
    for (int i = 0; i < 20000; ++i) {
        const int reach = i % 3 == 0 ? 8 : i % 3 == 1 ? 60 : 3000;
        Outline outline;
        for (int k = 0, n = 2 + int(random() % 6); k < n; ++k)
            outline.push_back({ double(int(random() % (2 * reach)) - reach / 2),
                double(int(random() % (2 * reach)) - reach / 2) });
        RECT limit { int(random() % 20) - 10, int(random() % 20) - 10, 0, 0 };
        limit.right = limit.left + int(random() % (reach + 5));
        limit.bottom = limit.top + int(random() % (reach + 5));
        const int mode = random() % 2 ? ALTERNATE : WINDING;
        std::string spans = Straight(outline, mode, limit);
        if (spans == "general")
            continue;
        ++straight;
        ASSERT_EQ(spans, Describe(platform::FilledOutlineSpans(outline, mode, limit))) << "figure " << i;
    }
    EXPECT_GT(straight, 10000);
}

// What the straight way leaves: rows of more than two crossings, points between pixels and points
// far out.
TEST(StraightFigureSpans, LeaveOtherFiguresToTheGeneralWay)
{
    const RECT limit { 0, 0, 160, 160 };
    EXPECT_EQ(Straight({ { 80, 0 }, { 100, 150 }, { 0, 50 }, { 160, 50 }, { 60, 150 } }, ALTERNATE, limit),
        "general");
    EXPECT_EQ(Straight({ { 10.5, 10 }, { 150, 10 }, { 80, 80 } }, ALTERNATE, limit), "general");
    EXPECT_EQ(Straight({ { 10, 10 }, { 3e6, 10 }, { 80, 80 } }, ALTERNATE, limit), "general");
}
