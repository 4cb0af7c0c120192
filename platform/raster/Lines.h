// Lines with the DC's pen: the current position, LineTo (the end point is not drawn), Polyline.
#pragma once

#include "platform/base/WinTypes.h"

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
