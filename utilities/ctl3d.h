// Hooks into the 3D-controls library for the 3D look of dialogs and controls. The application
// framework loads no such library here, so the hooks answer that it is absent.
#pragma once

#include "platform/base/WinTypes.h"

// Lets the library subclass the dialog (its entry 21); FALSE when it is not loaded.
BOOL Ctl3DSubclassDialog(HWND dialog, WORD flags);
// The library's control subclassing (its entry 3); 0 when it is not loaded.
int SubclassControl3D(HWND control);
// The library's colour handler for WM_CTLCOLOR messages (its entry 18) when the flag is set; 0 when
// the flag is clear or the library is not loaded.
HBRUSH CtlColor3D(UINT message, WPARAM wParam, LPARAM lParam, BOOL use3D);
