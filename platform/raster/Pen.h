// Pens: CreatePen, CreatePenIndirect, ExtCreatePen, and the DC's miter limit.
#pragma once

#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiTypes.h"

HPEN CreatePen(int style, int width, COLORREF color);
// Cosmetic pens are one pixel wide (PS_ALTERNATE, or PS_USERSTYLE with entries in pixels);
// geometric ones any width in logical units, with end caps, joins and user styles in logical
// units. The brush gives the colour; a null brush makes a null pen.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
// The longest miter join, in pen widths (at least 1; 10 to start with).
BOOL SetMiterLimit(HDC dc, FLOAT limit, FLOAT* old);
BOOL GetMiterLimit(HDC dc, FLOAT* limit);
HPEN CreatePenIndirect(const LOGPEN* pen);
