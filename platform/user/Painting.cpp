/*
 * Records what painting each window still owes and settles it through messages. The debt sits on
 * the window as an update region and the flags erasePending, frameDirty and internalPaint.
 * RedrawWindow and its short forms change it through Apply, which also reaches children, while
 * InvalidateScreenArea works from a screen region. WindowNeedingPaint finds a window that owes
 * something, and UpdateNow sends WM_PAINT at once. BeginPaint takes the debt over and returns a DC
 * clipped to it; EndPaint must follow to release the DC and bring back the caret.
 */
#include "platform/user/Painting.h"

#include "platform/base/Rect.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Region.h"
#include "platform/raster/Regions.h"
#include "platform/raster/RegionsInternal.h"
#include "platform/user/Carets.h"
#include "platform/user/CaretsInternal.h"
#include "platform/user/Messages.h"
#include "platform/user/PaintingInternal.h"
#include "platform/user/WindowDC.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    RECT ClientBounds(const Window& w)
    {
        return RECT { 0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top };
    }

    // Adds (or removes) a region in client coordinates, then passes it on to the children it
    // covers unless the window clips them (RDW_ALLCHILDREN / RDW_NOCHILDREN override).
    void Apply(Window& w, const Region& clientArea, UINT flags)
    {
        // Clipping first keeps the update region inside the client area and limits what the
        // children receive.
        Region area = clientArea.Intersect(ClientBounds(w));
        if (flags & RDW_INVALIDATE) {
            w.update = w.update.Combine(area, Region::Op::Or);
            if (flags & RDW_ERASE)
                w.erasePending = true;
            if (flags & RDW_FRAME)
                w.frameDirty = true;
        } else if (flags & RDW_VALIDATE) {
            w.update = w.update.Combine(area, Region::Op::Diff);
            // A pending erase is dropped only when nothing is left to paint; after a partial
            // validation the remainder still needs its background.
            if (w.update.IsEmpty() && (flags & RDW_NOERASE))
                w.erasePending = false;
            if (flags & RDW_NOFRAME)
                w.frameDirty = false;
        }
        if (flags & RDW_INTERNALPAINT)
            w.internalPaint = true;
        if (flags & RDW_NOINTERNALPAINT)
            w.internalPaint = false;
        // RDW_ALLCHILDREN wins if both child flags are given.
        bool children
            = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w.style & WS_CLIPCHILDREN));
        if (!children)
            return;
        for (Window* child : w.children) {
            if (!(child->style & WS_VISIBLE))
                continue;
            Region part = area;
            // A child's rect is relative to this client area and its client to its own window, so
            // both offsets come off. With rect at 10, 20 and client at 2, 2, the point 15, 30
            // becomes 3, 8.
            part.Offset(-(child->rect.left + child->client.left), -(child->rect.top + child->client.top));
            UINT childFlags = flags & ~RDW_FRAME;
            if ((flags & RDW_INVALIDATE) && (flags & RDW_FRAME) == 0) {
                RECT windowArea = child->rect;
                OffsetRect(&windowArea, -child->rect.left, -child->rect.top);
                Region whole = area;
                whole.Offset(-child->rect.left, -child->rect.top);
                // The child's frame is owed only if the area touches its window and it has a frame
                // at all; equal client and window rectangles mean it has none.
                if (!whole.Intersect(windowArea).IsEmpty() && !EqualRect(&child->client, &windowArea))
                    child->frameDirty = true;
            }
            Apply(*child, part, childFlags);
        }
    }

    Region RegionOfRect(const Window& w, const RECT* rect)
    {
        return rect ? Region(*rect) : Region(ClientBounds(w));
    }

    bool NeedsPaint(const Window& w)
    {
        // An empty update region can still need WM_PAINT: a dirty frame is drawn from BeginPaint.
        return !w.update.IsEmpty() || w.frameDirty || w.internalPaint;
    }

    // Searches depth first, a parent before its children. A window that fails the filter or is
    // already painting is passed over, but its children are still searched; a hidden or destroyed
    // one ends its branch.
    Window* FindNeedingPaint(Window& w, HWND filter)
    {
        if (!(w.style & WS_VISIBLE) || w.destroyed)
            return nullptr;
        bool passes = !filter || w.handle == filter || IsChild(filter, w.handle);
        if (passes && NeedsPaint(w) && !w.painting)
            return &w;
        for (Window* child : w.children)
            if (Window* found = FindNeedingPaint(*child, filter))
                return found;
        return nullptr;
    }

    void UpdateNow(Window& w, bool children)
    {
        // The WM_PAINT handler may destroy the window, so the handle is saved and checked before w
        // is used again.
        HWND handle = w.handle;
        if (VisibleChain(w) && NeedsPaint(w) && !w.painting) {
            SendMessage(handle, WM_PAINT, 0, 0);
            if (!IsLiveWindow(handle))
                return;
        }
        if (!children)
            return;
        // Handlers may add or destroy children during the loop, so it runs over copied handles and
        // looks each one up again.
        std::vector<HWND> kids;
        for (Window* child : w.children)
            kids.push_back(child->handle);
        for (HWND kid : kids)
            if (auto child = FindWindowRecord(kid))
                UpdateNow(*child, true);
    }

} // namespace

