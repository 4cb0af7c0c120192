/*
 * Gives a child window the behaviour of a bar at a frame's edge. In a layout pass OnSizeParent
 * receives the free rectangle, takes the bar's strip from it and leaves the remainder in the same
 * structure. Showing and hiding can be deferred: DelayShow records the wish in m_nStateFlags, and
 * a later layout or idle update carries it out. Requests from child controls are sent on to the
 * owner window. The links to the dock bar and frame must be undone before the bar goes away, which
 * OnDestroy and the destructor both see to.
 */
#include "platform/framework/CControlBar.h"

#include <algorithm>

#include "platform/framework/CDC.h"
#include "platform/framework/CDockBar.h"
#include "platform/framework/CDockContext.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/WindowDCs.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/win32.h"

const char AFX_WNDCONTROLBAR[] = "AfxControlBar";

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndMessage)
    ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

namespace {

constexpr int BorderWidth = 2;
constexpr UINT HID_BASE_CONTROL = 0x00050000;

// The rectangle less the borders the style draws, each BorderWidth wide.
void TakeBorders(DWORD style, CRect& rect)
{
    if (style & CBRS_BORDER_LEFT)
        rect.left += BorderWidth;
    if (style & CBRS_BORDER_TOP)
        rect.top += BorderWidth;
    if (style & CBRS_BORDER_RIGHT)
        rect.right -= BorderWidth;
    if (style & CBRS_BORDER_BOTTOM)
        rect.bottom -= BorderWidth;
}

} // namespace

void AfxRegisterControlBarClass()
{
    WNDCLASS wc {};
    // PreCreateWindow calls this for each bar, so a class that is already registered is left
    // alone.
    if (::GetClassInfo(AfxGetInstanceHandle(), AFX_WNDCONTROLBAR, &wc))
        return;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // A class brush may be given as a system colour index plus one; the offset keeps index 0
    // distinct from a null brush.
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = AFX_WNDCONTROLBAR;
    ::RegisterClass(&wc);
}

CControlBar::~CControlBar()
{
    // Destroyed here, while this is still a bar, so it leaves its dock bar and frame.
    if (m_hWnd && ::IsWindow(m_hWnd))
        CWnd::DestroyWindow();
    // OnDestroy clears both links, so these removals matter for a bar that is still linked without
    // a window.
    if (m_pDockBar)
        m_pDockBar->RemoveControlBar(this);
    m_pDockBar = nullptr;
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
    delete m_pDockContext;
}

