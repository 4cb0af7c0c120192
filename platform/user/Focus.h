// Keyboard focus and activation of top-level windows.
// Sends WM_KILLFOCUS to the old focus and WM_SETFOCUS to the new one, activating its top-level
// window first; answers the previous focus.
#pragma once

#include "platform/user/UserTypes.h"

HWND SetFocus(HWND window);
HWND GetFocus();
// WM_NCACTIVATE and WM_ACTIVATE to the old and the new window, WM_ACTIVATEAPP when the program
// becomes active; default processing of WM_ACTIVATE gives the window the focus.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
