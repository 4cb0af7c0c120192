/*
 * Lays out a scroll bar along its long axis, paints it, and turns a dragged thumb back into a
 * scroll position. ScrollBarPartsOf derives the rectangles from the state and area, and
 * DrawScrollBar calls it for each painting, so no geometry is stored here. ScrollPosForThumb
 * reverses the offset formula of ScrollBarPartsOf; both use the same span, so a change to one must
 * be made in the other.
 */
#include "platform/user/ScrollBarParts.h"

#include <algorithm>

#include "platform/base/Rect.h"

#include "platform/raster/Brush.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Pen.h"
#include "platform/raster/Rects.h"
#include "platform/raster/Shapes.h"
#include "platform/raster/StockObjects.h"
#include "platform/raster/SystemColors.h"
#include "platform/user/Edges.h"
#include "platform/user/ScrollBars.h"
#include "platform/user/SystemMetrics.h"

namespace platform {

namespace {

    int Length(const RECT& r, bool vertical)
    {
        return vertical ? r.bottom - r.top : r.right - r.left;
    }

    void DrawArrow(HDC dc, const RECT& box, bool vertical, bool forward, bool disabled)
    {
        RECT face = box;
        DrawEdge(dc, &face, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        // The triangle is built round the centre of the whole box. Pointing down, its base lies at
        // cy - 3 and its tip at cy + 1; pointing up, the base is at cy + 3 and the tip at cy - 1.
        int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        POINT p[3];
        if (vertical) {
            int d = forward ? 1 : -1;
            p[0] = POINT { cx - 3, cy - d * 2 + (forward ? -1 : 1) };
            p[1] = POINT { cx + 3, cy - d * 2 + (forward ? -1 : 1) };
            p[2] = POINT { cx, cy + d + (forward ? 0 : 0) };
        } else {
            int d = forward ? 1 : -1;
            p[0] = POINT { cx - d * 2 + (forward ? -1 : 1), cy - 3 };
            p[1] = POINT { cx - d * 2 + (forward ? -1 : 1), cy + 3 };
            p[2] = POINT { cx + d, cy };
        }
        int color = disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
        HBRUSH brush = GetSysColorBrush(color);
        // The pen is created here, so it is deselected and deleted below; the brush belongs to the
        // system and is left alone.
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(color));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        Polygon(dc, p, 3);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
    }

} // namespace

ScrollBarParts ScrollBarPartsOf(const ScrollBarState& s, const RECT& area, bool vertical)
{
    ScrollBarParts parts;
    int length = Length(area, vertical);
    // Half the length is the limit, so the arrows of a short bar never overlap: 20 pixels give at
    // most 10 each, with an empty track.
    int arrow
        = std::min(vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL), length / 2);
    parts.lineUp = parts.lineDown = parts.track = area;
    if (vertical) {
        parts.lineUp.bottom = area.top + arrow;
        parts.lineDown.top = area.bottom - arrow;
        parts.track.top = parts.lineUp.bottom;
        parts.track.bottom = parts.lineDown.top;
    } else {
        parts.lineUp.right = area.left + arrow;
        parts.lineDown.left = area.right - arrow;
        parts.track.left = parts.lineUp.right;
        parts.track.right = parts.lineDown.left;
    }
    int trackLength = Length(parts.track, vertical);
    int range = s.max - s.min;
    // Returning here leaves the thumb an empty rectangle, which DrawScrollBar takes as no thumb to
    // draw.
    if (range <= 0 || trackLength < 8 || s.disabledArrows == ESB_DISABLE_BOTH)
        return parts;
    // With a page the thumb is proportional: track 100, range 0 to 99 and page 10 give 100 * 10 /
    // 100 = 10 pixels, and never under 8. The product is 64-bit because large ranges would
    // overflow an int.
    int thumb = s.page ? std::max(8, int(int64_t(trackLength) * s.page / (range + 1)))
                       : (vertical ? GetSystemMetrics(SM_CYVTHUMB) : GetSystemMetrics(SM_CXHTHUMB));
    thumb = std::min(thumb, trackLength);
    // The span counts the steps the position can take, since the last page needs none: 99 - 9 = 90
    // above. Position 45 then puts the thumb at 90 * 45 / 90 = 45 pixels.
    int span = range - std::max<int>(int(s.page) - 1, 0);
    int offset = span > 0 ? int(int64_t(trackLength - thumb) * (s.pos - s.min) / span) : 0;
    parts.thumb = parts.track;
    if (vertical) {
        parts.thumb.top = parts.track.top + offset;
        parts.thumb.bottom = parts.thumb.top + thumb;
    } else {
        parts.thumb.left = parts.track.left + offset;
        parts.thumb.right = parts.thumb.left + thumb;
    }
    return parts;
}

int ScrollPosForThumb(const ScrollBarState& s, const ScrollBarParts& parts, bool vertical, int offset)
{
    int free = Length(parts.track, vertical) - Length(parts.thumb, vertical);
    int span = s.max - s.min - std::max<int>(int(s.page) - 1, 0);
    if (free <= 0 || span <= 0)
        return s.min;
    offset = std::clamp(offset, 0, free);
    // Adding half of free rounds to the nearest position: offset 3 with free 40 and span 90 gives
    // (270 + 20) / 40 = 7, where plain division would give 6.
    return s.min + int((int64_t(offset) * span + free / 2) / free);
}

void DrawScrollBar(HDC dc, const ScrollBarState& s, const RECT& area, bool vertical)
{
    ScrollBarParts parts = ScrollBarPartsOf(s, area, vertical);
    FillRect(dc, &parts.track, GetSysColorBrush(COLOR_SCROLLBAR));
    DrawArrow(dc, parts.lineUp, vertical, false, s.disabledArrows & ESB_DISABLE_UP);
    DrawArrow(dc, parts.lineDown, vertical, true, s.disabledArrows & ESB_DISABLE_DOWN);
    if (!IsRectEmpty(&parts.thumb)) {
        RECT thumb = parts.thumb;
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

} // namespace platform
