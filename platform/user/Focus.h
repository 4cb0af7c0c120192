// Keyboard focus and activation of top-level windows.
#pragma once

#include "platform/user/UserTypes.h"

// Sends WM_KILLFOCUS to the old focus and WM_SETFOCUS to the new one, activating its top-level
// window first; answers the previous focus.
HWND SetFocus(HWND window);
HWND GetFocus();
// WM_NCACTIVATE and WM_ACTIVATE to the old and the new window, WM_ACTIVATEAPP when the program
// becomes active; default processing of WM_ACTIVATE gives the window the focus.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();

namespace platform {

struct Window;

// Makes a top-level window the active one (state WA_ACTIVE or WA_CLICKACTIVE).
void ActivateWindow(Window& window, int state, bool bringToTop);
// A hidden or minimised active window hands activation to its owner or the next window.
void HiddenWindowLosesActivation(Window& window);
// The focus leaves a hidden child for its parent.
void MoveFocusFromHidden(Window& window);
// Before destruction: capture released, focus moved away, activation handed on.
void MoveFocusFrom(Window& window);
// Forgets every reference to a destroyed window (focus, activation, capture).
void ForgetFocusWindow(Window& window);

} // namespace platform
