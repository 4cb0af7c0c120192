// The framework's test application: a small MDI program with a menu, a status bar, two docked
// bars, a floating one and documents shown in a split window. A test drives it with PLATFORM_SCRIPT;
// what its windows go through is written, one event a line, to the file FRAMEAPP_LOG names.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/framework.h"
#include "platform/framework/tests/FrameSetup.h"
#include "platform/framework/tests/FrameTestIds.h"

namespace {

// Writes one event as a line of its own. The handlers below call it before they pass the event to
// the base class, so whatever that call triggers is logged after its cause.
void Note(const std::string& event)
{
    // The lambda runs once, at the first event. Mode "w" discards the log of an earlier run; with
    // the variable unset or empty, or a failed open, the pointer stays null and this and later
    // calls write nothing.
    static FILE* log = [] {
        const char* path = std::getenv("FRAMEAPP_LOG");
        return path && *path ? std::fopen(path, "w") : nullptr;
    }();
    if (!log)
        return;
    std::fprintf(log, "%s\n", event.c_str());
    // Flushed line by line, so the log is complete up to the last event even if the program ends
    // abruptly.
    std::fflush(log);
}

class AppDoc : public CDocument {
    DECLARE_DYNCREATE(AppDoc)
public:
    ~AppDoc() override { Note("doc deleted"); }
    void Serialize(CArchive&) override { }
    BOOL OnNewDocument() override
    {
        Note("doc new");
        return CDocument::OnNewDocument();
    }
};
IMPLEMENT_DYNCREATE(AppDoc, CDocument)

class AppView : public CView {
    DECLARE_DYNCREATE(AppView)
public:
    // The splitter numbers its panes from AFX_IDW_PANE_FIRST, so the pane with that id plus 1 is
    // logged as "view 1". The name depends on the window's id, so the window must exist.
    std::string Name() const { return "view " + std::to_string(GetDlgCtrlID() - int(AFX_IDW_PANE_FIRST)); }
    void OnDraw(CDC* pDC) override { frame_setup::PaintPaneBackground(this, pDC); }
    void OnInitialUpdate() override
    {
        Note(Name() + " initial update");
        CView::OnInitialUpdate();
    }
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override
    {
        Note(Name() + (bActivate ? " activate" : " deactivate"));
        CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    }

protected:
    // A change of the document, so that closing asks to save it.
    afx_msg void OnPing()
    {
        Note(Name() + " ping");
        GetDocument()->SetModifiedFlag();
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(AppView, CView)
BEGIN_MESSAGE_MAP(AppView, CView)
    ON_COMMAND(ID_TEST_PING, OnPing)
END_MESSAGE_MAP()

class AppChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(AppChildFrame)
public:
    // Held by value, so the splitter object lives as long as the frame whose client area it fills.
    CSplitterWnd m_splitter;

protected:
    // Called by the base class while it handles OnCreate, which is why "child create" stands in
    // the log before the initial updates of the views.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        return frame_setup::CreateSplitViews(m_splitter, this, pContext);
    }
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        Note("child create");
        return CMDIChildWnd::OnCreate(lpcs);
    }
    afx_msg void OnClose()
    {
        Note("child close");
        CMDIChildWnd::OnClose();
    }
    afx_msg void OnDestroy()
    {
        Note("child destroy");
        CMDIChildWnd::OnDestroy();
    }
    // Both windows of a switch get WM_MDIACTIVATE, with the window becoming active in lParam.
    // Comparing it with the own handle tells the two apart.
    afx_msg LRESULT OnActivateChild(WPARAM wParam, LPARAM lParam)
    {
        Note(HWND(lParam) == m_hWnd ? "child activate" : "child deactivate");
        return OnMDIActivateMessage(wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(AppChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(AppChildFrame, CMDIChildWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_MDIACTIVATE, OnActivateChild)
END_MESSAGE_MAP()

class AppMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(AppMainFrame)
public:
    // The frame owns the bars. Entries that were not created are null, which delete accepts.
    ~AppMainFrame() override
    {
        for (frame_setup::PlainBar* pBar : m_bars)
            delete pBar;
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        Note("main create");
        // The base class goes first, because the bars are made as parts of a finished frame.
        // Returning -1 from WM_CREATE makes the creation of the window fail.
        if (CMDIFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        if (!frame_setup::CreateMainBars(this, m_statusBar, m_bars))
            return -1;
        // Docking needs the bars that CreateMainBars has just put into the array: the first goes
        // to the top, the second to the left, the third floats at (420, 300).
        DockControlBar(m_bars[0], AFX_IDW_DOCKBAR_TOP);
        DockControlBar(m_bars[1], AFX_IDW_DOCKBAR_LEFT);
        FloatControlBar(m_bars[2], CPoint(420, 300));
        Note("main created");
        return 0;
    }
    afx_msg void OnClose()
    {
        Note("main close");
        CMDIFrameWnd::OnClose();
    }
    afx_msg void OnDestroy()
    {
        Note("main destroy");
        CMDIFrameWnd::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()

private:
    CStatusBar m_statusBar;
    // Starts as three nulls, so the destructor works even when creation stops before the bars are
    // made.
    frame_setup::PlainBar* m_bars[3] {};
};
IMPLEMENT_DYNCREATE(AppMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(AppMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

class FrameApp : public CWinApp {
public:
    FrameApp()
        : CWinApp("Frames")
    {
    }
    BOOL InitInstance() override
    {
        AddDocTemplate(new CMultiDocTemplate(
            IDR_TESTDOC, RUNTIME_CLASS(AppDoc), RUNTIME_CLASS(AppChildFrame), RUNTIME_CLASS(AppView)));
        auto* pFrame = new AppMainFrame;
        if (!frame_setup::LoadAndShowMainFrame(pFrame, IDR_TESTFRAME))
            return FALSE;
        // Set before OnFileNew, because a new MDI child window takes the application's main window
        // as its parent.
        m_pMainWnd = pFrame;
        OnFileNew();
        return TRUE;
    }
    int ExitInstance() override
    {
        // A script's quit leaves the windows standing: take them down with their documents.
        if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd))
            m_pMainWnd->DestroyWindow();
        CWinApp::OnIdle(1);
        return CWinApp::ExitInstance();
    }
    // The prompt is logged before the box is shown and the answer after it, so a script's reply
    // can be checked as a pair: IDCANCEL gives "answer 2", IDNO "answer 7".
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override
    {
        Note(std::string("prompt ") + lpszPrompt);
        int answer = CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
        Note("answer " + std::to_string(answer));
        return answer;
    }

protected:
    afx_msg void OnNew() { OnFileNew(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FrameApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnNew)
END_MESSAGE_MAP()

FrameApp theApp;

} // namespace

int main()
{
    // The application object is the global theApp, constructed before main starts.
    return AfxRunApplication();
}
