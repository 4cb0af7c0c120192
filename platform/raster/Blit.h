// Block transfers: BitBlt, StretchBlt and PatBlt with all 256 ternary raster operations, and the
// engine they share with the DIB transfers.
#pragma once
#include "platform/base/WinTypes.h"
#include "platform/raster/GdiTypes.h"

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Extents of opposite signs (after mapping to device units) mirror the picture.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
