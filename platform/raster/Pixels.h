// Single pixels.
#pragma once

#include "platform/base/WinTypes.h"

// Answers the colour actually set, or CLR_INVALID outside the clip.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
// CLR_INVALID outside the surface or the clip.
COLORREF GetPixel(HDC dc, int x, int y);
