/*
 * Answers queries about parents, owners, z-order neighbours and windows under a point, and changes
 * the tree or the enabled state where asked. Each child list runs from the top of the z-order
 * down, so the first match in a walk is the topmost one. Owners are kept apart from parents, as a
 * handle rather than a link in the tree. Walks that call back into the program work on a copied
 * list of handles, because a callback may create, destroy or reorder windows, while the plain
 * searches read the live lists.
 */
#include "platform/user/WindowTree.h"

#include <strings.h>

#include "platform/base/LastError.h"
#include "platform/base/Rect.h"
#include "platform/user/Input.h"
#include "platform/user/InputInternal.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowPos.h"

namespace platform {

namespace {

    // A null class or title matches anything, so two nulls accept the first window tried.
    bool Matches(const Window& w, LPCSTR className, LPCSTR windowName)
    {
        if (className) {
            // A class may be given as an atom carried in the pointer value, which must not be read
            // as a string.
            if (IS_INTRESOURCE(className)) {
                if (w.windowClass->atom != ATOM(UINT_PTR(className)))
                    return false;
            } else if (strcasecmp(w.windowClass->name.c_str(), className) != 0) {
                return false;
            }
        }
        return !windowName || strcasecmp(w.text.c_str(), windowName) == 0;
    }

    // Copies handles rather than pointers: after a callback a handle can be looked up again, while
    // a pointer might dangle.
    std::vector<HWND> Handles(const std::vector<Window*>& windows)
    {
        std::vector<HWND> handles;
        for (Window* w : windows)
            handles.push_back(w->handle);
        return handles;
    }

    // Visits each window before its descendants. A false answer passes up through all the
    // recursive calls and ends the whole walk.
    bool EnumDescendants(Window& parent, WNDENUMPROC callback, LPARAM param)
    {
        for (HWND h : Handles(parent.children)) {
            auto child = FindWindowRecord(h);
            if (!child)
                continue;
            if (!callback(h, param))
                return false;
            // Looked up again because the callback may have destroyed the window. Its children are
            // listed only now, so ones the callback added are included.
            if (auto again = FindWindowRecord(h); again && !EnumDescendants(*again, callback, param))
                return false;
        }
        return true;
    }

    // Each flag rules out one kind of window; CWP_ALL has no bits and rules out none.
    bool Usable(const Window& w, UINT flags)
    {
        if ((flags & CWP_SKIPINVISIBLE) && !(w.style & WS_VISIBLE))
            return false;
        if ((flags & CWP_SKIPDISABLED) && (w.style & WS_DISABLED))
            return false;
        if ((flags & CWP_SKIPTRANSPARENT) && (w.exStyle & WS_EX_TRANSPARENT))
            return false;
        return true;
    }

} // namespace

} // namespace platform

using namespace platform;

HWND GetDesktopWindow()
{
    return Desktop().handle;
}

BOOL IsWindow(HWND handle)
{
    return handle && IsLiveWindow(handle);
}

HWND GetParent(HWND handle)
{
    auto w = LookupWindow(handle);
    if (!w)
        return nullptr;
    // A child placed directly on the desktop answers null instead of the desktop's handle.
    if (w->IsChild())
        return w->parent && !IsDesktop(*w->parent) ? w->parent->handle : nullptr;
    return w->owner;
}

// Moves the window to the top of the new parent's children while keeping its place on the screen.
// The style is not changed, so WS_CHILD stays as the caller set it.
HWND SetParent(HWND handle, HWND newParent)
{
    auto w = LookupWindow(handle);
    if (!w || IsDesktop(*w))
        return nullptr;
    std::shared_ptr<Window> parent = newParent ? LookupWindow(newParent) : DesktopShared();
    // Putting a window under itself or its own descendant would close the tree into a loop.
    if (!parent || parent.get() == w.get() || IsDescendant(w.get(), parent.get()))
        return nullptr;
    HWND previous = w->parent ? w->parent->handle : nullptr;
    bool visible = w->style & WS_VISIBLE;
    // Hidden while still linked to the old parent, so the area it leaves is worked out and
    // repainted there.
    if (visible)
        ShowWindow(handle, SW_HIDE);
    // The screen position depends on the old parent, so it must be read before Unlink. It is then
    // made relative to the new one: a left edge at 150 under a client origin at 100 becomes 50.
    RECT screen = WindowRectOnScreen(*w);
    Unlink(*w);
    LinkAt(*w, *parent, HWND_TOP);
    POINT origin = IsDesktop(*parent) ? POINT { 0, 0 } : ClientOriginOnScreen(*parent);
    OffsetRect(&screen, -origin.x, -origin.y);
    w->rect = screen;
    if (visible)
        ShowWindow(handle, SW_SHOWNA);
    return previous;
}

