// Test support: a host of the toolbar framework as the editor is one. Its MDI main frame starts the
// framework with a small button table and three built-in bars (Standard docked at the top, Tools
// at the left, Palette floating), loads them from "bars.cfg" in a given directory, saves them when
// it closes and stops the framework when it is destroyed. It records the commands it receives.
#pragma once

#include <string>
#include <vector>

#include "ToolBarTestIds.h"

#include "uiframework/FrameBases.h"

namespace toolbar_test {

class TestFrame : public WTovikMDIFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
public:
    std::vector<UINT> m_commands;
    // The status line's texts in order ("<idle>" for the idle message).
    std::vector<std::string> m_statusTexts;
    BOOL m_checked = TRUE;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnTestCommand(UINT nID);
    afx_msg void OnUpdateChecked(CCmdUI* pCmdUI);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    // The toolbars dialog's Customize, which this host takes (the editor does not).
    afx_msg void OnCustomize();
    DECLARE_MESSAGE_MAP()
};

// Whether the frame starts the framework locked, as the editor does (1, the default).
extern int g_testFrameworkLocked;

// The library context of the tests' host: "bars.cfg" in the directory (a Windows path).
void InitTestLibrary(const std::string& barsDirectory);
// The main frame, made, placed at rect and shown; null when it cannot be made.
TestFrame* OpenTestFrame(const RECT& rect);

} // namespace toolbar_test
