// The scroll slider, window class "PLM60_ScrollSlider": a coloured bar picture (ramps, a hue
// spectrum, grey ramps or wedges) with a tick scale and a pointer thumb. Dragging and keys send the
// parent scroll messages; the parent owns the value and moves the thumb.
#pragma once

#include "platform/base/WinTypes.h"

// The window extra bytes, which a parent may also use directly.
constexpr int SSL_MINIMUM = 0;
constexpr int SSL_MAXIMUM = 4;
constexpr int SSL_POSITION = 8;
constexpr int SSL_FIRST_COLOUR = 12;
constexpr int SSL_SECOND_COLOUR = 16;

constexpr DWORD SSLS_VERTICAL = 0x1; // values grow upward; the low style byte selects the bar picture

// 1 when registered under the instance, else 0.
BOOL RegisterScrollSliderClass(HINSTANCE instance);
BOOL UnregisterScrollSliderClass(HINSTANCE instance);

// Each beeps and does nothing for a null window.
void ScrollSliderSetRange(HWND slider, int minimum, int maximum, BOOL redraw);
// The previous position.
int ScrollSliderSetPos(HWND slider, int position, BOOL redraw);
void ScrollSliderSetColors(HWND slider, COLORREF first, COLORREF second, BOOL redraw);
void ScrollSliderGetRange(HWND slider, int* minimum, int* maximum);
int ScrollSliderGetPos(HWND slider);
