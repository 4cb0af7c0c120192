/*
 * Draws the frame shown during a drag by inverting pixels through one shared halftone brush, which
 * is built on first use and kept. Since the drawing is an inversion, a frame is erased by drawing
 * it again with the same rectangle and thickness.
 */
#include "platform/user/DragFrames.h"

#include <algorithm>

#include "platform/raster/Bitmap.h"
#include "platform/raster/Blit.h"
#include "platform/raster/Brush.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObject.h"

HBRUSH GetHalftoneBrush()
{
    static HBRUSH brush = [] {
        WORD pattern[8];
        // Rows alternate between 0x5555 and 0xAAAA, which makes a checkerboard.
        for (int i = 0; i < 8; ++i)
            pattern[i] = WORD(0x5555 << (i & 1));
        HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, pattern);
        HBRUSH made = CreatePatternBrush(bitmap);
        DeleteObject(bitmap);
        return made;
    }();
    return brush;
}

void DrawDragFrame(HDC dc, const RECT& rect, int thickness)
{
    if (!dc || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    HGDIOBJ old = SelectObject(dc, GetHalftoneBrush());
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    int t = std::max(1, thickness);
    if (2 * t >= width || 2 * t >= height) {
        PatBlt(dc, rect.left, rect.top, width, height, PATINVERT);
    } else {
        PatBlt(dc, rect.left, rect.top, width, t, PATINVERT);
        PatBlt(dc, rect.left, rect.bottom - t, width, t, PATINVERT);
        // The sides leave out the rows the top and bottom strips covered; a corner inverted twice
        // would vanish.
        PatBlt(dc, rect.left, rect.top + t, t, height - 2 * t, PATINVERT);
        PatBlt(dc, rect.right - t, rect.top + t, t, height - 2 * t, PATINVERT);
    }
    SelectObject(dc, old);
}
