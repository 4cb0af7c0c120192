/*
 * Runs the mouse interactions with a window's frame: moving and sizing, pressing a caption button,
 * using the menu bar and dragging or holding a scroll bar. Apart from the menu bar, which is
 * handed to TrackBar, each captures the mouse and runs a modal loop with two callbacks, one
 * handling messages and one telling when to stop. The loop ends on button release, when the window
 * dies or when the capture is lost. The handlers can destroy the window, so the loops keep its
 * handle and look it up again.
 */
#include "platform/user/FrameTracking.h"

#include <algorithm>

#include "platform/base/Rect.h"
#include "platform/user/Input.h"
#include "platform/user/MenuTracking.h"
#include "platform/user/Messages.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/ScrollBarParts.h"
#include "platform/user/ScrollBars.h"
#include "platform/user/Timers.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowPos.h"

namespace platform {

namespace {

    bool IsMouseMessage(UINT m)
    {
        return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
    }

    bool IsButtonUp(UINT m)
    {
        return m == WM_LBUTTONUP || m == WM_NCLBUTTONUP;
    }

    // The new window rectangle (parent coordinates) for a drag by (dx, dy) on an edge.
    RECT Dragged(const RECT& start, int edge, int dx, int dy)
    {
        RECT r = start;
        // Edge 0 stands for a move: both corners shift and the size stays.
        if (edge == 0) {
            OffsetRect(&r, dx, dy);
            return r;
        }
        if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
            r.left += dx;
        if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT)
            r.right += dx;
        if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
            r.top += dy;
        if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT)
            r.bottom += dy;
        return r;
    }

    // The loop matches this id together with the window, so other timers are not taken for the
    // scroll repeat.
    UINT_PTR ScrollRepeatTimer = 0xFFFF0002;

} // namespace

