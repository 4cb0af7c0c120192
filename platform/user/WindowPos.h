// Showing, placing and sizing windows, and coordinates between windows and the screen.
#pragma once

#include "platform/user/UserTypes.h"
#include "platform/user/WindowStyles.h"

// Sends WM_SHOWWINDOW when the visibility changes, then places the window; answers whether it
// was visible before.
BOOL ShowWindow(HWND window, int command);
// WM_WINDOWPOSCHANGING (the handler may change the WINDOWPOS), WM_NCCALCSIZE when the size or
// frame changes, then WM_WINDOWPOSCHANGED, whose default processing sends WM_SIZE and WM_MOVE.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND window);
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(
    HDWP batch, HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL EndDeferWindowPos(HDWP batch);

BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);
// Answers the offset packed as in lParam: LOWORD the x, HIWORD the y change.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);
