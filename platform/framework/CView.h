// Views: the window that shows a document inside a frame. A view draws the document (OnDraw,
// also for printing), hears of its changes (OnUpdate with a hint), is set up once its frame is
// ready (OnInitialUpdate), becomes the frame's active view when clicked or focused, and routes
// commands to itself, then its document.
#pragma once

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CPrintInfo.h"

class CDC;
class CDocument;
class CPreviewView;
struct CPrintPreviewState;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnDraw(CDC* pDC) = 0;
    // Sets the DC up for drawing or printing (map mode, origin) before OnDraw.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    // The document changed; pSender's own change (the default repaints everything).
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // Once, after the frame and all views exist (the default is an update with no hint).
    virtual void OnInitialUpdate();
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

    // Printing and preview, in the print loop's order: prepare (set the page range, then
    // DoPreparePrinting; FALSE cancels), begin with the printer DC, then per page OnPrepareDC
    // (which may clear m_bContinuePrinting to end the document before this page), the page
    // (OnPrint, by default OnDraw), and at last end.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The print dialog (none for a preview or a direct print, which take the application's
    // printer), then the printer DC in pInfo->m_pPD; FALSE when cancelled or without a printer.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

    // Leaving the preview: ends the printing and gives the frame back to its views.
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);
    // The print command (ID_FILE_PRINT) and the print preview command (ID_FILE_PRINT_PREVIEW), for
    // a view's message map. The print loop prints the pages the dialog
    // chose, on the printer it chose, with a status window whose Cancel ends the job.
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();
    // Puts a preview view of pPreviewViewClass (a CPreviewView) in place of the contents of this
    // view's top-level frame, showing pPrintView's pages; FALSE when it cannot.
    BOOL DoPrintPreview(
        UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass, CPrintPreviewState* pState);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    CView() = default;
    void PostNcDestroy() override;

    CDocument* m_pDocument = nullptr;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg LRESULT OnMouseActivateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetFocus(CWnd* pOldWnd);

    DECLARE_MESSAGE_MAP()

    friend class CDocument;
    friend class CPreviewView;
};
