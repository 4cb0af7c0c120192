// Window placement and dialog helpers of the shared library.
#pragma once

#include "platform/base/WinTypes.h"

// Moves the window (size, z-order and activation unchanged) to the middle of the screen, its
// top-left corner no further out than one border width.
void CenterWindowOnScreen(HWND window);
// Centres the window over its parent (CenterWindowOver).
void CenterWindowOnParent(HWND window);
// Centres the window over the other one, kept on the screen within one border width; on the screen
// when there is no other window or it is minimised.
void CenterWindowOver(HWND window, HWND other);
// The control's window rectangle in the dialog's client coordinates; untouched when the control
// does not exist.
void GetDlgItemRectInDialog(HWND dialog, int controlId, LPRECT rect);
