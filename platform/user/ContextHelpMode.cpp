/*
 * Runs a modal loop in which the mouse picks the window that gets help. The loop's filter records
 * the click in `target` and `at` and sets `done`; the stop test reads `done` and also watches the
 * window and the capture. WM_HELP is sent only after the capture and cursor are given back, so its
 * handler runs outside the mode.
 */
#include "platform/user/ContextHelpMode.h"

#include "platform/base/Rect.h"
#include "platform/user/Cursors.h"
#include "platform/user/Help.h"
#include "platform/user/Input.h"
#include "platform/user/Messages.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/Window.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    bool IsMouse(UINT m)
    {
        return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
    }

    // The deepest visible child of the window under a screen point, disabled ones included.
    HWND WindowAt(HWND window, POINT screen)
    {
        // The whole window rectangle counts, so a click on the caption or border still finds the
        // window itself.
        RECT r;
        GetWindowRect(window, &r);
        if (!PtInRect(&r, screen))
            return nullptr;
        HWND found = window;
        for (;;) {
            // Client coordinates differ at each level, so the screen point is converted afresh for
            // each window on the way down.
            POINT p = screen;
            ScreenToClient(found, &p);
            HWND child = ChildWindowFromPointEx(found, p, CWP_SKIPINVISIBLE);
            if (!child || child == found)
                return found;
            found = child;
        }
    }

} // namespace

void RunContextHelpMode(Window& w)
{
    HWND handle = w.handle;
    HCURSOR help = LoadCursor(nullptr, IDC_HELP);
    SetCapture(handle);
    HCURSOR previous = SetCursor(help);
    bool done = false;
    HWND target = nullptr;
    POINT at {};
    RunModal(
        [&](const MSG& msg) {
            if (IsMouse(msg.message)) {
                SetCursor(help);
                if (msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN
                    || msg.message == WM_LBUTTONDBLCLK || msg.message == WM_NCLBUTTONDBLCLK) {
                    // `msg.pt` is in screen coordinates for client and non-client messages alike,
                    // while their lParam is not.
                    at = msg.pt;
                    target = WindowAt(handle, at);
                    done = true;
                } else if (msg.message == WM_RBUTTONDOWN || msg.message == WM_NCRBUTTONDOWN
                    || msg.message == WM_RBUTTONDBLCLK || msg.message == WM_NCRBUTTONDBLCLK) {
                    done = true;
                }
                return true;
            }
            if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
                if (msg.wParam == VK_ESCAPE)
                    done = true;
                return true;
            }
            return msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR
                || msg.message == WM_SYSCHAR;
        },
        [&] { return done || !IsLiveWindow(handle) || GetCapture() != handle; });
    // If another window has taken the capture, it keeps it.
    if (GetCapture() == handle)
        ReleaseCapture();
    SetCursor(previous);
    if (!target || !IsLiveWindow(target))
        return;
    HELPINFO info {};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    // A top-level window has no control id, so 0 is reported. `w` is read only when it is the
    // target, which has just been found live.
    info.iCtrlId = target == handle && !w.IsChild() ? 0 : GetDlgCtrlID(target);
    info.hItemHandle = target;
    info.dwContextId = GetWindowContextHelpId(target);
    info.MousePos = at;
    SendMessage(target, WM_HELP, 0, LPARAM(&info));
}

} // namespace platform
