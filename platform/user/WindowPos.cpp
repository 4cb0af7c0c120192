/*
 * Places, sizes, shows and hides windows by rewriting the rectangles, style bits and z-order links
 * of their records, and converts points between window and screen coordinates. Moves, raises,
 * finished batches and nearly all visibility changes go through SetWindowPos, which sends the
 * position messages, repaints what changed and tells the backend about top-level windows. A
 * window's rect is kept in its parent's client coordinates, while its client rectangle is kept
 * relative to the window's own top left corner. Message handlers run in the middle of these calls
 * and may destroy the window, so a handle has to be checked again after a send before more work is
 * done on it.
 */
#include "platform/user/WindowPos.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/base/LastError.h"
#include "platform/base/Rect.h"
#include "platform/raster/Region.h"
#include "platform/user/Focus.h"
#include "platform/user/FocusInternal.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/PaintingInternal.h"
#include "platform/user/SystemMetrics.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    // An HDWP is the address of one of these. The batch belongs to the set in Batches() until
    // EndDeferWindowPos takes it out or a failed DeferWindowPos deletes it.
    struct DeferredBatch {
        std::vector<WINDOWPOS> positions;
    };

    // Holds the address of each open batch. A handle is looked up here by value before it is
    // dereferenced, so one that was ended or never issued is refused without reading its memory.
    std::set<DeferredBatch*>& Batches()
    {
        static std::set<DeferredBatch*> batches;
        return batches;
    }

    int Width(const RECT& r)
    {
        return r.right - r.left;
    }
    int Height(const RECT& r)
    {
        return r.bottom - r.top;
    }

    // The area a window can fill, in the coordinates its own rect uses: the work area for a
    // top-level window, otherwise the parent's client size moved to a zero origin.
    RECT ParentClientRect(const Window& window)
    {
        if (!window.parent || IsDesktop(*window.parent)) {
            RECT work {};
            SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
            return work;
        }
        const RECT& c = window.parent->client;
        return RECT { 0, 0, Width(c), Height(c) };
    }

    // The client rectangle in the parent's coordinates.
    RECT ClientInParent(const Window& window)
    {
        RECT r = window.client;
        OffsetRect(&r, window.rect.left, window.rect.top);
        return r;
    }

    // Parks a minimized window far outside the screen at its minimized size. With an
    // SM_CXMINIMIZED of 160 the left edge is -32000 and the right edge -31840.
    RECT MinimizedRect()
    {
        return RECT { -32000, -32000, -32000 + GetSystemMetrics(SM_CXMINIMIZED),
            -32000 + GetSystemMetrics(SM_CYMINIMIZED) };
    }

    // Called after the window has been marked maximized. Document windows and other children are
    // sized from their parent's client area, while a top-level window is asked through
    // WM_GETMINMAXINFO.
    RECT MaximizedRect(Window& window)
    {
        if (window.exStyle & WS_EX_MDICHILD) {
            // A document window's caption and frame lie outside its client's area.
            RECT parent = ParentClientRect(window);
            // Growing the parent's client area by the frame makes the document's own client area
            // cover it exactly. WS_MAXIMIZE is already set in the style by now, so it is masked
            // out to measure the unmaximized frame.
            AdjustWindowRectEx(&parent, window.style & ~WS_MAXIMIZE, FALSE, window.exStyle);
            return parent;
        }
        if (window.IsChild()) {
            RECT parent = ParentClientRect(window);
            FrameLayout f = FrameLayoutFor(window.style, window.exStyle, false);
            // Pushes only the border outside the parent's client area; a caption stays inside it.
            InflateRect(&parent, f.border, f.border);
            return parent;
        }
        // The defaults are filled in first, so a window that does not handle the message still
        // gets a complete answer. The handler edits the same structure in place.
        MINMAXINFO info = DefaultMinMaxInfo(window);
        Send(window, WM_GETMINMAXINFO, 0, LPARAM(&info));
        return RECT { info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
            info.ptMaxPosition.y + info.ptMaxSize.y };
    }

    // The visible top-level windows, for the backend.
    std::vector<ShownWindow> ShownTopLevels()
    {
        std::vector<ShownWindow> shown;
        // Keeps the order of the desktop's child list, which is the z-order. Only WS_VISIBLE is
        // tested, so a minimized window is listed too, at its parked position.
        for (Window* w : Desktop().children)
            if (w->style & WS_VISIBLE)
                shown.push_back(ShownWindow { WindowRectOnScreen(*w), (w->style & WS_POPUP) != 0 });
        return shown;
    }

} // namespace

} // namespace platform