void TrackMoveSize(Window& w, UINT command, POINT start)
{
    // A negative key state means the button is down. Without it no release would come to end the
    // drag.
    if (GetAsyncKeyState(VK_LBUTTON) >= 0)
        return;
    HWND handle = w.handle;
    // The low four bits of a size command carry the edge: SC_SIZE + 8 gives SC_SIZE here and edge
    // 8, the bottom right corner, below.
    bool sizing = (command & 0xFFF0) == SC_SIZE;
    if (sizing && !(w.style & WS_THICKFRAME))
        return;
    int edge = sizing ? int(command & 0x0F) : 0;
    RECT origin = w.rect;
    // The defaults are filled in first, so a window that ignores WM_GETMINMAXINFO still gets
    // limits and one that answers it can change them.
    MINMAXINFO limits = DefaultMinMaxInfo(w);
    SendMessage(handle, WM_GETMINMAXINFO, 0, LPARAM(&limits));
    SendMessage(handle, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(handle);
    bool done = false;
    RunModal(
        [&](const MSG& msg) {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                // Escape puts back the rectangle from before the drag.
                SetWindowPos(handle, nullptr, origin.left, origin.top, origin.right - origin.left,
                    origin.bottom - origin.top, SWP_NOZORDER | SWP_NOACTIVATE);
                done = true;
                return true;
            }
            if (!IsMouseMessage(msg.message))
                return msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
            if (IsButtonUp(msg.message)) {
                done = true;
                return true;
            }
            // Each step is worked out from the starting rectangle and the total distance, so
            // rounding or clamping in one step does not add up over the drag.
            RECT r = Dragged(origin, edge, msg.pt.x - start.x, msg.pt.y - start.y);
            if (sizing) {
                int width
                    = std::clamp<int>(r.right - r.left, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
                int height
                    = std::clamp<int>(r.bottom - r.top, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
                // A changed left side means that side is being dragged, so the right one stays
                // fixed. From 100..300 with a minimum width of 112, dragging left by 150 gives 250
                // and a width of 50; the width becomes 112 and left becomes 188.
                if (r.left != origin.left)
                    r.left = r.right - width;
                else
                    r.right = r.left + width;
                if (r.top != origin.top)
                    r.top = r.bottom - height;
                else
                    r.bottom = r.top + height;
                // The handler gets a pointer to r and may change it; the changed rectangle is the
                // one applied below. The same holds for WM_MOVING.
                SendMessage(handle, WM_SIZING, WPARAM(edge), LPARAM(&r));
            } else {
                SendMessage(handle, WM_MOVING, 0, LPARAM(&r));
            }
            if (IsLiveWindow(handle))
                SetWindowPos(handle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    SWP_NOZORDER | SWP_NOACTIVATE);
            return true;
        },
        [&] { return done || !IsLiveWindow(handle) || GetCapture() != handle; });
    // Released only if still held, as the loop may have ended because another window took the
    // capture.
    if (GetCapture() == handle)
        ReleaseCapture();
    if (IsLiveWindow(handle))
        SendMessage(handle, WM_EXITSIZEMOVE, 0, 0);
}

bool TrackCaptionButton(Window& w, int hit)
{
    HWND handle = w.handle;
    SetCapture(handle);
    bool done = false, over = true;
    RunModal(
        [&](const MSG& msg) {
            if (!IsMouseMessage(msg.message))
                return false;
            auto live = FindWindowRecord(handle);
            // Tested before the release is looked at, so the release position itself decides
            // whether the pointer was over the button.
            over = live && FrameHitTest(*live, msg.pt) == hit;
            if (IsButtonUp(msg.message))
                done = true;
            return true;
        },
        [&] { return done || !IsLiveWindow(handle) || GetCapture() != handle; });
    if (GetCapture() == handle)
        ReleaseCapture();
    // Losing the capture or the window ends the loop without done and so counts as no click.
    return done && over && IsLiveWindow(handle);
}

void TrackMenuBar(Window& w, UINT command, LPARAM lParam)
{
    // A mouse command carries a screen point in lParam; otherwise its low byte is passed on as a
    // character, with no point.
    if (command == SC_MOUSEMENU)
        TrackBar(w, POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }, 0);
    else
        TrackBar(w, std::nullopt, char(lParam));
}

void TrackWindowScrollBar(Window& w, int bar, POINT screen)
{
    HWND handle = w.handle;
    bool vertical = bar == SB_VERT;
    UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    RECT onScreen = WindowRectOnScreen(w);
    RECT area = ScrollBarRect(w, bar);
    // The bar's rectangle is moved to screen coordinates, in which the press and msg.pt are given.
    OffsetRect(&area, onScreen.left, onScreen.top);
    ScrollBarParts parts = ScrollBarPartsOf(w.scrollBars[bar], area, vertical);
    int code;
    // The order matters: arrows and thumb are tested first, and whatever is left lies in the track
    // before or after the thumb. With an empty thumb there is nothing to page around.
    if (PtInRect(&parts.lineUp, screen))
        code = SB_LINEUP;
    else if (PtInRect(&parts.lineDown, screen))
        code = SB_LINEDOWN;
    else if (PtInRect(&parts.thumb, screen))
        code = SB_THUMBTRACK;
    else if (IsRectEmpty(&parts.thumb))
        return;
    else if (vertical ? screen.y < parts.thumb.top : screen.x < parts.thumb.left)
        code = SB_PAGEUP;
    else
        code = SB_PAGEDOWN;
    if (w.scrollBars[bar].disabledArrows == ESB_DISABLE_BOTH)
        return;
    // The distance from the thumb's leading edge to the pointer, kept through the drag so the
    // thumb does not jump to the pointer.
    int grab = vertical ? screen.y - parts.thumb.top : screen.x - parts.thumb.left;
    SetCapture(handle);
    bool done = false;
    if (code != SB_THUMBTRACK) {
        // The first step is sent at once. It repeats after 200 ms and then every 50 ms, since
        // setting the timer again under the same id replaces the interval.
        SendMessage(handle, message, MAKEWPARAM(code, 0), 0);
        SetTimer(handle, ScrollRepeatTimer, 200, nullptr);
    }
    // Starting from the present position means that a press and release without movement reports
    // that same position.
    int trackPos = w.scrollBars[bar].pos;
    RunModal(
        [&](const MSG& msg) {
            if (msg.message == WM_TIMER && msg.hwnd == handle && msg.wParam == ScrollRepeatTimer) {
                SetTimer(handle, ScrollRepeatTimer, 50, nullptr);
                SendMessage(handle, message, MAKEWPARAM(code, 0), 0);
                return true;
            }
            if (!IsMouseMessage(msg.message))
                return false;
            if (IsButtonUp(msg.message)) {
                done = true;
                return true;
            }
            if (code == SB_THUMBTRACK && (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE)) {
                auto live = FindWindowRecord(handle);
                if (!live)
                    return true;
                // With the track at 100, the thumb at 130 and a press at 135, grab is 5; moving to
                // 155 gives an offset of 50, 20 more than the thumb's first offset of 30.
                int offset = (vertical ? msg.pt.y - parts.track.top : msg.pt.x - parts.track.left) - grab;
                int pos = ScrollPosForThumb(live->scrollBars[bar], parts, vertical, offset);
                // Movements too small to change the position send nothing.
                if (pos != trackPos) {
                    trackPos = pos;
                    // Stored before the message so it is current while the handler runs. It keeps
                    // the whole value, while the message carries 16 bits: 70000 arrives there as
                    // 4464.
                    live->scrollBars[bar].trackPos = pos;
                    SendMessage(handle, message, MAKEWPARAM(SB_THUMBTRACK, WORD(pos)), 0);
                }
            }
            return true;
        },
        [&] { return done || !IsLiveWindow(handle) || GetCapture() != handle; });
    if (!IsLiveWindow(handle))
        return;
    KillTimer(handle, ScrollRepeatTimer);
    if (GetCapture() == handle)
        ReleaseCapture();
    // A thumb drag reports its final position first; SB_ENDSCROLL then closes each kind of scroll.
    if (code == SB_THUMBTRACK)
        SendMessage(handle, message, MAKEWPARAM(SB_THUMBPOSITION, WORD(trackPos)), 0);
    SendMessage(handle, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

} // namespace platform
