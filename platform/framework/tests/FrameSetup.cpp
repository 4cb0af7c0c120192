/*
 * Builds and paints the pieces of a frame window. The creation helpers stop at the first step that
 * fails and report it by their return value, leaving what was already made to the caller. A bar
 * takes its size and colour at construction and keeps them: layout and painting read them, and a
 * mouse press goes on to the dock context.
 */
#include "FrameSetup.h"

namespace frame_setup {

const BarLook MainBars[3] = {
    { "One", CSize(120, 28), RGB(200, 60, 60) },
    { "Two", CSize(90, 28), RGB(60, 160, 60) },
    { "Three", CSize(100, 24), RGB(60, 60, 200) },
};

BEGIN_MESSAGE_MAP(PlainBar, CControlBar)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL PlainBar::Create(CFrameWnd* pFrame, UINT nID, LPCTSTR title, DWORD style)
{
    // The CBRS_ bits go into the bar's own style field and are masked out of the window style,
    // where the same bits would mean something else.
    m_dwStyle = style & CBRS_ALL;
    CRect rect;
    return CWnd::CreateEx(
        0, AFX_WNDCONTROLBAR, title, (style & ~DWORD(CBRS_ALL)) | WS_CHILD, rect, pFrame, nID);
}

CSize PlainBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    // Upright, the bar is its flat self turned: 120 by 28 becomes 28 by 120.
    return bHorz ? m_horz : CSize(m_horz.cy, m_horz.cx);
}

void PlainBar::DoPaint(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, m_color);
    CControlBar::DoPaint(pDC);
}

void PlainBar::OnLButtonDown(UINT, CPoint point)
{
    if (m_pDockContext) {
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
    }
}

bool CreateStatusBarAndDocking(CFrameWnd* frame, CStatusBar& status)
{
    static const UINT indicators[] = { ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM };
    if (!status.Create(frame) || !status.SetIndicators(indicators, 3))
        return false;
    frame->EnableDocking(CBRS_ALIGN_ANY);
    return true;
}

bool CreateSplitViews(CSplitterWnd& splitter, CWnd* parent, CCreateContext* context)
{
    return splitter.CreateStatic(parent, 1, 2)
        && splitter.CreateView(0, 0, context->m_pNewViewClass, CSize(150, 100), context)
        && splitter.CreateView(0, 1, context->m_pNewViewClass, CSize(100, 100), context);
}

void PaintPaneBackground(CView* view, CDC* dc)
{
    CRect rect;
    view->GetClientRect(&rect);
    // The first pane's id marks the left view; a view with another id gets the blue.
    bool left = view->GetDlgCtrlID() == int(AFX_IDW_PANE_FIRST);
    dc->FillSolidRect(&rect, left ? RGB(255, 255, 224) : RGB(224, 240, 255));
}

BOOL LoadAndShowMainFrame(CFrameWnd* frame, UINT resourceId)
{
    if (!frame->LoadFrame(resourceId))
        return FALSE;
    frame->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    return TRUE;
}

} // namespace frame_setup
