// The table of graphics objects behind HGDIOBJ values (pens, brushes, bitmaps, palettes, regions,
// fonts, device contexts). Handles are pointer-wide and never reused; a device context that still
// has an object selected keeps it alive after DeleteObject took its handle away.
#pragma once

#include "platform/base/WinTypes.h"

BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// Fills a BITMAP (or DIBSECTION), LOGPEN (EXTLOGPEN for pens of ExtCreatePen), LOGBRUSH or palette
// entry count; with a null buffer answers the size needed.
int GetObject(HGDIOBJ object, int size, LPVOID buffer);
#define GetObjectA GetObject
