/*
 * Keeps the range, page, position and disabled arrows of a window's two own scroll bars, and shows
 * or hides the bars to match. Each call finds the window through WindowBar and works on its
 * scrollBars entry for that bar. Whoever changes a position passes it through Clamp before any
 * redraw. Whether a bar is shown is recorded only in the window's style bit, which SetShown alone
 * changes here.
 */
#include "platform/user/ScrollBars.h"

#include <algorithm>

#include "platform/base/LastError.h"
#include "platform/user/Painting.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowPos.h"

namespace platform {

namespace {

    // The bar number indexes scrollBars, so anything but SB_HORZ and SB_VERT is refused with an
    // error code. SB_BOTH must therefore be split by the caller first.
    std::shared_ptr<Window> WindowBar(HWND handle, int bar)
    {
        if (bar != SB_HORZ && bar != SB_VERT) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return LookupWindow(handle);
    }

    DWORD StyleBit(int bar)
    {
        return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    }

    // The highest position still shows a full last page: range 0 to 99 with page 10 ends at 90.
    // Pages 0 and 1 both allow max itself.
    int MaxPos(const ScrollBarState& s)
    {
        return s.max - std::max<int>(int(s.page) - 1, 0);
    }

    void Clamp(ScrollBarState& s)
    {
        // The inner max covers a page larger than the range, where MaxPos falls below min; the
        // position then rests at min.
        s.pos = std::max(s.min, std::min(s.pos, std::max(s.min, MaxPos(s))));
    }

    // The bars lie in the non-client area: the client area's contents stay valid.
    void RedrawBar(HWND handle)
    {
        RECT none {};
        RedrawWindow(handle, &none, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
    }

    void SetShown(Window& w, int bar, bool show)
    {
        DWORD bit = StyleBit(bar);
        bool shown = w.style & bit;
        // Stopping when nothing changes spares the window a needless frame recalculation.
        if (shown == show)
            return;
        if (show)
            w.style |= bit;
        else
            w.style &= ~bit;
        // Only the frame is recalculated, with size, place and order kept; the style bit is set
        // beforehand so that the new frame takes it into account.
        SetWindowPos(w.handle, nullptr, 0, 0, 0, 0,
            SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }

} // namespace

} // namespace platform

using namespace platform;

int SetScrollInfo(HWND handle, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    auto w = WindowBar(handle, bar);
    if (!w || !info)
        return 0;
    ScrollBarState& s = w->scrollBars[bar];
    if (info->fMask & SIF_RANGE) {
        s.min = info->nMin;
        s.max = info->nMax;
    }
    // The range is stored first because it limits the page: with 0 to 99, a page of 150 becomes
    // 100.
    if (info->fMask & SIF_PAGE)
        s.page = std::min<UINT>(info->nPage, UINT(std::max(0, s.max - s.min + 1)));
    if (info->fMask & SIF_POS)
        s.pos = info->nPos;
    // This runs even if no position was given, as a new range or page can leave the old one out of
    // bounds.
    Clamp(s);
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        // A page that covers the whole range leaves nothing to scroll: for 0 to 99, page 99 still
        // scrolls and page 100 does not.
        bool scrollable = s.max > s.min && int(s.page) <= s.max - s.min;
        if (info->fMask & SIF_DISABLENOSCROLL) {
            s.disabledArrows = scrollable ? 0 : ESB_DISABLE_BOTH;
            SetShown(*w, bar, true);
        } else {
            SetShown(*w, bar, scrollable);
        }
    }
    if (redraw)
        RedrawBar(handle);
    return s.pos;
}

BOOL GetScrollInfo(HWND handle, int bar, LPSCROLLINFO info)
{
    auto w = WindowBar(handle, bar);
    if (!w || !info)
        return FALSE;
    const ScrollBarState& s = w->scrollBars[bar];
    if (info->fMask & SIF_RANGE) {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = s.page;
    if (info->fMask & SIF_POS)
        info->nPos = s.pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = s.trackPos;
    return TRUE;
}

int SetScrollPos(HWND handle, int bar, int pos, BOOL redraw)
{
    auto w = WindowBar(handle, bar);
    if (!w)
        return 0;
    ScrollBarState& s = w->scrollBars[bar];
    // The caller gets the position from before the change, not the clamped new one; 0 can also
    // mean that the lookup failed.
    int previous = s.pos;
    s.pos = pos;
    Clamp(s);
    if (redraw)
        RedrawBar(handle);
    return previous;
}

int GetScrollPos(HWND handle, int bar)
{
    auto w = WindowBar(handle, bar);
    return w ? w->scrollBars[bar].pos : 0;
}

BOOL SetScrollRange(HWND handle, int bar, int minPos, int maxPos, BOOL redraw)
{
    // The widest range taken is 32767 steps: 0 to 32767 passes, 0 to 32768 fails.
    if (maxPos - minPos > 0x7FFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0 };
    // The window is looked up here as well because SetScrollInfo returns 0 both for failure and
    // for a valid position 0.
    auto w = WindowBar(handle, bar);
    if (!w)
        return FALSE;
    SetScrollInfo(handle, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND handle, int bar, LPINT minPos, LPINT maxPos)
{
    auto w = WindowBar(handle, bar);
    if (!w)
        return FALSE;
    if (minPos)
        *minPos = w->scrollBars[bar].min;
    if (maxPos)
        *maxPos = w->scrollBars[bar].max;
    return TRUE;
}

BOOL ShowScrollBar(HWND handle, int bar, BOOL show)
{
    if (bar == SB_BOTH)
        return ShowScrollBar(handle, SB_HORZ, show) && ShowScrollBar(handle, SB_VERT, show);
    auto w = WindowBar(handle, bar);
    if (!w)
        return FALSE;
    SetShown(*w, bar, show);
    return TRUE;
}

BOOL EnableScrollBar(HWND handle, UINT bar, UINT arrows)
{
    if (bar == SB_BOTH)
        return EnableScrollBar(handle, SB_HORZ, arrows) && EnableScrollBar(handle, SB_VERT, arrows);
    auto w = WindowBar(handle, int(bar));
    if (!w)
        return FALSE;
    ScrollBarState& s = w->scrollBars[bar];
    // FALSE also reports that the arrows already were in the requested state, in which case
    // nothing is redrawn.
    if (s.disabledArrows == arrows)
        return FALSE;
    s.disabledArrows = arrows;
    RedrawBar(handle);
    return TRUE;
}
