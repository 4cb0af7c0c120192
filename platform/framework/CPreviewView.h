// Print preview: the view that takes the frame's place and shows a printing view's pages as they
// will print, one or two at a time, whole or zoomed in twice and four times, with buttons for
// print, next and previous page, one or two pages, zoom in and out, and close (keys: Page Up,
// Page Down, Escape).
#pragma once

#include <vector>

#include "platform/framework/CView.h"

class CScrollBar;

class CPreviewView : public CView {
    DECLARE_DYNCREATE(CPreviewView)
public:
    CPreviewView();
    ~CPreviewView() override;

    // Prepares pPrintView's printing on the application's printer; FALSE when there is none or
    // the view declines.
    BOOL SetPrintView(CView* pPrintView);
    void OnDraw(CDC* pDC) override;

    enum { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    // Pages shown side by side (1 or 2; zoomed in, 1).
    UINT GetPagesShown() const { return m_nZoomState == ZOOM_OUT ? m_nPages : 1; }
    int GetZoomState() const { return m_nZoomState; }
    // Whether the document has this page (printing it into the preview the first time).
    BOOL HasPage(UINT nPage);
    void SetCurrentPage(UINT nPage);
    void SetZoomState(int nZoomState);

    CPrintPreviewState* m_pPreviewState = nullptr;
    CView* m_pPrintView = nullptr;
    CPrintInfo* m_pPreviewInfo = nullptr;
    // The printer DC the pages are printed on (and kept by).
    CDC* m_pPreviewDC = nullptr;

    afx_msg void OnPreviewClose();
    afx_msg void OnNextPage();
    afx_msg void OnPrevPage();
    afx_msg void OnNumPageChange();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnPreviewPrint();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    // The sheet's size on the screen at the current zoom, and the area pages are shown in.
    CSize PageSize() const;
    CRect PageArea() const;
    void UpdateControls();
    void UpdateScrollBars();
    void Scroll(int bar, UINT code, UINT pos);

    UINT m_nCurrentPage = 1;
    UINT m_nPages = 1;
    int m_nZoomState = ZOOM_OUT;
    CPoint m_scroll;
    // The page numbers printed so far, in order; the last page once the document has ended.
    std::vector<UINT> m_printed;
    bool m_bEnded = false;
    HWND m_hButtons[7] {};
    HWND m_hStatus = nullptr;
};
