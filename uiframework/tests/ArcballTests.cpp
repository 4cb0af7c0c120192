/*
 * Drives the arcball control with simulated mouse and key input, then checks the geometry it
 * computes and the notifications its parent window records. MakeBall creates the window and
 * returns the C++ object behind it, so a test can send input to the window and read the sphere
 * points and the drag quaternion from the object. Notifications pile up until Told takes them, so
 * a test empties the record before the stretch it wants to compare. The picture test captures its
 * image while a drag is still under way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "uiframework/Arcball.h"
#include "uiframework/ArcballClass.h"
#include "utilities/uiservices.h"

namespace {

using Log = std::vector<std::string>;

class ArcballTest : public ui_test::ControlTest {
protected:
    // Returns null if the window was not created or no CArcball is attached to its handle, so
    // callers can assert on the pointer. Told drops whatever creation reported, leaving the record
    // empty for the test.
    CArcball* MakeBall(int width, int height, DWORD style = 0)
    {
        HWND window
            = MakeControl("PLM60_Arcball", style, 10, 10, width, height, 100, LibGetResourceInstance());
        Told();
        return window ? dynamic_cast<CArcball*>(CWnd::FromHandlePermanent(window)) : nullptr;
    }
};

} // namespace

TEST_F(ArcballTest, TheBallsRadiusAndPointsOnIt)
{
    struct Case {
        int side, radius;
    };
    // The window is 10 pixels taller than wide, so the width is the shorter side; 100 x 110 gives
    // the same radius, 42, as the 100 x 100 ball below.
    for (const Case& c : { Case { 17, 1 }, Case { 19, 1 }, Case { 20, 2 }, Case { 100, 42 } }) {
        CArcball* ball = MakeBall(c.side, c.side + 10);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->Projection().ScaleX(), c.radius) << c.side;
        EXPECT_EQ(ball->Projection().ScaleY(), -c.radius) << "ball y grows upward";
        ball->DestroyWindow();
    }
    CArcball* ball = MakeBall(100, 100); // radius 42 about (50, 50)
    const Vector3 centre = ball->MouseToSphere(POINT { 50, 50 });
    EXPECT_EQ(centre.z, 1.0);
    // 21 pixels above the centre over a radius of 42 gives y = 0.5, and z = sqrt(1 - 0.25) puts
    // the point on the unit sphere.
    const Vector3 up = ball->MouseToSphere(POINT { 50, 29 });
    EXPECT_DOUBLE_EQ(up.y, 0.5);
    EXPECT_DOUBLE_EQ(up.z, std::sqrt(0.75));
    // 100 pixels right of the centre is about 2.4 radii, so the point is pulled back to length 1
    // and no depth is left for z.
    const Vector3 outside = ball->MouseToSphere(POINT { 150, 50 });
    EXPECT_DOUBLE_EQ(outside.x, 1.0) << "a point outside the disc lies on the rim";
    EXPECT_EQ(outside.z, 0.0);
}

TEST_F(ArcballTest, OneDragIsToldAsBeginUpdatesAndEnd)
{
    CArcball* ball = MakeBall(100, 100);
    Mouse(*ball, WM_LBUTTONDOWN, 50, 50, MK_LBUTTON);
    EXPECT_TRUE(ball->IsDragging());
    EXPECT_EQ(GetCapture(), ball->GetSafeHwnd());
    Mouse(*ball, WM_MOUSEMOVE, 60, 50, MK_LBUTTON);
    Mouse(*ball, WM_MOUSEMOVE, 80, 50, MK_LBUTTON);
    // The start is (0, 0, 1) and the end about (0.71, 0, 0.70); their cross product points along
    // +y, with no x part.
    const Quaternion during = ball->Drag();
    EXPECT_GT(during.y, 0.0) << "dragging right turns about +y";
    EXPECT_NEAR(during.x, 0.0, 1e-15);
    Mouse(*ball, WM_MOUSEMOVE, 50, 50, MK_LBUTTON);
    Mouse(*ball, WM_LBUTTONUP, 50, 50);
    EXPECT_FALSE(ball->IsDragging());
    EXPECT_EQ(GetCapture(), nullptr);
    // The notification code is the mouse message itself: 513 is the button press, 512 a move and
    // 514 the release. The move back to the start is told like the others.
    EXPECT_EQ(Told(),
        (Log {
            "command 100 513", "command 100 512", "command 100 512", "command 100 512", "command 100 514" }));
    const Quaternion identity = ball->Drag();
    EXPECT_EQ(identity.w, 1.0) << "ending where it began: the identity";
    EXPECT_EQ(identity.x, 0.0);
    EXPECT_EQ(identity.y, 0.0);
}

TEST_F(ArcballTest, CtrlSnapsTheStartAndHoldsTheDragToAnAxis)
{
    CArcball* ball = MakeBall(100, 100);
    Mouse(*ball, WM_LBUTTONDOWN, 50, 50, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(ball->SnapIndex(), 0);
    EXPECT_EQ(ball->AxisIndex(), 1) << "from the centre: the y axis";
    EXPECT_EQ(ball->From().z, 1.0);
    Mouse(*ball, WM_MOUSEMOVE, 80, 50, MK_LBUTTON | MK_CONTROL);
    EXPECT_NEAR(ball->To().y, 0.0, 1e-12) << "held on the circle about y";
    EXPECT_NEAR(ball->Drag().x, 0.0, 1e-12);
    EXPECT_NEAR(ball->Drag().z, 0.0, 1e-12);
    // The end point's spherical angles lie on the 7.5-degree grid.
    const double azimuth = std::atan2(ball->To().y, ball->To().x), polar = std::acos(ball->To().z);
    const double step = 3.141592653589793 / 24;
    // std::remainder measures the signed distance to the nearest multiple, so an angle a hair
    // below a grid line also gives nearly 0 rather than nearly a whole step.
    EXPECT_NEAR(std::remainder(azimuth, step), 0.0, 1e-9);
    EXPECT_NEAR(std::remainder(polar, step), 0.0, 1e-9);
    Mouse(*ball, WM_LBUTTONUP, 80, 50);
    Told();

    // Ctrl pressed in the middle of a free drag moves the start onto the nearest constraint circle.
    Mouse(*ball, WM_LBUTTONDOWN, 70, 30, MK_LBUTTON);
    // Kept as a copy, because the next move changes the ball's own start point.
    const Vector3 freeStart = ball->From();
    Mouse(*ball, WM_MOUSEMOVE, 75, 35, MK_LBUTTON | MK_CONTROL);
    EXPECT_NE(ball->From().x, freeStart.x);
    const Vector3 moved = ball->From();
    Mouse(*ball, WM_MOUSEMOVE, 76, 36, MK_LBUTTON);
    EXPECT_EQ(ball->From().x, moved.x) << "the moved start stays moved";
    Mouse(*ball, WM_LBUTTONUP, 76, 36);
}

TEST_F(ArcballTest, CtrlKeysDuringADragUpdateItAndRepeatsAreIgnored)
{
    CArcball* ball = MakeBall(100, 100);
    Mouse(*ball, WM_LBUTTONDOWN, 50, 50, MK_LBUTTON);
    Told();
    ball->SendMessage(WM_KEYDOWN, VK_CONTROL, 1);
    // Bit 30 of lParam says the key was already down, which marks a repeat; only the first press
    // and the release are told, hence two updates.
    ball->SendMessage(WM_KEYDOWN, VK_CONTROL, 1 | (1 << 30)); // auto-repeat
    ball->SendMessage(WM_KEYUP, VK_CONTROL, 1);
    EXPECT_EQ(Told(), (Log { "command 100 512", "command 100 512" }));
    ReleaseCapture(); // the capture taken away ends the drag
    platform::headless::PumpUntilIdle();
    EXPECT_FALSE(ball->IsDragging());
    EXPECT_EQ(Told(), Log { "command 100 514" });
}

TEST_F(ArcballTest, AForeignClassOfTheSameNameIsRefused)
{
    // The name has to be free first, or registering the foreign class under the same instance
    // would fail.
    UnregisterArcballClass();
    WNDCLASS wc {};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = LibGetResourceInstance();
    wc.lpszClassName = "PLM60_Arcball";
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterArcballClass(), 0);
    UnregisterClass("PLM60_Arcball", LibGetResourceInstance());
    EXPECT_NE(RegisterArcballClass(), 0);
    EXPECT_NE(RegisterArcballClass(), 0) << "our own class is accepted again";
}

using ArcballPaintTest = ui_test::ControlPaintTest;

TEST_P(ArcballPaintTest, TheBallAndADragsFeedback)
{
    HWND plain = MakeControl("PLM60_Arcball", 0, 4, 4, 90, 90, 100, LibGetResourceInstance());
    // Ends at x = 190 and y = 94, so the 194 x 98 picture keeps a 4-pixel margin around both
    // balls.
    HWND dragged = MakeControl("PLM60_Arcball", 0, 100, 4, 90, 90, 101, LibGetResourceInstance());
    (void)plain;
    Mouse(dragged, WM_LBUTTONDOWN, 45, 45, MK_LBUTTON | MK_CONTROL);
    Mouse(dragged, WM_MOUSEMOVE, 70, 40, MK_LBUTTON | MK_CONTROL);
    // Taken before the release, since the feedback belongs to a running drag.
    EXPECT_EQ(platform::snapshot::MatchGolden(Picture(194, 98), Golden("arcballs")), "");
    Mouse(dragged, WM_LBUTTONUP, 70, 40);
}

INSTANTIATE_TEST_SUITE_P(Screens, ArcballPaintTest, ::testing::Values(1, 4, 8, 32));
