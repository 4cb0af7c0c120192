// The platform's own side of Carets.h, for its areas and its tests only; clients use the API
// that Carets.h declares.
#pragma once

#include "platform/user/Carets.h"

namespace platform {

// BeginPaint hides the window's caret and EndPaint shows it again.
void HideCaretForPaint(HWND window);
void ShowCaretAfterPaint(HWND window);
void ForgetCaretOwner(HWND window);
// Whether the caret is drawn now, and where (client coordinates of its owner).
bool CaretDrawn(RECT& where);

} // namespace platform
