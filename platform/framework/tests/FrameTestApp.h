// Test support: a small MDI application of the frame tests. Its main frame has a status bar, dock
// bars on all four sides and three plain bars; its documents' windows hold a static splitter of two
// views. Every class records what happens to it in one log.
#pragma once

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "FrameSetup.h"
#include "FrameTestIds.h"

#include "platform/framework.h"

namespace frame_test {

std::vector<std::string>& Log();

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
public:
    void Serialize(CArchive&) override { }
    BOOL OnNewDocument() override;
    ~TestDoc() override;

protected:
    afx_msg void OnDocOnly();
    DECLARE_MESSAGE_MAP()
};

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    std::string Name() const;

protected:
    afx_msg void OnPing();
    afx_msg void OnViewOnly();
    afx_msg void OnUpdatePing(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

// A plain bar that counts its command updates and keeps whether a target enables the ping command.
class TestBar : public frame_setup::PlainBar {
public:
    using PlainBar::PlainBar;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    int m_updates = 0;
    BOOL m_pingEnabled = FALSE;
};

class TestChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(TestChildFrame)
public:
    CSplitterWnd m_splitter;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

class TestMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(TestMainFrame)
public:
    ~TestMainFrame() override;
    CStatusBar m_statusBar;
    TestBar* m_bars[3] {};
    CRect ScreenRectOfTop(CControlBar* pLeft);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// Each test starts the application afresh: main frame shown at (0, 0, 640, 480), no documents.
class FrameAppTest : public app_test::DriveTest {
protected:
    void SetUp() override;
    void TearDown() override;
    TestChildFrame* NewDocument();
    void Pump();
    // Screen rectangle of a window, and the same in its parent's client coordinates.
    static CRect ScreenRect(CWnd* pWnd);
    CRect InFrame(CWnd* pWnd) const;

    app_test::TestApp m_app;
    CMultiDocTemplate* m_pTemplate = nullptr;
    TestMainFrame* m_pFrame = nullptr;
};

} // namespace frame_test
