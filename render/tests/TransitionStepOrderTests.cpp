// Whatever a renderer keeps between steps, whatever order the steps come in and whatever
// rectangles and modes they are drawn on, every mask is the one a fresh renderer draws for the same
// step after the same last step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TransitionTestSupport.h"
#include "platform/testing/Testing.h"

using namespace transition_test;

namespace {

// Seeds for the shuffled orders made with the resources and for the streaks made at the first
// draw, the same for the renderer played and for each fresh one.
constexpr unsigned OrderSeed = 7;
constexpr unsigned StreakSeed = 11;
constexpr int Steps = 6;

class PlayedRenderer : public ConfiguredRenderer {
public:
    using ConfiguredRenderer::ConfiguredRenderer;
    void SetDeltaOnly(BOOL deltaOnly) { m_bDeltaOnly = deltaOnly; }
};

Image MaskOf(TransitionRenderer& renderer, int step, const RECT& rect)
{
    TimeValue t = TimeOfStep(step);
    RECT target = rect;
    MaskedImage* mask = renderer.DrawStep(&t, &target);
    return mask && mask->GetBitmap() ? platform::snapshot::CaptureBitmap(*mask->GetBitmap()) : Image {};
}

// What a renderer made for the occasion draws for the step after the last one.
Image FreshMask(LONG kind, LONG direction, BOOL deltaOnly, int last, int step, const RECT& rect)
{
    srand(OrderSeed);
    ConfiguredRenderer fresh(kind, Steps, direction, deltaOnly);
    srand(StreakSeed);
    if (last >= 1)
        MaskOf(fresh, last, rect);
    return MaskOf(fresh, step, rect);
}

// One move of the play: a step drawn on a rectangle (widths never grow, so that the streaks'
// columns stay those first made), the target let go, or the mode turned.
struct Move {
    enum { Draw, Release, TurnMode } what;
    int step;
    RECT rect;
};

const RECT Wide { 0, 0, 45, 30 }, Short { 0, 0, 45, 19 }, Narrow { 0, 0, 33, 40 }, Moved { 6, 9, 39, 49 };

const std::vector<Move> Play {
    { Move::Draw, 1, Wide },
    { Move::Draw, 2, Wide },
    { Move::Draw, 3, Wide },
    { Move::Draw, 4, Wide },
    { Move::Draw, 5, Wide },
    { Move::Draw, 6, Wide },
    { Move::Draw, 3, Wide },
    { Move::Draw, 4, Wide },
    { Move::Draw, 4, Wide },
    { Move::Draw, 1, Wide },
    { Move::Draw, 6, Wide },
    { Move::Draw, 2, Wide },
    { Move::Draw, 3, Short },
    { Move::Draw, 5, Short },
    { Move::Draw, 4, Narrow },
    { Move::Draw, 5, Narrow },
    { Move::Release, 0, {} },
    { Move::Draw, 2, Narrow },
    { Move::Draw, 3, Narrow },
    { Move::Draw, 4, Moved },
    { Move::TurnMode, 0, {} },
    { Move::Draw, 5, Moved },
    { Move::Draw, 2, Moved },
    { Move::TurnMode, 0, {} },
    { Move::Draw, 3, Moved },
    { Move::Draw, 4, Moved },
};

class StepOrder : public testing::TestWithParam<LONG> { };

std::string KindName(const testing::TestParamInfo<LONG>& info)
{
    return "Kind" + std::to_string(info.param);
}

} // namespace

TEST_P(StepOrder, EveryMaskIsTheFreshRenderersForItsSteps)
{
    const LONG kind = GetParam();
    for (LONG direction : DirectionsOf(kind)) {
        for (BOOL deltaOnly : { TRUE, FALSE }) {
            srand(OrderSeed);
            PlayedRenderer played(kind, Steps, direction, deltaOnly);
            srand(StreakSeed);
            BOOL mode = deltaOnly;
            for (size_t i = 0; i < Play.size(); ++i) {
                const Move& move = Play[i];
                if (move.what == Move::Release) {
                    played.ReleaseTarget();
                    continue;
                }
                if (move.what == Move::TurnMode) {
                    mode = !mode;
                    played.SetDeltaOnly(mode);
                    continue;
                }
                const int last = played.GetLastStep();
                const Image mask = MaskOf(played, move.step, move.rect);
                const Image fresh = FreshMask(kind, direction, mode, last, move.step, move.rect);
                ASSERT_EQ(mask.width, fresh.width) << "move " << i;
                ASSERT_EQ(mask.height, fresh.height) << "move " << i;
                EXPECT_EQ(mask.pixels, fresh.pixels)
                    << "direction " << direction << " delta " << mode << " move " << i << ": step "
                    << move.step << " after " << last;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, StepOrder, testing::Range(LONG(1), LONG(39)), KindName);
