/*
 * Holds control bars in rows along one side of a frame, or inside a floating frame, and positions
 * them. The shared state is m_arrBars, a flat array in which a null closes each row and another
 * stands at the front: null, A, B, null, C, null is two rows. DockControlBar takes a bar over from
 * its old dock bar, Insert picks its row and slot, and RemoveControlBar takes it out. These edit
 * the array and ask the frame for a later layout; CalcFixedLayout then measures the rows and moves
 * the windows.
 */
#include "platform/framework/CDockBar.h"

#include <algorithm>

#include "platform/framework/CMiniFrameWnd.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/win32.h"

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParentDock)
END_MESSAGE_MAP()

namespace {

// Neighbouring bars overlap by their border, and the first one starts outside the dock bar.
constexpr int Overlap = 2;

// The rectangle with x and y exchanged, so that every side is laid out as a top side.
CRect Own(const CRect& r, BOOL bHorz)
{
    return bHorz ? r : CRect(r.top, r.left, r.bottom, r.right);
}

} // namespace

CDockBar::CDockBar(BOOL bFloating)
    : m_bFloating(bFloating)
{
    m_bAutoDelete = TRUE;
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
    // The leading null must stay at slot 0: Insert scans from slot 1, and RemoveControlBar reads
    // the slot before the bar.
    m_arrBars.Add(nullptr);
}

CDockBar::~CDockBar()
{
    // Bars are let go of, not deleted. One that has since moved to another dock bar keeps its
    // newer pointer.
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
        if (auto* pBar = GetDockedControlBar(i); pBar && pBar->m_pDockBar == this)
            pBar->m_pDockBar = nullptr;
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The CBRS bits are kept in m_dwStyle and masked out of the window style passed to CreateEx.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (pParentWnd && pParentWnd->IsFrameWnd())
        m_pDockSite = static_cast<CFrameWnd*>(pParentWnd);
    CRect rect;
    return CWnd::CreateEx(
        0, AFX_WNDCONTROLBAR, nullptr, (dwStyle & ~DWORD(CBRS_ALL)) | WS_CHILD, rect, pParentWnd, nID);
}

CControlBar* CDockBar::GetDockedControlBar(int nPos) const
{
    // Null for a row separator, so callers test the result. nPos must lie within the array.
    return static_cast<CControlBar*>(m_arrBars[nPos]);
}

// nPosExclude names a slot to pass over, for a bar that is entered twice. The answer is -1 when
// the bar is not found.
int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) const
{
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
        if (i != nPosExclude && m_arrBars[i] == pBar)
            return i;
    return -1;
}

// Hidden bars count and separators do not. RemoveControlBar relies on the difference from the
// visible count to choose between hiding and destroying a floating frame.
int CDockBar::GetDockedCount() const
{
    int count = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i])
            ++count;
    return count;
}

int CDockBar::GetDockedVisibleCount() const
{
    int count = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
        if (CControlBar* pBar = GetDockedControlBar(i); pBar && pBar->IsVisible())
            ++count;
    return count;
}

// Finds the slot for a bar dropped at rect, in client coordinates, and returns its index. It
// rebuilds the row edges with the same arithmetic as CalcFixedLayout, so the two must change
// together.
int CDockBar::Insert(CControlBar* pBar, CRect rect)
{
    BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CRect own = Own(rect, bHorz);
    int rowTop = -Overlap;
    int thickness = 0;
    int rowStart = 0; // the null before the current row
    int insertAfter = 0;
    for (int nPos = 1; nPos < m_arrBars.GetSize(); ++nPos) {
        CControlBar* pOther = GetDockedControlBar(nPos);
        if (pOther) {
            if (pOther->IsVisible()) {
                CSize size = pOther->CalcFixedLayout(FALSE, bHorz);
                thickness = std::max(thickness, int(bHorz ? size.cy : size.cx));
                CRect placed;
                pOther->GetWindowRect(&placed);
                ScreenToClient(&placed);
                // Remembers the last visible bar that starts at or left of the dropped one, which
                // will follow it.
                if (own.left >= Own(placed, bHorz).left)
                    insertAfter = nPos;
            }
            continue;
        }
        // The end of a row: the bar joins it when its top lies within it.
        if (thickness > 0) {
            // A first row 26 thick runs from -2 to -2 + 26 - 2 = 22, so a top of 10 joins it and a
            // top of 22 goes on to the next row.
            int rowBottom = rowTop + thickness - Overlap;
            // Only the first visible row can meet this test, since a bar that passes a row has its
            // top at or below the next rowTop.
            if (own.top < rowTop) {
                // Above this row: a row of its own before it.
                m_arrBars.InsertAt(rowStart + 1, static_cast<void*>(nullptr));
                // Inserted at the same index as the null, the bar pushes it back and so comes
                // before its own row end: null, A, null becomes null, bar, null, A, null.
                m_arrBars.InsertAt(rowStart + 1, pBar);
                return rowStart + 1;
            }
            if (own.top < rowBottom) {
                int at = std::max(insertAfter, rowStart) + 1;
                m_arrBars.InsertAt(at, pBar);
                return at;
            }
            rowTop = rowBottom;
        }
        // A row of hidden bars has thickness 0, takes no height and cannot be joined.
        thickness = 0;
        rowStart = nPos;
        insertAfter = nPos;
    }
    // Below every row: a new last row.
    m_arrBars.Add(pBar);
    m_arrBars.Add(nullptr);
    // The bar sits just before the closing null: from the lone leading null the array grows to 3
    // entries and the answer is 1.
    return m_arrBars.GetSize() - 2;
}

