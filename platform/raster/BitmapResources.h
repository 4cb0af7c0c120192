// Bitmap resources: device bitmaps made from a module's RT_BITMAP resources (packed DIBs).
#pragma once

#include "platform/base/WinTypes.h"

// A two-colour resource whose colours are black and white becomes a monochrome bitmap, any other
// one a bitmap in the screen's format. Null when the module has no such bitmap or its header,
// colour table or bits do not fit in the resource. Headers are BITMAPINFOHEADER or longer.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
#define LoadBitmapA LoadBitmap
