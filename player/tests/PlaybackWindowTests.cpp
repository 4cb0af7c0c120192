// The playback window on the virtual clock: frames per tick, time steps into the model, holds,
// moving on, looping and stopping, transitions, the pause sink and the stage mapping.
#include <gtest/gtest.h>

#include <memory>

#include "PlaybackTestSupport.h"
#include "docmodel/RunningShow.h"
#include "platform/testing/Testing.h"
#include "render/DibImage.h"
#include "render/RenderContext.h"
#include "render/tests/TransitionTestSupport.h"

using namespace playback_test;

namespace {

constexpr COLORREF Red = RGB(200, 0, 0);
constexpr COLORREF Green = RGB(0, 160, 0);

// A renderer that counts the steps it was asked to draw.
class CountingRenderer : public transition_test::ConfiguredRenderer {
public:
    // The base constructor is not given a direction, so it is set here: true for an effect into a
    // scene, false for one out of it.
    CountingRenderer(LONG kind, int steps, bool inEffect)
        : ConfiguredRenderer(kind, steps, 0, TRUE)
    {
        m_bIsInEffect = inEffect;
    }
    // Notes the frame and then draws as usual, so the screen still shows the real transition while
    // the test counts its steps.
    MaskedImage* DrawStep(const TimeValue* t, RECT* rect) override
    {
        m_stepFrames.push_back(t->GetFrames());
        return ConfiguredRenderer::DrawStep(t, rect);
    }
    std::vector<LONG> m_stepFrames;
};

} // namespace

using PlaybackWindowTest = ShowFixture;

// Nothing advances before the first tick: the item is drawn once, at frame 0. Three ticks then
// give the steps 0 to 1, 1 to 2 and 2 to 3, without gaps or repeats, for the show group and the
// scene alike.
TEST_F(PlaybackWindowTest, AScenePaintsAtZeroAndEachTickAdvancesSceneAndShowTimeByOneFrame)
{
    TestShow& show = Show({ { 36 }, { 18 } }, 1, 0);
    PlaybackWindow* window = Start(show);
    ASSERT_TRUE(::IsWindowVisible(m_hWnd));
    EXPECT_EQ(window->GetTimerId(), PlaybackTimerId);
    EXPECT_EQ(RunningShow::Current(), window);
    EXPECT_EQ(show.SceneItem(0)->m_drawTimes, std::vector<LONG>({ 0 }));
    EXPECT_EQ(platform::snapshot::MatchGolden(CaptureScreen(), GoldenPath("playback_first_scene.png")), "");

    Tick(3);
    EXPECT_EQ(Frames(window->GetSceneTime()), 3);
    EXPECT_EQ(Frames(window->GetShowTime()), 3);
    // Each step goes to the show group first, then to the scene, with their own times.
    const auto& showSteps = show.ShowItem()->m_steps;
    const auto& sceneSteps = show.SceneItem(0)->m_steps;
    ASSERT_EQ(showSteps.size(), 3u);
    ASSERT_EQ(sceneSteps.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(showSteps[i].t0, i);
        EXPECT_EQ(showSteps[i].t1, i + 1);
        EXPECT_EQ(sceneSteps[i].t0, i);
        EXPECT_EQ(sceneSteps[i].t1, i + 1);
        // Serials come from one counter shared by all items, so a smaller one proves that the show
        // group's item was stepped first.
        EXPECT_LT(showSteps[i].serial, sceneSteps[i].serial);
    }
}

// The item spans frames 5 to 20, so the stage is white through frame 4. The step from 4 to 5 makes
// the item active, which invalidates its rectangle, and the repaint in that same tick must already
// use frame 5.
TEST_F(PlaybackWindowTest, AnItemThatBecomesActiveIsPaintedFromItsFirstFrame)
{
    TestShow& show = Show({ { 36, TRUE, Green, 5, 20 } }, 1, 0);
    Start(show);
    EXPECT_EQ(CentrePixel(), 0xFFFFFFu);
    Tick(4);
    EXPECT_EQ(CentrePixel(), 0xFFFFFFu);
    Tick(1);
    EXPECT_EQ(CentrePixel(), AsPixel(Green));
    EXPECT_EQ(show.SceneItem(0)->m_drawTimes.back(), 5);
    EXPECT_EQ(platform::snapshot::MatchGolden(CaptureScreen(), GoldenPath("playback_item_appears.png")), "");
}

