// Dock bars: the control bars along a frame's sides (and inside floating frames) that hold other
// bars in rows. m_arrBars lists the bars row by row, a null entry before each row and at the end.
// A bar docked at a rectangle joins the row its top falls in (a new row when it falls in none),
// placed by its left edge; bars keep their positions along the row and are pushed along, never
// wrapped, so a row may run past the dock bar's far end.
#pragma once

#include "platform/framework/Arrays.h"
#include "platform/framework/CControlBar.h"

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);
    ~CDockBar() override;
    // A dock bar of pParentWnd (a frame) with the alignment bits of dwStyle (CBRS_TOP ...).
    using CControlBar::Create;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    BOOL IsDockBar() const override { return TRUE; }

    // pBar at the screen rectangle (its top picks the row, its left the place in the row), or in a
    // new last row without one. The bar leaves its old dock bar.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Takes the bar out; an emptied floating dock bar destroys its floating frame, one with no
    // visible bar left hides it.
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    int GetDockedCount() const;
    int GetDockedVisibleCount() const;
    // The bar at a position of m_arrBars, or null for a row's end.
    CControlBar* GetDockedControlBar(int nPos) const;
    int FindBar(CControlBar* pBar, int nPosExclude = -1) const;

    // The rows' total thickness across the side (the side's own length along it); lays the bars
    // out in their rows when the dock bar is visible and laid out.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;

    BOOL m_bFloating;
    BOOL m_bLayoutQuery = FALSE;
    CPtrArray m_arrBars;
    // The frame this dock bar docks for (its parent, or the frame of its floating frame).
    CFrameWnd* GetDockSiteFrame() const { return m_pDockSite; }

protected:
    // Where a bar docked at rect (client coordinates) goes in m_arrBars.
    int Insert(CControlBar* pBar, CRect rect);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSizeParentDock(WPARAM wParam, LPARAM lParam);
    BOOL m_bDestroying = FALSE;

    DECLARE_MESSAGE_MAP()
};
