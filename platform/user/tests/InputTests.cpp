/*
 * Sends key and mouse events through the headless backend and checks which window gets which
 * message, with what parameters. The usual path is to create windows, clear the log, send events,
 * pump until idle and then search the log. Clearing comes after creation so that the messages of
 * window setup do not mix with those under test. Other tests call the focus, capture, hit-test and
 * activation functions directly and compare the resulting state.
 */
#include "RecordingWindow.h"

#include "platform/backend/headless.h"

using namespace usertest;
namespace headless = platform::headless;

namespace {

class Input : public UserTest { };

TEST_F(Input, KeysGoToTheFocusWithRepeatBitsAndTranslateToCharacters)
{
    HWND w = Create(WS_POPUP | WS_VISIBLE);
    SetFocus(w);
    Log().clear();
    headless::SendKey('A', true);
    headless::SendKey('A', true);
    headless::SendKey('A', false);
    headless::PumpUntilIdle();
    std::vector<Recorded> keys;
    for (auto& r : Log())
        if (r.window == w && (r.message == WM_KEYDOWN || r.message == WM_KEYUP || r.message == WM_CHAR))
            keys.push_back(r);
    // This has to hold before keys is indexed: the order puts the key-down messages at 0 and 2,
    // the characters at 1 and 3 and the key-up at 4.
    ASSERT_EQ(Names(MessagesOf(w, { WM_KEYDOWN, WM_KEYUP, WM_CHAR })), "KEYDOWN CHAR KEYDOWN CHAR KEYUP");
    EXPECT_EQ(keys[0].lParam & (1 << 30), 0);
    EXPECT_NE(keys[2].lParam & (1 << 30), 0) << "bit 30: the key was already down";
    // Bit 31 marks a key being let go. The constant is widened to LPARAM so that the shift does
    // not reach the sign bit of an int.
    EXPECT_NE(keys[4].lParam & (LPARAM(1) << 31), 0);
    EXPECT_EQ(keys[1].wParam, WPARAM('a'));
}

TEST_F(Input, KeyStateFollowsRetrievedMessages)
{
    HWND w = Create(WS_POPUP | WS_VISIBLE);
    SetFocus(w);
    headless::SendKey(VK_SHIFT, true);
    // The asynchronous state changes as soon as the key is sent, while GetKeyState waits until the
    // message is taken from the queue. A key that is down sets the top bit, which makes the SHORT
    // negative.
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    headless::SendKey('B', true);
    headless::PumpUntilIdle();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    auto chars = MessagesOf(w, { WM_CHAR });
    ASSERT_EQ(chars.size(), 1u);
    auto it = std::find_if(Log().begin(), Log().end(), [](auto& r) { return r.message == WM_CHAR; });
    // Shift is still down when the key is translated, so the character is the capital and not 'b'.
    EXPECT_EQ(it->wParam, WPARAM('B'));
    headless::SendKey('B', false);
    headless::SendKey(VK_SHIFT, false);
    headless::PumpUntilIdle();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(Input, MouseMessagesUseClientCoordinatesAndDoubleClickNeedsTheClassStyle)
{
    HWND w = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 200, 200 });
    headless::PumpUntilIdle();
    Log().clear();
    headless::SendMouse(WM_LBUTTONDOWN, 110, 120, MK_LBUTTON);
    headless::SendMouse(WM_LBUTTONUP, 110, 120, 0);
    headless::SendMouse(WM_LBUTTONDOWN, 110, 120, MK_LBUTTON);
    headless::SendMouse(WM_LBUTTONUP, 110, 120, 0);
    headless::PumpUntilIdle();
    // The second press arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, while its release
    // is an ordinary one.
    EXPECT_EQ(Names(MessagesOf(w, { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK })),
        "LBUTTONDOWN LBUTTONUP LBUTTONDBLCLK LBUTTONUP");
    auto down = std::find_if(Log().begin(), Log().end(), [](auto& r) { return r.message == WM_LBUTTONDOWN; });
    // Sent at screen (110, 120) to a window at (100, 100), the click is (10, 20) in the client
    // area.
    EXPECT_EQ(down->lParam, MAKELPARAM(10, 20));
    EXPECT_EQ(GetActiveWindow(), w) << "a click activates";
}

