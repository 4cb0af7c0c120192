// Drag frames on the screen: a rectangle's border inverted through a brush (white for a docked
// place, the halftone dither for a floating one), replacing the frame drawn before it.
#pragma once

#include "platform/framework.h"

// Erases the last frame (when it is not empty) and draws the new one (when it is not empty), each
// inverted through its brush with its border widths.
void ReplaceDragRect(HDC dc, const CRect& rect, CSize borders, HBRUSH brush, const CRect& last,
    CSize lastBorders, HBRUSH lastBrush);
HBRUSH WhiteDragBrush();
HBRUSH DitherDragBrush();
