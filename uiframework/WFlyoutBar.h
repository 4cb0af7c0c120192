// Flyout toolbars: a small temporary bar that pops out of a button with the buttons of a built-in
// toolbar the host's flyout table names for the button's command; it sends the chosen command and
// closes, closes on focus loss or a key, and dragged away tears the real toolbar off. One is open
// at a time.
#pragma once

#include "uiframework/WTovikToolBar.h"

class WFlyoutBar : public WTovikToolBar {
    DECLARE_DYNAMIC(WFlyoutBar)
public:
    WFlyoutBar();
    // Made in the frame without entering its toolbar list; its bar id is -1.
    int Create(CFrameWnd* frame, int barId, DWORD style, UINT controlId) override;
    // The tear-off: the built-in bar with the flyout's bar id is shown where the flyout was dropped.
    void EndBarDrag() override;

    int m_flyoutBarId = 0;

protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// The timer a flyout-carrying item arms on its bar; when it fires the bar's pending flyout opens.
constexpr UINT_PTR FlyoutTimer = 913;

// 1 and the flyout bar id of the host's first flyout entry for the command; 0 and 0 without one.
int FindFlyoutId(UINT commandId, int* flyoutBarId);
// Opens the flyout of the button's command beside the button: below it on a horizontal bar, right
// of it on a vertical one. 0 when the command has no flyout or its bar no default buttons.
int OpenFlyoutForButton(ToolBarItem* button);
// Opens a flyout (closing an open one first) with its frame's top-left at the screen point, kept on
// the screen; null when there are no commands.
WFlyoutBar* OpenFlyout(WTovikToolBar* source, ToolBarItem* sourceButton, int x, int y, int flyoutBarId,
    BOOL horizontal, int buttonSize, LPCSTR title, const UINT* ids, int count);
void CloseFlyout();
WFlyoutBar* GetOpenFlyout();
ToolBarItem* GetFlyoutSource();
// Kills the bar's flyout timer when it runs; 1 when no timer ran or it was killed.
int KillFlyoutTimer(WTovikToolBar* bar);
void OpenPendingFlyout(ToolBarItem* button);
// The wrap width of a flyout of count buttons of width d, beside a horizontal or a vertical bar.
int FlyoutWrapWidth(int count, int buttonWidth, BOOL horizontal);
