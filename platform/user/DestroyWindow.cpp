/*
 * Takes a window down in a fixed order: hook, parent notice, hiding, focus, owned windows, then
 * the window and its children. The children are walked twice, first for WM_DESTROY from the top
 * down while the records are still in place, then by Finish from the bottom up to release them.
 * Hooks and message handlers can destroy the window themselves, so DestroyWindow checks that it is
 * still live after such steps.
 */
#include <algorithm>

#include "platform/base/LastError.h"
#include "platform/user/Carets.h"
#include "platform/user/CaretsInternal.h"
#include "platform/user/Focus.h"
#include "platform/user/FocusInternal.h"
#include "platform/user/Hooks.h"
#include "platform/user/HooksInternal.h"
#include "platform/user/Input.h"
#include "platform/user/InputInternal.h"
#include "platform/user/MenuObject.h"
#include "platform/user/Menus.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/PaintingInternal.h"
#include "platform/user/TimerTable.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    // The children's records, held while messages to them may change the window's list.
    std::vector<std::shared_ptr<Window>> ChildRecords(const Window& window)
    {
        std::vector<std::shared_ptr<Window>> children;
        for (Window* child : window.children)
            if (auto record = FindWindowRecord(child->handle))
                children.push_back(record);
        return children;
    }

    void SendDestroy(const std::shared_ptr<Window>& window)
    {
        // The parent hears WM_DESTROY before its children, so its handler can still use them.
        CallWindowProcedure(window, WM_DESTROY, 0, 0);
        for (auto& child : ChildRecords(*window))
            if (!child->destroyed)
                SendDestroy(child);
    }

    void Finish(const std::shared_ptr<Window>& window)
    {
        // Children are finished first, so a parent's WM_NCDESTROY comes after theirs.
        for (auto& child : ChildRecords(*window))
            if (!child->destroyed)
                Finish(child);
        window->destroyed = true;
        ForgetWindow(*window);
        CallWindowProcedure(window, WM_NCDESTROY, 0, 0);
        Unlink(*window);
        // Children still listed lose their parent pointer, which would otherwise outlive this
        // record.
        for (Window* child : window->children)
            child->parent = nullptr;
        window->children.clear();
        // Purged after WM_NCDESTROY, so messages posted by that handler are dropped as well.
        Queue().Purge(window->handle);
        RemoveWindow(window->handle);
        window->windowClass->windows--;
    }

} // namespace

void ForgetWindow(Window& window)
{
    KillWindowTimers(window.handle);
    ForgetInputWindow(window);
    ForgetCaretOwner(window.handle);
    ReleaseWindowDCs(window);
    // A child's menu field is cleared below but not passed to DestroyMenu. Clearing both fields
    // keeps a second call from destroying a menu twice.
    if (window.menu && !window.IsChild())
        DestroyMenu(window.menu);
    if (window.systemMenu)
        DestroyMenu(window.systemMenu);
    window.menu = nullptr;
    window.systemMenu = nullptr;
}

} // namespace platform

using namespace platform;

BOOL DestroyWindow(HWND handle)
{
    auto window = LookupWindow(handle);
    if (!window || IsDesktop(*window))
        return FALSE;
    // A nested call, for instance from a WM_DESTROY handler, reports success and leaves the work
    // to the outer one.
    if (window->destroying)
        return TRUE;
    // A nonzero answer from a hook refuses the destruction. The destroying flag is still unset
    // then, so a later call can try again.
    if (CallCbtHooks(HCBT_DESTROYWND, WPARAM(handle), 0))
        return FALSE;
    if (!IsLiveWindow(handle))
        return TRUE;
    window->destroying = true;

    if (window->IsChild() && !(window->exStyle & WS_EX_NOPARENTNOTIFY) && window->parent
        && !IsDesktop(*window->parent))
        Send(*window->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, window->id), LPARAM(handle));

    if (window->style & WS_VISIBLE) {
        if (window->IsChild())
            ShowWindow(handle, SW_HIDE);
        else
            SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    }
    if (!IsLiveWindow(handle))
        return TRUE;
    MoveFocusFrom(*window);
    if (!IsLiveWindow(handle))
        return TRUE;

    // Owned windows go first.
    for (;;) {
        // The search starts afresh after each owned window, because destroying one can change the
        // set of windows.
        HWND owned = nullptr;
        for (auto& other : AllWindows())
            if (other->owner == handle && !other->destroying && IsTopLevel(*other)) {
                owned = other->handle;
                break;
            }
        if (!owned)
            break;
        DestroyWindow(owned);
    }
    if (!IsLiveWindow(handle))
        return TRUE;
    SendDestroy(window);
    if (!IsLiveWindow(handle))
        return TRUE;
    Finish(window);
    return TRUE;
}
