// The library's menu check marks: bitmaps 0x50A0 (off) and 0x50A1 (on) from the resource instance,
// and a monochrome check-mark bitmap of the system's check-mark size made from the second.
#pragma once

#include "platform/base/WinTypes.h"

// Loads the bitmaps and makes the check-mark bitmap for one more user; 0 when a bitmap is missing.
BOOL MenuCheckBitmapsCreate();
// One user less; the last one deletes the three bitmaps.
void MenuCheckBitmapsDelete();
// Copies the on (which != 0) or off bitmap, at the size of the off bitmap, centred in the rectangle.
void DrawMenuCheck(HDC dc, const RECT* rect, int which);
// The check-mark bitmap (null while the bitmaps are missing or not made).
HBITMAP GetMenuCheckMarkBitmap();
