// GetDeviceCaps for the display: size and depth from the screen setting, 96 pixels per logical
// inch, millimetre sizes derived from those.
#pragma once

#include "platform/base/WinTypes.h"

int GetDeviceCaps(HDC dc, int index);
