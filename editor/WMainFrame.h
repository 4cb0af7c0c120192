// The script editor's main window: a multiple-document frame with the status bar and the standard
// and debug toolbars (their layout kept in "bars.cfg"), which restores and
// saves its placement and the pane sizes, keeps the AutoSave and Always On Top settings at hand,
// runs the font dialog and tells every window below it about editor-wide changes, and records the
// document being run.
#pragma once

#include "editor/WRunWindows.h"
#include "platform/framework.h"
#include "uiframework/FrameBases.h"

class WMacEdDoc;

class WMainFrame : public WTovikMDIFrameWnd, public WRunMainWindow {
    DECLARE_DYNAMIC(WMainFrame)
public:
    WMainFrame();

    // Shows the window once at start-up: with the stored placement when there is one (its show
    // command unless the given one is other than the normal one), else with the given command.
    void RestorePlacement(int nCmdShow);

    BOOL IsAutoSave() const override { return m_bAutoSave; }
    WMacEdDoc* GetDocumentBeingRun() const override { return m_pDocBeingRun; }
    void SetDocumentBeingRun(WMacEdDoc* pDoc) override { m_pDocBeingRun = pDoc; }
    BOOL IsAlwaysOnTop() const { return m_bAlwaysOnTop; }
    // Topmost or not, as the setting says, without moving or sizing.
    void ApplyAlwaysOnTop();

    // The document windows are listed in the popup that holds the window commands.
    HMENU GetWindowMenuPopup(HMENU hMenuBar) override;

    CStatusBar m_wndStatusBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnAlwaysOnTop();
    afx_msg void OnUpdateAlwaysOnTop(CCmdUI* pCmdUI);
    afx_msg void OnEditorFont();
    afx_msg void OnEditorColors();
    afx_msg void OnEditorOptions();
    afx_msg void OnHelpTopics();
    // The toolbars dialog; the help file's index (also the default help) and help on help.
    afx_msg void OnToolbars();
    afx_msg void OnHelpIndex();
    afx_msg void OnHelpUsing();
    afx_msg void OnWindowCascade();
    afx_msg void OnWindowTile();
    afx_msg void OnWindowArrange();
    afx_msg void OnUpdateWindowCommand(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateStatusBar();
    void CreateToolBars();

    WMacEdDoc* m_pDocBeingRun = nullptr;
    BOOL m_bAutoSave;
    BOOL m_bAlwaysOnTop;
};
