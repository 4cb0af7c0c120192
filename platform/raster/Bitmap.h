// Device bitmaps: CreateBitmap, CreateCompatibleBitmap and the raw bits of a bitmap.
// One plane at 1, 4, 8, 16, 24 or 32 bits (other depths round up); bits, when given, are rows
// padded to 16 bits, top row first. A 0 width or height gives the stock 1 x 1 monochrome bitmap.
#pragma once

#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiTypes.h"

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
// A bitmap in the format of the DC's surface (monochrome for a fresh memory DC).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Rows padded to 16 bits, top row first; answer the bytes copied.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
