// Pens: CreatePen and CreatePenIndirect.
#pragma once

#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiTypes.h"

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
