// The number box the circle and slider controls show beside them: how wide its numbers are, how a
// new box is dressed and hooked, and the focus and enabling it takes from its control.
#pragma once

#include <optional>

#include "platform/win32.h"

// The wider of the range's two ends written as "%d" on the screen, plus half an average digit of
// the maximum (a whole one for a single digit); the height is the text's.
SIZE NumboxTextExtent(int minimum, int maximum);

// Gives a new box the 3D look when it is configured and the parent's font of its control, and puts
// proc in front of the box's edit procedure, which is kept in editProc.
void HookNumbox(HWND box, HWND control, WNDPROC proc, WNDPROC& editProc);

// What proc leaves to the edit procedure; nothing once the box is gone.
LRESULT CallNumboxEdit(WNDPROC editProc, HWND box, UINT message, WPARAM wParam, LPARAM lParam);

// The control's focus goes on to its box with all the text selected, and enabling reaches the box;
// either repaints the control, as losing the focus does. None for other messages.
std::optional<LRESULT> NumboxOwnerMessage(HWND control, HWND numbox, UINT message, WPARAM wParam);
