// A frame's control bars: the dock bars of its sides, docking and floating, showing and hiding,
// and the layout of bars and view.
#include "platform/framework/CControlBar.h"
#include "platform/framework/CDockBar.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CMiniFrameWnd.h"
#include "platform/framework/Exceptions.h"
#include "platform/win32.h"

namespace {

struct DockSide {
    UINT nID;
    DWORD dwStyle;
};
// The order matters: DockControlBar searches the sides from first to last, so a bar allowed on
// several goes to the top before the bottom, left or right.
constexpr DockSide DockSides[] = {
    { AFX_IDW_DOCKBAR_TOP, CBRS_TOP },
    { AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM },
    { AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT },
    { AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT },
};

} // namespace

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    // Set on each call, so a frame class of the program's own must be assigned after EnableDocking
    // or it is overwritten here.
    m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (const DockSide& side : DockSides) {
        // Sides that already have a dock bar are skipped, so a second call adds only the missing
        // ones.
        if (!(side.dwStyle & dwDockStyle & CBRS_ALIGN_ANY) || GetControlBar(side.nID))
            continue;
        auto* pDock = new CDockBar;
        if (!pDock->Create(
                this, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD | WS_VISIBLE | side.dwStyle, side.nID)) {
            // Only the bar that failed is deleted; dock bars made earlier in the loop stay with
            // the frame when the exception leaves.
            delete pDock;
            AfxThrowResourceException();
        }
    }
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    if (nID == 0)
        return nullptr;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        // A listed bar may have no window yet, and the id is read from the window, so such bars
        // are passed over.
        if (pBar->m_hWnd && UINT(pBar->GetDlgCtrlID()) == nID)
            return pBar;
    }
    return nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // The list holds each bar once and does not own it; RemoveControlBar only unlinks the pointer.
    if (pBar && !m_listControlBars.Find(pBar))
        m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    if (POSITION pos = m_listControlBars.Find(pBar))
        m_listControlBars.RemoveAt(pos);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    // An unknown id, or the id of a bar that is not a dock bar, gives null and is treated like id
    // 0: the bar's own styles choose the side.
    auto* pDockBar = nDockBarID ? dynamic_cast<CDockBar*>(GetControlBar(nDockBarID)) : nullptr;
    DockControlBar(pBar, pDockBar, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar)
        return;
    if (!pDockBar) {
        // The side the bar is aligned to, else the first side it may dock at.
        for (const DockSide& side : DockSides)
            if ((side.dwStyle & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY))
                pDockBar = dynamic_cast<CDockBar*>(GetControlBar(side.nID));
        // Unlike the exact match above, any shared side bit is enough here. A bar allowed left and
        // right goes left, or right when the frame has no left dock bar, since a failed lookup
        // leaves pDockBar null and the search goes on.
        for (const DockSide& side : DockSides)
            if (!pDockBar && (side.dwStyle & pBar->m_dwDockStyle & CBRS_ALIGN_ANY))
                pDockBar = dynamic_cast<CDockBar*>(GetControlBar(side.nID));
    }
    if (!pDockBar)
        return;
    pDockBar->DockControlBar(pBar, lpRect);
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    if (pBar->m_pDockSite && pBar->m_pDockBar) {
        CDockBar* pDockBar = pBar->m_pDockBar;
        // A bar alone in a floating frame of the same alignment just has that frame moved. If
        // other bars share the frame, or the alignment differs, the bar needs a new one.
        if (pDockBar->m_bFloating && pDockBar->GetDockedCount() == 1
            && (dwStyle & pDockBar->m_dwStyle & CBRS_ALIGN_ANY)) {
            CWnd* pMini = pDockBar->GetParent();
            pMini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (pMini->IsFrameWnd())
                static_cast<CFrameWnd*>(pMini)->RecalcLayout(TRUE);
            pMini->UpdateWindow();
            return;
        }
    }
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
        dwStyle |= CBRS_SIZE_DYNAMIC;
    CRuntimeClass* frameClass
        = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
    auto* pDockFrame = dynamic_cast<CMiniDockFrameWnd*>(frameClass->CreateObject());
    if (!pDockFrame)
        AfxThrowMemoryException();
    if (!pDockFrame->Create(this, dwStyle)) {
        // Once the frame has a window it must end through DestroyWindow; only an object without
        // one is deleted directly.
        if (pDockFrame->m_hWnd)
            pDockFrame->DestroyWindow();
        else
            delete pDockFrame;
        AfxThrowResourceException();
    }
    pDockFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!pDockFrame->m_hWndOwner)
        pDockFrame->m_hWndOwner = pBar->m_hWnd;
    pDockFrame->m_wndDockBar.DockControlBar(pBar);
    pDockFrame->RecalcLayout(TRUE);
    // A hidden bar leaves its new frame hidden too; ShowControlBar shows the frame later along
    // with the bar.
    if (pBar->GetStyle() & WS_VISIBLE) {
        pDockFrame->ShowWindow(SW_SHOWNA);
        pDockFrame->UpdateWindow();
    }
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    // For a floating bar this can be the mini frame rather than this frame, so all layout and
    // showing below goes to pParentFrame.
    CFrameWnd* pParentFrame = pBar->GetDockingFrame();
    if (!pParentFrame)
        return;
    if (bDelay) {
        pBar->DelayShow(bShow);
        pParentFrame->DelayRecalcLayout();
    } else {
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
            SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE
                | (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        pBar->DelayShow(bShow);
        // Hiding a floating bar skips the layout here, because the count of visible bars below
        // decides between a new layout and hiding the whole frame.
        if (bShow || !pBar->IsFloating())
            pParentFrame->RecalcLayout(FALSE);
    }
    // A floating bar's frame shows with its first visible bar and hides with its last.
    if (pBar->IsFloating()) {
        // With two visible bars in one frame, hiding the first at once leaves 1 and bShow FALSE,
        // so the frame is laid out again; hiding the second leaves 0 and the frame hides.
        int visible = pBar->m_pDockBar ? pBar->m_pDockBar->GetDockedVisibleCount() : bShow ? 1 : 0;
        if (visible == 1 && bShow) {
            pParentFrame->m_nShowDelay = -1;
            if (bDelay) {
                pParentFrame->m_nShowDelay = SW_SHOWNA;
                pParentFrame->RecalcLayout(FALSE);
            } else {
                pParentFrame->ShowWindow(SW_SHOWNA);
            }
        } else if (visible == 0) {
            // Cancels a show still waiting for idle time, which would otherwise undo this hide.
            pParentFrame->m_nShowDelay = -1;
            if (bDelay)
                pParentFrame->m_nShowDelay = SW_HIDE;
            else
                pParentFrame->ShowWindow(SW_HIDE);
        } else if (!bDelay) {
            pParentFrame->RecalcLayout(FALSE);
        }
    }
}

