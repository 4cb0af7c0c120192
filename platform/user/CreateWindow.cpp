/*
 * Creates a window in stages: check the class and parent, build and link the record, then send the
 * creation messages and show it. Hooks and window procedures run between the stages and may
 * destroy the window, so the handle is tested again before creation goes on. The local shared_ptr
 * keeps the record's memory valid through those calls. How a failure is undone depends on how far
 * creation got: Fail before WM_CREATE, DestroyWindow from there on.
 */
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/base/Rect.h"
#include "platform/user/Focus.h"
#include "platform/user/Hooks.h"
#include "platform/user/HooksInternal.h"
#include "platform/user/Menus.h"
#include "platform/user/Messages.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/UserErrors.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    // CW_USEDEFAULT places overlapped windows in a cascade and gives them 3/4 of the screen.
    void ApplyDefaults(DWORD style, int& x, int& y, int& cx, int& cy)
    {
        bool overlapped = !(style & (WS_CHILD | WS_POPUP));
        int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
        // A default x replaces y as well, whatever the caller passed for it; a default cx does the
        // same to cy.
        if (x == CW_USEDEFAULT) {
            static int cascade = 0;
            if (overlapped) {
                int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
                // With a step of 23 the first three windows start at 0, 23 and 46, and the ninth
                // is back at 0.
                x = y = step * (cascade++ % 8);
            } else {
                x = y = 0;
            }
        }
        if (cx == CW_USEDEFAULT) {
            if (overlapped) {
                cx = screenW * 3 / 4;
                cy = screenH * 3 / 4;
            } else {
                cx = cy = 0;
            }
        }
    }

    HMENU ClassMenu(const WindowClass& c, HINSTANCE instance)
    {
        if (!c.menuName.empty())
            return LoadMenu(instance, c.menuName.c_str());
        if (c.menuResource)
            return LoadMenu(instance, c.menuResource);
        return nullptr;
    }

    // Sends WM_GETMINMAXINFO and answers the track sizes.
    MINMAXINFO MinMaxInfo(Window& window)
    {
        MINMAXINFO info = DefaultMinMaxInfo(window);
        Send(window, WM_GETMINMAXINFO, 0, LPARAM(&info));
        return info;
    }

    // Takes back the link, the handle and the class count without sending a message. The window
    // must still be live, which callers test first, and their shared_ptr keeps the record usable
    // after RemoveWindow.
    void Fail(const std::shared_ptr<Window>& window)
    {
        Unlink(*window);
        RemoveWindow(window->handle);
        window->destroyed = true;
        window->windowClass->windows--;
    }

} // namespace

MINMAXINFO DefaultMinMaxInfo(const Window& window)
{
    MINMAXINFO info {};
    RECT work {};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // A maximized window is larger than the work area by its border on each side: for a work area
    // of 1024 by 740 at 0,0 and a border of 4, it is 1032 by 748 at -4,-4.
    int border = FrameLayoutFor(window.style, window.exStyle, false).border;
    info.ptMaxSize = POINT { work.right - work.left + 2 * border, work.bottom - work.top + 2 * border };
    info.ptMaxPosition = POINT { work.left - border, work.top - border };
    info.ptMinTrackSize = POINT { GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK) };
    info.ptMaxTrackSize = POINT { GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK) };
    return info;
}

} // namespace platform

