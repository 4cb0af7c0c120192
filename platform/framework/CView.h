// Views: the window that shows a document inside a frame. A view draws the document (OnDraw,
// also for printing), hears of its changes (OnUpdate with a hint), is set up once its frame is
// ready (OnInitialUpdate), becomes the frame's active view when clicked or focused, and routes
// commands to itself, then its document.
#pragma once

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CPrintInfo.h"

class CDC;
class CDocument;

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

    // Printing and preview: prepare (the page range; answer FALSE to cancel), begin, each page,
    // end. The printing layer drives them.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CView* pView);
    // Runs the print dialog through the hook the printing layer installs; FALSE without one.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    using PreparePrintingHook = BOOL (*)(CView* pView, CPrintInfo* pInfo);
    static void SetPreparePrintingHook(PreparePrintingHook hook);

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
};
