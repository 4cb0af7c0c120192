/*
 * Runs the interactive drag and the dock/float toggle of one control bar. StartDrag moves three
 * candidate rectangles with the pointer in its own message loop, and DockBarAt tests them against
 * the frame's dock bars, both to draw the outline and to decide the drop. Remember records the
 * bar's last docked or floating place, which ToggleDocking reads back, so it has to run before the
 * bar is moved. The dock site frame does the actual moving, followed by RecalcLayout.
 */
#include "platform/framework/CDockContext.h"

#include "platform/framework/CControlBar.h"
#include "platform/framework/CDockBar.h"
#include "platform/framework/CMiniFrameWnd.h"
#include "platform/win32.h"

namespace {

// Parallel to DockBarSides: one index means the same side in both tables, so change them together.
// The order also decides which side wins in a corner.
constexpr UINT DockBarIds[]
    = { AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT };
constexpr DWORD DockBarSides[] = { CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT };

// The window rectangle of a floating frame around a bar's floating size.
CRect FloatingFrameRect(CPoint topLeft, CSize size)
{
    CRect rect(0, 0, size.cx - 4, size.cy - 4);
    ::AdjustWindowRectEx(&rect, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
    // AdjustWindowRectEx pushes left and top below zero, so the shift subtracts them: with left at
    // -3 and topLeft.x at 100 the offset is 103, and the frame starts at exactly 100.
    rect.OffsetRect(topLeft.x - rect.left, topLeft.y - rect.top);
    return rect;
}

} // namespace

CDockContext::CDockContext(CControlBar* pBar)
    : m_pBar(pBar)
{
}

// Renews only the half that matches the bar's present state and keeps the other, so a docked bar
// still knows where it last floated.
void CDockContext::Remember()
{
    if (!m_pBar->m_hWnd)
        return;
    if (m_pBar->IsFloating()) {
        if (CFrameWnd* pMini = m_pBar->GetDockingFrame()) {
            CRect rect;
            pMini->GetWindowRect(&rect);
            m_ptMRUFloatPos = rect.TopLeft();
        }
    } else if (m_pBar->m_pDockBar) {
        m_uMRUDockID = UINT(m_pBar->m_pDockBar->GetDlgCtrlID());
        m_pBar->GetWindowRect(&m_rectMRUDockPos);
    }
}

// Answers the first side in table order that the bar's dock style allows and whose visible dock
// bar overlaps the drag; over a top-left corner the top wins. The test reads m_rectDragHorz and
// m_rectDragVert, so these must be current. bHorz is written only on a hit.
CDockBar* CDockContext::DockBarAt(const CRect& rect, BOOL& bHorz) const
{
    CFrameWnd* pSite = m_pBar->m_pDockSite;
    if (!pSite)
        return nullptr;
    for (size_t i = 0; i < std::size(DockBarIds); ++i) {
        if (!(m_pBar->m_dwDockStyle & DockBarSides[i]))
            continue;
        auto* pDockBar = static_cast<CDockBar*>(pSite->GetControlBar(DockBarIds[i]));
        if (!pDockBar || !pDockBar->m_hWnd || !pDockBar->IsWindowVisible())
            continue;
        CRect dock;
        pDockBar->GetWindowRect(&dock);
        // An empty side still catches the frame along its edge.
        if (dock.Width() == 0)
            dock.right++;
        // An empty rectangle intersects nothing. A top side from y 50 to 50 becomes 50 to 51,
        // which a drag rectangle from 40 to 66 overlaps.
        if (dock.Height() == 0)
            dock.bottom++;
        bool horz = DockBarSides[i] & CBRS_ORIENT_HORZ;
        CRect probe = horz ? m_rectDragHorz : m_rectDragVert;
        CRect overlap;
        if (overlap.IntersectRect(&dock, &probe)) {
            bHorz = horz;
            return pDockBar;
        }
    }
    (void)rect;
    return nullptr;
}

void CDockContext::StartDrag(CPoint pt)
{
    CFrameWnd* pSite = m_pBar->m_pDockSite;
    if (!pSite || !m_pBar->m_hWnd || ::GetCapture())
        return;
    Remember();
    CRect barRect;
    m_pBar->GetWindowRect(&barRect);
    CSize horz = m_pBar->CalcFixedLayout(FALSE, TRUE);
    CSize vert = m_pBar->CalcFixedLayout(FALSE, FALSE);
    CPoint origin = barRect.TopLeft();
    if (m_pBar->IsFloating()) {
        CRect frame;
        m_pBar->GetDockingFrame()->GetWindowRect(&frame);
        origin = frame.TopLeft();
    }
    // Both shapes start at the same corner and later move by the same steps, so switching between
    // them while dragging doesn't make the outline jump.
    m_rectDragHorz = CRect(origin, horz);
    m_rectDragVert = CRect(origin, vert);
    m_rectFrameDragHorz = FloatingFrameRect(origin, horz);
    CPoint last = pt;

    HWND desktop = ::GetDesktopWindow();
    ::LockWindowUpdate(desktop);
    HDC dc = ::GetDCEx(desktop, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    CRect drawn;
    int drawnThickness = 0;
    // Drawing the same frame a second time removes it, so the last rectangle and its thickness are
    // kept: the thickness changes between 1 (docked) and 3 (floating), and the old frame must be
    // repeated exactly.
    auto draw = [&](bool erase) {
        if (!drawn.IsRectEmpty())
            ::DrawDragFrame(dc, drawn, drawnThickness);
        drawn.SetRectEmpty();
        if (erase)
            return;
        BOOL bHorz = TRUE;
        CDockBar* pTarget = DockBarAt(m_rectDragHorz, bHorz);
        drawn = pTarget ? (bHorz ? m_rectDragHorz : m_rectDragVert) : m_rectFrameDragHorz;
        drawnThickness = pTarget ? 1 : 3;
        ::DrawDragFrame(dc, drawn, drawnThickness);
    };
    draw(false);
    HWND barWindow = m_pBar->m_hWnd;
    ::SetCapture(barWindow);
    m_bDragging = TRUE;
    bool apply = false;
    MSG msg;
    // Losing the capture ends the loop with apply still false, which makes it a cancel.
    while (::GetCapture() == barWindow) {
        // WM_QUIT was taken from the queue here, so it is posted again for the outer message loop
        // to see.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            // The event's own point (the capture window's client coordinates).
            CPoint now(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            ::ClientToScreen(barWindow, &now);
            CSize delta(now.x - last.x, now.y - last.y);
            last = now;
            m_rectDragHorz.OffsetRect(delta);
            m_rectDragVert.OffsetRect(delta);
            m_rectFrameDragHorz.OffsetRect(delta);
            draw(false);
        } else if (msg.message == WM_LBUTTONUP) {
            apply = true;
            break;
        } else if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
            break;
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR) {
            // Keys other than Esc do nothing while dragging.
        } else {
            ::DispatchMessage(&msg);
        }
    }
    m_bDragging = FALSE;
    draw(true);
    ::ReleaseDC(desktop, dc);
    ::LockWindowUpdate(nullptr);
    if (::GetCapture() == barWindow)
        ::ReleaseCapture();
    // Messages dispatched during the drag may have destroyed the bar's window; the handle saved
    // before the loop is tested, not the bar object.
    if (!apply || !::IsWindow(barWindow))
        return;
    BOOL bHorz = TRUE;
    if (CDockBar* pTarget = DockBarAt(m_rectDragHorz, bHorz)) {
        CRect rect = bHorz ? m_rectDragHorz : m_rectDragVert;
        pSite->DockControlBar(m_pBar, pTarget, &rect);
    } else {
        DWORD align = (m_pBar->m_dwStyle & CBRS_ORIENT_VERT) && !m_pBar->IsFloating() ? CBRS_ALIGN_LEFT
                                                                                      : CBRS_ALIGN_TOP;
        pSite->FloatControlBar(m_pBar, m_rectFrameDragHorz.TopLeft(), align);
    }
    pSite->RecalcLayout();
    // The second call records the new place, after RecalcLayout has given the windows their final
    // positions.
    Remember();
}

void CDockContext::ToggleDocking()
{
    CFrameWnd* pSite = m_pBar->m_pDockSite;
    if (!pSite || !m_pBar->m_hWnd)
        return;
    if (m_pBar->IsFloating()) {
        Remember();
        UINT id = m_uMRUDockID;
        // A bar that has never been docked goes to the first side its dock style allows.
        if (!id) {
            for (size_t i = 0; i < std::size(DockBarIds) && !id; ++i)
                if (m_pBar->m_dwDockStyle & DockBarSides[i])
                    id = DockBarIds[i];
        }
        pSite->DockControlBar(m_pBar, id, m_rectMRUDockPos.IsRectEmpty() ? nullptr : &m_rectMRUDockPos);
    } else {
        Remember();
        pSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, CBRS_ALIGN_TOP);
    }
    pSite->RecalcLayout();
}
