// The playback window's keys and mouse: navigation, pause and resume, the stop key, the pen with
// its strokes, the hot corner and the pen commands of its menu.
#include <gtest/gtest.h>

#include "PlaybackTestSupport.h"
#include "docmodel/PlaySettings.h"
#include "platform/testing/Testing.h"
#include "player/HotCornerMenu.h"
#include "player/PenStroke.h"

using namespace playback_test;
using platform::headless::SendKey;
using platform::headless::SendMouse;

namespace {

// The queue is pumped after the release, so a caller can check the window as soon as the call
// returns. A test that needs several keys waiting together uses SendKey directly instead.
void PressKey(UINT vk)
{
    SendKey(vk, true);
    SendKey(vk, false);
    platform::headless::PumpUntilIdle();
}

// Press and release are both queued at the same point before the one pump, with no move between
// them, so a click that draws gives a stroke without a drag.
void Click(UINT down, UINT up, int x, int y)
{
    SendMouse(down, x, y);
    SendMouse(up, x, y);
    platform::headless::PumpUntilIdle();
}

} // namespace

using PlaybackInputTest = ShowFixture;

// The cases form a chain: each key starts from the scene the key before it reached, so their order
// matters. Scene 1 is disabled, so Enter goes from 0 to 2 and Left goes from 2 back to 0. Tab is
// pressed on scene 3 and stays there, which restarts that scene.
TEST_F(PlaybackInputTest, KeysNavigateBetweenScenes)
{
    TestShow& show = Show({ { 20 }, { 20, FALSE }, { 20 }, { 20 } }, 1, 0);
    PlaybackWindow* window = Start(show);
    const struct {
        UINT key;
        int index;
    } cases[] = {
        { VK_RETURN, 2 },
        { VK_LEFT, 0 },
        { VK_NEXT, 2 },
        { VK_RIGHT, 3 },
        { VK_PRIOR, 2 },
        { VK_HOME, 0 },
        { VK_DOWN, 2 },
        { VK_UP, 0 },
        { VK_END, 3 },
        { VK_F7, 0 },
        { VK_F8, 3 },
        { VK_TAB, 3 },
    };
    // The two ticks move the scene time off zero first. Without them the check for frame 0 would
    // also pass for a key that did nothing, and for Tab, which keeps the index at 3, the time is
    // the only sign that it worked.
    for (const auto& c : cases) {
        Tick(2);
        PressKey(c.key);
        EXPECT_EQ(window->GetSceneIndex(), c.index) << "key " << c.key;
        EXPECT_EQ(Frames(window->GetSceneTime()), 0) << "key " << c.key;
        EXPECT_TRUE(window->IsPlaying()) << "key " << c.key;
    }
}

// Space depends on the state: while paused it resumes the same scene, while playing it goes to the
// next one.
TEST_F(PlaybackInputTest, PauseTogglesAndSpaceResumesOrMovesOn)
{
    TestShow& show = Show({ { 20 }, { 20 } }, 1, 0);
    PlaybackWindow* window = Start(show);
    // Each key is pressed twice, so the loop hands a playing show to the next key and to the Space
    // checks below.
    for (UINT key : { VK_PAUSE, VK_F2 }) {
        PressKey(key);
        EXPECT_FALSE(window->IsPlaying());
        EXPECT_TRUE(window->IsPenMode());
        PressKey(key);
        EXPECT_TRUE(window->IsPlaying());
    }
    PressKey(VK_PAUSE);
    PressKey(VK_SPACE);
    EXPECT_TRUE(window->IsPlaying());
    EXPECT_EQ(window->GetSceneIndex(), 0);
    PressKey(VK_SPACE);
    EXPECT_EQ(window->GetSceneIndex(), 1);
    // Past the last scene of a show that does not loop, next stops the show.
    PressKey(VK_SPACE);
    // The stored handle is checked rather than the window pointer, because IsWindow also accepts
    // the handle of a window that has ended.
    EXPECT_FALSE(::IsWindow(m_hWnd));
}

// Three ticks reach the end frame 3 and the fourth starts the hold. A hold is also a pause, but
// here Space must go to scene 1 at once instead of resuming scene 0.
TEST_F(PlaybackInputTest, SpaceWhileHoldingAtASceneEndMovesOn)
{
    TestShow& show = Show({ { 3 }, { 20 } }, 0, 0);
    PlaybackWindow* window = Start(show);
    Tick(4);
    ASSERT_TRUE(window->IsHolding());
    PressKey(VK_SPACE);
    EXPECT_EQ(window->GetSceneIndex(), 1);
    EXPECT_TRUE(window->IsPlaying());
}

// The show loops, so only the key can have ended it. The scene count of 0 shows that the document
// was emptied as well.
TEST_F(PlaybackInputTest, EscapeStopsTheShow)
{
    TestShow& show = Show({ { 20 } }, 1, 1);
    Start(show);
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(m_hWnd));
    EXPECT_EQ(show.m_document.GetSceneCount(), 0);
}

