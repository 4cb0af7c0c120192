// CWnd's side of frames: the framework owner, the parent frames, descendants by id, the layout of
// control bars along the client edges and the tools of bar tooltips.
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/FrameConstants.h"
#include "platform/win32.h"

// Answers questions about the window tree by walking the platform's handles and mapping them back
// to objects. Walks that need a frame or a bar accept only permanent objects, while the others may
// return a temporary one that callers must not keep past idle processing. Layout passes one shared
// structure to each bar in turn, then gives the rectangle left in it to a single child.
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // The platform answers the window itself for a client point on no child, and null for a point
    // outside; both mean no tool.
    HWND child = m_hWnd ? ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE) : nullptr;
    if (!child || child == m_hWnd)
        return -1;
    if (pTI) {
        pTI->hwnd = m_hWnd;
        // With TTF_IDISHWND the tool is known by its window handle; the control id is only the
        // return value.
        pTI->uId = UINT_PTR(child);
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACK;
        if (!(::SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON))
            pTI->uFlags |= TTF_CENTERTIP;
    }
    return ::GetDlgCtrlID(child);
}

CWnd* CWnd::GetOwner() const
{
    // The owner is kept as a handle, so one destroyed since then falls back to the parent.
    if (m_hWndOwner && ::IsWindow(m_hWndOwner))
        return FromHandle(m_hWndOwner);
    return GetParent();
}

CFrameWnd* CWnd::GetParentFrame() const
{
    if (!m_hWnd)
        return nullptr;
    // For a popup the platform's GetParent gives its owner, so the walk can leave a dialog for the
    // frame that owns it.
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        CWnd* pWnd = FromHandlePermanent(h);
        if (pWnd && pWnd->IsFrameWnd())
            return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (!m_hWnd)
        return nullptr;
    CFrameWnd* pFrame = IsFrameWnd() ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : GetParentFrame();
    while (pFrame) {
        CFrameWnd* pParent = pFrame->GetParentFrame();
        if (!pParent)
            break;
        pFrame = pParent;
    }
    return pFrame;
}

namespace {

HWND FindDescendant(HWND parent, int nID, BOOL bOnlyPerm)
{
    // A child with the id first; among its own children one with the same id comes before it (a
    // view inside a splitter pane of that id).
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(c) != nID)
            continue;
        // With id 5 on both a pane and the view inside it, the view is returned.
        if (HWND inner = FindDescendant(c, nID, bOnlyPerm))
            return inner;
        if (!bOnlyPerm || CWnd::FromHandlePermanent(c))
            return c;
    }
    // Reached only when no direct child qualified, so a nearer match wins over a deeper one under
    // an earlier sibling.
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (HWND found = FindDescendant(c, nID, bOnlyPerm))
            return found;
    return nullptr;
}

} // namespace

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    HWND found = m_hWnd ? FindDescendant(m_hWnd, nID, bOnlyPerm) : nullptr;
    return found ? FromHandle(found) : nullptr;
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    // By default the client edge stays inside the rectangle given.
    DWORD exStyle = GetExStyle();
    if (nAdjustType == 0)
        exStyle &= ~DWORD(WS_EX_CLIENTEDGE);
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, exStyle);
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
    LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout {};
    layout.bStretch = bStretch;
    if (lpRectClient)
        layout.rect = *lpRectClient;
    else
        GetClientRect(&layout.rect);
    layout.hDWP = nFlag == reposQuery ? nullptr : ::BeginDeferWindowPos(8);
    HWND leftOver = nullptr;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        UINT id = UINT(::GetDlgCtrlID(c));
        // Tested before the range, so the left-over child is never laid out as a bar even when its
        // id lies within it.
        if (id == nIDLeftOver)
            leftOver = c;
        else if (id >= nIDFirst && id <= nIDLast && FromHandlePermanent(c))
            ::SendMessage(c, WM_SIZEPARENT, 0, LPARAM(&layout));
    }
    if (nFlag == reposQuery) {
        if (lpRectParam) {
            if (bStretch)
                *lpRectParam = layout.rect;
            else
                *lpRectParam = RECT { 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy };
        }
        return;
    }
    if (nIDLeftOver && leftOver) {
        RECT rect = layout.rect;
        // Here lpRectParam holds four margins: 0,0,200,100 with 2,3,4,5 becomes 2,3,196,95.
        if (nFlag == reposExtra && lpRectParam) {
            rect.left += lpRectParam->left;
            rect.top += lpRectParam->top;
            rect.right -= lpRectParam->right;
            rect.bottom -= lpRectParam->bottom;
        }
        CWnd* pLeftOver = FromHandle(leftOver);
        // Turns the client area wanted into a window rectangle, through the child's own override
        // if it has one.
        pLeftOver->CalcWindowRect(&rect);
        // The batch handle can change with each call, so the returned one must replace it.
        layout.hDWP = ::DeferWindowPos(layout.hDWP, leftOver, nullptr, rect.left, rect.top,
            rect.right - rect.left, rect.bottom - rect.top, SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
}
