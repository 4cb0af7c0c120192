/*
 * Holds which window has the focus and which is active, and sends the messages that go with each
 * change. The public functions resolve handles and then go through ActivateWindow and ChangeFocus,
 * which update one shared FocusState. Each message can run program code that destroys windows or
 * moves focus and activation again, so liveness and state are tested anew after sending, and a
 * nested change wins over the outer one. Hiding and destruction use the same two functions to pass
 * focus and activation on.
 */
#include "platform/user/Focus.h"

#include "platform/user/FocusInternal.h"
#include "platform/user/Input.h"
#include "platform/user/Messages.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    struct FocusState {
        HWND focus = nullptr;
        HWND active = nullptr;
        bool appActive = false;
    };

    FocusState& State()
    {
        static FocusState state;
        return state;
    }

    // A window counts as within itself; a handle without a record is within nothing.
    bool Within(const Window& ancestor, HWND handle)
    {
        auto w = FindWindowRecord(handle);
        return w && (w.get() == &ancestor || IsDescendant(&ancestor, w.get()));
    }

    void TellApp(bool active, HWND except)
    {
        auto& s = State();
        if (s.appActive == active)
            return;
        // Set before sending, so a handler that causes another activation does not start the same
        // round again.
        s.appActive = active;
        // The handles are copied first because a handler may create or destroy top-level windows
        // and so change the desktop's list during the walk.
        std::vector<HWND> topLevel;
        for (Window* w : Desktop().children)
            topLevel.push_back(w->handle);
        for (HWND h : topLevel)
            if (h != except && IsLiveWindow(h))
                SendMessage(h, WM_ACTIVATEAPP, active, LPARAM(GetCurrentThreadId()));
    }

    void ChangeFocus(HWND handle)
    {
        auto& s = State();
        HWND old = s.focus;
        if (old == handle)
            return;
        // The new focus is recorded before WM_KILLFOCUS, so GetFocus inside that handler already
        // answers the new window. If the handler moves the focus elsewhere, the test below drops
        // the outdated WM_SETFOCUS.
        s.focus = handle;
        if (old && IsLiveWindow(old))
            SendMessage(old, WM_KILLFOCUS, WPARAM(handle), 0);
        if (handle && s.focus == handle && IsLiveWindow(handle))
            SendMessage(handle, WM_SETFOCUS, WPARAM(old), 0);
    }

    Window* NextToActivate(Window& leaving)
    {
        auto usable = [&](Window* w) {
            return w && w != &leaving && IsTopLevel(*w) && (w->style & WS_VISIBLE)
                && !(w->style & WS_DISABLED) && !w->destroying && !w->minimized;
        };
        // A usable owner comes first, even if it is a tool window; the search through the
        // desktop's children passes tool windows over.
        if (leaving.owner) {
            auto owner = FindWindowRecord(leaving.owner);
            if (owner && usable(owner.get()))
                return owner.get();
        }
        for (Window* w : Desktop().children)
            if (usable(w) && !(w->exStyle & WS_EX_TOOLWINDOW))
                return w;
        return nullptr;
    }

} // namespace

void ActivateWindow(Window& window, int state, bool bringToTop)
{
    auto& s = State();
    HWND handle = window.handle;
    HWND old = s.active;
    if (old == handle)
        return;
    // The old window is told while s.active still names it. Its record is held across the first
    // message because the minimized flag is read after it.
    if (old && IsLiveWindow(old)) {
        auto previous = FindWindowRecord(old);
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        if (IsLiveWindow(old))
            SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, previous->minimized), LPARAM(handle));
    }
    // The deactivation handlers may have destroyed the window that was to become active.
    if (!IsLiveWindow(handle))
        return;
    s.active = handle;
    // The owner at the root of the chain remembers its last active popup.
    for (HWND owner = window.owner; owner;) {
        // The walk climbs from owner to owner, and only the one without an owner of its own
        // records the popup.
        auto record = FindWindowRecord(owner);
        if (!record)
            break;
        if (!record->owner) {
            record->lastActivePopup = handle;
            break;
        }
        owner = record->owner;
    }
    if (bringToTop)
        SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TellApp(true, nullptr);
    // WM_ACTIVATEAPP handlers may have activated another window; that nested call has then sent
    // its own messages.
    if (!IsLiveWindow(handle) || s.active != handle)
        return;
    SendMessage(handle, WM_NCACTIVATE, TRUE, 0);
    if (IsLiveWindow(handle) && s.active == handle)
        SendMessage(handle, WM_ACTIVATE, MAKEWPARAM(state, window.minimized), LPARAM(old));
    // A focus the WM_ACTIVATE handler placed inside this window stays. One left in another window
    // is cleared, so keys do not go on reaching an inactive window.
    if (IsLiveWindow(handle) && s.active == handle && s.focus && !Within(window, s.focus))
        ChangeFocus(nullptr);
}

