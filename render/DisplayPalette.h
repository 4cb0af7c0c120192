// The application's display palette: the palette that drawing of device-independent bitmaps
// selects (the shared palette's, or 16 system colours on a 16-colour display). The application
// sets it at start-up and clears it at exit; null means none.
#pragma once

#include "platform/framework.h"

inline CPalette* g_pDisplayPalette = nullptr;
