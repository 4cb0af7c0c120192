// Rectangle fills: FillRect, FrameRect, InvertRect and DrawFocusRect (logical rectangles, right
// and bottom edges excluded). A brush argument of a system colour index + 1 paints that colour.
#pragma once

#include "platform/base/WinTypes.h"

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
// A dotted frame drawn with exclusive-or, so a second call removes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