void HiddenWindowLosesActivation(Window& window)
{
    auto& s = State();
    if (s.active != window.handle)
        return;
    if (Window* next = NextToActivate(window)) {
        ActivateWindow(*next, WA_ACTIVE, true);
        return;
    }
    // Nothing else can take over, so the window is deactivated with no successor and the whole
    // program becomes inactive.
    HWND handle = window.handle;
    SendMessage(handle, WM_NCACTIVATE, FALSE, 0);
    if (IsLiveWindow(handle))
        SendMessage(handle, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, window.minimized), 0);
    // Skipped when a handler has activated some other window meanwhile.
    if (s.active == handle) {
        s.active = nullptr;
        if (s.focus && Within(window, s.focus))
            ChangeFocus(nullptr);
        TellApp(false, nullptr);
    }
}

void MoveFocusFromHidden(Window& window)
{
    auto& s = State();
    if (!s.focus || !Within(window, s.focus))
        return;
    // A child passes the focus to its parent. For a top-level window the focus is dropped only if
    // it is not active, since losing the activation clears the focus by itself.
    if (window.IsChild() && window.parent && !IsDesktop(*window.parent))
        ChangeFocus(window.parent->handle);
    else if (s.active != window.handle)
        ChangeFocus(nullptr);
}

void MoveFocusFrom(Window& window)
{
    HWND capture = GetCapture();
    if (capture && Within(window, capture))
        ReleaseCapture();
    auto& s = State();
    if (s.focus && Within(window, s.focus)) {
        // A parent that is itself being destroyed is no place for the focus, so it goes to none.
        if (window.IsChild() && window.parent && !IsDesktop(*window.parent) && !window.parent->destroying)
            ChangeFocus(window.parent->handle);
        else
            ChangeFocus(nullptr);
    }
    if (IsTopLevel(window))
        HiddenWindowLosesActivation(window);
}

// Clears the handles without sending messages, unlike the functions above.
void ForgetFocusWindow(Window& window)
{
    auto& s = State();
    if (s.focus == window.handle)
        s.focus = nullptr;
    if (s.active == window.handle)
        s.active = nullptr;
}

} // namespace platform

using namespace platform;

HWND SetFocus(HWND handle)
{
    auto& s = State();
    HWND previous = s.focus;
    if (!handle) {
        ChangeFocus(nullptr);
        return previous;
    }
    auto window = LookupWindow(handle);
    if (!window)
        return nullptr;
    Window* top = TopLevelOf(window.get());
    // Activation comes before the focus change, because ActivateWindow may clear a focus lying
    // outside the new window.
    if (top && s.active != top->handle)
        ActivateWindow(*top, WA_ACTIVE, true);
    if (!IsLiveWindow(handle))
        return nullptr;
    // Read again because the activation handlers may have moved the focus; the answer is the
    // window that loses it in the next step.
    previous = s.focus;
    ChangeFocus(handle);
    return previous;
}

HWND GetFocus()
{
    return State().focus;
}

HWND SetActiveWindow(HWND handle)
{
    auto& s = State();
    HWND previous = s.active;
    // Null changes nothing and just answers the active window.
    if (!handle)
        return previous;
    auto window = LookupWindow(handle);
    if (!window)
        return nullptr;
    // A child handle activates the top-level window it belongs to.
    Window* top = TopLevelOf(window.get());
    if (top)
        ActivateWindow(*top, WA_ACTIVE, true);
    return previous;
}

HWND GetActiveWindow()
{
    return State().active;
}

BOOL SetForegroundWindow(HWND handle)
{
    if (!LookupWindow(handle))
        return FALSE;
    SetActiveWindow(handle);
    return TRUE;
}

HWND GetForegroundWindow()
{
    // Foreground and active are the same window here.
    return State().active;
}
