// The platform's own side of StockObjects.h, for its areas and its tests only; clients use the API
// that StockObjects.h declares.
#pragma once

#include <memory>

#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/StockObjects.h"

namespace platform {

std::shared_ptr<GdiObject> StockObject(int index);
// The 1 x 1 monochrome bitmap that a new memory DC holds.
std::shared_ptr<GdiObject> DefaultBitmap();
// Enters a fresh stock object made elsewhere (the text engine's fonts) under its index.
void RegisterStockObject(int index, std::shared_ptr<GdiObject> object);

} // namespace platform
