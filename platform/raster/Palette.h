// Logical palettes: creation, entries, selection into device contexts and realization.
#pragma once

#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiTypes.h"

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// Maps the selected palette into the system palette on a palette device and answers the number
// of entries that took new places there; 0 on other devices.
UINT RealizePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
// The system palette on a palette device, the 16 display colours on a 4-bit screen, else 0.
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, LPPALETTEENTRY entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
#define CLR_INVALID_INDEX 0xFFFFFFFF
