/*
 * Turns raw mouse input into window messages and answers the cursor, capture and clip calls.
 * InjectMouse clips the point, picks the capture window or the one found by WindowUnderPoint, lets
 * that window answer activation and cursor messages, then queues a client or non-client message.
 * RouteToCapture later readdresses a queued message if another window holds the capture by then.
 * All of it shares the single state behind Mouse(). Sent messages run window code that can destroy
 * windows or change the capture, so handles are checked again after such sends.
 */
#include <algorithm>
#include <optional>
#include <set>

#include "platform/base/Clock.h"
#include "platform/base/ClockInternal.h"
#include "platform/base/Rect.h"
#include "platform/raster/Screen.h"
#include "platform/raster/TestHooks.h"
#include "platform/user/Focus.h"
#include "platform/user/FocusInternal.h"
#include "platform/user/Input.h"
#include "platform/user/InputInternal.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Messages.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowPos.h"

namespace platform {

void NoteAsyncButton(UINT vk, bool down);

namespace {

    // A null capture means no window holds the mouse, and an empty clip means the cursor may use
    // the whole screen.
    struct MouseState {
        POINT cursor { 0, 0 };
        HWND capture = nullptr;
        std::optional<RECT> clip;
        // The last button press, for double clicks.
        UINT lastDown = 0;
        HWND lastWindow = nullptr;
        DWORD lastTime = 0;
        POINT lastPoint {};
    };

    MouseState& Mouse()
    {
        static MouseState state;
        return state;
    }

    bool IsButtonDown(UINT m)
    {
        return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
    }

    // Gives 0 for moves and the wheel, which InjectMouse takes as no button to record.
    UINT ButtonKey(UINT m)
    {
        switch (m) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            return VK_LBUTTON;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return VK_RBUTTON;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return VK_MBUTTON;
        }
        return 0;
    }

    POINT Clipped(POINT p)
    {
        auto& m = Mouse();
        ScreenFormat screen = CurrentScreenFormat();
        RECT bounds = m.clip ? *m.clip : RECT { 0, 0, screen.width, screen.height };
        // Right and bottom are exclusive, so on a 640-wide screen x = 700 becomes 639. The inner
        // max keeps the upper bound from falling below the lower one for an empty rectangle, which
        // std::clamp requires.
        p.x = std::clamp<LONG>(p.x, bounds.left, std::max(bounds.left, bounds.right - 1));
        p.y = std::clamp<LONG>(p.y, bounds.top, std::max(bounds.top, bounds.bottom - 1));
        return p;
    }

    // Walks down from w, taking the first visible child under the point at each level. A point
    // outside w's client area, such as on its border, stops at w.
    Window* Deepest(Window* w, POINT screen, const std::set<Window*>& skip)
    {
        for (;;) {
            RECT client = ClientRectOnScreen(*w);
            if (!PtInRect(&client, screen))
                return w;
            Window* next = nullptr;
            for (Window* child : w->children) {
                if (!(child->style & WS_VISIBLE) || skip.count(child))
                    continue;
                RECT r = WindowRectOnScreen(*child);
                if (!PtInRect(&r, screen))
                    continue;
                next = child;
                break;
            }
            // A disabled child is not entered; its parent takes the point instead.
            if (!next || (next->style & WS_DISABLED))
                return w;
            w = next;
        }
    }

