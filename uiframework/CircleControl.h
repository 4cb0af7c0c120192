// The circle control, window class "PLM60_Circle": a dial whose needle picks an angle in whole
// degrees by mouse or keys, with an optional number box to type it. It tells its parent each new
// angle with WM_NOTIFY (the angle in the header's code field) and each release with WM_COMMAND.
#pragma once

#include "platform/base/WinTypes.h"

// Window styles of the control.
constexpr DWORD CIRCLES_NUMBOX_RIGHT = 0x100;
constexpr DWORD CIRCLES_NUMBOX_LEFT = 0x200; // used only without CIRCLES_NUMBOX_RIGHT
constexpr DWORD CIRCLES_ALT_NEEDLE = 0x1000;

constexpr UINT_PTR CircleNumboxTimerId = 2000;

// 1 when the class was registered under the instance, else 0.
BOOL RegisterCircleClass(HINSTANCE instance);
BOOL UnregisterCircleClass(HINSTANCE instance);

// The control's angle (0 to 359), or -1 for a window that is not a circle control with a record.
int CircleGetAngle(HWND circle);
