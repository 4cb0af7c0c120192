/*
 * Keeps a view's size and scroll steps in device pixels and lets the window's own scroll bars hold
 * the current position. SetScrollSizes converts logical sizes once, and UpdateBars turns them into
 * bar ranges, there and again after a resize. Bar messages and the wheel become pixel offsets that
 * go through OnScrollBy, which clamps them, moves the bars and shifts the window's contents.
 * OnPrepareDC then reads the same position back to move the drawing origin, so bars and drawing
 * agree without a second copy of the position.
 */
#include "platform/framework/CScrollView.h"

#include <algorithm>
#include <cstdlib>

#include "platform/framework/WindowMessageMap.h"
#include "platform/win32.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = { 0, 0 };

namespace {

// A size in a map mode's logical units as pixels of the screen.
CSize ToDevice(int mapMode, SIZE size)
{
    // The screen DC is borrowed, so its old map mode goes back before the release.
    HDC dc = ::GetDC(nullptr);
    int old = ::SetMapMode(dc, mapMode);
    // The origin is converted along with the size and subtracted, so only the distance counts. The
    // absolute value is needed because in y-up modes a positive logical height maps to a negative
    // pixel offset.
    POINT points[2] = { { 0, 0 }, { size.cx, size.cy } };
    ::LPtoDP(dc, points, 2);
    ::SetMapMode(dc, old);
    ::ReleaseDC(nullptr, dc);
    return CSize(std::abs(points[1].x - points[0].x), std::abs(points[1].y - points[0].y));
}

// Unlike ToDevice this keeps the sign, so a scroll position 100 pixels down comes out as a
// negative y in a y-up mode.
CPoint ToLogical(int mapMode, POINT device)
{
    HDC dc = ::GetDC(nullptr);
    int old = ::SetMapMode(dc, mapMode);
    POINT points[2] = { { 0, 0 }, device };
    ::DPtoLP(dc, points, 2);
    ::SetMapMode(dc, old);
    ::ReleaseDC(nullptr, dc);
    return CPoint(points[1].x - points[0].x, points[1].y - points[0].y);
}

// The inverse of ToLogical, up to rounding, with the sign kept as well: a negative logical y in a
// y-up mode gives a positive pixel position.
CPoint ToDevicePoint(int mapMode, POINT logical)
{
    HDC dc = ::GetDC(nullptr);
    int old = ::SetMapMode(dc, mapMode);
    POINT points[2] = { { 0, 0 }, logical };
    ::LPtoDP(dc, points, 2);
    ::SetMapMode(dc, old);
    ::ReleaseDC(nullptr, dc);
    return CPoint(points[1].x - points[0].x, points[1].y - points[0].y);
}

// The last position at which a full page still fits in the range. With a 500-pixel total, nMax is
// 499, and a page of 300 gives 499 - 300 + 1 = 200. A bar that isn't needed has nMax 0, which
// gives a negative number and so 0.
int LargestPosition(HWND hWnd, int bar)
{
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0 };
    if (!::GetScrollInfo(hWnd, bar, &info))
        return 0;
    return std::max(0, info.nMax - std::max(int(info.nPage), 1) + 1);
}

} // namespace

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    // The old mode is kept because a change of mode rescales everything drawn, which needs a full
    // repaint below.
    int oldMode = m_nMapMode;
    m_nMapMode = nMapMode;
    m_totalLog = CSize(std::abs(sizeTotal.cx), std::abs(sizeTotal.cy));
    m_totalDev = ToDevice(nMapMode, m_totalLog);
    m_pageDev = ToDevice(nMapMode, sizePage);
    m_lineDev = ToDevice(nMapMode, sizeLine);
    // Zero sizes are filled in order, since the line default depends on the page: a total of 1000
    // gives a page of 100 and a line of 10.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // A line is at least one pixel, or the arrows and the wheel would not move a small view: a
    // total of 50 gives a page of 5 and a line of 5 / 10 = 0, raised to 1.
    m_lineDev.cx = std::max<LONG>(1, m_lineDev.cx);
    m_lineDev.cy = std::max<LONG>(1, m_lineDev.cy);
    // Sizes may be set before the window exists; UpdateBars then runs from the first OnSize.
    if (m_hWnd) {
        UpdateBars();
        if (oldMode != nMapMode)
            Invalidate(TRUE);
    }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    return CPoint(::GetScrollPos(m_hWnd, SB_HORZ), ::GetScrollPos(m_hWnd, SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const
{
    // Mode 0 means no sizes were set yet and is no valid map mode, so MM_TEXT stands in, where a
    // unit is a pixel.
    return ToLogical(m_nMapMode ? m_nMapMode : MM_TEXT, GetDeviceScrollPosition());
}

void CScrollView::ScrollToPosition(POINT pt)
{
    ScrollToDevicePosition(ToDevicePoint(m_nMapMode ? m_nMapMode : MM_TEXT, pt));
}

void CScrollView::ScrollToDevicePosition(POINT ptDev)
{
    // The position is read before and after the bars are set, and the contents are shifted by the
    // difference that really took effect. Going from 0 to 20 shifts them by -20, that is, up.
    CPoint old = GetDeviceScrollPosition();
    int x = std::clamp(int(ptDev.x), 0, LargestPosition(m_hWnd, SB_HORZ));
    int y = std::clamp(int(ptDev.y), 0, LargestPosition(m_hWnd, SB_VERT));
    ::SetScrollPos(m_hWnd, SB_HORZ, x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, y, TRUE);
    CPoint now = GetDeviceScrollPosition();
    if (now != old)
        ::ScrollWindow(m_hWnd, old.x - now.x, old.y - now.y, nullptr, nullptr);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetMapMode(m_nMapMode ? m_nMapMode : MM_TEXT);
    // Without print information the DC is for the screen. The viewport origin is in pixels, so the
    // device position goes in unconverted, whatever the map mode.
    if (!pInfo) {
        CPoint position = GetDeviceScrollPosition();
        pDC->SetViewportOrg(-position.x, -position.y);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

CSize CScrollView::ClientWithoutBars() const
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    // The client rectangle leaves out bars that are showing. Adding them back gives a size that
    // doesn't depend on the present bars, so UpdateBars can decide afresh.
    CSize size = client.Size();
    LONG style = ::GetWindowLong(m_hWnd, GWL_STYLE);
    if (style & WS_VSCROLL)
        size.cx += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        size.cy += ::GetSystemMetrics(SM_CYHSCROLL);
    return size;
}

void CScrollView::UpdateBars()
{
    // Showing or hiding a bar changes the client area, which sends WM_SIZE and comes back here
    // through OnSize. The flag stops that nested call.
    if (m_bInsideUpdate || !m_hWnd || m_nMapMode == 0)
        return;
    m_bInsideUpdate = true;
    CSize full = ClientWithoutBars();
    // One bar takes room from the other direction and may make the second bar necessary. With 300
    // by 200 available, a total of 400 by 190 and bars 17 thick, the width needs a bar, and then
    // 190 > 200 - 17 needs the other one too.
    bool horizontal = m_totalDev.cx > full.cx, vertical = m_totalDev.cy > full.cy;
    if (horizontal && !vertical)
        vertical = m_totalDev.cy > full.cy - ::GetSystemMetrics(SM_CYHSCROLL);
    if (vertical && !horizontal)
        horizontal = m_totalDev.cx > full.cx - ::GetSystemMetrics(SM_CXVSCROLL);
    CSize client(full.cx - (vertical ? ::GetSystemMetrics(SM_CXVSCROLL) : 0),
        full.cy - (horizontal ? ::GetSystemMetrics(SM_CYHSCROLL) : 0));
    CPoint old = GetDeviceScrollPosition();
    SCROLLINFO info { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0 };
    // The range is inclusive, hence total - 1. With nMax 0 the page covers the whole range and
    // Windows hides the bar, which also puts the position back to 0.
    info.nMax = horizontal ? m_totalDev.cx - 1 : 0;
    info.nPage = UINT(std::max<LONG>(0, client.cx));
    info.nPos = horizontal ? old.x : 0;
    ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    info.nMax = vertical ? m_totalDev.cy - 1 : 0;
    info.nPage = UINT(std::max<LONG>(0, client.cy));
    info.nPos = vertical ? old.y : 0;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    // A bigger window may show what lay past the old end: the view moves back.
    CPoint now = GetDeviceScrollPosition();
    // SetScrollInfo may have pulled the position back into the new range, so it is read again and
    // the pixels already on screen follow it.
    if (now != old)
        ::ScrollWindow(m_hWnd, old.x - now.x, old.y - now.y, nullptr, nullptr);
    m_bInsideUpdate = false;
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // A non-null pScrollBar means a scroll bar control sent the message, not the window's own bar,
    // so the view's position stays.
    if (pScrollBar)
        return;
    OnScroll(SB_HORZ, nSBCode, nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar)
        return;
    OnScroll(SB_VERT, nSBCode, nPos);
}

void CScrollView::OnScroll(int bar, UINT nSBCode, UINT nPos)
{
    bool horizontal = bar == SB_HORZ;
    int line = horizontal ? m_lineDev.cx : m_lineDev.cy;
    int page = horizontal ? m_pageDev.cx : m_pageDev.cy;
    // The target is worked out freely here and may lie outside the range, since OnScrollBy clamps
    // it. Left and right codes share their values with up and down, so one switch serves both
    // bars.
    int position = ::GetScrollPos(m_hWnd, bar);
    int target = position;
    switch (nSBCode) {
    case SB_LINEUP:
        target -= line;
        break;
    case SB_LINEDOWN:
        target += line;
        break;
    case SB_PAGEUP:
        target -= page;
        break;
    case SB_PAGEDOWN:
        target += page;
        break;
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        target = LargestPosition(m_hWnd, bar);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The 32-bit position, past what the message's word holds.
        SCROLLINFO info { sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0 };
        target = ::GetScrollInfo(m_hWnd, bar, &info) ? info.nTrackPos : int(nPos);
        break;
    }
    // Other codes, such as the end of a scroll, move nothing.
    default:
        return;
    }
    // Only the distance is passed on, and through the virtual OnScrollBy, so a derived view can
    // step in for bars and wheel alike.
    OnScrollBy(horizontal ? CSize(target - position, 0) : CSize(0, target - position));
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    CPoint old = GetDeviceScrollPosition();
    int x = std::clamp(int(old.x + sizeScroll.cx), 0, LargestPosition(m_hWnd, SB_HORZ));
    int y = std::clamp(int(old.y + sizeScroll.cy), 0, LargestPosition(m_hWnd, SB_VERT));
    // At the end of the range the clamped position equals the old one: nothing is redrawn and the
    // caller gets FALSE. With bDoScroll FALSE the answer is the same but nothing moves.
    if (x == old.x && y == old.y)
        return FALSE;
    if (bDoScroll) {
        ::SetScrollPos(m_hWnd, SB_HORZ, x, TRUE);
        ::SetScrollPos(m_hWnd, SB_VERT, y, TRUE);
        ::ScrollWindow(m_hWnd, old.x - x, old.y - y, nullptr, nullptr);
    }
    return TRUE;
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Three lines a notch.
    int lines = -3 * zDelta / 120;
    return OnScrollBy(CSize(0, lines * m_lineDev.cy));
}
