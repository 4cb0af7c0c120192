/*
 * Scrolls pixels by copying them within a device context and works out which area must be painted
 * afresh. ScrollDC does the copy and reports the area left uncovered. ScrollWindowEx runs it on a
 * window's client area, then shifts the pending update region, adds pixels that could not be
 * copied, and moves children or invalidates as the flags ask. Its rectangles and regions are in
 * client coordinates, so screen regions are converted before they are combined.
 */
#include "platform/base/Rect.h"
#include "platform/raster/Blit.h"
#include "platform/raster/BlitInternal.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Region.h"
#include "platform/raster/Regions.h"
#include "platform/raster/RegionsInternal.h"
#include "platform/user/Carets.h"
#include "platform/user/Painting.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowPos.h"

namespace platform {

namespace {

    // The part of the scroll rectangle that the move leaves uncovered, in the same coordinates.
    Region Uncovered(const RECT& scroll, const RECT& clip, int dx, int dy)
    {
        RECT area;
        if (!IntersectRect(&area, &scroll, &clip))
            return Region();
        RECT moved = scroll;
        OffsetRect(&moved, dx, dy);
        RECT landed;
        Region band(area);
        // What the moved rectangle covers again is cut away. For a 100 x 100 area moved by dy =
        // -10, rows 0 to 89 are covered and rows 90 to 99 remain; a move past the whole area
        // leaves all of it.
        if (IntersectRect(&landed, &moved, &area))
            band = band.Combine(Region(landed), Region::Op::Diff);
        return band;
    }

} // namespace

} // namespace platform

using namespace platform;

BOOL ScrollDC(
    HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion, LPRECT updateRect)
{
    RECT box {};
    if (GetClipBox(dc, &box) == ERROR)
        return FALSE;
    RECT source = scroll ? *scroll : box;
    RECT limit = clip ? *clip : box;
    RECT area;
    if (IntersectRect(&area, &source, &limit)) {
        RECT target = source;
        OffsetRect(&target, dx, dy);
        RECT landed;
        if (IntersectRect(&landed, &target, &area)) {
            // The clip is narrowed to the part that may be written, because the copy below passes
            // the whole source; the saved state gives the caller its own clip back.
            SaveDC(dc);
            IntersectClipRect(dc, landed.left, landed.top, landed.right, landed.bottom);
            BitBlt(dc, source.left + dx, source.top + dy, source.right - source.left,
                source.bottom - source.top, dc, source.left, source.top, SRCCOPY);
            RestoreDC(dc, -1);
        }
    }
    // This follows from the rectangles alone and does not consider source pixels hidden on screen;
    // ScrollWindowEx adds those itself.
    Region uncovered = Uncovered(source, limit, dx, dy);
    if (updateRegion)
        if (auto r = LookupRegion(updateRegion))
            r->m_region = uncovered;
    if (updateRect)
        *updateRect = uncovered.IsEmpty() ? RECT {} : uncovered.Bounds();
    return TRUE;
}

int ScrollWindowEx(HWND handle, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
    LPRECT updateRect, UINT flags)
{
    auto w = LookupWindow(handle);
    if (!w)
        return ERROR;
    RECT client { 0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top };
    RECT source = scroll ? *scroll : client;
    RECT limit = clip ? *clip : client;
    // A caller's clip can narrow the client area but not reach beyond it.
    IntersectRect(&limit, &limit, &client);
    // The caret is taken off first, or its image would be copied along with the contents;
    // ShowCaret at the end balances this.
    HideCaret(handle);
    HDC dc = GetDCEx(handle, nullptr, DCX_CLIPCHILDREN);
    ScrollDC(dc, dx, dy, &source, &limit, nullptr, nullptr);
    ReleaseDC(handle, dc);
    Region uncovered = Uncovered(source, limit, dx, dy);
    // What was waiting to be painted moves with the pixels.
    Region pending = w->update.Intersect(source);
    if (!pending.IsEmpty()) {
        // The part that stays is computed before the offset, while pending still matches its place
        // in update. Rows 20 to 29 awaiting paint become rows 10 to 19 after dy = -10, cut to the
        // limit.
        Region kept = w->update.Combine(pending, Region::Op::Diff);
        pending.Offset(dx, dy);
        w->update = kept.Combine(pending.Intersect(limit), Region::Op::Or);
    }
    // Pixels that came from outside the visible part are not there to copy.
    Region visible = VisibleRegion(*w, true, true);
    POINT origin = ClientOriginOnScreen(*w);
    // The visible region is in screen coordinates, so subtracting the client origin makes it
    // comparable with source.
    visible.Offset(-origin.x, -origin.y);
    Region hidden = Region(source).Combine(visible, Region::Op::Diff);
    // The damage shows where the hidden pixels would have landed: if rows 80 to 99 are covered by
    // another window, dy = -10 makes rows 70 to 89 need paint.
    hidden.Offset(dx, dy);
    uncovered = uncovered.Combine(hidden.Intersect(limit), Region::Op::Or);
    if (flags & SW_SCROLLCHILDREN) {
        for (Window* child : w->children) {
            RECT r = child->rect;
            RECT hit;
            // Without a scroll rectangle every child moves; with one, only those touching it, and
            // these move as a whole.
            if (!scroll || IntersectRect(&hit, &r, &source))
                SetWindowPos(child->handle, nullptr, r.left + dx, r.top + dy, 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    if (flags & SW_INVALIDATE) {
        // RedrawWindow takes a region handle, so the result is lent to it in a temporary one that
        // is deleted afterwards.
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        if (auto r = LookupRegion(region))
            r->m_region = uncovered;
        RedrawWindow(handle, nullptr, region,
            RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0)
                | ((flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : 0));
        DeleteObject(region);
    }
    if (updateRegion)
        if (auto r = LookupRegion(updateRegion))
            r->m_region = uncovered;
    if (updateRect)
        *updateRect = uncovered.IsEmpty() ? RECT {} : uncovered.Bounds();
    ShowCaret(handle);
    return uncovered.Complexity();
}

BOOL ScrollWindow(HWND handle, int dx, int dy, const RECT* scroll, const RECT* clip)
{
    // Children move along only when the whole client area scrolls. ERROR, which ScrollWindowEx
    // returns for an unknown window, becomes FALSE.
    return ScrollWindowEx(handle, dx, dy, scroll, clip, nullptr, nullptr,
               SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN))
        != ERROR;
}
