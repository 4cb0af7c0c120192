// A view larger than its window: its size in the logical units of a map mode, the window's scroll
// bars over it (hidden while it fits), scrolling by lines, pages, the thumb and the wheel, and the
// DC's origin moved so that OnDraw draws in the view's own coordinates.
#pragma once

#include "platform/framework/CScrollBar.h"
#include "platform/framework/CView.h"

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    // A page or line size of zero takes a tenth of the total (a tenth of the page for a line).
    static const SIZE sizeDefault;

    // Sizes in the mode's logical units, always positive (y-up modes included).
    void SetScrollSizes(
        int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault, const SIZE& sizeLine = sizeDefault);
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;

    // The top-left corner shown, in logical units (negative y in y-up modes), and in pixels.
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    void ScrollToPosition(POINT pt);

    // The map mode and, unless printing, the origin moved by the scroll position.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    // Scrolls by pixels within the bounds; answers whether it moved.
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

protected:
    CScrollView() = default;
    // Shows, hides and sets the bars for the client size.
    void UpdateBars();
    void ScrollToDevicePosition(POINT ptDev);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

    int m_nMapMode = 0; // none yet: SetScrollSizes comes before the first draw
    CSize m_totalLog;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;

private:
    void OnScroll(int bar, UINT nSBCode, UINT nPos);
    // The client size without the bars, and whether each bar is needed.
    CSize ClientWithoutBars() const;
    bool m_bInsideUpdate = false;
};
