// Umbrella header of this platform area: the software raster: DCs, bitmaps, DIBs, palettes, raster
// operations, shapes, regions, map modes.
#pragma once

#include "platform/base/base.h"

#include "platform/raster/Bitmap.h"
#include "platform/raster/BitmapResources.h"
#include "platform/raster/Blit.h"
#include "platform/raster/Brush.h"
#include "platform/raster/Colors.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/DeviceCaps.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/Dib.h"
#include "platform/raster/DibDevice.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiTypes.h"
#include "platform/raster/Lines.h"
#include "platform/raster/Palette.h"
#include "platform/raster/Pen.h"
#include "platform/raster/Pixels.h"
#include "platform/raster/Rects.h"
#include "platform/raster/Regions.h"
#include "platform/raster/Shapes.h"
#include "platform/raster/StockObjects.h"
#include "platform/raster/SystemColors.h"
