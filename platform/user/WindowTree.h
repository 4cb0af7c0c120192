// Parents, owners, z-order and the window queries over them.
#pragma once

#include "platform/user/UserTypes.h"
#include "platform/user/WindowStyles.h"

HWND GetDesktopWindow();
BOOL IsWindow(HWND window);
// The parent of a child window, the owner of a top-level one.
HWND GetParent(HWND window);
// Reparents and answers the previous parent; a null parent makes the window top-level.
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND window, UINT flags);
HWND GetWindow(HWND window, UINT command);
#define GetNextWindow(window, command) GetWindow(window, command)
HWND GetTopWindow(HWND window);
BOOL IsChild(HWND parent, HWND window);
// The window and its ancestors all have WS_VISIBLE.
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
// Sends WM_ENABLE when the state changes; answers whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
// Top-level windows in z-order; a FALSE answer from the callback stops the walk.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM param);
// Every descendant, depth first in z-order.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param);
// Top-level windows by class and title (either may be null; case ignored).
HWND FindWindow(LPCSTR className, LPCSTR windowName);
HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
// The visible window under a screen point, skipping HTTRANSPARENT and disabled children.
HWND WindowFromPoint(POINT point);
#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004
// The child containing a point in the parent's client coordinates, the parent itself when the
// point is inside it but on no child, null when outside.
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
HWND GetLastActivePopup(HWND owner);

#define FindWindowA FindWindow
#define FindWindowExA FindWindowEx