TEST_F(Input, CaptureGetsNegativeCoordinatesAndLosesWithCaptureChanged)
{
    HWND a = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 100, 100, 200, 200 });
    HWND b = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 300, 300, 400, 400 });
    headless::PumpUntilIdle();
    SetCapture(a);
    Log().clear();
    headless::SendMouse(WM_MOUSEMOVE, 50, 60, 0);
    headless::PumpUntilIdle();
    auto move = std::find_if(Log().begin(), Log().end(), [](auto& r) { return r.message == WM_MOUSEMOVE; });
    ASSERT_NE(move, Log().end());
    EXPECT_EQ(move->window, a);
    // The move lies outside the window, at 50 - 100 = -50 and 60 - 100 = -40. The GET_X_LPARAM
    // family keeps the sign, where LOWORD would give 65486.
    EXPECT_EQ(GET_X_LPARAM(move->lParam), -50);
    EXPECT_EQ(GET_Y_LPARAM(move->lParam), -40);
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(Names(MessagesOf(a, { WM_CAPTURECHANGED })), "CAPTURECHANGED");
    auto changed
        = std::find_if(Log().begin(), Log().end(), [](auto& r) { return r.message == WM_CAPTURECHANGED; });
    // The message tells the loser which window takes the capture over.
    EXPECT_EQ(changed->lParam, LPARAM(b));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // Releasing the capture without a successor must also notify the window that held it.
    EXPECT_EQ(MessagesOf(b, { WM_CAPTURECHANGED }).size(), 1u);
}

TEST_F(Input, TransparentHitTestPassesToTheWindowBeneath)
{
    HWND parent = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 100, 100 });
    HWND under = Create(WS_CHILD | WS_VISIBLE, parent, RECT { 0, 0, 50, 50 });
    HWND over = Create(WS_CHILD | WS_VISIBLE, parent, RECT { 0, 0, 50, 50 });
    // Both children cover the same square, so the point lies in either. One declares itself
    // transparent, and the hit test has to go on to its sibling.
    React([&](HWND window, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (window == over && m == WM_NCHITTEST)
            return HTTRANSPARENT;
        return std::nullopt;
    });
    EXPECT_EQ(WindowFromPoint(POINT { 10, 10 }), under);
    EnableWindow(under, FALSE);
    // With one child transparent and the other disabled, the parent is what remains at the point.
    EXPECT_EQ(WindowFromPoint(POINT { 10, 10 }), parent) << "disabled children take no input";
}

TEST_F(Input, RightButtonUpBecomesAContextMenuThatBubblesToTheParent)
{
    HWND parent = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 100, 100 });
    HWND child = Create(WS_CHILD | WS_VISIBLE, parent, RECT { 10, 10, 60, 60 });
    headless::PumpUntilIdle();
    Log().clear();
    headless::SendMouse(WM_RBUTTONDOWN, 20, 20, MK_RBUTTON);
    headless::SendMouse(WM_RBUTTONUP, 20, 20, 0);
    headless::PumpUntilIdle();
    EXPECT_EQ(Names(MessagesOf(child, { WM_CONTEXTMENU })), "CONTEXTMENU");
    // The child's default handling passes the message on to its parent, so one click is recorded
    // in both.
    EXPECT_EQ(Names(MessagesOf(parent, { WM_CONTEXTMENU })), "CONTEXTMENU");
    auto menu
        = std::find_if(Log().begin(), Log().end(), [&](auto& r) { return r.message == WM_CONTEXTMENU; });
    EXPECT_EQ(menu->wParam, WPARAM(child));
    // The menu position is in screen coordinates; in the child's own client area the click would
    // be (10, 10).
    EXPECT_EQ(menu->lParam, MAKELPARAM(20, 20));
}

TEST_F(Input, ActivationMovesBetweenTopLevelWindows)
{
    HWND a = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND b = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_EQ(GetActiveWindow(), b);
    Log().clear();
    SetActiveWindow(a);
    EXPECT_EQ(
        Names(MessagesOf(b, { WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS })), "NCACTIVATE ACTIVATE KILLFOCUS");
    // WM_ACTIVATEAPP is asked for but must not appear, because the activation stays within one
    // application.
    EXPECT_EQ(Names(MessagesOf(a, { WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_ACTIVATEAPP })),
        "NCACTIVATE ACTIVATE SETFOCUS");
    EXPECT_EQ(GetFocus(), a);
    DestroyWindow(a);
    EXPECT_EQ(GetActiveWindow(), b) << "the next window takes over";
}

TEST_F(Input, DisablingTheFocusWindowTakesTheFocusAway)
{
    HWND w = Create(WS_POPUP | WS_VISIBLE);
    HWND child = Create(WS_CHILD | WS_VISIBLE, w);
    SetFocus(child);
    EnableWindow(child, FALSE);
    // The focus goes to no window at all; it does not move up to the parent.
    EXPECT_EQ(GetFocus(), nullptr);
}

} // namespace
