// The slider control, window class "PLM60_Slider": an integer picked by dragging a pointed thumb
// along a sunken groove, clicking beside it, keys, or typing into an optional number box. The
// parent hears of every change and release through WM_COMMAND.
#pragma once

#include "platform/base/WinTypes.h"

constexpr DWORD SLDS_VERTICAL = 0x1;
constexpr DWORD SLDS_NUMBOX_RIGHT = 0x100; // horizontal: the box at the right edge (else the left)
constexpr DWORD SLDS_NUMBOX_TOP = 0x200; // vertical: the box at the top edge (else the bottom)
constexpr DWORD SLDS_NUMBOX_NO_ROOM = 0x400;
constexpr DWORD SLDS_NO_TICKS = 0x800;
constexpr DWORD SLDS_TICK_PER_STEP = 0x1000;
constexpr DWORD SLDS_GRIP = 0x08000000;

// The class atom (0 on failure); both under the library's resource instance, whatever is passed.
ATOM RegisterSliderClass(HINSTANCE instance);
BOOL UnregisterSliderClass(HINSTANCE instance);

// The slider's value, or -1 for a window without a slider record.
int SliderGetValue(HWND slider);
