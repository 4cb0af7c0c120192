/*
 * Hands out screen DCs placed and clipped for a window, and remembers which window each one
 * belongs to. GetDC and GetWindowDC go through GetDCEx, which builds a clip in client coordinates
 * and passes it to MakeWindowDC; that records the DC in a shared owner map, where it stays until
 * ReleaseDC or ReleaseWindowDCs deletes it. The same state holds the window locked by
 * LockWindowUpdate, and DCs made for its subtree during the lock get an empty visible region
 * unless DCX_LOCKWINDOWUPDATE is passed.
 */
#include "platform/user/WindowDC.h"

#include <map>

#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Region.h"
#include "platform/raster/Regions.h"
#include "platform/raster/RegionsInternal.h"
#include "platform/user/Painting.h"
#include "platform/user/PaintingInternal.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    struct DcState {
        std::map<HDC, HWND> owners;
        HWND locked = nullptr;
    };

    DcState& Dcs()
    {
        static DcState* state = new DcState;
        return *state;
    }

    bool UnderLock(const Window& w)
    {
        auto& s = Dcs();
        if (!s.locked)
            return false;
        auto locked = FindWindowRecord(s.locked);
        if (!locked)
            return false;
        // The locked window is compared separately because IsDescendant looks at ancestors only; a
        // locked desktop covers every window.
        return locked.get() == &w || IsDesktop(*locked) || IsDescendant(locked.get(), &w);
    }

} // namespace

HDC MakeWindowDC(Window& w, bool wholeWindow, const Region* clientClip, DWORD flags)
{
    HDC dc = CreateScreenDC();
    Dcs().owners[dc] = w.handle;
    if (IsDesktop(w) && !clientClip) {
        if (UnderLock(w) && !(flags & DCX_LOCKWINDOWUPDATE))
            SetDCVisibleRegion(dc, Region());
        return dc;
    }
    // With CS_PARENTDC the DC is clipped to the parent's client area instead of the window's own,
    // while its origin stays the window's. Top-level windows are left out, as their parent is the
    // desktop.
    bool parentClip
        = (w.windowClass->style & CS_PARENTDC) && w.parent && !IsDesktop(*w.parent) && !wholeWindow;
    bool clipChildren = (w.style & WS_CLIPCHILDREN) || (flags & DCX_CLIPCHILDREN);
    Region visible = parentClip ? VisibleRegion(*w.parent, true, w.parent->style & WS_CLIPCHILDREN)
                                : VisibleRegion(w, !wholeWindow, clipChildren);
    POINT origin = ClientOriginOnScreen(w);
    if (wholeWindow) {
        RECT r = WindowRectOnScreen(w);
        origin = POINT { r.left, r.top };
    }
    // The clip is in client coordinates and the visible region in screen ones: with the client
    // origin at (104, 73), a clip of (0, 0, 10, 10) becomes (104, 73, 114, 83).
    if (clientClip) {
        Region clip = *clientClip;
        POINT client = ClientOriginOnScreen(w);
        clip.Offset(client.x, client.y);
        visible = visible.Combine(clip, Region::Op::And);
    }
    if (UnderLock(w) && !(flags & DCX_LOCKWINDOWUPDATE))
        visible = Region();
    SetDCOrigin(dc, origin);
    SetDCVisibleRegion(dc, visible);
    return dc;
}

HWND WindowOfDC(HDC dc)
{
    auto& owners = Dcs().owners;
    auto it = owners.find(dc);
    return it == owners.end() ? nullptr : it->second;
}

void ReleaseWindowDCs(Window& w)
{
    auto& owners = Dcs().owners;
    for (auto it = owners.begin(); it != owners.end();) {
        if (it->second == w.handle) {
            // The DC is deleted while its map node still holds the handle; erase then gives the
            // next position to go on from.
            DeleteDC(it->first);
            it = owners.erase(it);
        } else {
            ++it;
        }
    }
    if (Dcs().locked == w.handle)
        Dcs().locked = nullptr;
}

} // namespace platform

using namespace platform;

HDC GetDC(HWND handle)
{
    return GetDCEx(handle, nullptr, 0);
}

HDC GetWindowDC(HWND handle)
{
    return GetDCEx(handle, nullptr, DCX_WINDOW);
}

HDC GetDCEx(HWND handle, HRGN clip, DWORD flags)
{
    auto w = handle ? LookupWindow(handle) : DesktopShared();
    if (!w)
        return nullptr;
    std::optional<Region> clientClip;
    if (flags & DCX_INTERSECTUPDATE)
        clientClip = w->update;
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        if (auto r = LookupRegion(clip)) {
            RECT bounds { 0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top };
            // With no update region to start from, the client rectangle is the base, so that an
            // exclusion has something to subtract from.
            Region base = clientClip ? *clientClip : Region(bounds);
            clientClip
                = base.Combine(r->m_region, (flags & DCX_INTERSECTRGN) ? Region::Op::And : Region::Op::Diff);
        }
    }
    return MakeWindowDC(*w, flags & DCX_WINDOW, clientClip ? &*clientClip : nullptr, flags);
}

int ReleaseDC(HWND, HDC dc)
{
    auto& owners = Dcs().owners;
    auto it = owners.find(dc);
    // The owner map decides, not the window argument: a DC that was not made here or was already
    // released gives 0 and is not deleted.
    if (it == owners.end())
        return 0;
    owners.erase(it);
    DeleteDC(dc);
    return 1;
}

HWND WindowFromDC(HDC dc)
{
    HWND owner = WindowOfDC(dc);
    return owner && IsLiveWindow(owner) ? owner : nullptr;
}

BOOL LockWindowUpdate(HWND handle)
{
    auto& s = Dcs();
    if (!handle) {
        if (!s.locked)
            return FALSE;
        HWND was = s.locked;
        // Cleared before the redraw request, so DCs made from here on are no longer emptied by
        // UnderLock. The redraw brings back what was not drawn during the lock.
        s.locked = nullptr;
        if (auto w = FindWindowRecord(was)) {
            if (IsDesktop(*w))
                InvalidateScreenArea(Region(WindowRectOnScreen(*w)));
            else
                RedrawWindow(was, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
        return TRUE;
    }
    if (s.locked || !LookupWindow(handle))
        return FALSE;
    s.locked = handle;
    return TRUE;
}
