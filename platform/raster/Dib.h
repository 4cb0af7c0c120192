// Device-independent bitmaps: DIB sections, device bitmaps made from DIBs, and the transfer of
// bits both ways (GetDIBits, SetDIBits). BITMAPINFOHEADER (and its longer forms) and
// BITMAPCOREHEADER; BI_RGB and BI_BITFIELDS; 1, 4, 8, 16, 24 and 32 bits; rows bottom-up, or
// top-down for a negative height. Run-length DIBs are not accepted here: the system's codec
// expands them first.
#pragma once

#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiTypes.h"

HBITMAP CreateDIBSection(
    HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateDIBitmap(
    HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info, UINT usage);
// With bits null and biBitCount 0 fills the header from the bitmap; with bits null and a bit
// count, biSizeImage and the colour table; with bits, the rows [start, start + lines) counted
// from the bottom. Answers the lines copied (or TRUE for the first two), 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(
    HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