// Without lpRect the bar gets a new last row. The windows of the other bars move later, when the
// frame recalculates its layout.
void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    if (pBar->m_pDockBar == this && (!lpRect || rectBar == *lpRect))
        return;
    if (m_bFloating && (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI))
        m_dwStyle |= CBRS_FLOAT_MULTI;
    if (!(m_dwStyle & CBRS_FLOAT_MULTI)) {
        CString title;
        pBar->GetWindowText(title);
        SetWindowText(title);
    }
    // The side and the floating state come from the dock bar that now holds the bar; its other
    // style bits stay.
    DWORD dwStyle = pBar->GetBarStyle() & ~DWORD(CBRS_ALIGN_ANY | CBRS_FLOATING);
    dwStyle |= (m_dwStyle & CBRS_ALIGN_ANY) | CBRS_BORDER_ANY | (m_bFloating ? CBRS_FLOATING : 0);
    pBar->SetBarStyle(dwStyle);

    bool show = false;
    // Hidden during the move, so that it does not appear in the new parent at its old place.
    if (pBar->m_pDockBar != this && pBar->IsWindowVisible()) {
        pBar->SetWindowPos(
            nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        show = true;
    }
    CDockBar* pOld = pBar->m_pDockBar;
    // Taken out before it is entered again, or the array would hold the bar twice.
    if (pOld == this)
        m_arrBars.RemoveAt(FindBar(pBar));
    // The new parent must be set before the old dock bar lets go below, because that may destroy a
    // floating frame together with its child windows.
    if (pBar->GetParent() != this)
        pBar->SetParent(this);
    BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
    if (lpRect) {
        CRect rect(lpRect);
        ScreenToClient(&rect);
        Insert(pBar, rect);
        // The position along the row matters, because CalcFixedLayout reads it back from the
        // window; the position across is settled by the row.
        pBar->SetWindowPos(nullptr, rect.left, rect.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
        pBar->SetWindowPos(nullptr, -Overlap, -Overlap, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Rows left empty by the move are dropped.
    for (int i = m_arrBars.GetSize() - 1; i > 0; --i)
        if (!m_arrBars[i] && !m_arrBars[i - 1])
            m_arrBars.RemoveAt(i);
    // The old dock bar clears m_pDockBar, and the line after it names the new holder.
    if (pOld && pOld != this)
        pOld->RemoveControlBar(pBar);
    pBar->m_pDockBar = this;
    if (show)
        pBar->SetWindowPos(
            nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->DelayRecalcLayout();
}

// TRUE means that the floating frame was destroyed along with the last bar; otherwise the answer
// is FALSE, whether or not the bar was found.
BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int)
{
    int nPos = FindBar(pBar, nPosExclude);
    if (nPos < 0)
        return FALSE;
    m_arrBars.RemoveAt(nPos);
    // Two neighbouring nulls mean that the row is now empty, so one goes: null, A, null, B, null
    // loses A and ends as null, B, null.
    if (nPos < m_arrBars.GetSize() && !m_arrBars[nPos - 1] && !m_arrBars[nPos])
        m_arrBars.RemoveAt(nPos);
    if (pBar->m_pDockBar == this)
        pBar->m_pDockBar = nullptr;
    // During destruction the array is still kept right, but no frame is touched.
    if (m_bDestroying || !m_hWnd)
        return FALSE;
    CFrameWnd* pFrame = GetDockingFrame();
    // A floating frame with nothing visible is destroyed when no bars remain, and just hidden
    // while it still holds hidden ones.
    if (m_bFloating && pFrame && pFrame != m_pDockSite && GetDockedVisibleCount() == 0) {
        if (GetDockedCount() == 0) {
            pFrame->DestroyWindow();
            return TRUE;
        }
        pFrame->ShowWindow(SW_HIDE);
    } else if (pFrame) {
        pFrame->DelayRecalcLayout();
    }
    return FALSE;
}

// Measures the rows and, unless m_bLayoutQuery is set, moves the bars in one deferred batch. pt is
// where the next bar may start.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize sizeFixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    HDWP hDWP = m_bLayoutQuery ? nullptr : ::BeginDeferWindowPos(m_arrBars.GetSize());
    CPoint pt(-Overlap, -Overlap);
    int thickness = 0;
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos) {
        CControlBar* pBar = GetDockedControlBar(nPos);
        if (pBar) {
            if (!pBar->IsVisible())
                continue;
            CSize sizeBar = pBar->CalcFixedLayout(FALSE, m_bFloating ? TRUE : bHorz);
            CRect rect(pt, sizeBar);
            CRect rectBar;
            pBar->GetWindowRect(&rectBar);
            ScreenToClient(&rectBar);
            // A bar keeps its place along the row unless the one before it pushes it on.
            if (bHorz) {
                // If the previous bar leaves pt.x at 96, a bar at 120 stays there and a bar at 50
                // is pushed to 96.
                if (rectBar.left > rect.left && !m_bFloating)
                    rect.OffsetRect(rectBar.left - rect.left, 0);
                pt.x = rect.left + sizeBar.cx - Overlap;
                thickness = std::max(thickness, int(sizeBar.cy));
            } else {
                if (rectBar.top > rect.top && !m_bFloating)
                    rect.OffsetRect(0, rectBar.top - rect.top);
                pt.y = rect.top + sizeBar.cy - Overlap;
                thickness = std::max(thickness, int(sizeBar.cx));
            }
            // Bars already in place are skipped. Should DeferWindowPos fail, hDWP becomes null,
            // and neither further moves nor EndDeferWindowPos are attempted.
            if (hDWP && rect != rectBar)
                hDWP = ::DeferWindowPos(hDWP, pBar->m_hWnd, nullptr, rect.left, rect.top, rect.Width(),
                    rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        // The leading null and rows without a visible bar add no space.
        if (thickness == 0)
            continue;
        if (bHorz) {
            pt.y += thickness - Overlap;
            sizeFixed.cx = std::max(sizeFixed.cx, LONG(pt.x));
            sizeFixed.cy = std::max(sizeFixed.cy, LONG(pt.y));
            pt.x = -Overlap;
        } else {
            pt.x += thickness - Overlap;
            sizeFixed.cx = std::max(sizeFixed.cx, LONG(pt.x));
            sizeFixed.cy = std::max(sizeFixed.cy, LONG(pt.y));
            pt.y = -Overlap;
        }
        thickness = 0;
    }
    if (hDWP)
        ::EndDeferWindowPos(hDWP);
    CRect inside;
    CalcInsideRect(inside, bHorz);
    // The borders are added back, except along the stretched direction. A size of 0 stays 0, so an
    // empty dock bar takes no room.
    if ((!bStretch || !bHorz) && sizeFixed.cx != 0)
        sizeFixed.cx += inside.left - inside.right;
    if ((!bStretch || bHorz) && sizeFixed.cy != 0)
        sizeFixed.cy += inside.top - inside.bottom;
    return sizeFixed;
}

LRESULT CDockBar::OnSizeParentDock(WPARAM wParam, LPARAM lParam)
{
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    BOOL query = m_bLayoutQuery;
    // A null hDWP asks for the size alone, so no bar may move. The old flag is put back
    // afterwards, which keeps nested calls right.
    m_bLayoutQuery = lpLayout->hDWP == nullptr;
    LRESULT result = OnSizeParent(wParam, lParam);
    m_bLayoutQuery = query;
    return result;
}

void CDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) { }

void CDockBar::DoPaint(CDC* pDC)
{
    CControlBar::DoPaint(pDC);
}

void CDockBar::OnDestroy()
{
    // Set before the base class runs, so that a bar removed from here on does not destroy, hide or
    // lay out the frame.
    m_bDestroying = TRUE;
    CControlBar::OnDestroy();
}
