// Stock objects: brushes, pens, the default palette and the 1 x 1 bitmap of new memory DCs.
#pragma once

#include <memory>

#include "platform/raster/GdiObject.h"

HGDIOBJ GetStockObject(int index);

namespace platform {

std::shared_ptr<GdiObject> StockObject(int index);
// The 1 x 1 monochrome bitmap that a new memory DC holds.
std::shared_ptr<GdiObject> DefaultBitmap();
// Enters a fresh stock object made elsewhere (the text engine's fonts) under its index.
void RegisterStockObject(int index, std::shared_ptr<GdiObject> object);

} // namespace platform