void CFrameWnd::DelayRecalcLayout(BOOL bNotify)
{
    // Requests add up until the next layout: several calls cost one layout, and one call with
    // bNotify keeps the notify flag set for all.
    m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Laying out the bars can lead back here through size messages; a nested call is dropped, not
    // queued.
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    // This layout also serves any request waiting for idle time.
    m_nIdleFlags &= ~UINT(idleLayout | idleNotify);
    // The range 0 to 0xFFFF takes in every child id, and the pane AFX_IDW_PANE_FIRST gets the
    // space left over.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, CRect(0, 0, 0, 0));
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState)
{
    // Bars (and floating frames) hide during the preview and come back as they were.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        // Dock bars stay as they are; the bars inside them are hidden through their own entries in
        // the list.
        if (pBar->IsDockBar() || !pBar->m_hWnd)
            continue;
        if (bPreview) {
            if (pBar->IsVisible()) {
                ShowControlBar(pBar, FALSE, TRUE);
                // Marks only bars that were visible on entry, so those the user had hidden stay
                // hidden when the preview ends.
                pBar->m_nStateFlags |= CControlBar::tempHide;
            }
        } else if (pBar->m_nStateFlags & CControlBar::tempHide) {
            pBar->m_nStateFlags &= ~UINT(CControlBar::tempHide);
            ShowControlBar(pBar, TRUE, TRUE);
        }
    }
    if (pState && bPreview) {
        pState->hMenu = ::GetMenu(m_hWnd);
        pState->hAccelTable = m_hAccelTable;
        pState->hWndFocus = ::GetFocus();
    }
    // The shows and hides above were only requested; this layout applies them for docked bars
    // without waiting for idle time.
    RecalcLayout();
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (!pBar) {
        // The id is not one of this frame's bars, so another handler may still update the item.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0);
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    if (!pBar)
        return FALSE;
    // Toggles on the window's own visible style, the same bit OnUpdateControlBarMenu uses for the
    // check mark, so menu and command agree.
    ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
}
