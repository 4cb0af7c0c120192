/*
 * Draws an edge as an outer and an inner one-pixel border, each through DrawBorder, which moves
 * the rectangle inwards so that the next border and the fill start inside it. DrawEdge works on a
 * copy and writes it back only for BF_ADJUST.
 */
#include "platform/user/Edges.h"

#include "platform/raster/Rects.h"
#include "platform/raster/SystemColors.h"

namespace {

// One border: the top-left colour, the bottom-right colour.
void DrawBorder(HDC dc, RECT& r, int topLeft, int bottomRight, UINT flags)
{
    HBRUSH tl = GetSysColorBrush(topLeft);
    HBRUSH br = GetSysColorBrush(bottomRight);
    if (flags & BF_LEFT) {
        RECT line { r.left, r.top, r.left + 1, r.bottom };
        FillRect(dc, &line, tl);
    }
    if (flags & BF_TOP) {
        RECT line { r.left, r.top, r.right, r.top + 1 };
        FillRect(dc, &line, tl);
    }
    // Right and bottom come after left and top, so they own the top-right and bottom-left corner
    // pixels.
    if (flags & BF_RIGHT) {
        RECT line { r.right - 1, r.top, r.right, r.bottom };
        FillRect(dc, &line, br);
    }
    if (flags & BF_BOTTOM) {
        RECT line { r.left, r.bottom - 1, r.right, r.bottom };
        FillRect(dc, &line, br);
    }
    // Only sides that were drawn move in: with BF_TOP alone, 0..10 becomes 1..10 vertically and
    // the width stays.
    if (flags & BF_LEFT)
        ++r.left;
    if (flags & BF_TOP)
        ++r.top;
    if (flags & BF_RIGHT)
        --r.right;
    if (flags & BF_BOTTOM)
        --r.bottom;
}

} // namespace

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    if (!rect)
        return FALSE;
    RECT r = *rect;
    bool flat = flags & (BF_FLAT | BF_MONO);
    // When both the raised and the sunken bit of a border are set, raised wins.
    if (edge & BDR_OUTER) {
        if (flat)
            DrawBorder(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME, flags);
        else if (edge & BDR_RAISEDOUTER)
            DrawBorder(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW, flags);
        else
            DrawBorder(dc, r, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT, flags);
    }
    if (edge & BDR_INNER) {
        if (flat)
            DrawBorder(dc, r, COLOR_3DFACE, COLOR_3DFACE, flags);
        else if (edge & BDR_RAISEDINNER)
            DrawBorder(dc, r, COLOR_3DHIGHLIGHT, COLOR_3DSHADOW, flags);
        else
            DrawBorder(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT, flags);
    }
    if ((flags & BF_MIDDLE) && r.left < r.right && r.top < r.bottom)
        FillRect(dc, &r, GetSysColorBrush(flat ? COLOR_WINDOW : COLOR_3DFACE));
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}
