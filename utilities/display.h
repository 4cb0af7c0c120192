// The display's colour count and the framework's uniform palette.
#pragma once

#include "platform/base/WinTypes.h"

// Colours the screen shows: 2 to the power of its bits, the palette size on a palette device below
// 15 bits, 16777216 above 24 bits; 0 when no screen DC can be had.
int GetDisplayColorCount();

// A palette of an n x n x n colour cube (n the whole cube root of size - 20; red slowest, blue
// fastest) followed by the remaining entries as greys, at most 256 of them, every entry
// PC_NOCOLLAPSE. Null when the memory cannot be had or the size gives fewer than two steps.
HPALETTE CreateUniformPalette(int size);
