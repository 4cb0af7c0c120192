// Filled figures: the interior in the selected brush (the polygon fill mode for polygons), the
// outline in the selected pen. Bounding rectangles exclude their right and bottom edges; a pen
// of style PS_INSIDEFRAME keeps a wide outline inside the bounding rectangle.
#pragma once

#include "platform/base/WinTypes.h"

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Arcs run counterclockwise from the radial through the start point to the radial through the
// end point.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
// A line from the current position to the arc's start, then the arc; the current position moves
// to the arc's end.
BOOL ArcTo(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
// The same along the circle of `radius` about (x, y), from startAngle through sweepAngle degrees
// (counterclockwise when positive).
BOOL AngleArc(HDC dc, int x, int y, DWORD radius, FLOAT startAngle, FLOAT sweepAngle);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
