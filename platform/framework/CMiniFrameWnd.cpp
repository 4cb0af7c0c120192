/*
 * Builds small tool-window frames and the floating frame that carries docked bars off the main
 * window. PreCreateWindow turns the mini-frame bits into real window styles.
 * CMiniDockFrameWnd::Create then makes the frame, creates the dock bar under the parent and moves
 * it inside, and RecalcLayout fits the frame around the bars. Caption clicks go to the floating
 * bar's dock context when the frame holds a single bar, and closing hides the bars through their
 * dock site. The flag m_bInRecalcLayout keeps layout from running during creation or inside
 * itself.
 */
#include "platform/framework/CMiniFrameWnd.h"

#include "platform/framework/CDockContext.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/win32.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
END_MESSAGE_MAP()

namespace {

constexpr DWORD MiniStyles
    = MFS_SYNCACTIVE | MFS_4THICKFRAME | MFS_THICKFRAME | MFS_MOVEFRAME | MFS_BLOCKSYSMENU;

} // namespace

BOOL CMiniFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The mini-frame bits become a tool window's frame: sizing edges unless it only moves.
    m_dwMiniStyle = DWORD(cs.style) & (MiniStyles | FWS_SNAPTOBARS);
    // The bits live on in m_dwMiniStyle and are taken out of the style handed to the system.
    // FWS_SNAPTOBARS is recorded too but stays in the style.
    cs.style &= ~LONG(MiniStyles);
    if (!(m_dwMiniStyle & MFS_MOVEFRAME))
        cs.style |= WS_THICKFRAME;
    else
        cs.style |= WS_BORDER;
    cs.dwExStyle |= WS_EX_TOOLWINDOW;
    return TRUE;
}

BOOL CMiniFrameWnd::Create(
    LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Only rect.left is tested for CW_USEDEFAULT; when it matches, position and size all become 0,
    // whatever the other members hold.
    int cx = rect.left == CW_USEDEFAULT ? 0 : rect.right - rect.left;
    int cy = rect.left == CW_USEDEFAULT ? 0 : rect.bottom - rect.top;
    int x = rect.left == CW_USEDEFAULT ? 0 : rect.left;
    int y = rect.left == CW_USEDEFAULT ? 0 : rect.top;
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, x, y, cx, cy,
        pParentWnd ? pParentWnd->m_hWnd : nullptr, HMENU(UINT_PTR(nID)));
}

BOOL CMiniFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    return CFrameWnd::Create(
        lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, lpszMenuName, dwExStyle, pContext);
}