// The whole drag makes one stroke. The button press at (100, 100) pauses the show and gives point
// 0, the two moves give points 1 and 2, and the release gives point 3.
TEST_F(PlaybackInputTest, ALeftClickPausesAndDrawsAStrokeThatDeleteErases)
{
    TestShow& show = Show({ { 200 } }, 1, 0);
    PlaybackWindow* window = Start(show);
    // The third width command is chosen before drawing; the stroke must carry its width of 10,
    // checked below.
    window->OnCommand(PenWidthCommandFirst + 2, 0);
    // Moves are delivered one by one: the queue merges moves that wait together.
    SendMouse(WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
    for (CPoint p : { CPoint(300, 150), CPoint(300, 600) }) {
        SendMouse(WM_MOUSEMOVE, p.x, p.y, MK_LBUTTON);
        platform::headless::PumpUntilIdle();
    }
    SendMouse(WM_LBUTTONUP, 900, 600);
    platform::headless::PumpUntilIdle();
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_TRUE(window->IsPenMode());
    ASSERT_EQ(window->GetStrokeCount(), 1);
    const PenStroke* stroke = window->GetStroke(0);
    ASSERT_EQ(stroke->GetPointCount(), 4);
    EXPECT_EQ(stroke->GetPoint(1), CPoint(300, 150));
    EXPECT_EQ(stroke->GetPoint(3), CPoint(900, 600));
    EXPECT_EQ(stroke->GetWidth(), 10);

    // A repaint keeps the stroke over the scene, with the hot corner while paused.
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(platform::snapshot::MatchGolden(CaptureScreen(), GoldenPath("playback_pen_stroke.png")), "");

    // Delete must also repaint: the picture is taken right after the key, with no invalidation by
    // the test.
    PressKey(VK_DELETE);
    EXPECT_EQ(window->GetStrokeCount(), 0);
    EXPECT_EQ(
        platform::snapshot::MatchGolden(CaptureScreen(), GoldenPath("playback_strokes_erased.png")), "");
}

// The same spot is clicked in both states, and the stroke count tells the two meanings apart: it
// rises to 1 while playing and stays at 1 while paused.
TEST_F(PlaybackInputTest, TheHotCornerOpensTheMenuWhilePausedAndPausesWhilePlaying)
{
    TestShow& show = Show({ { 200 } }, 1, 0);
    PlaybackWindow* window = Start(show);
    const CPoint corner = window->GetHotCorner().CenterPoint();
    // Playing: the click pauses and starts a stroke there.
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, corner.x, corner.y);
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_EQ(window->GetStrokeCount(), 1);
    // Paused: the click opens the menu and draws nothing.
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, corner.x, corner.y);
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_EQ(window->GetStrokeCount(), 1);
    // A right click away from the corner resumes, a second one moves on (and ends this show).
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 50, 50);
    EXPECT_TRUE(window->IsPlaying());
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 50, 50);
    EXPECT_FALSE(::IsWindow(m_hWnd));
}

// A pen command has to reach two places, the window's current pen and the document's play
// settings, so both are compared after each command.
TEST_F(PlaybackInputTest, PenCommandsSetTheWidthAndTheNearestPaletteColour)
{
    TestShow& show = Show({ { 200 } }, 1, 0);
    PlaybackWindow* window = Start(show);
    const struct {
        UINT command;
        LONG width;
    } widths[] = { { 0x7010, 2 }, { 0x7011, 6 }, { 0x7012, 10 } };
    for (const auto& c : widths) {
        window->OnCommand(c.command, 0);
        EXPECT_EQ(window->GetPenWidth(), c.width);
        EXPECT_EQ(show.m_document.GetPlaySettings()->m_nPenWidth, c.width);
    }
    window->OnCommand(PenColorCommandFirst + 12, 0);
    HDC dc = ::GetDC(m_hWnd);
    // The expected colour is asked of the window's own device context instead of being written as
    // an RGB value, so the check follows the palette that the context holds.
    const COLORREF expected = ::GetNearestColor(dc, PALETTEINDEX(12));
    ::ReleaseDC(m_hWnd, dc);
    EXPECT_EQ(window->GetPenColor(), expected);
    EXPECT_EQ(show.m_document.GetPlaySettings()->m_penColor, expected);
}

// The show is paused first, because a click in the corner of a playing show would start a stroke.
// The keys are queued behind the button press and before the pump, so that they are already
// waiting when the menu opens.
TEST_F(PlaybackInputTest, TheHotCornerMenuChoosesThePenWidth)
{
    TestShow& show = Show({ { 200 } }, 1, 0);
    PlaybackWindow* window = Start(show);
    PressKey(VK_PAUSE);
    const CPoint corner = window->GetHotCorner().CenterPoint();
    SendMouse(WM_LBUTTONDOWN, corner.x, corner.y);
    // Inside the menu: down to the width submenu, open it, the second width, choose.
    for (UINT key : { VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN })
        SendKey(key, true);
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(window->GetPenWidth(), 6);
    EXPECT_EQ(window->GetStrokeCount(), 0);
}

// Coordinates come back as unsigned 16-bit values: -5 becomes 65536 - 5 = 65531, and 70000 becomes
// 70000 - 65536 = 4464. A negative coordinate therefore does not survive being stored.
TEST(PenStrokeTest, PointsKeepOnlyTheirLowSixteenBits)
{
    PenStroke stroke(3, RGB(1, 2, 3));
    stroke.AddPoint(10, 20);
    stroke.AddPoint(-5, 70000);
    EXPECT_EQ(stroke.GetPoint(0), CPoint(10, 20));
    EXPECT_EQ(stroke.GetPoint(1), CPoint(65531, 70000 - 65536));
}