// Scene 0 still shows its end frame 10 after ten ticks; the eleventh moves on. The show time then
// jumps to 10 + 20 = 30, because the disabled scene 1 counts although it is never played.
TEST_F(PlaybackWindowTest, MovingOnStartsTheShowTimeAtTheSumOfEarlierEndTimesDisabledScenesIncluded)
{
    TestShow& show = Show({ { 10 }, { 20, FALSE }, { 30 } }, 1, 0);
    PlaybackWindow* window = Start(show);
    Tick(10);
    EXPECT_EQ(window->GetSceneIndex(), 0);
    EXPECT_EQ(Frames(window->GetSceneTime()), 10);
    // One tick past the end it moves on without holding.
    Tick(1);
    EXPECT_EQ(window->GetSceneIndex(), 2);
    EXPECT_FALSE(window->IsHolding());
    EXPECT_TRUE(window->IsPlaying());
    EXPECT_EQ(Frames(window->GetSceneTime()), 0);
    EXPECT_EQ(Frames(window->GetShowTime()), 30);
    Tick(1);
    EXPECT_EQ(Frames(window->GetShowTime()), 31);
    EXPECT_EQ(show.SceneItem(2)->m_steps.back().t1, 1);
}

// Five ticks reach the end frame and the sixth turns into a hold, which pauses the show and leaves
// the scene time at 5.
TEST_F(PlaybackWindowTest, WithoutAutoAdvanceTheShowHoldsPausedAtEachSceneEnd)
{
    TestShow& show = Show({ { 5 }, { 5 } }, 0, 0);
    PlaybackWindow* window = Start(show);
    Tick(6);
    EXPECT_EQ(window->GetSceneIndex(), 0);
    EXPECT_EQ(Frames(window->GetSceneTime()), 5);
    EXPECT_TRUE(window->IsHolding());
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_TRUE(window->IsPenMode());
    // Paused: the timer is stopped.
    Tick(3);
    EXPECT_EQ(Frames(window->GetSceneTime()), 5);

    // Resuming without moving on holds again at the next tick.
    window->Resume();
    EXPECT_FALSE(window->IsHolding());
    Tick(1);
    EXPECT_TRUE(window->IsHolding());
    EXPECT_EQ(Frames(window->GetSceneTime()), 5);

    // Moving on from a hold restarts play by itself; the two ticks after it advance the scene with
    // no call to Resume.
    EXPECT_TRUE(window->NextScene());
    EXPECT_EQ(window->GetSceneIndex(), 1);
    EXPECT_TRUE(window->IsPlaying());
    EXPECT_FALSE(window->IsHolding());
    Tick(2);
    EXPECT_EQ(Frames(window->GetSceneTime()), 2);
}

// Starting and wrapping choose differently. The start looks for an enabled scene and takes 1,
// while the wrap, on the tick after frame 3, goes to index 0 without regard to its flag.
TEST_F(PlaybackWindowTest, ALoopingShowWrapsToTheFirstSceneEvenWhenItIsDisabled)
{
    TestShow& show = Show({ { 3, FALSE }, { 3 } }, 1, 1);
    PlaybackWindow* window = Start(show);
    EXPECT_EQ(window->GetSceneIndex(), 1);
    Tick(4);
    EXPECT_EQ(window->GetSceneIndex(), 0);
    EXPECT_EQ(Frames(window->GetSceneTime()), 0);
    EXPECT_TRUE(window->IsPlaying());
    EXPECT_TRUE(::IsWindow(m_hWnd));
}

// Three ticks play the frames and the fourth finds the end with no scene to follow. The window is
// gone after that, so the checks use the stored handle, the document and the log.
TEST_F(PlaybackWindowTest, AShowThatDoesNotLoopStopsAfterItsLastSceneAndClosesTheDocument)
{
    TestShow& show = Show({ { 3 } }, 1, 0);
    Start(show);
    Tick(4);
    EXPECT_FALSE(::IsWindow(m_hWnd));
    EXPECT_EQ(RunningShow::Current(), nullptr);
    EXPECT_FALSE(show.m_document.IsPlaying());
    // Closed, not deleted: the window was not the main window.
    EXPECT_EQ(show.m_document.GetSceneCount(), 0);
    // Start and stop reach the show group with the group-content flag cleared, and the scene.
    EXPECT_EQ(CommandLog(), std::vector<std::string>({ "show:1", "scene0:1+", "show:2", "scene0:2+" }));
}