CMiniDockFrameWnd::CMiniDockFrameWnd()
    : m_wndDockBar(TRUE)
{
    // The dock bar is a member of this frame, so it must not delete itself when its window goes.
    m_wndDockBar.m_bAutoDelete = FALSE;
}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // Blocks RecalcLayout while the window exists but its dock bar is not ready. Each exit below
    // clears the flag again, or the frame would never lay itself out.
    m_bInRecalcLayout = TRUE;
    DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME | MFS_SYNCACTIVE
        | MFS_BLOCKSYSMENU | FWS_SNAPTOBARS;
    // Without MFS_MOVEFRAME, PreCreateWindow chooses WS_THICKFRAME, so a dynamically sized bar
    // gets edges the user can drag.
    if (dwBarStyle & CBRS_SIZE_DYNAMIC)
        dwStyle &= ~DWORD(MFS_MOVEFRAME);
    if (!CMiniFrameWnd::CreateEx(
            0, nullptr, "", dwStyle, 0, 0, 0, 0, pParent ? pParent->m_hWnd : nullptr, nullptr)) {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    if (HMENU system = ::GetSystemMenu(m_hWnd, FALSE))
        ::DeleteMenu(system, SC_SIZE, MF_BYCOMMAND);
    // The floating dock bar has just two alignments: left or right gives left, anything else gives
    // top. A bar from the bottom side, for example, floats in a top-aligned dock bar.
    DWORD barStyle = (dwBarStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    barStyle |= dwBarStyle & CBRS_FLOAT_MULTI;
    if (!m_wndDockBar.Create(pParent, WS_CHILD | WS_VISIBLE | barStyle, AFX_IDW_DOCKBAR_FLOAT)) {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    m_wndDockBar.SetParent(this);
    // The dock bar's commands still go to the frame the bars work for.
    m_wndDockBar.SetOwner(pParent);
    m_bInRecalcLayout = FALSE;
    return TRUE;
}

CControlBar* CMiniDockFrameWnd::GetFloatingBar() const
{
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* pBar = m_wndDockBar.GetDockedControlBar(i))
            return pBar;
    return nullptr;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    // Sizing the windows below can lead back here, so a nested call returns at once, as does a
    // call before the dock bar has a window.
    if (m_bInRecalcLayout || !m_wndDockBar.m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    // Delayed shows of the floating bars first, so the size counts the visible ones.
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* pBar = m_wndDockBar.GetDockedControlBar(i)) {
            AFX_SIZEPARENTPARAMS layout {};
            layout.hDWP = ::BeginDeferWindowPos(1);
            pBar->RecalcDelayShow(&layout);
            ::EndDeferWindowPos(layout.hDWP);
        }
    BOOL bHorz = (m_wndDockBar.m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    m_wndDockBar.m_bLayoutQuery = TRUE;
    // The first pass runs with m_bLayoutQuery set and supplies the size. The second runs with the
    // flag clear, once the dock bar has that size.
    CSize size = m_wndDockBar.CalcFixedLayout(FALSE, bHorz);
    m_wndDockBar.m_bLayoutQuery = FALSE;
    m_wndDockBar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndDockBar.CalcFixedLayout(FALSE, bHorz);
    CRect rect(0, 0, size.cx, size.cy);
    // Grows the client rectangle by caption and borders. Its corner may move off 0,0, so only
    // width and height are used and SWP_NOMOVE keeps the frame in place.
    CalcWindowRect(&rect);
    SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    if (CControlBar* pBar = GetFloatingBar()) {
        CString title;
        pBar->GetWindowText(title);
        CString old;
        GetWindowText(old);
        // A frame for one bar takes that bar's title, set only when it differs; a multi-bar frame
        // keeps its own.
        if (!(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) && old != title)
            SetWindowText(title);
    }
    m_bInRecalcLayout = FALSE;
}

void CMiniDockFrameWnd::OnClose()
{
    // The bars are collected before any is hidden, so changes to m_arrBars during hiding cannot
    // upset the loop.
    std::vector<CControlBar*> bars;
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* pBar = m_wndDockBar.GetDockedControlBar(i))
            bars.push_back(pBar);
    for (CControlBar* pBar : bars)
        if (pBar->m_pDockSite)
            pBar->m_pDockSite->ShowControlBar(pBar, FALSE, FALSE);
    // The base handler is not called, so closing does not destroy the frame. With no bar to hide,
    // the frame hides itself.
    if (bars.empty())
        ShowWindow(SW_HIDE);
}

void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION && !(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI)) {
        CControlBar* pBar = GetFloatingBar();
        if (pBar && pBar->m_pDockContext) {
            // The return keeps the system's own caption move from starting alongside the bar's
            // drag. Multi-bar frames and other hit areas take the default path.
            pBar->m_pDockContext->StartDrag(point);
            return;
        }
    }
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION && !(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI)) {
        CControlBar* pBar = GetFloatingBar();
        if (pBar && pBar->m_pDockContext) {
            // Docking replaces the default caption double click, so the return must come before
            // the base call.
            pBar->m_pDockContext->ToggleDocking();
            return;
        }
    }
    CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

LRESULT CMiniDockFrameWnd::OnMouseActivateMessage(WPARAM, LPARAM)
{
    // Floating bars leave the activation with the frame they work for.
    return MA_NOACTIVATE;
}

void CMiniDockFrameWnd::PostNcDestroy()
{
    // The dock bar is a member: it is destroyed with the window and must not outlive it attached.
    CMiniFrameWnd::PostNcDestroy();
}
