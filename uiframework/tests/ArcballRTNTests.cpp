/*
 * Drives the arcball control through window messages and checks its rotation, its three angle
 * boxes and what it tells its parent. ARCBALLM_ROTATION resets with 10, sets with 11 and reads
 * with 12, passing a quaternion of four doubles with the scalar part last. Told returns the
 * messages logged since the previous call and empties the log, so many tests call it just to
 * discard earlier ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "uiframework/ArcballRTN.h"
#include "uiframework/Numbox.h"
#include "utilities/uiservices.h"

namespace {

using Log = std::vector<std::string>;

class ArcballRTNTest : public ui_test::ControlTest {
protected:
    CArcballRTN* MakeBall(DWORD style = ARCBALLS_ANGLE_BOXES)
    {
        // The messages sent during creation are discarded here, so each test's log starts with its
        // own actions.
        HWND window = MakeControl(
            "PLM60_Arcball", WS_CLIPCHILDREN | style, 10, 10, 160, 140, 100, LibGetResourceInstance());
        Told();
        return window ? dynamic_cast<CArcballRTN*>(CWnd::FromHandlePermanent(window)) : nullptr;
    }
    static void Rotation(CArcballRTN* ball, WPARAM what, double q[4])
    {
        EXPECT_EQ(ball->SendMessage(ARCBALLM_ROTATION, what, LPARAM(q)), 1);
    }
    static std::string Shown(CArcballRTN* ball, int box)
    {
        return std::string(LPCSTR(ball->Box(box)->GetText()));
    }
};

} // namespace

TEST_F(ArcballRTNTest, TheRotationMessageResetsSetsAndReads)
{
    CArcballRTN* ball = MakeBall();
    ASSERT_NE(ball, nullptr);
    ASSERT_TRUE(ball->BoxesCreated());
    // Filled with nines so that a read which wrote nothing could not pass for the identity.
    double q[4] = { 9, 9, 9, 9 };
    Rotation(ball, 12, q);
    EXPECT_EQ(q[0], 0.0);
    EXPECT_EQ(q[3], 1.0) << "the identity after creation";
    EXPECT_EQ(Shown(ball, 0), "0");
    EXPECT_EQ(Shown(ball, 1), "0");
    EXPECT_EQ(Shown(ball, 2), "0");

    // A quaternion holds the sine and cosine of half the angle: both are 0.7071 at 45 degrees, so
    // box 0 shows 90.
    double quarter[4] = { 0, 0, 0.7071067811865476, 0.7071067811865476 };
    Rotation(ball, 11, quarter);
    EXPECT_EQ(Told(), Log { "command 100 1134" });
    EXPECT_EQ(Shown(ball, 0), "90");
    EXPECT_EQ(Shown(ball, 1), "0") << "any turn about +z has polar angle 0";
    EXPECT_EQ(Shown(ball, 2), "0");

    double twice[4] = { 0, 0, 2, 0 }; // not of unit length: scaled to the half turn about z
    Rotation(ball, 11, twice);
    Rotation(ball, 12, q);
    EXPECT_DOUBLE_EQ(q[2], 1.0);
    EXPECT_EQ(Shown(ball, 0), "180");
    Told();
    Rotation(ball, 10, q);
    EXPECT_EQ(Told(), Log {}) << "a reset by message sends nothing";
    Rotation(ball, 12, q);
    EXPECT_EQ(q[3], 1.0);
    // An unknown request is refused with 0, where the known ones return 1.
    EXPECT_EQ(ball->SendMessage(ARCBALLM_ROTATION, 13, LPARAM(q)), 0);
}

TEST_F(ArcballRTNTest, TheAngleBoxesRebuildTheRotation)
{
    CArcballRTN* ball = MakeBall();
    // Box 0 is the angle, box 1 the axis's angle from z and box 2 its direction around z. With 90
    // and 90 the axis is (0, 1, 0); an angle of 180 then gives sin 90 = 1 for y and cos 90 = 0 for
    // the scalar part.
    ball->Box(1)->SetValue(90, 11);
    ball->Box(2)->SetValue(90, 11);
    ball->Box(0)->Edit().SetWindowText("180");
    // Changing the edit text does not commit it, so the box's notification is sent by hand.
    ball->SendMessage(WM_COMMAND, MAKEWPARAM(ArcballFirstBoxId, NBXN_COMMIT), 0);
    double q[4];
    Rotation(ball, 12, q);
    EXPECT_NEAR(q[0], 0.0, 1e-12);
    EXPECT_NEAR(q[1], 1.0, 1e-12) << "a half turn about +y";
    EXPECT_NEAR(q[2], 0.0, 1e-12);
    EXPECT_NEAR(q[3], 0.0, 1e-12);
    EXPECT_EQ(Told(), Log { "command 100 1134" });
}

TEST_F(ArcballRTNTest, ADragTurnsTheRingAndEndsWithTheChangeBeforeTheEnd)
{
    CArcballRTN* ball = MakeBall();
    // The drag starts at the centre of the 160 by 140 control and goes 20 pixels to the right,
    // which turns the ring about y.
    Mouse(*ball, WM_LBUTTONDOWN, 80, 70, MK_LBUTTON);
    Mouse(*ball, WM_MOUSEMOVE, 100, 70, MK_LBUTTON);
    double q[4];
    Rotation(ball, 12, q);
    EXPECT_EQ(q[3], 1.0) << "the rotation changes only when the drag ends";
    Mouse(*ball, WM_LBUTTONUP, 100, 70);
    // 513, 512 and 514 are the mouse press, move and release; the change, 1134, must arrive before
    // the release.
    EXPECT_EQ(Told(), (Log { "command 100 513", "command 100 512", "command 100 1134", "command 100 514" }));
    Rotation(ball, 12, q);
    EXPECT_GT(q[1], 0.0);
    EXPECT_NE(Shown(ball, 0), "0");
    EXPECT_EQ(Shown(ball, 1), "90") << "a turn about y: its axis lies at 90 degrees from z";
}

TEST_F(ArcballRTNTest, TheToggleSwitchesBetweenBallAndBoxes)
{
    CArcballRTN* ball = MakeBall();
    HWND reset = ::GetDlgItem(*ball, ArcballResetId);
    ASSERT_NE(reset, nullptr);
    ASSERT_NE(::GetDlgItem(*ball, ArcballToggleId), nullptr);
    ball->SendMessage(WM_COMMAND, ArcballToggleId, 0);
    EXPECT_TRUE(ball->BoxesShown());
    EXPECT_FALSE(::IsWindowVisible(reset));
    EXPECT_TRUE(::IsWindowVisible(*ball->Box(0)));
    Mouse(*ball, WM_LBUTTONDOWN, 80, 120, MK_LBUTTON);
    EXPECT_FALSE(ball->IsDragging()) << "no drag while the boxes are shown";
    Mouse(*ball, WM_LBUTTONUP, 80, 120);
    ball->SendMessage(WM_COMMAND, ArcballToggleId, 0);
    EXPECT_FALSE(ball->BoxesShown());
    EXPECT_TRUE(::IsWindowVisible(reset));
    // Discards what the toggling and clicks logged, so that only the reset button's notification
    // remains.
    Told();
    ball->SendMessage(WM_COMMAND, ArcballResetId, 0);
    EXPECT_EQ(Told(), Log { "command 100 1134" }) << "the reset button tells of the change";

    CArcballRTN* plain = MakeBall(0);
    EXPECT_FALSE(plain->BoxesCreated());
    EXPECT_EQ(::GetDlgItem(*plain, ArcballToggleId), nullptr) << "without the style only the reset button";
}

using ArcballRTNPaintTest = ui_test::ControlPaintTest;

TEST_P(ArcballRTNPaintTest, TheRingOfCubesAndTheBoxes)
{
    HWND window = MakeControl("PLM60_Arcball", WS_CLIPCHILDREN | ARCBALLS_ANGLE_BOXES, 4, 4, 150, 130, 100,
        LibGetResourceInstance());
    HWND boxes = MakeControl("PLM60_Arcball", WS_CLIPCHILDREN | ARCBALLS_ANGLE_BOXES, 160, 4, 150, 130, 101,
        LibGetResourceInstance());
    EnableWindow(window, TRUE);
    ::SendMessage(window, WM_ENABLE, TRUE, 0);
    // The squares add up to 0.99, so this is only nearly a unit quaternion; the control scales it.
    double q[4] = { 0.3, 0.5, 0.1, 0.8 };
    ::SendMessage(window, ARCBALLM_ROTATION, 11, LPARAM(q));
    ::SendMessage(boxes, WM_COMMAND, ArcballToggleId, 0);
    // Lets pending paints finish before the picture is taken.
    platform::headless::PumpUntilIdle();
    // An empty result means a match. The picture spans both controls and a margin of 4: 160 + 150
    // + 4 = 314 wide and 4 + 130 + 4 = 138 high.
    EXPECT_EQ(platform::snapshot::MatchGolden(Picture(314, 138), Golden("arcball-ring")), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, ArcballRTNPaintTest, ::testing::Values(1, 4, 8, 32));
