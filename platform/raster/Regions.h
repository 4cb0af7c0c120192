// Region objects and the clipping of a DC: rectangle and polygon regions, CombineRgn, OffsetRgn,
// PtInRegion, GetRgnBox, SelectClipRgn, IntersectClipRect, ExcludeClipRect, GetClipBox and
// RectVisible. Regions are in device units; clip rectangles given in logical units are mapped.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/raster/GdiObject.h"

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// Answers NULLREGION, SIMPLEREGION, COMPLEXREGION or ERROR.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
int GetRgnBox(HRGN region, LPRECT box);

// A copy of the region becomes the clip; NULL removes the clip.
int SelectClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// The bounds of what the DC may draw on, in logical units.
int GetClipBox(HDC dc, LPRECT box);
BOOL RectVisible(HDC dc, const RECT* rect);
