// Floating frames: WTovikMiniFrameWnd, the small captioned frame a floating toolbar lives in (its
// caption drags the bar, a double click docks it again, its edges size it and the bar rewraps to
// the new width, its close box hides the bar), and WFloatFrame, the sizable floating-frame class the
// frame bases register for bars the class library floats itself (for a WToolBar its caption drags the
// bar, a double click docks it again and its edges size it); and the window a floating frame
// would have around a bar.
#pragma once

#include <optional>

#include "platform/framework.h"

class WTovikToolBar;
class WToolBar;

class WTovikMiniFrameWnd : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(WTovikMiniFrameWnd)
public:
    WTovikMiniFrameWnd() = default;
    // The popup frame (captioned, or borderless for a flyout) and its floating dock bar made for the
    // parent frame; 0 when either cannot be made.
    using CMiniDockFrameWnd::Create;
    virtual int Create(CFrameWnd* parent, DWORD style, WTovikToolBar* toolBar);
    WTovikToolBar* GetToolBar() const;
    // Sizing by an edge (HTLEFT ... HTBOTTOM) from the screen point, as a modal capture loop.
    void SizingLoop(UINT edge, CPoint point);

    int m_creating = 0;

protected:
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()
};

class WFloatFrame : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(WFloatFrame)
public:
    WFloatFrame() = default;
    BOOL Create(CWnd* pParent, DWORD dwBarStyle) override;
    // The WToolBar the frame belongs to (its owner, else its parent), or null: the frame then acts
    // as the class library's.
    WToolBar* GetToolBar() const;
    // Sizing a WToolBar's frame by an edge, through the bar's adjust hook.
    void SizingLoop(UINT edge, CPoint point);
    int m_cleared = 0;

protected:
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
    DECLARE_MESSAGE_MAP()
};

// A corner hit code of the window rectangle becomes the nearer edge's code.
UINT MapCornerToEdge(UINT hit, const RECT& window, POINT point);

// The window rectangle of a floating frame of the frame's floating-frame class (WFloatFrame when it
// names none) around a client area of `size` at `topLeft`, measured on a temporary frame; none when
// that frame cannot be made.
std::optional<CRect> FloatingFrameRect(CFrameWnd* frame, CPoint topLeft, CSize size);
