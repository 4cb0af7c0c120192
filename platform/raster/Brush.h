// Brushes: solid, hatched, pattern and system-colour brushes.
#pragma once

#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiTypes.h"

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// Copies the bitmap; a monochrome pattern paints 0 in the text colour and 1 in the background
// colour of the DC it is used in.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
