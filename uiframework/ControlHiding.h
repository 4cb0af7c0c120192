// What the circle, slider and unit number box controls do as they hide: the messages that hide a
// control, and the parent repainted where it stood.
#pragma once

#include "platform/win32.h"

// WM_SHOWWINDOW hiding the control, or WM_WINDOWPOSCHANGING with SWP_HIDEWINDOW.
bool IsHidingMessage(UINT message, WPARAM wParam, LPARAM lParam);

// Repaints the parent under the control's window rectangle, grown by margin each way.
void RepaintParentUnder(HWND window, int margin);