// The moves run as a chain, each from the scene the one before it left. Next and Previous pass
// over scenes 1 and 3, whereas LastScene lands on 3 although it is disabled.
TEST_F(PlaybackWindowTest, NavigationSkipsDisabledScenesOnlyForNextAndPrevious)
{
    TestShow& show = Show({ { 9 }, { 9, FALSE }, { 9 }, { 9, FALSE } }, 1, 0);
    PlaybackWindow* window = Start(show);
    struct Step {
        BOOL (PlaybackWindow::*move)();
        BOOL answer;
        int index;
    };
    // From scene 2 only the disabled scene 3 remains, so NextScene answers FALSE and stays. Called
    // directly like this it does not end the show, and the moves after it still work.
    const Step steps[] = {
        { &PlaybackWindow::NextScene, TRUE, 2 },
        { &PlaybackWindow::NextScene, FALSE, 2 },
        { &PlaybackWindow::LastScene, TRUE, 3 },
        { &PlaybackWindow::PreviousScene, TRUE, 2 },
        { &PlaybackWindow::PreviousScene, TRUE, 0 },
        { &PlaybackWindow::PreviousScene, FALSE, 0 },
        { &PlaybackWindow::NextScene, TRUE, 2 },
        { &PlaybackWindow::FirstScene, TRUE, 0 },
        { &PlaybackWindow::RestartScene, TRUE, 0 },
    };
    for (const Step& step : steps) {
        // Ticks before each move make a reset of the scene time visible. A refused move may let
        // them add up, but two rounds make 4 frames, well inside the nine of a scene.
        Tick(2);
        const int before = window->GetSceneIndex();
        EXPECT_EQ((window->*step.move)(), step.answer) << "from " << before;
        EXPECT_EQ(window->GetSceneIndex(), step.index) << "from " << before;
        // Only a move that was made has to start its scene at zero; nothing is required of the
        // time after a refused one.
        if (step.answer) {
            EXPECT_EQ(Frames(window->GetSceneTime()), 0);
        }
    }
}

// The number given to the window is not the number the items receive: 1 sends 2 to the scene
// alone, 5 sends 7, and 0 sends 1 to the show group and the scene. The values 6 and -1 lie outside
// the table, are refused and send nothing.
TEST_F(PlaybackWindowTest, PlayCommandsFollowTheWindowCommandTable)
{
    TestShow& show = Show({ { 30 } }, 1, 0);
    PlaybackWindow* window = Start(show);
    // Starting the window has already logged its own commands, which must not be mixed with those
    // of the table.
    CommandLog().clear();
    const struct {
        int command;
        BOOL answer;
        BOOL playing;
        std::vector<std::string> sent;
    } cases[] = {
        { 1, TRUE, FALSE, { "scene0:2+" } },
        { 4, TRUE, TRUE, { "scene0:4+" } },
        { 3, TRUE, FALSE, { "scene0:3+" } },
        { 5, TRUE, FALSE, { "scene0:7+" } },
        { 0, TRUE, TRUE, { "show:1", "scene0:1+" } },
        { 2, TRUE, FALSE, { "show:2", "scene0:2+" } },
        { 6, FALSE, FALSE, {} },
        { -1, FALSE, FALSE, {} },
    };
    for (const auto& c : cases) {
        CommandLog().clear();
        EXPECT_EQ(window->SendPlayCommand(c.command), c.answer) << c.command;
        // The playing flag carries over between cases: it is FALSE for the two refused commands
        // because command 2 before them had ended play.
        EXPECT_EQ(show.m_document.IsPlaying(), c.playing) << c.command;
        EXPECT_EQ(CommandLog(), c.sent) << c.command;
    }
}