void InvalidateScreenArea(const Region& screenArea)
{
    if (screenArea.IsEmpty())
        return;
    RECT bounds = screenArea.Bounds();
    std::vector<Window*> stack { &Desktop() };
    while (!stack.empty()) {
        Window* w = stack.back();
        stack.pop_back();
        if (!(w->style & WS_VISIBLE))
            continue;
        // A window away from the area has no part in it, nor have its children (clipped to it).
        RECT over = WindowRectOnScreen(*w);
        if (!IsDesktop(*w) && !IntersectRect(&over, &over, &bounds))
            continue;
        // This window's own visible share of the area. Children are pushed below even when it is
        // empty, since they may have a share where the parent has none.
        Region mine = VisibleRegion(*w, false, true).Combine(screenArea, Region::Op::And);
        if (!mine.IsEmpty()) {
            POINT client = ClientOriginOnScreen(*w);
            Region clientPart = mine;
            clientPart.Offset(-client.x, -client.y);
            Region inClient = clientPart.Intersect(ClientBounds(*w));
            if (!inClient.IsEmpty()) {
                w->update = w->update.Combine(inClient, Region::Op::Or);
                w->erasePending = true;
            }
            // If clipping to the client area removed something, that part lies on the frame.
            if (!(inClient == clientPart))
                w->frameDirty = true;
        }
        for (Window* child : w->children)
            stack.push_back(child);
    }
}

void InvalidateWholeWindow(Window& w)
{
    w.frameDirty = true;
    Apply(w, Region(ClientBounds(w)), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    // With RDW_FRAME set, Apply does not mark the direct children's frames, and it skips hidden
    // children. This walk marks the frame of every descendant.
    std::vector<Window*> stack(w.children.begin(), w.children.end());
    while (!stack.empty()) {
        Window* child = stack.back();
        stack.pop_back();
        child->frameDirty = true;
        stack.insert(stack.end(), child->children.begin(), child->children.end());
    }
}

Window* WindowNeedingPaint(HWND filter)
{
    return FindNeedingPaint(Desktop(), filter);
}

} // namespace platform

using namespace platform;

BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN region, UINT flags)
{
    // A null handle means the desktop. A region takes precedence over the rectangle, and with
    // neither the whole client area is used.
    auto w = handle ? LookupWindow(handle) : DesktopShared();
    if (!w)
        return FALSE;
    Region area;
    if (region) {
        auto r = LookupRegion(region);
        if (!r)
            return FALSE;
        area = r->m_region;
    } else {
        area = RegionOfRect(*w, rect);
    }
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT))
        Apply(*w, area, flags);
    // Runs after the region has changed, so one call can invalidate and paint. RDW_ERASENOW goes
    // through WM_PAINT as well, but for this window alone.
    if (flags & RDW_UPDATENOW)
        UpdateNow(*w, flags & RDW_ALLCHILDREN);
    else if ((flags & RDW_ERASENOW) && w->erasePending)
        UpdateNow(*w, false);
    return TRUE;
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase)
{
    return RedrawWindow(handle, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND handle, HRGN region, BOOL erase)
{
    return RedrawWindow(handle, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND handle, const RECT* rect)
{
    // RDW_NOCHILDREN leaves what the children owe untouched.
    return RedrawWindow(handle, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND handle, HRGN region)
{
    return RedrawWindow(handle, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL UpdateWindow(HWND handle)
{
    return RedrawWindow(handle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL erase)
{
    auto w = LookupWindow(handle);
    if (!w)
        return FALSE;
    RECT bounds = w->update.IsEmpty() ? RECT {} : w->update.Bounds();
    if (rect)
        *rect = bounds;
    if (erase && w->erasePending && !w->update.IsEmpty()) {
        HDC dc = GetDCEx(handle, nullptr, DCX_INTERSECTUPDATE);
        // Cleared before the message so that a nested call from the handler does not erase again.
        // The update region stays, as only the background has been dealt with.
        w->erasePending = false;
        SendMessage(handle, WM_ERASEBKGND, WPARAM(dc), 0);
        ReleaseDC(handle, dc);
    }
    return !IsRectEmpty(&bounds);
}

int GetUpdateRgn(HWND handle, HRGN region, BOOL erase)
{
    auto w = LookupWindow(handle);
    auto r = LookupRegion(region);
    if (!w || !r)
        return ERROR;
    // Copied before the erase message, whose handler could change the window's region.
    r->m_region = w->update;
    if (erase)
        GetUpdateRect(handle, nullptr, TRUE);
    return r->m_region.Complexity();
}

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint)
{
    auto w = LookupWindow(handle);
    if (!w || !paint)
        return nullptr;
    HideCaretForPaint(handle);
    if (w->frameDirty) {
        // Cleared before sending, so a frame change made by the handler counts as new. The handler
        // may also destroy the window, which ends the paint with a null DC.
        w->frameDirty = false;
        SendMessage(handle, WM_NCPAINT, 1, 0);
        if (!IsLiveWindow(handle))
            return nullptr;
    }
    Region area = w->update;
    // Emptied before WM_ERASEBKGND and the caller's drawing, so anything invalidated meanwhile is
    // kept for the next paint. The local copy still clips the DC.
    w->update = Region();
    w->internalPaint = false;
    *paint = PAINTSTRUCT {};
    HDC dc = MakeWindowDC(*w, false, &area);
    paint->hdc = dc;
    paint->rcPaint = area.IsEmpty() ? RECT {} : area.Bounds();
    bool erase = w->erasePending;
    w->erasePending = false;
    // A zero answer means the background was not erased, so fErase tells the caller to do it.
    if (erase)
        paint->fErase = SendMessage(handle, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    if (paint && paint->hdc)
        ReleaseDC(handle, paint->hdc);
    // Pairs with the hide in BeginPaint and comes after the DC is released, once drawing is over.
    ShowCaretAfterPaint(handle);
    return TRUE;
}
