// Mini frames: small captioned popup frames (tool windows with sizing edges and a close box).
// CMiniDockFrameWnd holds one floating dock bar and the bars floating in it: it sizes itself
// around them, its caption drags them back to a side, a double click on it docks them where they
// were, and closing it hides them.
#pragma once

#include "platform/framework/CDockBar.h"
#include "platform/framework/CFrameWnd.h"

class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    CMiniFrameWnd() = default;
    // A tool window; MFS_MOVEFRAME leaves it without sizing edges, WS_SYSMENU gives the close box.
    BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
        CWnd* pParentWnd = nullptr, UINT nID = 0) override;
    // A frame window as CFrameWnd makes one (no defaults, so that the tool window's calls stay its own).
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
        CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) override;
    DWORD m_dwMiniStyle = 0; // the MFS_ bits it was created with

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};

class CMiniDockFrameWnd : public CMiniFrameWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();
    // The floating frame of pParent's bars, with its dock bar (id AFX_IDW_DOCKBAR_FLOAT) made for
    // pParent and moved into it; dwBarStyle gives its alignment and CBRS_FLOAT_MULTI.
    using CMiniFrameWnd::Create;
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    // Sizes the frame around its dock bar's bars.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // The first bar of its dock bar, or null.
    CControlBar* GetFloatingBar() const;

    CDockBar m_wndDockBar;

protected:
    afx_msg void OnClose();
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg LRESULT OnMouseActivateMessage(WPARAM wParam, LPARAM lParam);
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()
};