// The pause goes through the RunningShow interface, as an item in the show would ask for it, and
// must have the same effect as the window's own pause. The five ticks that follow leave the scene
// at frame 2.
TEST_F(PlaybackWindowTest, TheRunningShowPauseSinkHaltsTheTimerUntilResumed)
{
    TestShow& show = Show({ { 30 } }, 1, 0);
    PlaybackWindow* window = Start(show);
    Tick(2);
    CommandLog().clear();
    ASSERT_EQ(RunningShow::Current(), window);
    EXPECT_TRUE(RunningShow::Current()->Pause(TRUE));
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_TRUE(window->IsPenMode());
    EXPECT_FALSE(show.m_document.IsPlaying());
    Tick(5);
    EXPECT_EQ(Frames(window->GetSceneTime()), 2);
    window->Resume();
    EXPECT_FALSE(window->IsPenMode());
    Tick(1);
    EXPECT_EQ(Frames(window->GetSceneTime()), 3);
    // Pause and resume send 3 and 4 to the scene only; the show group receives neither.
    EXPECT_EQ(CommandLog(), std::vector<std::string>({ "scene0:3+", "scene0:4+" }));
}

// The effect takes two ticks. The first only marks it as pending and leaves the scene at frame 0;
// the second plays the whole transition before it returns, and the scene goes on at frame 1.
TEST_F(PlaybackWindowTest, AnInEffectIsArmedByOneTickAndPlayedByTheNext)
{
    // The scene takes over the effect, so the test must not delete it. The pointer is kept only to
    // read the recorded frames while the show is alive.
    auto* effect = new CountingRenderer(1, 4, true);
    TestShow& show = Show({ { 3, TRUE, Red }, { 30, TRUE, Green, 0, -1, effect } }, 1, 0);
    PlaybackWindow* window = Start(show);
    // Three ticks play scene 0 and the fourth moves on, which leaves scene 1 at frame 0 with its
    // effect not yet armed.
    Tick(4);
    ASSERT_EQ(window->GetSceneIndex(), 1);
    // At 0:00:00 with an in-effect nothing is painted: the last picture of the scene before stays.
    EXPECT_EQ(CentrePixel(), AsPixel(Red));
    Tick(1);
    EXPECT_TRUE(window->IsTransitionPending());
    EXPECT_EQ(Frames(window->GetSceneTime()), 0);
    EXPECT_TRUE(effect->m_stepFrames.empty());
    Tick(1);
    EXPECT_FALSE(window->IsTransitionPending());
    EXPECT_EQ(Frames(window->GetSceneTime()), 1);
    // Only the frames whose step changes are drawn: the first of each of the four steps.
    EXPECT_EQ(effect->m_stepFrames, std::vector<LONG>({ 0, 2, 4, 6 }));
    EXPECT_EQ(CentrePixel(), AsPixel(Green));
    EXPECT_EQ(
        platform::snapshot::MatchGolden(CaptureScreen(), GoldenPath("playback_after_in_effect.png")), "");
}

// At the end of the scene the effect comes before moving on: the fourth tick arms it and the fifth
// plays it. The scene is then at frame 4, one past its end of 3, and the sixth tick goes to the
// next scene.
TEST_F(PlaybackWindowTest, AnOutEffectPlaysAtTheSceneEndAndTheSceneResumesOneFramePastIt)
{
    auto* effect = new CountingRenderer(1, 2, false);
    TestShow& show = Show({ { 3, TRUE, Red, 0, -1, nullptr, effect }, { 30, TRUE, Green } }, 1, 0);
    PlaybackWindow* window = Start(show);
    Tick(3);
    EXPECT_EQ(Frames(window->GetSceneTime()), 3);
    Tick(1);
    EXPECT_TRUE(window->IsTransitionPending());
    Tick(1);
    EXPECT_FALSE(window->IsTransitionPending());
    EXPECT_EQ(effect->m_stepFrames, std::vector<LONG>({ 0, 3 }));
    EXPECT_EQ(Frames(window->GetSceneTime()), 4);
    EXPECT_EQ(window->GetSceneIndex(), 0);
    Tick(1);
    EXPECT_EQ(window->GetSceneIndex(), 1);
}

