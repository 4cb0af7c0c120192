/*
 * Tests a pair of spin arrows with a draggable strip between them by sending mouse input to a
 * small window and recording what its owner receives. SpinProc passes mouse and timer messages to
 * the SpinArrows functions together with the shared g_state, and OwnerProc turns the WM_VSCROLL
 * messages that result into texts such as "500 up". The tests advance the clock by hand, so the
 * expected times are exact. The layout is checked without a window, and the painting against
 * stored pictures at three screen depths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "utilities/libstart.h"
#include "utilities/spinarrows.h"

namespace {

// The owner writes down each WM_VSCROLL with the virtual time it came at.
std::vector<std::string> g_scrolls;
// The clock reading at the end of SetUp; it is subtracted so that the recorded times start from 0.
DWORD g_start = 0;
SpinArrowsState g_state;
HWND g_owner = nullptr;

std::string CodeName(int code)
{
    switch (code) {
    case SB_LINEUP:
        return "up";
    case SB_LINEDOWN:
        return "down";
    case SB_ENDSCROLL:
        return "end";
    }
    return std::to_string(code);
}

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL) {
        std::string entry = std::to_string(GetTickCount() - g_start) + " " + CodeName(LOWORD(wParam));
        // The high word carries the number of steps less one, so a single step is written as "0
        // down" and six steps up as "0 up +5".
        if (HIWORD(wParam))
            entry += " +" + std::to_string(HIWORD(wParam));
        g_scrolls.push_back(entry);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT CALLBACK SpinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Worked out for every message, but it is a position only for the mouse messages, and only
    // they use it.
    const POINT point = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    RECT client;
    GetClientRect(window, &client);
    switch (message) {
    case WM_LBUTTONDOWN:
        SpinArrowsMouseDown(window, point, &client, &g_state);
        return 0;
    case WM_MOUSEMOVE:
        SpinArrowsMouseMove(window, g_owner, point, &g_state);
        return 0;
    case WM_LBUTTONUP:
        SpinArrowsMouseUp(window, g_owner, &g_state);
        return 0;
    case WM_TIMER:
        SpinArrowsTimer(window, g_owner, wParam, &g_state);
        return 0;
    case WM_PAINT: {
        // BeginPaint validates the update region; without it WM_PAINT would keep coming back.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        SpinArrowsPaint(window, &client);
        EndPaint(window, &paint);
        return 0;
    }
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class SpinArrowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(LibStartup(), 1);
        WNDCLASS wc {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandle(nullptr);
        wc.lpszClassName = "SpinOwner";
        RegisterClass(&wc);
        wc.lpfnWndProc = SpinProc;
        wc.lpszClassName = "SpinTest";
        RegisterClass(&wc);
        g_owner = CreateWindow("SpinOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
            GetModuleHandle(nullptr), nullptr);
        m_spin = CreateWindow("SpinTest", "", WS_CHILD | WS_VISIBLE, 20, 20, 16, 41, g_owner, nullptr,
            GetModuleHandle(nullptr), nullptr);
        // The messages from creating the windows are handled first. Only then are the log and
        // state cleared and the clock read, so that setup leaves no trace in the results.
        platform::headless::PumpUntilIdle();
        g_scrolls.clear();
        g_state = SpinArrowsState {};
        g_start = GetTickCount();
    }
    void TearDown() override
    {
        // Destroying the owner destroys its child too. Both must be gone before their classes can
        // be unregistered.
        DestroyWindow(g_owner);
        UnregisterClass("SpinTest", GetModuleHandle(nullptr));
        UnregisterClass("SpinOwner", GetModuleHandle(nullptr));
        LibShutdown();
    }
    // Takes a position inside the control and adds 20, the control's offset in an owner that sits
    // at the screen's corner. The left button counts as held except on release, so a move is a
    // drag.
    static void Mouse(UINT message, int x, int y)
    {
        platform::headless::SendMouse(message, 20 + x, 20 + y, message == WM_LBUTTONUP ? 0 : MK_LBUTTON);
        platform::headless::PumpUntilIdle();
    }
    HWND m_spin = nullptr;
};

} // namespace

TEST(SpinArrowsLayoutTest, ThePartsOfTheControl)
{
    // Neighbouring parts share one pixel row: in the first case the up arrow ends at 19 and the
    // strip starts at 18, and the strip ends at 23 where the down arrow starts at 22. The last
    // field is the control's bottom after the call, which is one less than before.
    struct Case {
        RECT control;
        RECT up, middle, down;
        LONG bottom;
    };
    const Case cases[] = {
        // 40 high, mid 20; the arrows are narrower than high, so one more pixel each way.
        { { 0, 0, 16, 41 }, { 0, 0, 16, 19 }, { 0, 18, 16, 23 }, { 0, 22, 16, 41 }, 40 },
        // Odd height: the down arrow starts one lower.
        { { 0, 0, 16, 40 }, { 0, 0, 16, 18 }, { 0, 17, 16, 23 }, { 0, 22, 16, 40 }, 39 },
        // Wide arrows keep the pixel.
        { { 0, 0, 40, 21 }, { 0, 0, 40, 10 }, { 0, 9, 40, 12 }, { 0, 11, 40, 21 }, 20 },
    };
    for (const Case& c : cases) {
        // SpinArrowsLayout changes the rectangle it gets, so it works on a copy of the case.
        RECT control = c.control, up, middle, down;
        SpinArrowsLayout(&control, &up, &middle, &down);
        SCOPED_TRACE(c.control.bottom);
        EXPECT_EQ(control.bottom, c.bottom);
        EXPECT_TRUE(EqualRect(&up, &c.up)) << up.top << " " << up.bottom;
        EXPECT_TRUE(EqualRect(&middle, &c.middle)) << middle.top << " " << middle.bottom;
        EXPECT_TRUE(EqualRect(&down, &c.down)) << down.top << " " << down.bottom;
    }
}

// The press steps at 0, then the timer at 500, 600 and 700. The pointer is off the arrow from 750
// to 950, so 800 and 900 give nothing, but the timer keeps its rhythm and steps again at 1000. The
// release comes at 750 + 200 + 130 = 1080, and the last 300 ms show that the timer has stopped.
TEST_F(SpinArrowsTest, HoldingAnArrowRepeatsAtOnceAfter500AndEvery100Ms)
{
    Mouse(WM_LBUTTONDOWN, 8, 5);
    platform::headless::AdvanceClock(750);
    Mouse(WM_MOUSEMOVE, 8, 30); // off the up arrow: no steps
    platform::headless::AdvanceClock(200);
    Mouse(WM_MOUSEMOVE, 8, 6); // back on it
    platform::headless::AdvanceClock(130);
    Mouse(WM_LBUTTONUP, 8, 6);
    platform::headless::AdvanceClock(300);
    const std::vector<std::string> expected = { "0 up", "500 up", "600 up", "700 up", "1000 up", "1080 end" };
    EXPECT_EQ(g_scrolls, expected);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SpinArrowsTest, TheDownArrowStepsDown)
{
    Mouse(WM_LBUTTONDOWN, 8, 35);
    platform::headless::AdvanceClock(550);
    Mouse(WM_LBUTTONUP, 8, 35);
    const std::vector<std::string> expected = { "0 down", "500 down", "550 end" };
    EXPECT_EQ(g_scrolls, expected);
}

// One pixel from 19 to 20 is too little for a step, and 21 completes the first. The 5 pixels to 26
// give two steps, sent as +1, and the way back to 13 gives six, sent as +5.
TEST_F(SpinArrowsTest, DraggingTheStripStepsByHalfItsHeight)
{
    Mouse(WM_LBUTTONDOWN, 8, 19); // the strip runs from 18 to 23: steps of 2 pixels
    Mouse(WM_MOUSEMOVE, 8, 20);
    Mouse(WM_MOUSEMOVE, 8, 21);
    Mouse(WM_MOUSEMOVE, 8, 26);
    Mouse(WM_MOUSEMOVE, 8, 13);
    Mouse(WM_LBUTTONUP, 8, 13);
    const std::vector<std::string> expected = { "0 down", "0 down +1", "0 up +5", "0 end" };
    EXPECT_EQ(g_scrolls, expected) << "one SB_ENDSCROLL ends the drag";
}

TEST_F(SpinArrowsTest, APressBesideThePartsDoesNothing)
{
    // The point 30,30 lies to the right of a control 16 wide. A fresh local state is used so that
    // its starting values can be checked.
    RECT wide = { 0, 0, 16, 41 };
    SpinArrowsState state;
    SpinArrowsMouseDown(m_spin, POINT { 30, 30 }, &wide, &state);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(state.which, -1);
    EXPECT_FALSE(state.dragging);
}

namespace {

class SpinArrowsPaintTest : public ::testing::TestWithParam<int> { };

} // namespace

TEST_P(SpinArrowsPaintTest, EnabledPressedAndDisabled)
{
    ScreenOfDepth screen(GetParam());
    ASSERT_EQ(LibStartup(), 1);
    WNDCLASS wc {};
    // The windows don't draw the arrows themselves; the test calls SpinArrowsPaint directly.
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "SpinPaint";
    RegisterClass(&wc);
    HWND owner = CreateWindow("SpinPaint", "", WS_POPUP | WS_VISIBLE, 0, 0, 80, 60, nullptr, nullptr,
        GetModuleHandle(nullptr), nullptr);
    HWND controls[3];
    for (int i = 0; i < 3; ++i)
        controls[i] = CreateWindow("SpinPaint", "", WS_CHILD | WS_VISIBLE, 4 + 20 * i, 4, 16, 41, owner,
            nullptr, GetModuleHandle(nullptr), nullptr);
    // Waiting paint and erase messages must be handled before the direct drawing below, as they
    // would wipe it out later.
    platform::headless::PumpUntilIdle();
    RECT client = { 0, 0, 16, 41 };
    SpinArrowsPaint(controls[0], &client);
    SpinArrowsState state;
    SpinArrowsPaint(controls[1], &client);
    SpinArrowsMouseDown(controls[1], POINT { 8, 19 }, &client, &state); // the strip drawn pressed
    // No button release is sent here, so the capture is given back by hand while the strip still
    // looks pressed.
    ReleaseCapture();
    EnableWindow(controls[2], FALSE);
    SpinArrowsPaint(controls[2], &client);
    HDC dc = GetDC(owner);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, 80, 60);
    HGDIOBJ old = SelectObject(memory, picture);
    // The owner has no WS_CLIPCHILDREN style, so its DC also covers the pixels of the three
    // controls.
    BitBlt(memory, 0, 0, 80, 60, dc, 0, 0, SRCCOPY);
    ReleaseDC(owner, dc);
    const std::string name = "spin-arrows-" + std::to_string(GetParam()) + ".png";
    EXPECT_EQ(
        platform::snapshot::MatchGolden(platform::snapshot::CaptureDC(memory), GoldenPath(name.c_str())), "");
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    DestroyWindow(owner);
    UnregisterClass("SpinPaint", GetModuleHandle(nullptr));
    LibShutdown();
}

INSTANTIATE_TEST_SUITE_P(Screens, SpinArrowsPaintTest, ::testing::Values(1, 8, 32));
