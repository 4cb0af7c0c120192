// Control bars: child windows of class "AfxControlBar" along a frame's edges (status bar, dock
// bars, toolbars), with a bar style word apart from the window style (alignment, borders, float
// and hide-in-place bits), the side they may dock at, their dock site and dock bar, delayed shows
// that the next layout applies, and the idle update of their commands' states.
#pragma once

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CToolTipCtrl.h"
#include "platform/framework/Geometry.h"

class CDC;
class CDockBar;
class CDockContext;

// The window class of control bars.
extern const char AFX_WNDCONTROLBAR[];

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    // A bar still docked leaves its dock bar and its frame's list; its window is destroyed here.
    ~CControlBar() override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle);
    // The sides (CBRS_ALIGN_*) the bar may dock at; 0 lets it only float.
    void EnableDocking(DWORD dwDockStyle);
    BOOL IsFloating() const;
    virtual BOOL IsDockBar() const { return FALSE; }
    // The frame the bar lies in: its floating frame, or the frame it is docked in.
    CFrameWnd* GetDockingFrame() const;
    // Visible, or to be shown by the next layout.
    BOOL IsVisible() const;
    // The size a layout gives the bar: the whole length when stretched, horizontally or not.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // The commands' states, at idle time, against the frame that owns the bar.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    virtual void DoPaint(CDC* pDC);
    // The 3D borders of the bar style; rect shrinks to the inside.
    void DrawBorders(CDC* pDC, CRect& rect);
    // The client rectangle less the borders.
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    // Marks the bar to be shown or hidden by the next layout.
    void DelayShow(BOOL bShow);
    // Applies a delayed show or hide in the layout's batch; answers the style it will have.
    DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout);
    BOOL DestroyWindow() override;
    // With CBRS_TOOLTIPS the bar's mouse messages reach its tooltip, whose tool is the one
    // OnToolHitTest finds under the mouse.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    BOOL m_bAutoDelete = FALSE;
    DWORD m_dwStyle = 0; // the bar style
    DWORD m_dwDockStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;
    CDockBar* m_pDockBar = nullptr;
    // The mouse drag that docks and floats the bar; made by EnableDocking.
    CDockContext* m_pDockContext = nullptr;
    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 2;
    int m_cyBottomBorder = 2;
    int m_cxDefaultGap = 2;

    enum StateFlags { delayHide = 1, delayShow = 2, tempHide = 4, statusSet = 8 };
    UINT m_nStateFlags = 0;
    CToolTipCtrl* m_pToolTip = nullptr;

protected:
    CControlBar() = default;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    // Commands, notifications and owner-drawn messages of the bar's items go to its owner.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The part of a layout that falls to the bar: its edge of the rectangle.
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseActivateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg LRESULT OnEraseBkgndMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
    void FilterToolTipMessage(MSG* pMsg);
    INT_PTR m_nLastToolHit = -1;
    TOOLINFO m_lastTool {};

    DECLARE_MESSAGE_MAP()

    friend class CDockBar;
    friend class CFrameWnd;
};

// Registers "AfxControlBar" (once).
void AfxRegisterControlBarClass();
