// Stock objects: brushes, pens, the default palette and the 1 x 1 bitmap of new memory DCs.
#pragma once

#include "platform/raster/GdiObject.h"

HGDIOBJ GetStockObject(int index);
