// Keyboard and mouse input: virtual-key codes, key state, capture, the cursor position, and the
// entry points the backends feed (keys to the focus window, mouse messages to the window under
// the cursor or the capture window).
// The key state as of the last message retrieved: the high bit while down, bit 0 toggled.
#pragma once

#include "platform/user/UserTypes.h"
#include "platform/user/VirtualKeys.h"

SHORT GetKeyState(int vk);
// The key state as the input arrived.
SHORT GetAsyncKeyState(int vk);
BOOL GetKeyboardState(PBYTE state);
BOOL SetKeyboardState(const BYTE* state);
UINT MapVirtualKey(UINT code, UINT mapType);
#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2

// Mouse messages go to the capture window in its client coordinates (negative outside it).
// WM_CAPTURECHANGED tells the window that loses the capture.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL GetCursorPos(LPPOINT point);
// Moves the cursor (inside the clip rectangle) and produces a mouse move.
BOOL SetCursorPos(int x, int y);
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(LPRECT rect);
BOOL DragDetect(HWND window, POINT point);