BOOL CControlBar::PreCreateWindow(CREATESTRUCT& cs)
{
    // The class has to exist before the window is created with it.
    AfxRegisterControlBarClass();
    if (!cs.lpszClass)
        cs.lpszClass = AFX_WNDCONTROLBAR;
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

void CControlBar::PostNcDestroy()
{
    // The window is already gone here; after the delete no caller may touch the object.
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    // Invalidate only marks the window, so the later paint already sees the style stored below.
    if (m_dwStyle != dwStyle && m_hWnd)
        Invalidate();
    m_dwStyle = dwStyle;
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    // Repeated calls change the allowed sides but keep the one context, which the destructor
    // deletes.
    if (!m_pDockContext)
        m_pDockContext = new CDockContext(this);
    // Commands keep reaching the frame once the bar floats in a frame of its own.
    if (!m_hWndOwner && m_hWnd)
        m_hWndOwner = ::GetParent(m_hWnd);
}

BOOL CControlBar::IsFloating() const
{
    // A dock bar holds the floating flag itself; an ordinary bar floats when the dock bar
    // containing it does.
    if (IsDockBar())
        return static_cast<const CDockBar*>(this)->m_bFloating;
    return m_pDockBar && m_pDockBar->m_bFloating;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    CFrameWnd* pFrame = GetParentFrame();
    // The parent frame comes first, so a floating bar gets the small frame around it; m_pDockSite
    // serves when there is no parent frame.
    return pFrame ? pFrame : m_pDockSite;
}

BOOL CControlBar::IsVisible() const
{
    // Answers for the state after any pending change: a visible bar waiting to be hidden already
    // counts as hidden, and one waiting to be shown as visible.
    if (m_nStateFlags & delayHide)
        return FALSE;
    return (m_nStateFlags & delayShow) || (GetStyle() & WS_VISIBLE);
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // 32767 stands for as long as possible and is cut to the free space by OnSizeParent. A
    // stretched horizontal bar asks for (32767, 0); derived bars supply a real thickness.
    return CSize(bStretch && bHorz ? 32767 : 0, bStretch && !bHorz ? 32767 : 0);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    TakeBorders(m_dwStyle, rect);
    // The margins are named for a horizontal bar and turn with it: when vertical, the left side
    // uses m_cyTopBorder and the top uses m_cxLeftBorder.
    if (bHorz)
        rect.DeflateRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
    else
        rect.DeflateRect(m_cyTopBorder, m_cxLeftBorder, m_cyBottomBorder, m_cxRightBorder);
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    DWORD dwStyle = m_dwStyle;
    if (!(dwStyle & CBRS_BORDER_ANY))
        return;
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // Each border is a shadow line outside a highlight line (the 3D look), or one shadow line.
    bool threeD = dwStyle & CBRS_BORDER_3D;
    if (dwStyle & CBRS_BORDER_LEFT)
        pDC->FillSolidRect(0, rect.top, 1, rect.Height(), shadow);
    if (dwStyle & CBRS_BORDER_TOP)
        pDC->FillSolidRect(0, 0, rect.right, 1, shadow);
    if (dwStyle & CBRS_BORDER_RIGHT)
        pDC->FillSolidRect(rect.right - 1, 0, 1, rect.bottom, threeD ? shadow : shadow);
    if (dwStyle & CBRS_BORDER_BOTTOM)
        pDC->FillSolidRect(0, rect.bottom - 1, rect.right, 1, shadow);
    // The highlight lies one pixel inside the shadow, filling the second pixel of BorderWidth.
    // Without the 3D style that pixel keeps the background.
    if (threeD) {
        if (dwStyle & CBRS_BORDER_LEFT)
            pDC->FillSolidRect(1, rect.top, 1, rect.Height(), highlight);
        if (dwStyle & CBRS_BORDER_TOP)
            pDC->FillSolidRect(0, 1, rect.right, 1, highlight);
        if (dwStyle & CBRS_BORDER_RIGHT)
            pDC->FillSolidRect(rect.right - 2, 0, 1, rect.bottom, highlight);
        if (dwStyle & CBRS_BORDER_BOTTOM)
            pDC->FillSolidRect(0, rect.bottom - 2, rect.right, 1, highlight);
    }
    // The caller gets back the area inside the borders, which shrinks by BorderWidth per drawn
    // side whether or not the 3D line was used.
    TakeBorders(dwStyle, rect);
}

void CControlBar::DoPaint(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    DrawBorders(pDC, rect);
}

void CControlBar::DelayShow(BOOL bShow)
{
    // Dropping both flags first lets a new wish cancel the old one: asking to show a visible bar
    // that was waiting to be hidden just leaves it visible.
    m_nStateFlags &= ~UINT(delayHide | delayShow);
    bool visible = GetStyle() & WS_VISIBLE;
    if (bShow && !visible)
        m_nStateFlags |= delayShow;
    else if (!bShow && visible)
        m_nStateFlags |= delayHide;
}

// Returns the alignment and border bits together with WS_VISIBLE as it will be once the pending
// change is applied, so that layout reserves space for the coming state.
DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout)
{
    DWORD dwStyle = (m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) | (GetStyle() & WS_VISIBLE);
    if (!(m_nStateFlags & (delayHide | delayShow)))
        return dwStyle;
    UINT swp = 0;
    if (m_nStateFlags & delayHide) {
        if (dwStyle & WS_VISIBLE)
            swp = SWP_HIDEWINDOW;
    } else if (!(dwStyle & WS_VISIBLE)) {
        swp = SWP_SHOWWINDOW;
    }
    // The window already has the wanted visibility, so the pending flag is spent.
    if (!swp) {
        m_nStateFlags &= ~UINT(delayHide | delayShow);
        return dwStyle;
    }
    dwStyle ^= WS_VISIBLE;
    // Without hDWP the pass only measures, so the flags stay set for a later pass that really
    // moves windows.
    if (lpLayout->hDWP) {
        m_nStateFlags &= ~UINT(delayHide | delayShow);
        // DeferWindowPos may return a different handle, or null on failure, so its result must
        // replace the old one.
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, nullptr, 0, 0, 0, 0,
            swp | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return dwStyle;
}

BOOL CControlBar::DestroyWindow()
{
    // A floating bar is taken down through the small frame around it, which would otherwise remain
    // empty. The comparison with m_pDockSite keeps the main frame from being destroyed instead.
    if (m_hWnd && IsFloating() && !IsDockBar()) {
        CFrameWnd* pMini = GetDockingFrame();
        if (pMini && pMini != m_pDockSite)
            return pMini->DestroyWindow();
    }
    return CWnd::DestroyWindow();
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg)
{
    // The range from WM_LBUTTONDOWN to WM_MBUTTONDBLCLK covers press, release and double click of
    // the left, right and middle buttons.
    bool mouse = pMsg->message == WM_MOUSEMOVE
        || (pMsg->message >= WM_LBUTTONDOWN && pMsg->message <= WM_MBUTTONDBLCLK);
    if ((m_dwStyle & CBRS_TOOLTIPS) && mouse && m_hWnd
        && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        FilterToolTipMessage(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

void CControlBar::FilterToolTipMessage(MSG* pMsg)
{
    // The tooltip is created on the first mouse message; if that fails the pointer returns to null
    // and the next message tries again.
    if (!m_pToolTip) {
        m_pToolTip = new CToolTipCtrl;
        if (!m_pToolTip->Create(this, TTS_ALWAYSTIP)) {
            delete m_pToolTip;
            m_pToolTip = nullptr;
            return;
        }
    }
    // pt is in screen coordinates, while the hit test and the relayed message need the bar's
    // client coordinates.
    CPoint point(pMsg->pt);
    ScreenToClient(&point);
    TOOLINFO ti {};
    ti.cbSize = sizeof ti;
    INT_PTR nHit = OnToolHitTest(point, &ti);
    if (!ti.hwnd)
        ti.hwnd = m_hWnd;
    // The tool changes with the item under the mouse.
    if (nHit != m_nLastToolHit || ti.hwnd != m_lastTool.hwnd || ti.uId != m_lastTool.uId
        || !::EqualRect(&ti.rect, &m_lastTool.rect)) {
        // The old tool must be removed while m_lastTool still describes it. A hit of -1 means no
        // tool, so moving from item 3 to empty space only deletes, and moving back only adds.
        if (m_nLastToolHit != -1)
            m_pToolTip->SendMessage(TTM_DELTOOL, 0, LPARAM(&m_lastTool));
        if (nHit != -1)
            m_pToolTip->SendMessage(TTM_ADDTOOL, 0, LPARAM(&ti));
        m_nLastToolHit = nHit;
        m_lastTool = ti;
    }
    // The message may belong to a child control, so a copy is readdressed to the bar and the
    // original goes on unchanged.
    MSG relay = *pMsg;
    relay.hwnd = m_hWnd;
    relay.lParam = MAKELPARAM(point.x, point.y);
    m_pToolTip->RelayEvent(&relay);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_SETMESSAGESTRING:
    case WM_POPMESSAGESTRING:
        // A bar that is its own owner must not send to itself, as that would recurse without end.
        if (CWnd* pOwner = GetOwner(); pOwner && pOwner != this)
            return pOwner->SendMessage(message, wParam, lParam);
        break;
    case WM_NOTIFY: {
        LRESULT result = 0;
        // The bar's own message map gets the notification first; the owner sees it only if no
        // handler there took it.
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        if (CWnd* pOwner = GetOwner(); pOwner && pOwner != this)
            return pOwner->SendMessage(message, wParam, lParam);
        break;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    DWORD dwStyle = RecalcDelayShow(lpLayout);
    // The style includes a pending show or hide, so a bar about to appear already takes its space
    // and one about to vanish gives it up.
    if (!(dwStyle & WS_VISIBLE) || !(dwStyle & CBRS_ALIGN_ANY))
        return 0;
    CRect rect(lpLayout->rect);
    CSize available = rect.Size();
    CSize size = CalcFixedLayout(lpLayout->bStretch, (dwStyle & CBRS_ORIENT_HORZ) != 0);
    // Cutting to the free area turns the 32767 of a stretched bar into the real length and keeps
    // the remaining rectangle from turning inside out.
    size.cx = std::min(size.cx, available.cx);
    size.cy = std::min(size.cy, available.cy);
    // With a free area of (0,0)-(400,300) and a bar 26 high, a top bar gets y 0 to 26 and leaves
    // the top at 26, while a bottom bar gets y 274 to 300 and leaves the bottom at 274.
    if (dwStyle & CBRS_ORIENT_HORZ) {
        // Stacked bars add up their thickness, while across the stack only the longest one counts.
        lpLayout->sizeTotal.cy += size.cy;
        lpLayout->sizeTotal.cx = std::max(lpLayout->sizeTotal.cx, size.cx);
        if (dwStyle & CBRS_ALIGN_TOP) {
            lpLayout->rect.top += size.cy;
        } else {
            rect.top = rect.bottom - size.cy;
            lpLayout->rect.bottom -= size.cy;
        }
    } else {
        lpLayout->sizeTotal.cx += size.cx;
        lpLayout->sizeTotal.cy = std::max(lpLayout->sizeTotal.cy, size.cy);
        if (dwStyle & CBRS_ALIGN_LEFT) {
            lpLayout->rect.left += size.cx;
        } else {
            rect.left = rect.right - size.cx;
            lpLayout->rect.right -= size.cx;
        }
    }
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    if (lpLayout->hDWP) {
        // GetWindowRect answers in screen coordinates, but a child is placed in its parent's, so
        // the old rectangle is converted before the comparison. An unchanged bar is not queued.
        CRect old;
        GetWindowRect(&old);
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&old), 2);
        if (old != rect)
            lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, nullptr, rect.left, rect.top,
                rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    }
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // Carries out a show or hide that no layout pass has applied yet, before deciding whether the
    // bar's items need updating.
    bool visible = GetStyle() & WS_VISIBLE;
    UINT swp = 0;
    if ((m_nStateFlags & delayHide) && visible)
        swp = SWP_HIDEWINDOW;
    else if ((m_nStateFlags & delayShow) && !visible)
        swp = SWP_SHOWWINDOW;
    m_nStateFlags &= ~UINT(delayHide | delayShow);
    if (swp)
        SetWindowPos(nullptr, 0, 0, 0, 0, swp | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Items nobody can see are not updated, including those of a visible bar inside a hidden dock
    // bar.
    if (!(GetStyle() & WS_VISIBLE) || (m_pDockBar && !(m_pDockBar->GetStyle() & WS_VISIBLE)))
        return 0;
    CWnd* pOwner = GetOwner();
    // An owner that is a frame receives the updates; failing that, the docking frame is used, then
    // the parent frame.
    CFrameWnd* pTarget = pOwner && pOwner->IsFrameWnd() ? static_cast<CFrameWnd*>(pOwner) : nullptr;
    if (!pTarget)
        pTarget = m_pDockSite ? m_pDockSite : GetParentFrame();
    if (pTarget)
        OnUpdateCmdUI(pTarget, BOOL(wParam));
    return 0;
}

LRESULT CControlBar::OnHelpHitTest(WPARAM, LPARAM)
{
    int nID = GetDlgCtrlID();
    // A control id of 0x80 gives 0x00050080; an id of 0 gives 0, meaning no help context.
    return nID ? LRESULT(HID_BASE_CONTROL + UINT(nID)) : 0;
}

LRESULT CControlBar::OnMouseActivateMessage(WPARAM wParam, LPARAM lParam)
{
    // A floating bar does not take the activation from the frame it works for.
    if (IsFloating())
        return MA_NOACTIVATE;
    return DefWindowProc(WM_MOUSEACTIVATE, wParam, lParam);
}

int CControlBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    CWnd* pParent = GetParent();
    // Only a bar created directly in a frame joins it here; with another parent m_pDockSite is
    // left as it was.
    if (pParent && pParent->IsFrameWnd()) {
        m_pDockSite = static_cast<CFrameWnd*>(pParent);
        m_pDockSite->AddControlBar(this);
    }
    return 0;
}

void CControlBar::OnDestroy()
{
    // The tooltip goes first, and resetting the hit to -1 makes a later tooltip start without
    // trying to delete an unknown tool.
    if (m_pToolTip) {
        m_pToolTip->DestroyWindow();
        delete m_pToolTip;
        m_pToolTip = nullptr;
        m_nLastToolHit = -1;
    }
    if (m_pDockBar)
        m_pDockBar->RemoveControlBar(this);
    // Clearing the links keeps the destructor from removing the bar a second time.
    m_pDockBar = nullptr;
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
    CWnd::OnDestroy();
}

void CControlBar::OnPaint()
{
    CPaintDC dc(this);
    DoPaint(&dc);
}

LRESULT CControlBar::OnEraseBkgndMessage(WPARAM wParam, LPARAM)
{
    // On the painting DC itself: no wrapper object outlives the paint.
    CRect rect;
    GetClientRect(&rect);
    ::FillRect(HDC(wParam), &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

void CControlBar::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    // The base class runs first, so the size compared below includes any change it makes.
    CWnd::OnWindowPosChanging(lpWndPos);
    if (!(lpWndPos->flags & SWP_NOSIZE) && m_hWnd) {
        CRect rect;
        GetWindowRect(&rect);
        // The window class has no redraw-on-resize style, so without a full repaint the old right
        // and bottom borders would stay behind inside an enlarged bar. A plain move repaints
        // nothing.
        if (rect.Width() != lpWndPos->cx || rect.Height() != lpWndPos->cy)
            Invalidate();
    }
}
