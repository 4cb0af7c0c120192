// The document window of one script: a multiple-document child frame split by two static splitters
// into the script view (top row) and, below it, the watch window (left) and the output window
// (right). It shows and hides the two bottom panes, keeps their sizes when it is resized, and
// remembers them, program-wide, for the next frames and the next start.
#pragma once

#include "editor/WRunWindows.h"
#include "platform/framework.h"

class WSplitterFrame : public CMDIChildWnd, public WPaneFrame {
    DECLARE_DYNCREATE(WSplitterFrame)
public:
    WSplitterFrame() = default;

    // The pane sizes every script window starts with: read from the settings at program start,
    // following the last resize of any pane, written by the main window's close.
    struct PaneValues {
        int watchWidth = -1; // -1: a third of the frame's width
        int watchHeight = -1; // -1: the top row takes three quarters; 0: the bottom row is hidden
        BOOL maximized = FALSE; // the active document window was maximized
    };
    static PaneValues& Panes();
    static void ReadPaneSettings();
    static void WritePaneSettings();

    void ShowWatchPane(BOOL bShow) override;
    void ShowOutputPane(BOOL bShow) override;
    BOOL IsWatchPaneVisible() const;
    BOOL IsOutputPaneVisible() const;

    // Opens maximized when the last active document window was.
    void ActivateFrame(int nCmdShow = -1) override;

    CSplitterWnd m_wndOuter; // 2 rows, 1 column
    CSplitterWnd m_wndInner; // 1 row, 2 columns

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnPaneSized(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg void OnViewWatch();
    afx_msg void OnUpdateViewWatch(CCmdUI* pCmdUI);
    afx_msg void OnViewOutput();
    afx_msg void OnUpdateViewOutput(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()

private:
    struct Sizes {
        int top, bottom, left, right;
        CRect client;
    };
    Sizes ReadSizes() const;
    void ApplySizes(int topHeight, int watchWidth);
    // Shows or hides the watch pane (bWatch) or the output pane.
    void ShowPane(BOOL bShow, BOOL bWatch);
    int TopHeightToShow(const CRect& client) const;
    int WatchWidthToShow(const CRect& client) const;

    int m_nSavedTopHeight = 0;
    int m_nSavedWatchWidth = 0;
    int m_nLastHeight = 0;
    BOOL m_bCreated = FALSE;
    BOOL m_bFirstShow = TRUE;
};
