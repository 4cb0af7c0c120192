// Moving a rectangle, keeping its size, so that its centre lies on a point.
#pragma once

#include "platform/base/WinTypes.h"

// The centre is ((left + right) / 2, (top + bottom) / 2), truncated toward zero. Answers the
// rectangle offset's result.
BOOL CenterRectOnPoint(RECT* rect, int x, int y);
