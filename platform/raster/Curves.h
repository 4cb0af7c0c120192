// Bézier curves with the DC's pen: PolyBezier (a start point, then three points a curve) and
// PolyBezierTo (curves from the current position, which moves to the last point), and PolylineTo.
// In a path they add to its figures.
#pragma once

#include "platform/base/WinTypes.h"

BOOL PolyBezier(HDC dc, const POINT* points, DWORD count);
BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count);
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
