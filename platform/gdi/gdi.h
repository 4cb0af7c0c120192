// Umbrella header of this platform area: the software raster.
#pragma once

#include "platform/base/base.h"

#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/GdiTypes.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResources.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/Coordinates.h"
#include "platform/gdi/DeviceCaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DibDevice.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Lines.h"
#include "platform/gdi/Palette.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Pixels.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemColors.h"