    // Compares this press with the stored one and then updates the store, so it must be called
    // once per press. The unsigned time difference survives a wrap of the tick count: 5 -
    // 0xFFFFFFFB is 10.
    bool IsDoubleClick(UINT message, HWND window, POINT screen, DWORD time)
    {
        auto& m = Mouse();
        bool dbl = m.lastDown == message && m.lastWindow == window
            && time - m.lastTime <= GetDoubleClickTime()
            && std::abs(screen.x - m.lastPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2
            && std::abs(screen.y - m.lastPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (dbl) {
            // Forgetting the press makes a third quick click start a new pair rather than count as
            // a second double click.
            m.lastDown = 0;
        } else {
            m.lastDown = message;
            m.lastWindow = window;
            m.lastTime = time;
            m.lastPoint = screen;
        }
        return dbl;
    }

} // namespace

POINT CursorPosition()
{
    return Mouse().cursor;
}

// Asks the window found for its hit code. Each HTTRANSPARENT answer puts that window in skip and
// restarts from the top, so the search falls through to a sibling or parent behind it. The attempt
// limit ends the search with HTNOWHERE.
Window* WindowUnderPoint(POINT screen, int& hit)
{
    std::set<Window*> skip;
    for (int attempt = 0; attempt < 64; ++attempt) {
        Window* candidate = nullptr;
        for (Window* top : Desktop().children) {
            if (!(top->style & WS_VISIBLE) || skip.count(top))
                continue;
            RECT r = WindowRectOnScreen(*top);
            if (!PtInRect(&r, screen))
                continue;
            candidate = Deepest(top, screen, skip);
            break;
        }
        if (!candidate) {
            hit = HTNOWHERE;
            return nullptr;
        }
        if (skip.count(candidate)) {
            hit = HTNOWHERE;
            return nullptr;
        }
        // The handle is copied first because the hit test runs the window's own code, which may
        // destroy it; candidate must not be touched until the handle proves live.
        HWND handle = candidate->handle;
        hit = int(SendMessage(handle, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
        if (!IsLiveWindow(handle))
            return nullptr;
        if (hit != HTTRANSPARENT)
            return candidate;
        skip.insert(candidate);
    }
    hit = HTNOWHERE;
    return nullptr;
}

void InjectMouse(UINT message, POINT screen, WPARAM keys)
{
    auto& m = Mouse();
    // Everything below uses the clipped point, so the stored cursor and the message positions
    // agree.
    m.cursor = Clipped(screen);
    screen = m.cursor;
    // The button state is recorded before any early return, so it stays right even when no window
    // receives the press.
    if (UINT vk = ButtonKey(message))
        NoteAsyncButton(vk, IsButtonDown(message));
    DWORD time = GetTickCount();
    LPARAM screenParam = MAKELPARAM(screen.x, screen.y);
    if (message == WM_MOUSEWHEEL) {
        // The wheel follows the keyboard focus, or the active window without one, and not the
        // window under the cursor. With neither it is dropped.
        HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
        if (target)
            Queue().Post(MSG { target, WM_MOUSEWHEEL, keys, screenParam, time, screen }, true);
        return;
    }
    // Holding a shared pointer keeps the record usable while the sends below run window code.
    std::shared_ptr<Window> target;
    // Stays HTCLIENT under capture, so a captured message takes the client path wherever the
    // cursor is.
    int hit = HTCLIENT;
    if (m.capture) {
        target = FindWindowRecord(m.capture);
    } else {
        Window* under = WindowUnderPoint(screen, hit);
        target = under ? FindWindowRecord(under->handle) : nullptr;
    }
    if (!target) {
        // Over no window: a window that takes the capture before this is read still gets it.
        Queue().Post(MSG { nullptr, message, keys, screenParam, time, screen }, true);
        return;
    }
    HWND handle = target->handle;
    // A capturing window skips the disabled check, activation and WM_SETCURSOR.
    if (!m.capture) {
        Window* top = TopLevelOf(target.get());
        bool disabled = (top->style & WS_DISABLED) || (target->style & WS_DISABLED);
        if (disabled) {
            // A disabled target is told only through WM_SETCURSOR with HTERROR; the mouse message
            // itself is not queued.
            SendMessage(handle, WM_SETCURSOR, WPARAM(handle), MAKELPARAM(HTERROR, message));
            return;
        }
        bool eat = false;
        // Every press outside the active window itself asks, child windows of the active window
        // too (views and document windows activate themselves on it).
        if (IsButtonDown(message) && GetActiveWindow() != handle) {
            LRESULT r = SendMessage(handle, WM_MOUSEACTIVATE, WPARAM(top->handle), MAKELPARAM(hit, message));
            // The window may already have activated itself while answering, so the active window
            // is read again before activating.
            if ((r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) && IsLiveWindow(top->handle)
                && GetActiveWindow() != top->handle)
                ActivateWindow(*top, WA_CLICKACTIVE, true);
            // The two EAT answers drop the press, but only after WM_SETCURSOR has been sent.
            eat = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
        }
        if (!IsLiveWindow(handle))
            return;
        SendMessage(handle, WM_SETCURSOR, WPARAM(handle), MAKELPARAM(hit, message));
        if (eat || !IsLiveWindow(handle))
            return;
    }
    if (hit == HTCLIENT) {
        // IsDoubleClick comes before the class style test so that the press is recorded for
        // windows without CS_DBLCLKS too.
        if (IsButtonDown(message) && IsDoubleClick(message, handle, screen, time)
            && (target->windowClass->style & CS_DBLCLKS))
            message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        POINT origin = ClientOriginOnScreen(*target);
        MSG msg { handle, message, keys, MAKELPARAM(screen.x - origin.x, screen.y - origin.y), time, screen };
        if (message == WM_MOUSEMOVE)
            Queue().PostMouseMove(msg);
        else
            Queue().Post(msg, true);
        return;
    }
    // Client and non-client mouse messages run in the same order, 0x160 apart: WM_LBUTTONDOWN
    // 0x201 becomes WM_NCLBUTTONDOWN 0xA1. Non-client messages carry the hit code in wParam and
    // keep screen coordinates.
    UINT nc = message - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
    if (IsButtonDown(message) && IsDoubleClick(message, handle, screen, time))
        nc += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    MSG msg { handle, nc, WPARAM(hit), screenParam, time, screen };
    if (message == WM_MOUSEMOVE)
        Queue().PostMouseMove(msg);
    else
        Queue().Post(msg, true);
}

void WindowDisabled(Window& window)
{
    if (GetFocus() == window.handle)
        SetFocus(nullptr);
    if (Mouse().capture == window.handle)
        ReleaseCapture();
}

// Clears the capture without sending WM_CAPTURECHANGED, unlike WindowDisabled. Forgetting
// lastWindow keeps a new window with the same handle value from completing an old double click.
void ForgetInputWindow(Window& window)
{
    auto& m = Mouse();
    if (m.capture == window.handle)
        m.capture = nullptr;
    if (m.lastWindow == window.handle)
        m.lastWindow = nullptr;
    ForgetFocusWindow(window);
}

} // namespace platform

using namespace platform;

// A null handle simply ends the capture, while an unknown one changes nothing and returns null.
HWND SetCapture(HWND handle)
{
    auto& m = Mouse();
    if (handle && !LookupWindow(handle))
        return nullptr;
    HWND previous = m.capture;
    // Stored before the send, so GetCapture inside the old window's handler already names the new
    // owner.
    m.capture = handle;
    if (previous && previous != handle && IsLiveWindow(previous))
        SendMessage(previous, WM_CAPTURECHANGED, 0, LPARAM(handle));
    return previous;
}

BOOL ReleaseCapture()
{
    auto& m = Mouse();
    HWND previous = m.capture;
    // Cleared before the send, so a handler that calls ReleaseCapture again finds nothing to
    // release and no second notice goes out.
    m.capture = nullptr;
    if (previous && IsLiveWindow(previous))
        SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    return Mouse().capture;
}

namespace platform {

// Leaves the wheel and all non-mouse messages alone.
void RouteToCapture(MSG& msg)
{
    HWND capture = Mouse().capture;
    if (!capture || msg.hwnd == capture)
        return;
    UINT message = msg.message;
    bool client = message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL;
    bool nonClient = message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK;
    if (!client && !nonClient)
        return;
    if (nonClient) {
        // A non-client message becomes its client twin, 0xA1 to 0x201. Its wParam held a hit code,
        // so the MK_ flags are rebuilt from the current key state.
        msg.message = message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
        WPARAM keys = 0;
        if (GetAsyncKeyState(VK_LBUTTON) < 0)
            keys |= MK_LBUTTON;
        if (GetAsyncKeyState(VK_RBUTTON) < 0)
            keys |= MK_RBUTTON;
        if (GetAsyncKeyState(VK_MBUTTON) < 0)
            keys |= MK_MBUTTON;
        if (GetAsyncKeyState(VK_SHIFT) < 0)
            keys |= MK_SHIFT;
        if (GetAsyncKeyState(VK_CONTROL) < 0)
            keys |= MK_CONTROL;
        msg.wParam = keys;
    }
    // Uses the screen point in msg.pt, because lParam may be relative to another window.
    POINT point = msg.pt;
    ScreenToClient(capture, &point);
    msg.hwnd = capture;
    msg.lParam = MAKELPARAM(point.x, point.y);
}

} // namespace platform

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    *point = Mouse().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    EnsureWindowManager();
    // Going through InjectMouse applies the clip and queues a move, as real input would.
    InjectMouse(WM_MOUSEMOVE, POINT { x, y }, 0);
    return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
    auto& m = Mouse();
    if (rect)
        m.clip = *rect;
    else
        m.clip.reset();
    // A new clip pulls the cursor inside at once, without queuing a move.
    m.cursor = Clipped(m.cursor);
    return TRUE;
}

BOOL GetClipCursor(LPRECT rect)
{
    if (!rect)
        return FALSE;
    ScreenFormat screen = CurrentScreenFormat();
    *rect = Mouse().clip ? *Mouse().clip : RECT { 0, 0, screen.width, screen.height };
    return TRUE;
}

// Blocks until the button is released or the cursor leaves the zone, removing the mouse messages
// it reads from the queue.
BOOL DragDetect(HWND window, POINT point)
{
    if (!LookupWindow(window))
        return FALSE;
    POINT screen = point;
    ClientToScreen(window, &screen);
    int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    // The extra 1 offsets the exclusive edge: with x = 100 and cx = 4, positions 96 to 104 count
    // as no drag.
    RECT zone { screen.x - cx, screen.y - cy, screen.x + cx + 1, screen.y + cy + 1 };
    MSG msg;
    for (;;) {
        while (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (msg.message == WM_LBUTTONUP)
                return FALSE;
            if (msg.message == WM_MOUSEMOVE && !PtInRect(&zone, msg.pt))
                return TRUE;
        }
        // Checked once the queue is drained, so a release whose message went elsewhere still ends
        // the wait.
        if (GetAsyncKeyState(VK_LBUTTON) >= 0)
            return FALSE;
        WaitMessage();
    }
}