HWND GetAncestor(HWND handle, UINT flags)
{
    auto w = LookupWindow(handle);
    if (!w || IsDesktop(*w))
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        // Unlike GetParent, this answers the desktop for a top-level window.
        return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT:
        return TopLevelOf(w.get())->handle;
    case GA_ROOTOWNER: {
        HWND root = TopLevelOf(w.get())->handle;
        // Climbs from the root through its owners until one has none, so a dialog owned by a
        // dialog leads to the main window.
        for (HWND owner = GetWindow(root, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
            root = owner;
        return root;
    }
    }
    return nullptr;
}

HWND GetWindow(HWND handle, UINT command)
{
    auto w = LookupWindow(handle);
    if (!w)
        return nullptr;
    // The child, owner and popup queries do not use the window's siblings, so they come before the
    // test for a parent.
    if (command == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front()->handle;
    if (command == GW_OWNER)
        return w->IsChild() ? nullptr : w->owner;
    if (command == GW_ENABLEDPOPUP) {
        // Finds the topmost owned window that is both visible and enabled, or null if there is
        // none.
        for (Window* top : Desktop().children)
            if (top->owner == handle && (top->style & WS_VISIBLE) && !(top->style & WS_DISABLED))
                return top->handle;
        return nullptr;
    }
    if (!w->parent)
        return nullptr;
    // The list holds at least the window itself, so front and back exist.
    auto& list = w->parent->children;
    switch (command) {
    case GW_HWNDFIRST:
        return list.front()->handle;
    case GW_HWNDLAST:
        return list.back()->handle;
    case GW_HWNDNEXT:
    case GW_HWNDPREV:
        // Next means further down the z-order and previous means nearer the top; either end
        // answers null.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == w.get()) {
                if (command == GW_HWNDNEXT)
                    return i + 1 < list.size() ? list[i + 1]->handle : nullptr;
                return i > 0 ? list[i - 1]->handle : nullptr;
            }
        return nullptr;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HWND GetTopWindow(HWND handle)
{
    return GetWindow(handle ? handle : GetDesktopWindow(), GW_CHILD);
}

BOOL IsChild(HWND parent, HWND handle)
{
    auto p = FindWindowRecord(parent);
    auto w = FindWindowRecord(handle);
    if (!p || !w)
        return FALSE;
    // The climb stops at the first window that is not a child, so an owned popup does not count as
    // a child of its owner, nor a window as its own child.
    for (Window* a = w.get(); a && a->IsChild(); a = a->parent)
        if (a->parent == p.get())
            return TRUE;
    return FALSE;
}

BOOL IsWindowVisible(HWND handle)
{
    auto w = FindWindowRecord(handle);
    return w && VisibleChain(*w);
}

BOOL IsWindowEnabled(HWND handle)
{
    auto w = FindWindowRecord(handle);
    return w && !(w->style & WS_DISABLED);
}

// Messages are sent only when the state changes. WM_ENABLE follows the change of the style bit, so
// its handler already sees the new state.
BOOL EnableWindow(HWND handle, BOOL enable)
{
    auto w = LookupWindow(handle);
    if (!w)
        return FALSE;
    bool wasDisabled = w->style & WS_DISABLED;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendMessage(handle, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Lets the window end a capture or other mode while it is still enabled. The handler may
        // destroy it, hence the check that follows.
        SendMessage(handle, WM_CANCELMODE, 0, 0);
        if (!IsLiveWindow(handle))
            return FALSE;
        w->style |= WS_DISABLED;
        WindowDisabled(*w);
        SendMessage(handle, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsIconic(HWND handle)
{
    auto w = FindWindowRecord(handle);
    return w && w->minimized;
}

BOOL IsZoomed(HWND handle)
{
    auto w = FindWindowRecord(handle);
    return w && w->maximized;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param)
{
    if (!callback)
        return FALSE;
    for (HWND h : Handles(Desktop().children))
        if (IsLiveWindow(h) && !callback(h, param))
            return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param)
{
    auto p = parent ? LookupWindow(parent) : DesktopShared();
    if (!p || !callback)
        return FALSE;
    return EnumDescendants(*p, callback, param);
}

HWND FindWindow(LPCSTR className, LPCSTR windowName)
{
    return FindWindowEx(nullptr, nullptr, className, windowName);
}

// Looks at direct children only, starting below childAfter. Passing each result back as childAfter
// steps through all matches; a childAfter that is not in the list finds nothing.
HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName)
{
    auto p = parent ? LookupWindow(parent) : DesktopShared();
    if (!p)
        return nullptr;
    bool started = childAfter == nullptr;
    for (Window* w : p->children) {
        if (!started) {
            started = w->handle == childAfter;
            continue;
        }
        if (Matches(*w, className, windowName))
            return w->handle;
    }
    return nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags)
{
    auto p = LookupWindow(parent);
    if (!p)
        return nullptr;
    RECT client { 0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top };
    if (!PtInRect(&client, point))
        return nullptr;
    // Child rectangles are already in the parent's client coordinates, so the point needs no
    // conversion. Deeper descendants are not searched.
    for (Window* child : p->children)
        if (Usable(*child, flags) && PtInRect(&child->rect, point))
            return child->handle;
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

HWND WindowFromPoint(POINT point)
{
    int hit = HTNOWHERE;
    Window* w = WindowUnderPoint(point, hit);
    return w ? w->handle : nullptr;
}

HWND GetLastActivePopup(HWND owner)
{
    auto record = LookupWindow(owner);
    if (!record)
        return nullptr;
    // The last active of the windows it owns while it is still shown, else the owner itself.
    HWND popup = record->lastActivePopup;
    auto last = popup && popup != owner ? FindWindowRecord(popup) : nullptr;
    // The remembered popup counts only if its chain of owners still leads to this window, directly
    // or through other owned windows.
    if (last && !last->destroyed && (last->style & WS_VISIBLE))
        for (HWND up = last->owner; up;) {
            if (up == owner)
                return popup;
            auto above = FindWindowRecord(up);
            up = above ? above->owner : nullptr;
        }
    return owner;
}