using namespace platform;

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx,
    int cy, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param)
{
    // This comes before the class lookup because the window manager registers the standard control
    // classes when it starts.
    EnsureWindowManager();
    auto windowClass = FindWindowClass(className, instance);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    std::shared_ptr<Window> parentRecord;
    if (parentHandle && parentHandle != HWND_DESKTOP) {
        parentRecord = LookupWindow(parentHandle);
        if (!parentRecord)
            return nullptr;
    }
    // WS_CHILD with WS_POPUP is a popup owned by the parent.
    if ((style & WS_CHILD) && (style & WS_POPUP))
        style &= ~WS_CHILD;
    bool child = style & WS_CHILD;
    if (child && !parentRecord) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    if (!(style & (WS_CHILD | WS_POPUP)))
        style |= WS_CLIPSIBLINGS | WS_CAPTION;
    // WS_CAPTION is made of two bits, so comparing with the full mask keeps a plain WS_BORDER
    // window from matching.
    if ((style & WS_CAPTION) == WS_CAPTION && !child)
        exStyle |= WS_EX_WINDOWEDGE;
    ApplyDefaults(style, x, y, cx, cy);

    auto window = std::make_shared<Window>();
    window->windowClass = windowClass;
    window->proc = windowClass->proc;
    window->instance = instance;
    // The record starts hidden; the local `style` keeps WS_VISIBLE for the ShowWindow step at the
    // end.
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    // The zeros matter: ControlProc takes a null pointer in these bytes to mean that its state
    // does not exist yet.
    window->extra.assign(size_t(windowClass->windowExtraBytes), 0);
    // For a child, the `menu` argument carries the control id instead of a menu.
    if (child) {
        window->id = UINT_PTR(menu);
    } else {
        window->menu = menu ? menu : ClassMenu(*windowClass, instance);
        // An owner is a top-level window, so a child passed as the parent is replaced by the
        // top-level window that holds it.
        if (parentRecord)
            window->owner = TopLevelOf(parentRecord.get())->handle;
    }
    Window& parent = child ? *parentRecord : Desktop();
    HWND handle = InsertWindow(window);
    windowClass->windows++;
    // Children follow their siblings, so a walk from GW_CHILD meets them in creation order (the
    // first made lies on top); a top-level window comes to the front.
    HWND place = child ? HWND_BOTTOM : HWND_TOP;
    LinkAt(*window, parent, place);
    window->rect = RECT { x, y, x + cx, y + cy };

    CREATESTRUCT cs { param, instance, menu, parentHandle, cy, cx, y, x, LONG(style), windowName, className,
        exStyle };
    CBT_CREATEWND cbt { &cs, place };
    // A nonzero answer from the hook forbids the window. No creation message has gone out yet, so
    // Fail is enough.
    if (CallCbtHooks(HCBT_CREATEWND, WPARAM(handle), LPARAM(&cbt))) {
        if (IsLiveWindow(handle))
            Fail(window);
        return nullptr;
    }
    if (!IsLiveWindow(handle))
        return nullptr;

    if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
        MINMAXINFO info = MinMaxInfo(*window);
        if (!IsLiveWindow(handle))
            return nullptr;
        // The minimum is applied last and wins if the limits conflict: a width of 50 with a
        // minimum of 112 becomes 112. `cs` is updated too, so the creation messages report the
        // size really used.
        cx = std::max<int>(std::min<int>(cx, info.ptMaxTrackSize.x), info.ptMinTrackSize.x);
        cy = std::max<int>(std::min<int>(cy, info.ptMaxTrackSize.y), info.ptMinTrackSize.y);
        window->rect = RECT { x, y, x + cx, y + cy };
        cs.cx = cx;
        cs.cy = cy;
    }

    if (!Send(*window, WM_NCCREATE, 0, LPARAM(&cs))) {
        if (IsLiveWindow(handle)) {
            // WM_NCCREATE may already have allocated state, and WM_NCDESTROY is where a procedure
            // such as ControlProc frees it.
            Send(*window, WM_NCDESTROY);
            Fail(window);
        }
        return nullptr;
    }
    if (!IsLiveWindow(handle))
        return nullptr;

    // The procedure shrinks the window rectangle to the client area in the same coordinates, and
    // the result is stored relative to the window's corner. A window at 100,100 whose client area
    // starts at 104,123 stores 4,23.
    RECT calc = window->rect;
    Send(*window, WM_NCCALCSIZE, FALSE, LPARAM(&calc));
    window->client = RECT { calc.left - window->rect.left, calc.top - window->rect.top,
        calc.right - window->rect.left, calc.bottom - window->rect.top };

    // By now the window has its client area and has seen WM_CREATE, so a refusal goes through
    // DestroyWindow rather than Fail.
    if (Send(*window, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        if (IsLiveWindow(handle))
            DestroyWindow(handle);
        return nullptr;
    }
    if (!IsLiveWindow(handle))
        return nullptr;
    window->created = true;

    Send(*window, WM_SIZE, SIZE_RESTORED,
        MAKELPARAM(window->client.right - window->client.left, window->client.bottom - window->client.top));
    Send(*window, WM_MOVE, 0,
        MAKELPARAM(window->rect.left + window->client.left, window->rect.top + window->client.top));
    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY) && IsLiveWindow(handle)) {
        // The notice climbs from parent to parent and stops after the first that is not a child or
        // has WS_EX_NOPARENTNOTIFY; that one still receives it.
        for (Window* p = window->parent; p && !IsDesktop(*p); p = p->parent) {
            Send(*p, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, window->id), LPARAM(handle));
            if (!(p->style & WS_CHILD) || (p->exStyle & WS_EX_NOPARENTNOTIFY))
                break;
        }
    }
    if (!IsLiveWindow(handle))
        return nullptr;
    if (style & WS_VISIBLE) {
        int show = child ? SW_SHOW : SW_SHOWNORMAL;
        // WS_MAXIMIZE wins when both it and WS_MINIMIZE are set.
        if (style & WS_MAXIMIZE)
            show = SW_SHOWMAXIMIZED;
        else if (style & WS_MINIMIZE)
            show = SW_SHOWMINIMIZED;
        ShowWindow(handle, show);
    }
    // Showing the window runs its procedure again, so the handle is tested once more before it is
    // answered.
    return IsLiveWindow(handle) ? handle : nullptr;
}
