// The platform's own side of SystemColors.h, for its areas and its tests only; clients use the API
// that SystemColors.h declares.
#pragma once

#include "platform/raster/SystemColors.h"

namespace platform {

constexpr int SystemColorCount = 25;
// Sets one entry; its brush follows.
void SetSystemColor(int index, COLORREF color);

} // namespace platform
