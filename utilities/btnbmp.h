// Button bitmaps from the bitmap cache drawn with the 3D look: centred and clipped, doubled when
// there is room, embossed when disabled, dithered or shaded when toggled on.
#pragma once

#include "platform/base/WinTypes.h"
#include "utilities/listman.h"

// The bitmap cell (the whole bitmap for a source size of 0) in the rectangle; nothing when the
// bitmap cannot be loaded. The look flags are those of the 3D drawing (draw3d.h).
void DrawButtonBitmap(HLIST cache, HDC dc, const RECT* rect, UINT id, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, UINT flags);
// A 3D face and the bitmap cell in its inner rectangle.
void Draw3DBitmapButton(HLIST cache, HDC dc, const RECT* rect, UINT id, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, UINT flags);
// In the monochrome DC: white, and black where the image at (x, y) of the source DC is neither the
// face nor the highlight colour.
void BuildEmbossMask(HDC monoDC, int x, int y, int width, int height, HDC sourceDC, int sourceX, int sourceY);
