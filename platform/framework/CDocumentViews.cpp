// A document's views and the frames they lie in: the view list, updates, closing frames.
#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CView.h"

#include <algorithm>
#include <vector>

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

void CDocument::AddView(CView* pView)
{
    // A view already listed is ignored, so it can't appear twice and be updated twice.
    if (!pView || m_viewList.Find(pView))
        return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    POSITION pos = pView ? m_viewList.Find(pView) : nullptr;
    if (!pos)
        return;
    m_viewList.RemoveAt(pos);
    // The back pointer is cleared before the notification, because OnChangedViewList may delete
    // this document. Callers must not use the document after RemoveView unless m_bAutoDelete is
    // off.
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        // OnCloseDocument has deleted the object by now, so UpdateFrameCounts must not run.
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A view may close others while it updates: walk a copy, skipping views that left.
    std::vector<CView*> views;
    for (POSITION pos = GetFirstViewPosition(); pos;)
        views.push_back(GetNextView(pos));
    // The list is searched again before each call; a view that left during an earlier update is
    // skipped without being dereferenced.
    for (CView* pView : views)
        if (pView != pSender && m_viewList.Find(pView))
            pView->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        // With another frame still showing the document nothing is lost, so the user is asked only
        // when the last one closes.
        if (pFrame && pFrame != pFrameArg)
            return TRUE;
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) { }

// Several views in one frame count once, in order of their first view. Two frames get the numbers
// 1 and 2; a single frame gets 0.
void CDocument::UpdateFrameCounts()
{
    std::vector<CFrameWnd*> frames;
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* pView = GetNextView(pos);
        if (!pView->m_hWnd)
            continue;
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i]->m_nWindow = frames.size() > 1 ? int(i + 1) : 0;
        frames[i]->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::CloseFrames()
{
    BOOL bAutoDelete = m_bAutoDelete;
    // Destroying the last view would otherwise reach OnCloseDocument through OnChangedViewList and
    // delete the document inside this loop. The caller's setting is put back at the end.
    m_bAutoDelete = FALSE;
    // The list changes as windows are destroyed, so each pass starts again from the head instead
    // of keeping a position.
    while (!m_viewList.IsEmpty()) {
        auto* pView = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* pFrame = pView->m_hWnd ? pView->GetParentFrame() : nullptr;
        if (pFrame) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        } else if (pView->m_hWnd) {
            pView->DestroyWindow();
        }
        // A view that is still listed (no window, or it outlived its frame) is let go of.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
