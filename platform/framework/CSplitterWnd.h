// Static splitter windows: a grid of panes (views, or further splitters) fixed at creation, split
// by bars the user drags with the mouse. Each row and column has an ideal and a minimum size; the
// last takes what is left, and one given less than its minimum is not shown (its size is 0).
#pragma once

#include <vector>

#include "platform/framework/CFrameWnd.h"

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd() = default;
    // nRows by nCols panes (at most 16 each), made one by one with CreateView or as child splitters
    // with IdFromRowCol ids.
    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
        UINT nID = AFX_IDW_PANE_FIRST);
    // A view of pViewClass in the pane, with its initial size as the row's and column's ideal size.
    virtual BOOL CreateView(
        int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    int GetRowCount() const { return int(m_rows.size()); }
    int GetColumnCount() const { return int(m_cols.size()); }
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
    CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
    void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
    // Sizes the rows and columns from their ideal sizes and places the panes.
    virtual void RecalcLayout();

    // Width of a bar between panes, and of the border drawn around each pane.
    int m_cxSplitterGap = 7;
    int m_cySplitterGap = 7;

protected:
    struct CRowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
    };
    std::vector<CRowColInfo> m_rows;
    std::vector<CRowColInfo> m_cols;

    // The bar under a client point: 1 + the row (horizontal bar) or 101 + the column; 0 for none.
    int HitTest(CPoint pt) const;
    CRect BarRect(int hit) const;
    void StartTracking(int hit, CPoint pt);
    void StopTracking(BOOL bAccept);
    void InvertTracker(const CRect& rect);

    int m_htTrack = 0;
    CRect m_rectTracker;
    CRect m_rectLimit;
    CPoint m_ptTrackOffset;
    HDC m_hTrackDC = nullptr;
    HWND m_hWndFocusBefore = nullptr; // given back when the tracking ends

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    DECLARE_MESSAGE_MAP()
};
