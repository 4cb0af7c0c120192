// The window class "PLM60_Arcball" under the library's resource instance: its registration and the
// procedure that gives each new window its arcball object.
#pragma once

#include "platform/base/WinTypes.h"

// The class atom, or for a class of that name already registered whether it is ours.
ATOM RegisterArcballClass();
BOOL UnregisterArcballClass();
// Makes a CArcballRTN for a window styled WS_CLIPCHILDREN, else a CArcball, on the window's first
// message, attaches it and hands the window to the framework's window procedure.
LRESULT CALLBACK ArcballClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
