/*
 * Docks and floats bars for the toolbar-hosting frames and keeps bar visibility across the MDI
 * frame's print preview and up to a frame's first show. Docking goes through the frame's own
 * DockControlBar, whereas floating builds a WTovikMiniFrameWnd and docks the bar inside that; both
 * also give a WTovikToolBar its new position and orientation. SaveRestoreBarVisibility is the
 * shared step: entering preview stores the state, and leaving it or the first show applies it.
 */
#include "uiframework/FrameBases.h"

#include "uiframework/DockLayout.h"
#include "uiframework/FloatingFrames.h"
#include "uiframework/ToolBarFramework.h"
#include "uiframework/WTovikToolBar.h"

IMPLEMENT_DYNCREATE(WTovikMDIFrameWnd, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(WTovikSDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(WTovikOleCntrFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(WTovikMDIFrameWnd, CMDIFrameWnd)
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(WTovikSDIFrameWnd, CFrameWnd)
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

namespace {

bool HostsToolBars(CFrameWnd* frame)
{
    return frame
        && (frame->IsKindOf(RUNTIME_CLASS(WTovikSDIFrameWnd))
            || frame->IsKindOf(RUNTIME_CLASS(WTovikMDIFrameWnd))
            || frame->IsKindOf(RUNTIME_CLASS(WTovikOleCntrFrameWnd)));
}

// The first show of the frame shows or hides every bar by its visibility to restore, once.
void RestoreOnFirstShow(CFrameWnd* frame, int& flag, const WINDOWPOS* pos)
{
    // The flag is cleared only after a restore, so a show that finds no toolbars leaves it set and
    // a later show can still do the work.
    if (flag && (pos->flags & SWP_SHOWWINDOW) && HasFrameToolBars(frame)) {
        SaveRestoreBarVisibility(0, frame);
        flag = 0;
    }
}

} // namespace

WTovikMDIFrameWnd::WTovikMDIFrameWnd() = default;
WTovikMDIFrameWnd::~WTovikMDIFrameWnd() = default;

void WTovikMDIFrameWnd::EnableDocking(DWORD dockStyle)
{
    // The base call sets the floating-frame class to the library's own, so WFloatFrame has to be
    // stored after it or it would be lost.
    CFrameWnd::EnableDocking(dockStyle);
    m_pFloatingFrameClass = RUNTIME_CLASS(WFloatFrame);
}

void WTovikMDIFrameWnd::OnWindowPosChanged(WINDOWPOS* lpWndPos)
{
    CMDIFrameWnd::OnWindowPosChanged(lpWndPos);
    RestoreOnFirstShow(this, m_firstShowRestore, lpWndPos);
}

void WTovikMDIFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState)
{
    // Saving comes before the base call, which hides control bars for the preview; saving after it
    // would record them as hidden. Restoring waits until the base has left preview.
    if (bPreview && HasFrameToolBars(this))
        SaveRestoreBarVisibility(1, this);
    CMDIFrameWnd::OnSetPreviewMode(bPreview, pState);
    if (!bPreview && HasFrameToolBars(this))
        SaveRestoreBarVisibility(0, this);
}

void WTovikSDIFrameWnd::EnableDocking(DWORD dockStyle)
{
    CFrameWnd::EnableDocking(dockStyle);
    m_pFloatingFrameClass = RUNTIME_CLASS(WFloatFrame);
}

void WTovikSDIFrameWnd::OnWindowPosChanged(WINDOWPOS* lpWndPos)
{
    CFrameWnd::OnWindowPosChanged(lpWndPos);
    RestoreOnFirstShow(this, m_firstShowRestore, lpWndPos);
}

CFrameWnd* GetToolBarHostFrame()
{
    CWinApp* app = AfxGetApp();
    if (!app || !app->m_pMainWnd)
        return nullptr;
    return dynamic_cast<CFrameWnd*>(app->m_pMainWnd);
}

void DockToolBarInFrame(CFrameWnd* frame, CControlBar* bar, UINT dockId, LPCRECT rect)
{
    if (!HostsToolBars(frame) || !bar)
        return;
    if (auto* toolBar = dynamic_cast<WTovikToolBar*>(bar)) {
        toolBar->RememberPlacement();
        toolBar->SetPosition(dockId);
        toolBar->SetOrientation(
            dockId == AFX_IDW_DOCKBAR_LEFT || dockId == AFX_IDW_DOCKBAR_RIGHT ? 0 : 1, FALSE);
    }
    frame->DockControlBar(bar, dockId, rect);
}

void FloatToolBarInFrame(CFrameWnd* frame, CControlBar* bar, int x, int y, DWORD style)
{
    if (!HostsToolBars(frame) || !bar || !bar->m_hWnd)
        return;
    if (bar->m_pDockSite && bar->m_pDockBar) {
        CDockBar* dock = bar->m_pDockBar;
        // A bar already floating alone is moved, not given a new frame, when its dock bar and the
        // style share an alignment bit: CBRS_ALIGN_TOP in both passes, top against left does not.
        if (dock->m_bFloating && dock->GetDockedCount() == 1 && (dock->m_dwStyle & style & CBRS_ALIGN_ANY)) {
            dock->GetParent()->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
    }
    auto* mini = dynamic_cast<WTovikMiniFrameWnd*>(RUNTIME_CLASS(WTovikMiniFrameWnd)->CreateObject());
    if (!mini)
        AfxThrowMemoryException();
    auto* toolBar = dynamic_cast<WTovikToolBar*>(bar);
    if (!mini->Create(frame, 0x80C83500, toolBar)) {
        // With a window, DestroyWindow also frees the object through the frame's PostNcDestroy, so
        // a delete as well would free it twice; without one, only delete can free it.
        if (mini->m_hWnd)
            mini->DestroyWindow();
        else
            delete mini;
        AfxThrowResourceException();
    }
    if (!mini->m_hWndOwner)
        mini->m_hWndOwner = bar->m_hWnd;
    if (toolBar)
        toolBar->RememberPlacement();
    mini->m_wndDockBar.DockControlBar(bar);
    if (toolBar) {
        toolBar->SetPosition(AFX_IDW_DOCKBAR_FLOAT);
        toolBar->SetOrientation(1, FALSE);
    }
    // The layout has to run first, because the rows are fitted to the bar's resulting client area
    // less 2 pixels a side: 200 by 30 gives 196 by 26.
    mini->RecalcLayout(TRUE);
    if (toolBar) {
        CRect client;
        toolBar->GetClientRect(&client);
        client.DeflateRect(2, 2);
        toolBar->LayoutRows(client, TRUE, PosFloating);
    }
    ::SetWindowPos(mini->m_hWnd, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    if (bar->GetStyle() & WS_VISIBLE)
        mini->ShowWindow(SW_SHOWNA);
    mini->UpdateWindow();
}

CDockBar* GetDockBar(CFrameWnd* frame, int position)
{
    if (!frame || position < PosTop || position > PosRight)
        return nullptr;
    return dynamic_cast<CDockBar*>(frame->GetControlBar(PositionToDockId(position)));
}

void SaveRestoreBarVisibility(int mode, CFrameWnd* frame)
{
    FrameToolBars* list = GetFrameToolBars(frame);
    if (!list)
        return;
    for (WTovikToolBar* bar : list->bars) {
        if (!bar->m_hWnd)
            continue;
        // The bar's own WS_VISIBLE bit is read, so a bar still counts as shown while its parent
        // frame is hidden, which IsWindowVisible would deny.
        if (mode == 1)
            bar->m_visibleToRestore = (bar->GetStyle() & WS_VISIBLE) ? 1 : 0;
        else if (CFrameWnd* site = bar->m_frame ? bar->m_frame : frame)
            site->ShowControlBar(bar, bar->m_visibleToRestore, FALSE);
    }
    RelayoutFrameToolBars(frame);
}