using namespace platform;

// Settles the final position with the window's handler, recomputes the client area, commits
// rectangle, z-order and visibility, then repaints, activates and reports. The flags are corrected
// on the way so that they describe what really changes.
BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    auto window = LookupWindow(handle);
    if (!window || IsDesktop(*window))
        return FALSE;
    Window& w = *window;
    bool visible = w.style & WS_VISIBLE;
    // Showing a visible window or hiding a hidden one is no change. Dropping the flag here keeps
    // the later steps from repainting or moving the activation for nothing.
    if (visible)
        flags &= ~SWP_SHOWWINDOW;
    else
        flags &= ~SWP_HIDEWINDOW;
    if (flags & SWP_NOMOVE) {
        x = w.rect.left;
        y = w.rect.top;
    }
    if (flags & SWP_NOSIZE) {
        cx = Width(w.rect);
        cy = Height(w.rect);
    }
    if (cx < 0)
        cx = 0;
    if (cy < 0)
        cy = 0;
    // A position or size equal to the current one counts as not given. An unchanged size therefore
    // skips WM_NCCALCSIZE unless SWP_FRAMECHANGED asks for it.
    if (x == w.rect.left && y == w.rect.top)
        flags |= SWP_NOMOVE;
    if (cx == Width(w.rect) && cy == Height(w.rect))
        flags |= SWP_NOSIZE;
    if (w.IsChild())
        flags |= SWP_NOACTIVATE;

    WINDOWPOS pos { handle, insertAfter, x, y, cx, cy, flags };
    // The handler may rewrite any of the fields, so they are read back afterwards. A new position
    // or size counts only if its SWP_NOMOVE or SWP_NOSIZE flag is clear, and that flag may have
    // been set just above because nothing differed.
    if (!(flags & SWP_NOSENDCHANGING)) {
        Send(w, WM_WINDOWPOSCHANGING, 0, LPARAM(&pos));
        if (!IsLiveWindow(handle))
            return FALSE;
        flags = pos.flags;
        if (!(flags & SWP_NOMOVE)) {
            x = pos.x;
            y = pos.y;
        }
        if (!(flags & SWP_NOSIZE)) {
            // The handler's size is clamped again, since it can be negative like the caller's.
            cx = std::max(pos.cx, 0);
            cy = std::max(pos.cy, 0);
        }
        insertAfter = pos.hwndInsertAfter;
    }

    // The old area and rectangles must be taken before anything is committed; the uncovered region
    // and the client change flags are worked out from them.
    Region oldArea = VisibleRegion(w, false, false);
    RECT oldRect = w.rect;
    RECT oldClient = ClientInParent(w);
    RECT newRect { x, y, x + cx, y + cy };
    // The first rectangle goes in as the new window rectangle and comes back as the new client
    // rectangle, both in the parent's coordinates. A pure move skips this, because a client
    // rectangle relative to the window's corner stays right.
    if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS params {};
        params.rgrc[0] = newRect;
        params.rgrc[1] = oldRect;
        params.rgrc[2] = oldClient;
        params.lppos = &pos;
        Send(w, WM_NCCALCSIZE, TRUE, LPARAM(&params));
        if (!IsLiveWindow(handle))
            return FALSE;
        RECT c = params.rgrc[0];
        // Turns the answer into window-relative form: with newRect.left at 100 and a returned left
        // of 104, client.left becomes 4.
        w.client = RECT { c.left - newRect.left, c.top - newRect.top, c.right - newRect.left,
            c.bottom - newRect.top };
    }
    w.rect = newRect;
    if (!(flags & SWP_NOZORDER) && w.parent) {
        // The two topmost handles switch the style bit as well as the place. HWND_NOTOPMOST is
        // then linked as HWND_TOP.
        if (insertAfter == HWND_TOPMOST)
            w.exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            w.exStyle &= ~WS_EX_TOPMOST;
        // The reference is taken before Unlink, so relinking does not depend on w.parent outliving
        // that call.
        Window& parent = *w.parent;
        Unlink(w);
        LinkAt(w, parent, insertAfter == HWND_NOTOPMOST ? HWND_TOP : insertAfter);
    }
    if (flags & SWP_SHOWWINDOW)
        w.style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        w.style &= ~WS_VISIBLE;

    RECT newClient = ClientInParent(w);
    bool moved = !EqualRect(&oldRect, &w.rect);
    // Both client rectangles are in the parent's coordinates, so moving the window by 10 counts as
    // a client move even though w.client itself is unchanged.
    bool clientMoved = oldClient.left != newClient.left || oldClient.top != newClient.top;
    bool clientSized = Width(oldClient) != Width(newClient) || Height(oldClient) != Height(newClient);
    Region newArea = VisibleRegion(w, false, false);
    if (!(flags & SWP_NOREDRAW)) {
        // What the window covered before and no longer covers has to be painted by whatever lies
        // beneath.
        InvalidateScreenArea(oldArea.Combine(newArea, Region::Op::Diff));
        // The test for a move compares all four edges, so a resize repaints the whole window as
        // well.
        if ((flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) || moved)
            InvalidateWholeWindow(w);
    }
    if ((flags & SWP_HIDEWINDOW) && IsTopLevel(w))
        HiddenWindowLosesActivation(w);
    if (!(flags & SWP_NOACTIVATE) && IsTopLevel(w) && (w.style & WS_VISIBLE))
        ActivateWindow(w, WA_ACTIVE, false);
    // Activation can run handlers that destroy the window. The placement itself is done by then,
    // hence TRUE.
    if (!IsLiveWindow(handle))
        return TRUE;

    // Rebuilt from the committed rectangle, so the receiver sees the real result even for values
    // the caller left out. The two client flags say which parts of the client area stayed the
    // same.
    pos = WINDOWPOS { handle, insertAfter, w.rect.left, w.rect.top, Width(w.rect), Height(w.rect), flags };
    if (!clientSized)
        pos.flags |= SWP_NOCLIENTSIZE;
    if (!clientMoved)
        pos.flags |= SWP_NOCLIENTMOVE;
    Send(w, WM_WINDOWPOSCHANGED, 0, LPARAM(&pos));
    // The list is built after the handlers have run, so it includes whatever they did to other
    // top-level windows.
    if (IsTopLevel(w))
        CurrentBackend().TopLevelChanged(ShownTopLevels());
    return TRUE;
}

