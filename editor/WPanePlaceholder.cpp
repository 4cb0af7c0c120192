/*
 * Paints an empty pane in the system window colour and passes each resize on to its parent frame
 * once the base view has handled it.
 */
#include "editor/WPanePlaceholder.h"

#include "editor/EditorIds.h"

IMPLEMENT_DYNCREATE(WPanePlaceholder, CView)

BEGIN_MESSAGE_MAP(WPanePlaceholder, CView)
    ON_WM_SIZE()
END_MESSAGE_MAP()

void WPanePlaceholder::OnDraw(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_WINDOW));
}

void WPanePlaceholder::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SendMessage(WM_EDITOR_PANESIZED);
}
