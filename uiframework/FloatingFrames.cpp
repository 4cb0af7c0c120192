/*
 * Implements two floating toolbar frames that hand caption presses and double clicks to their bar
 * and size by one edge at a time. Corner hits become edge hits first, and an edge press then runs
 * a shared modal loop that draws only an outline. The window and bar change after the button is
 * released, never during the loop. FloatingFrameRect measures with a temporary frame how large a
 * floating window gets around a given client size.
 */
#include "uiframework/FloatingFrames.h"

#include <functional>

#include "uiframework/DragRect.h"
#include "uiframework/WToolBar.h"
#include "uiframework/WTovikToolBar.h"

// Dynamic creation lets a frame be made from its runtime class alone, as FloatingFrameRect does.
IMPLEMENT_DYNCREATE(WTovikMiniFrameWnd, CMiniDockFrameWnd)
IMPLEMENT_DYNCREATE(WFloatFrame, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(WTovikMiniFrameWnd, CMiniDockFrameWnd)
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(WFloatFrame, CMiniDockFrameWnd)
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

UINT MapCornerToEdge(UINT hit, const RECT& w, POINT p)
{
    // A corner goes to the nearer of its two edges, and a tie goes to the top or bottom. With the
    // window at (100, 100), a top left hit at (102, 105) gives HTLEFT and one at (103, 103) gives
    // HTTOP.
    switch (hit) {
    case HTTOPLEFT:
        return (p.x - w.left) < (p.y - w.top) ? HTLEFT : HTTOP;
    case HTTOPRIGHT:
        return (w.right - p.x) < (p.y - w.top) ? HTRIGHT : HTTOP;
    case HTBOTTOMLEFT:
        return (p.x - w.left) < (w.bottom - p.y) ? HTLEFT : HTBOTTOM;
    case HTBOTTOMRIGHT:
        return (w.right - p.x) < (w.bottom - p.y) ? HTRIGHT : HTBOTTOM;
    default:
        return hit;
    }
}

int WTovikMiniFrameWnd::Create(CFrameWnd* parent, DWORD style, WTovikToolBar* toolBar)
{
    (void)toolBar;
    m_creating = 1;
    // Holds off layout while the dock bar does not exist yet. Each way out has to reset it, or the
    // frame would never lay itself out.
    m_bInRecalcLayout = TRUE;
    LPCTSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    DWORD windowStyle = 0x80CC3100;
    const CRect& frame = CFrameWnd::rectDefault;
    if (!CMiniFrameWnd::Create(windowClass, "", windowStyle, frame, parent)) {
        m_creating = 0;
        m_bInRecalcLayout = FALSE;
        return 0;
    }
    // The dock bar knows only two directions here: left or right bars align left, all others top.
    DWORD align = (style & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    if (!m_wndDockBar.Create(
            parent, WS_CHILD | WS_VISIBLE | (style & CBRS_FLOAT_MULTI) | align, AFX_IDW_DOCKBAR_FLOAT)) {
        m_creating = 0;
        m_bInRecalcLayout = FALSE;
        return 0;
    }
    // The dock bar is created as a child of the parent frame and moved into this one, while the
    // parent frame stays its owner.
    m_wndDockBar.SetParent(this);
    m_wndDockBar.SetOwner(parent);
    m_creating = 0;
    m_bInRecalcLayout = FALSE;
    // Removes the system menu's Size command, leaving the edges, which go through SizingLoop.
    if (HMENU system = ::GetSystemMenu(m_hWnd, FALSE))
        ::DeleteMenu(system, SC_SIZE, MF_BYCOMMAND);
    return 1;
}

// Null when the frame holds no bar or one of another type; the mouse handlers then fall back to
// the base class.
WTovikToolBar* WTovikMiniFrameWnd::GetToolBar() const
{
    return dynamic_cast<WTovikToolBar*>(GetFloatingBar());
}

void WTovikMiniFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    WTovikToolBar* bar = GetToolBar();
    if (bar && nHitTest == HTCAPTION) {
        bar->BeginBarDrag(point.x, point.y);
        return;
    }
    if (bar && (nHitTest == HTLEFT || nHitTest == HTRIGHT || nHitTest == HTTOP || nHitTest == HTBOTTOM)) {
        SizingLoop(nHitTest, point);
        return;
    }
    // Calls CMiniFrameWnd directly, passing over the drag handling of CMiniDockFrameWnd.
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void WTovikMiniFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    WTovikToolBar* bar = GetToolBar();
    if (bar && nHitTest == HTCAPTION) {
        bar->ToggleDockFloat();
        return;
    }
    CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

LRESULT WTovikMiniFrameWnd::OnNcHitTest(CPoint point)
{
    LRESULT hit = CMiniDockFrameWnd::OnNcHitTest(point);
    CRect window;
    GetWindowRect(&window);
    return LRESULT(MapCornerToEdge(UINT(hit), window, point));
}

namespace {

// The sizing loop of a floating frame by one edge, as a modal capture loop with a thick dithered
// frame on the screen. fit adjusts the dragged client rectangle (screen); true when the loop ended
// with a release, with the last sizing rectangle (the window) and client rectangle.
bool RunSizingLoop(CMiniDockFrameWnd& frame, UINT edge, CPoint point, const std::function<void(CRect&)>& fit,
    CRect& sizing, CRect& lastClient)
{
    // Pending paints first, so that the frame is drawn over a settled screen.
    MSG pending;
    while (::PeekMessage(&pending, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessage(&pending);
    frame.GetWindowRect(&sizing);
    CRect client;
    frame.GetClientRect(&client);
    frame.ClientToScreen(&client);
    lastClient = client;
    // Distance from the pressed point to the client edge, kept so the edge does not jump to the
    // cursor. With the right edge at 300 and a press at 304 it is 4, and a move to 354 puts the
    // edge at 350.
    int offset = edge == HTLEFT ? point.x - client.left
        : edge == HTRIGHT       ? point.x - client.right
        : edge == HTTOP         ? point.y - client.top
                                : point.y - client.bottom;
    CRect drawn;
    CSize borders(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
    HWND desktop = ::GetDesktopWindow();
    BOOL locked = ::LockWindowUpdate(desktop);
    HDC dc = ::GetDCEx(desktop, nullptr, DCX_WINDOW | DCX_CACHE | (locked ? DCX_LOCKWINDOWUPDATE : 0));
    auto move = [&](CPoint at) {
        CRect c;
        // Starts from the real client rectangle, which the loop leaves unchanged, so the
        // adjustments of earlier moves do not add up.
        frame.GetClientRect(&c);
        frame.ClientToScreen(&c);
        switch (edge) {
        case HTLEFT:
            c.left = at.x - offset;
            break;
        case HTRIGHT:
            c.right = at.x - offset;
            break;
        case HTTOP:
            c.top = at.y - offset;
            break;
        default:
            c.bottom = at.y - offset;
            break;
        }
        fit(c);
        lastClient = c;
        frame.CalcWindowRect(&c);
        // Fitting may change the size, so the edge opposite the dragged one is pinned again. If
        // the window's right was 400 and the fitted one spans 150 to 390, it shifts by 10 to 160
        // to 400.
        if (edge == HTLEFT)
            c.OffsetRect(sizing.right - c.right, 0);
        else if (edge == HTTOP)
            c.OffsetRect(0, sizing.bottom - c.bottom);
        sizing = c;
        ReplaceDragRect(dc, sizing, borders, DitherDragBrush(), drawn, borders, DitherDragBrush());
        drawn = sizing;
    };
    // Shows the outline at once, before the mouse moves.
    move(point);
    HWND self = frame.m_hWnd;
    ::SetCapture(self);
    bool apply = false;
    MSG msg;
    // Losing the capture to another window also ends the loop, with nothing applied.
    while (::GetCapture() == self) {
        // WM_QUIT is posted again so that the outer message loop sees it too.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            move(LoopPoint(msg));
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
            // The result is the one from the last move; the release point itself is not used.
            apply = true;
            break;
        } else if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN
            || msg.message == WM_NCRBUTTONDOWN) {
            break;
        } else if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
            // Other keys do nothing while sizing.
        } else {
            ::DispatchMessage(&msg);
        }
    }
    // An empty new rectangle draws nothing, so this only erases the last outline.
    ReplaceDragRect(dc, CRect(), CSize(), nullptr, drawn, borders, DitherDragBrush());
    if (::GetCapture() == self)
        ::ReleaseCapture();
    // Unlocks only a lock this loop obtained, as another window may hold it.
    if (locked)
        ::LockWindowUpdate(nullptr);
    ::ReleaseDC(desktop, dc);
    // A message dispatched in the loop may have destroyed the window.
    return apply && ::IsWindow(self);
}

bool IsEdge(UINT hit)
{
    return hit == HTLEFT || hit == HTRIGHT || hit == HTTOP || hit == HTBOTTOM;
}

} // namespace

void WTovikMiniFrameWnd::SizingLoop(UINT edge, CPoint point)
{
    WTovikToolBar* bar = GetToolBar();
    if (!bar || ::GetCapture())
        return;
    CRect sizing, client;
    auto fit = [&](CRect& c) {
        // Side edges set the width and the others the height; the bar then fits the rectangle to
        // it.
        if (edge == HTLEFT || edge == HTRIGHT)
            bar->FitToWidth(c);
        else
            bar->FitToHeight(c);
    };
    if (!RunSizingLoop(*this, edge, point, fit, sizing, client))
        return;
    // Only the width is handed on, even after a drag of the top or bottom, since fitting to a
    // height has also settled the width.
    bar->SetWrapWidth(client.Width());
    ShowWindow(SW_HIDE);
    // Moves without sizing; the size comes from the layout that follows. The frame is hidden
    // meanwhile, so the steps between are not seen.
    SetWindowPos(nullptr, sizing.left, sizing.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcLayout(TRUE);
    ShowWindow(SW_SHOWNA);
}

BOOL WFloatFrame::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // Sizable: without the move-only bit.
    return CMiniDockFrameWnd::Create(pParent, dwBarStyle | CBRS_SIZE_DYNAMIC);
}

LRESULT WFloatFrame::OnNcHitTest(CPoint point)
{
    LRESULT hit = CMiniDockFrameWnd::OnNcHitTest(point);
    CRect window;
    GetWindowRect(&window);
    return LRESULT(MapCornerToEdge(UINT(hit), window, point));
}

WToolBar* WFloatFrame::GetToolBar() const
{
    // The bar is found as the window's owner here, not through the dock bar. FromHandlePermanent
    // returns only existing C++ objects, never a temporary wrapper that the cast would reject.
    HWND owner = m_hWndOwner ? m_hWndOwner : ::GetParent(m_hWnd);
    return dynamic_cast<WToolBar*>(CWnd::FromHandlePermanent(owner));
}

void WFloatFrame::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    WToolBar* bar = GetToolBar();
    if (bar && nHitTest == HTCAPTION) {
        bar->BeginDrag(point.x, point.y);
        return;
    }
    if (bar && IsEdge(nHitTest)) {
        SizingLoop(nHitTest, point);
        return;
    }
    CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void WFloatFrame::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    WToolBar* bar = GetToolBar();
    if (bar && nHitTest == HTCAPTION) {
        CRect rect = bar->m_dockedRect;
        // An all-zero rectangle means no docked place is remembered, so only the side is passed.
        bar->DockAt(bar->m_dockId, rect.IsRectNull() ? nullptr : &rect);
        return;
    }
    CMiniDockFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

void WFloatFrame::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    WToolBar* bar = GetToolBar();
    // Removes the show request before the base class sees it; a move or size in the same call
    // still goes through.
    if (bar && bar->m_suppressShow)
        lpWndPos->flags &= ~UINT(SWP_SHOWWINDOW);
    CMiniDockFrameWnd::OnWindowPosChanging(lpWndPos);
}

void WFloatFrame::SizingLoop(UINT edge, CPoint point)
{
    WToolBar* bar = GetToolBar();
    if (!bar || ::GetCapture())
        return;
    CRect sizing, client;
    if (!RunSizingLoop(
            *this, edge, point, [&](CRect& c) { bar->AdjustSizingRect(c); }, sizing, client))
        return;
    bar->AdjustSizingRect(client);
    if (bar->m_frame)
        bar->m_frame->RecalcLayout();
    bar->Invalidate();
    // Done after the layout, and only the position is taken from the outline.
    SetWindowPos(nullptr, sizing.left, sizing.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<CRect> FloatingFrameRect(CFrameWnd* frame, CPoint topLeft, CSize size)
{
    CRuntimeClass* frameClass
        = frame->m_pFloatingFrameClass ? frame->m_pFloatingFrameClass : RUNTIME_CLASS(WFloatFrame);
    auto* measure = dynamic_cast<CMiniDockFrameWnd*>(frameClass->CreateObject());
    if (!measure || !measure->Create(frame, CBRS_ALIGN_LEFT)) {
        // Destroying a frame window also deletes its object, so delete is right only when no
        // window was made.
        if (measure && measure->m_hWnd)
            measure->DestroyWindow();
        else
            delete measure;
        return std::nullopt;
    }
    CRect rect(topLeft, size);
    measure->CalcWindowRect(&rect);
    // Moves the window's corner, not the client's, to topLeft. For (100, 100) and 200 by 50, with
    // borders of 4 and a caption of 20, (96, 76, 304, 154) becomes (100, 100, 308, 178).
    rect.OffsetRect(topLeft.x - rect.left, topLeft.y - rect.top);
    measure->DestroyWindow();
    return rect;
}
