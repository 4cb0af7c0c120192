// The more button, window class "PLM60_MoreBtn": a small 3D push button with an arrow and an optional
// text that sends its parent WM_COMMAND when released over itself, or already when pressed.
#pragma once

#include "platform/base/WinTypes.h"

// The kind word (window extra bytes at offset 0): the arrow in bits 0 to 2 and two flags.
constexpr LONG MOREBTN_UP = 1;
constexpr LONG MOREBTN_DOWN = 2;
constexpr LONG MOREBTN_LEFT = 3;
constexpr LONG MOREBTN_RIGHT = 4;
constexpr LONG MOREBTN_ON_PRESS = 0x10;
constexpr LONG MOREBTN_TEXT = 0x20;

// The class atom (0 on failure); both under the library's resource instance, whatever is passed.
ATOM RegisterMoreBtnClass(HINSTANCE instance);
BOOL UnregisterMoreBtnClass(HINSTANCE instance);

// Stores the kind word and repaints the button at once.
void MoreBtnSetKind(HWND button, LONG kind);