// Turns the command into a target rectangle and a set of SWP flags, updates the minimized and
// maximized state, and leaves the placing to SetWindowPos.
BOOL ShowWindow(HWND handle, int command)
{
    auto window = LookupWindow(handle);
    if (!window || IsDesktop(*window))
        return FALSE;
    Window& w = *window;
    bool wasVisible = w.style & WS_VISIBLE;
    bool child = w.IsChild();
    // Size and position stay put unless placeState replaces these flags.
    UINT swp = SWP_NOSIZE | SWP_NOMOVE;
    RECT target = w.rect;
    bool show = command != SW_HIDE;
    bool activate = !child;
    // Saves the restore rectangle only when leaving the normal state. A window at 10,10,210,110
    // that is minimized and then maximized still restores to 10,10,210,110, not to its parked
    // position.
    auto placeState = [&](bool minimize, bool maximize) {
        if (!w.minimized && !w.maximized)
            w.restoreRect = w.rect;
        w.minimized = minimize;
        w.maximized = maximize;
        w.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        w.style |= minimize ? WS_MINIMIZE : 0;
        w.style |= maximize ? WS_MAXIMIZE : 0;
        // Assigned rather than added, which drops SWP_NOSIZE and SWP_NOMOVE so that the target
        // rectangle takes effect, and forces the client area to be recomputed.
        swp = SWP_FRAMECHANGED;
    };
    switch (command) {
    case SW_HIDE:
        if (!wasVisible)
            return FALSE;
        swp |= SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
        activate = false;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        if (!w.minimized) {
            placeState(true, false);
            target = MinimizedRect();
        }
        // Of the four minimizing commands only SW_SHOWMINIMIZED activates the window.
        activate = command == SW_SHOWMINIMIZED;
        break;
    case SW_SHOWMAXIMIZED:
        if (!w.maximized) {
            placeState(false, true);
            target = MaximizedRect(w);
        }
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        activate = false;
        // SW_SHOWNA keeps a minimized or maximized window in that state; SW_SHOWNOACTIVATE
        // restores it.
        if (command == SW_SHOWNOACTIVATE && (w.minimized || w.maximized)) {
            RECT restore = w.restoreRect;
            placeState(false, false);
            target = restore;
        }
        break;
    case SW_SHOW:
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        if (w.minimized || w.maximized) {
            RECT restore = w.restoreRect;
            placeState(false, false);
            target = restore;
        }
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (show)
        swp |= SWP_SHOWWINDOW;
    // A window shown without activation also keeps its place in the z-order.
    if (!activate)
        swp |= SWP_NOACTIVATE | SWP_NOZORDER;
    if (show != wasVisible) {
        Send(w, WM_SHOWWINDOW, show, 0);
        if (!IsLiveWindow(handle))
            return wasVisible;
    }
    // Under a hidden ancestor nothing changes on screen, so only the style bit is set or cleared
    // and no position messages are sent. A change of the minimized or maximized state still needs
    // SetWindowPos for the new rectangle and frame.
    if (child && w.parent && !VisibleChain(*w.parent) && !(swp & SWP_FRAMECHANGED)) {
        if (show)
            w.style |= WS_VISIBLE;
        else
            w.style &= ~WS_VISIBLE;
    } else {
        SetWindowPos(handle, HWND_TOP, target.left, target.top, Width(target), Height(target), swp);
    }
    if (!show && IsLiveWindow(handle))
        MoveFocusFromHidden(w);
    // SW_MINIMIZE leaves the window visible in its style, so SetWindowPos did not see it as hidden
    // and the activation is handed on here.
    if (command == SW_MINIMIZE && IsLiveWindow(handle) && IsTopLevel(w))
        HiddenWindowLosesActivation(w);
    return wasVisible;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(
        window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// The zero position and size are ignored because of the flags. Without SWP_NOACTIVATE, a visible
// top-level window is activated too.
BOOL BringWindowToTop(HWND window)
{
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The count only reserves room; zero is accepted and a batch may grow past it.
HDWP BeginDeferWindowPos(int count)
{
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* batch = new DeferredBatch;
    batch->positions.reserve(size_t(count));
    Batches().insert(batch);
    return batch;
}

// Records a change without moving anything. Callers must go on with the returned handle: an
// unknown window discards the whole batch, and the old handle is dead after that.
HDWP DeferWindowPos(HDWP handle, HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    auto* batch = static_cast<DeferredBatch*>(handle);
    if (!Batches().count(batch))
        return nullptr;
    if (!LookupWindow(window)) {
        Batches().erase(batch);
        delete batch;
        return nullptr;
    }
    // A window entered twice gets one change: the later position, size and place in the z-order
    // where it gives them, and the show or hide of either.
    for (auto& pos : batch->positions)
        if (pos.hwnd == window) {
            if (!(flags & SWP_NOMOVE)) {
                pos.x = x;
                pos.y = y;
            }
            if (!(flags & SWP_NOSIZE)) {
                pos.cx = cx;
                pos.cy = cy;
            }
            if (!(flags & SWP_NOZORDER))
                pos.hwndInsertAfter = insertAfter;
            // These flags each hold something back, so one survives only if both entries carry it.
            // SWP_NOMOVE | SWP_NOZORDER followed by SWP_NOSIZE | SWP_NOZORDER leaves SWP_NOZORDER:
            // the size of the first and the position of the second both apply.
            constexpr UINT kept = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
            UINT show = (pos.flags | flags) & (SWP_SHOWWINDOW | SWP_HIDEWINDOW);
            // When both entries ask for a visibility change, the later one wins.
            if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))
                show = flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW);
            pos.flags = (pos.flags & flags & kept)
                | ((pos.flags | flags) & ~(kept | SWP_SHOWWINDOW | SWP_HIDEWINDOW)) | show;
            return handle;
        }
    batch->positions.push_back(WINDOWPOS { window, insertAfter, x, y, cx, cy, flags });
    return handle;
}

BOOL EndDeferWindowPos(HDWP handle)
{
    auto* batch = static_cast<DeferredBatch*>(handle);
    if (!Batches().count(batch))
        return FALSE;
    // Taken out of the set before any window moves, so a handler that runs meanwhile cannot add to
    // the batch or end it a second time.
    Batches().erase(batch);
    std::unique_ptr<DeferredBatch> owned(batch);
    // Entries are applied in the order their windows were first added. One destroyed by an earlier
    // step is skipped, and the answer stays TRUE.
    for (auto& pos : owned->positions)
        if (IsLiveWindow(pos.hwnd))
            SetWindowPos(pos.hwnd, pos.hwndInsertAfter, pos.x, pos.y, pos.cx, pos.cy, pos.flags);
    return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    auto window = LookupWindow(handle ? handle : GetDesktopWindow());
    if (!window || !rect)
        return FALSE;
    *rect = WindowRectOnScreen(*window);
    return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect)
{
    auto window = LookupWindow(handle);
    if (!window || !rect)
        return FALSE;
    *rect = RECT { 0, 0, Width(window->client), Height(window->client) };
    return TRUE;
}

BOOL ClientToScreen(HWND handle, LPPOINT point)
{
    auto window = LookupWindow(handle);
    if (!window || !point)
        return FALSE;
    POINT o = ClientOriginOnScreen(*window);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, LPPOINT point)
{
    auto window = LookupWindow(handle);
    if (!window || !point)
        return FALSE;
    POINT o = ClientOriginOnScreen(*window);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// A null or desktop handle keeps the origin 0,0, meaning screen coordinates. From a client origin
// of 100,50 to one of 30,80 the offset is 70,-30, so the point 5,5 becomes 75,-25.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT origin[2] = {};
    HWND handles[2] = { from, to };
    for (int i = 0; i < 2; ++i) {
        if (!handles[i] || handles[i] == GetDesktopWindow())
            continue;
        auto window = LookupWindow(handles[i]);
        if (!window)
            return 0;
        origin[i] = ClientOriginOnScreen(*window);
    }
    LONG dx = origin[0].x - origin[1].x, dy = origin[0].y - origin[1].y;
    // Without an array the call still answers the offset.
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // A zero offset and a failure both answer 0, so the last error is cleared on success.
    SetLastError(0);
    // The answer holds only the low 16 bits of each offset; the points above were moved by the
    // full values.
    return MAKELONG(WORD(SHORT(dx)), WORD(SHORT(dy)));
}

// Grows a client rectangle to the window rectangle around it, with caption and menu added at the
// top only. For a side of 4, a caption of 20 and no menu, 0,0,200,100 becomes -4,-24,204,104.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    FrameLayout f = FrameLayoutFor(style, exStyle, menu);
    int side = f.border + f.edge;
    rect->left -= side;
    rect->right += side;
    rect->top -= side + f.caption + f.menu;
    rect->bottom += side;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement)
{
    auto window = LookupWindow(handle);
    if (!window || !placement)
        return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    // Minimized is tested first and visibility last, so a hidden minimized window still reports
    // SW_SHOWMINIMIZED.
    placement->showCmd = window->minimized ? SW_SHOWMINIMIZED
        : window->maximized                ? SW_SHOWMAXIMIZED
        : (window->style & WS_VISIBLE)     ? SW_SHOWNORMAL
                                           : SW_HIDE;
    placement->ptMinPosition = POINT { -1, -1 };
    placement->ptMaxPosition = POINT { -1, -1 };
    placement->rcNormalPosition
        = (window->minimized || window->maximized) ? window->restoreRect : window->rect;
    return TRUE;
}

// For a minimized or maximized window the rectangle is only stored, to be used by the next
// restore, which may be the ShowWindow call below. The result of that call is ignored, so an
// unknown showCmd still answers TRUE.
BOOL SetWindowPlacement(HWND handle, const WINDOWPLACEMENT* placement)
{
    auto window = LookupWindow(handle);
    if (!window || !placement)
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    if (window->minimized || window->maximized)
        window->restoreRect = r;
    else
        SetWindowPos(handle, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(handle, int(placement->showCmd));
    return TRUE;
}
