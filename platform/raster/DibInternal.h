// The platform's own side of Dib.h, for its areas and its tests only; clients use the API
// that Dib.h declares.
#pragma once

#include "platform/raster/BitmapInternal.h"
#include "platform/raster/Dib.h"

namespace platform {

class BitmapObject;

BITMAPINFOHEADER DescribeDibSection(const BitmapObject& bitmap);

} // namespace platform