// An hour of frames is the limit, so the tick that plays the effect returns. With four steps each
// would last 250000 hours, so that hour never leaves the first step and only frame 0 is drawn.
TEST_F(PlaybackWindowTest, ATransitionOfAMillionHoursEndsAfterAnHourOfFrames)
{
    auto* effect = new CountingRenderer(1, 4, false);
    effect->SetDuration(TimeValue(1000000, 0, 0, 0));
    TestShow& show = Show({ { 3, TRUE, Red, 0, -1, nullptr, effect }, { 30, TRUE, Green } }, 1, 0);
    PlaybackWindow* window = Start(show);
    Tick(4);
    EXPECT_TRUE(window->IsTransitionPending());
    Tick(1);
    EXPECT_FALSE(window->IsTransitionPending());
    EXPECT_EQ(effect->m_stepFrames, std::vector<LONG>({ 0 }));
    Tick(2);
    EXPECT_EQ(window->GetSceneIndex(), 1);
}

TEST_F(PlaybackWindowTest, AStageTwiceAsWideAsTheScreenFillsItsHeightAndPassesTheSides)
{
    HDC screen = ::GetDC(nullptr);
    const int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX), dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
    const int width = ::GetDeviceCaps(screen, HORZRES), height = ::GetDeviceCaps(screen, VERTRES);
    ::ReleaseDC(nullptr, screen);
    // Stage units are 254000 to the inch, so pixels are multiplied by that and divided by the
    // resolution: 1024 pixels at 96 dpi make 2709333 units.
    const LONG stageWidth = 2 * (width * 254000 / dpiX), stageHeight = height * 254000 / dpiY;
    TestShow& show = Show({ { 30 } }, 1, 0, stageWidth, stageHeight);
    PlaybackWindow* window = Start(show);

    // The mapping is tried on a context of its own, so the test can convert points without waiting
    // for the window to paint.
    RenderContext context;
    context.BeginCompatible(nullptr);
    window->FitStage(&context);
    // The stage's centre, top, bottom and right edge. The height fits exactly, from 0 to the
    // screen height, while the right edge lands a full screen width from the centre: at 1024
    // pixels, 512 + 1024 = 1536.
    POINT points[] = { { 0, 0 }, { 0, stageHeight / 2 }, { 0, -stageHeight / 2 }, { stageWidth / 2, 0 } };
    for (POINT& p : points)
        context.LogicalToDevicePoint(&p);
    EXPECT_EQ(points[0].x, width / 2);
    EXPECT_EQ(points[0].y, height / 2);
    EXPECT_EQ(points[1].y, 0);
    EXPECT_EQ(points[2].y, height);
    EXPECT_EQ(points[3].x, width / 2 + width);
    // The rectangle is centred on the origin with its top positive, since y points up on the
    // stage.
    EXPECT_EQ(
        window->GetStageRect(), CRect(-stageWidth / 2, stageHeight / 2, stageWidth / 2, -stageHeight / 2));
}

// The window is created but play never begins: there is no timer and no running show, and the
// fixture destroys the hidden window afterwards.
TEST_F(PlaybackWindowTest, AShowWithoutAnEnabledSceneLeavesTheWindowHidden)
{
    TestShow& show = Show({ { 3, FALSE }, { 3, FALSE } }, 1, 0);
    PlaybackWindow* window = Start(show);
    EXPECT_FALSE(::IsWindowVisible(m_hWnd));
    EXPECT_EQ(window->GetTimerId(), 0u);
    EXPECT_EQ(RunningShow::Current(), nullptr);
}

TEST_F(PlaybackWindowTest, TheTimerIsNumbered42AndRunsAtLeastEveryTenMilliseconds)
{
    TestShow& show = Show({ { 1000 } }, 1, 0);
    PlaybackWindow* window = Start(show);
    // Pausing stops the window's own timer first, so the id returned below comes from the call
    // being tested.
    window->Pause(TRUE);
    EXPECT_EQ(StartPlaybackTimer(*window, 3, 0), PlaybackTimerId);
    // The window's own timer id is restarted by Resume; its ticks now come every 10 ms.
    window->Resume();
    // The second call has to follow Resume, which starts the timer at the window's usual pace;
    // setting a timer with the same id replaces it.
    StartPlaybackTimer(*window, 3, 0);
    const LONG before = Frames(window->GetSceneTime());
    platform::headless::AdvanceClock(100);
    platform::headless::PumpUntilIdle();
    // One frame per tick and 100 / 10 = 10 ticks. The difference is taken because frames may have
    // passed before the measurement.
    EXPECT_EQ(Frames(window->GetSceneTime()) - before, 10);
}
