// Test support for script runs: a main window that records the status-bar texts and the document
// being run, and a script window that records its watch and output panes being shown and hidden.
#pragma once

#include <string>
#include <vector>

#include "ViewTestSupport.h"

#include "editor/WOutputView.h"
#include "editor/WRunWindows.h"
#include "editor/WWatchView.h"

namespace editor_test {

class RunMainFrame : public CFrameWnd, public WRunMainWindow {
public:
    BOOL IsAutoSave() const override { return m_bAutoSave; }
    WMacEdDoc* GetDocumentBeingRun() const override { return m_pBeingRun; }
    void SetDocumentBeingRun(WMacEdDoc* pDoc) override { m_pBeingRun = pDoc; }

    BOOL m_bAutoSave = FALSE;
    WMacEdDoc* m_pBeingRun = nullptr;
    // The status-bar texts in order; "idle" for the framework's idle text.
    std::vector<std::string> m_status;

protected:
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class RunScriptFrame : public CFrameWnd, public WPaneFrame {
    DECLARE_DYNCREATE(RunScriptFrame)
public:
    void ShowWatchPane(BOOL bShow) override { m_watchPane.push_back(bShow); }
    void ShowOutputPane(BOOL bShow) override { m_outputPane.push_back(bShow); }
    CWnd* AddView(CCreateContext* pContext, UINT nID) { return CreateView(pContext, nID); }
    std::vector<BOOL> m_watchPane;
    std::vector<BOOL> m_outputPane;
};

class RunTest : public ViewTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A script window on the lines with a watch view and an output window beside the script view.
    void OpenScript(const std::vector<std::string>& lines);
    // A command of the document, as the menus send it.
    void Command(UINT nID);
    // Lines of the named sample script.
    static std::vector<std::string> Sample(const char* name);
    // The prompts of the message boxes shown since the last call.
    std::vector<std::string> TakeBoxes();
    std::vector<std::string> TakeStatus();
    // The temporary code files that exist.
    static std::vector<std::string> CodeFiles();

    RunMainFrame* m_pMain = nullptr;
    // The watch window's rows, joined by '|'.
    std::string WatchRows() const;

    WWatchView* m_pWatch = nullptr;
    WOutputView* m_pOutput = nullptr;
};

} // namespace editor_test
