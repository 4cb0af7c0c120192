// The caret: one per program, owned by a window, blinking on the platform clock.
// bitmap: NULL for a solid caret, (HBITMAP)1 for a grey one, or a bitmap whose size is used.
#pragma once

#include "platform/user/UserTypes.h"

BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
// Hiding nests: the caret shows again after as many ShowCaret calls.
BOOL HideCaret(HWND window);
BOOL ShowCaret(HWND window);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);
