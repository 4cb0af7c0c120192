// Device contexts: the screen's and memory ones, their drawing attributes, the objects selected
// into them, SaveDC/RestoreDC, and the interface the window manager builds window DCs on (a DC on
// the screen with an origin and a visible region).
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiTypes.h"

HDC CreateCompatibleDC(HDC dc);
// Only the display: CreateDC("DISPLAY", NULL, NULL, NULL) draws on the whole screen.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
#define CreateDCA CreateDC
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
// A positive level restores that saved state, a negative one counts back from the latest.
BOOL RestoreDC(HDC dc, int savedDC);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetBrushOrgEx(HDC dc, LPPOINT origin);
// Drawing is immediate, so there is never anything to flush.
BOOL GdiFlush();
