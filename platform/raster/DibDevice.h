// DIB bits drawn straight onto a DC: SetDIBitsToDevice and StretchDIBits.
#pragma once

#include "platform/raster/GdiTypes.h"

// Source y counts from the DIB's bottom row; `bits` holds the scan lines [startScan, startScan +
// scanLines). Answers the scan lines drawn.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY,
    UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage);
// Answers the source rows used, 0 on failure.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
    int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
