/*
 * Fills its area with the window colour and, after the inherited resize handling, notifies its own
 * frame directly, since WWatchView does so only when it finds its controls and a script view.
 */
#include "editor/WWatchPlaceholder.h"

#include "editor/EditorIds.h"

IMPLEMENT_DYNCREATE(WWatchPlaceholder, WWatchView)

BEGIN_MESSAGE_MAP(WWatchPlaceholder, WWatchView)
    ON_WM_SIZE()
END_MESSAGE_MAP()

void WWatchPlaceholder::OnDraw(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_WINDOW));
}

void WWatchPlaceholder::OnSize(UINT nType, int cx, int cy)
{
    WWatchView::OnSize(nType, cx, cy);
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SendMessage(WM_EDITOR_PANESIZED);
}
