// Drag frames on the screen: the desktop's DC they are drawn on, a rectangle's border inverted
// through a brush (white for a docked place, the halftone dither for a floating one), replacing the
// frame drawn before it.
#pragma once

#include "platform/framework.h"

// Erases the last frame (when it is not empty) and draws the new one (when it is not empty), each
// inverted through its brush with its border widths.
void ReplaceDragRect(HDC dc, const CRect& rect, CSize borders, HBRUSH brush, const CRect& last,
    CSize lastBorders, HBRUSH lastBrush);
HBRUSH WhiteDragBrush();
HBRUSH DitherDragBrush();

// The desktop's window DC a drag draws its frames on, the desktop's updates locked while it can
// (whether they were, in `locked` when given).
HDC BeginDesktopDrawing(BOOL* locked = nullptr);
// Ends a bar's drag on the desktop: the capture `bar` holds let go, the cursor's clip from before
// the drag put back (none when it was empty), the desktop unlocked and its DC released.
void EndBarDesktopDrawing(HWND bar, const CRect& savedClip, HDC dc);
