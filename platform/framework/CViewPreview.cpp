// The view's side of print preview: putting a preview view in place of its frame's contents and
// taking it away again.
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CPreviewView.h"
#include "platform/framework/FrameConstants.h"
#include "platform/win32.h"

namespace {

// The frame as it was before the preview: its main pane, menu, active view and focus.
void RestoreFrame(CFrameWnd* pParent, CPrintPreviewState* pState)
{
    // DoPrintPreview parked the main pane under this id. It gets its own id back before
    // RecalcLayout below, so that the layout finds it in its usual place.
    if (CWnd* pPane = pParent->GetDlgItem(AFX_IDW_PANE_SAVE)) {
        ::SetWindowLongPtr(pPane->m_hWnd, GWLP_ID, LONG_PTR(pState->nIDMainPane));
        pPane->ShowWindow(SW_SHOW);
    }
    pParent->OnSetPreviewMode(FALSE, pState);
    ::SetMenu(pParent->m_hWnd, pState->hMenu);
    if (pState->pViewActiveOld && ::IsWindow(pState->pViewActiveOld->m_hWnd))
        pParent->SetActiveView(pState->pViewActiveOld);
    pParent->RecalcLayout();
    if (pState->hWndFocus && ::IsWindow(pState->hWndFocus))
        ::SetFocus(pState->hWndFocus);
}

} // namespace

void CView::OnFilePrintPreview()
{
    auto* pState = new CPrintPreviewState;
    // On FALSE the state still belongs to this method. On TRUE it stays with the preview view
    // until OnEndPrintPreview deletes it.
    if (!DoPrintPreview(0, this, RUNTIME_CLASS(CPreviewView), pState))
        delete pState;
}

BOOL CView::DoPrintPreview(
    UINT, CView* pPrintView, CRuntimeClass* pPreviewViewClass, CPrintPreviewState* pState)
{
    CFrameWnd* pParent = GetTopLevelFrame();
    if (!pParent)
        pParent = GetParentFrame();
    CObject* pObject = pParent && pPreviewViewClass ? pPreviewViewClass->CreateObject() : nullptr;
    auto* pView = dynamic_cast<CPreviewView*>(pObject);
    // Covers a missing frame or class as well as an object of another class, which is deleted
    // here. The frame is still unchanged, so there is nothing to restore.
    if (!pView) {
        delete pObject;
        return FALSE;
    }
    pView->m_pPreviewState = pState;
    pState->pViewActiveOld = pParent->GetActiveView();
    pParent->OnSetPreviewMode(TRUE, pState);
    // The pane is hidden, not destroyed, and its id is changed so that it cannot clash with the
    // preview view, which is created as AFX_IDW_PANE_FIRST.
    if (CWnd* pPane = pParent->GetDlgItem(int(pState->nIDMainPane))) {
        pPane->ShowWindow(SW_HIDE);
        ::SetWindowLongPtr(pPane->m_hWnd, GWLP_ID, AFX_IDW_PANE_SAVE);
    }
    ::SetMenu(pParent->m_hWnd, nullptr);

    // The preview view belongs to no document.
    CCreateContext context;
    context.m_pCurrentFrame = pParent;
    context.m_pLastView = this;
    if (!pView->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent,
            AFX_IDW_PANE_FIRST, &context)) {
        RestoreFrame(pParent, pState);
        return FALSE;
    }
    if (!pView->SetPrintView(pPrintView)) {
        // The preview window goes first, so that its pane id is free again when RestoreFrame
        // renumbers the old pane.
        pView->DestroyWindow();
        RestoreFrame(pParent, pState);
        return FALSE;
    }
    pParent->SetActiveView(pView);
    pParent->RecalcLayout();
    pView->SetFocus();
    pParent->UpdateWindow();
    return TRUE;
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView)
{
    OnEndPrinting(pDC, pInfo);
    CFrameWnd* pParent = pView->GetParentFrame();
    // Frame and state are fetched before DestroyWindow, because a view deletes itself along with
    // its window.
    CPrintPreviewState* pState = pView->m_pPreviewState;
    if (pParent && pParent->GetActiveView() == pView)
        pParent->SetActiveView(nullptr, FALSE);
    pView->DestroyWindow();
    if (pParent)
        RestoreFrame(pParent, pState);
    // Deleted last, as RestoreFrame reads the old pane id, menu, view and focus from it.
    delete pState;
}
