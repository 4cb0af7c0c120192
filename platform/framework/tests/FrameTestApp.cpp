/*
 * Runs a small MDI application inside a test and records its life in one shared list of strings.
 * SetUp makes the document template and the main frame, whose creation docks two bars and floats
 * the third, and Pump then drains messages and idle work. The notification handlers log before
 * they call the base class, so a line stands ahead of whatever the base call sets off. TearDown
 * destroys the window and empties the queue, so that nothing reaches the next test.
 */
#include "FrameTestApp.h"

#include "platform/backend/headless.h"

namespace frame_test {

std::vector<std::string>& Log()
{
    // Made on first use and kept until the process ends, so that destructors can still add their
    // lines; SetUp empties it for each test.
    static std::vector<std::string> log;
    return log;
}

IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(ID_TEST_DOCONLY, OnDocOnly)
END_MESSAGE_MAP()

BOOL TestDoc::OnNewDocument()
{
    Log().push_back("doc new");
    return CDocument::OnNewDocument();
}

TestDoc::~TestDoc()
{
    Log().push_back("doc deleted");
}

void TestDoc::OnDocOnly()
{
    Log().push_back("doc command");
}

IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
    ON_COMMAND(ID_TEST_PING, OnPing)
    ON_COMMAND(ID_TEST_VIEWONLY, OnViewOnly)
    ON_UPDATE_COMMAND_UI(ID_TEST_PING, OnUpdatePing)
END_MESSAGE_MAP()

std::string TestView::Name() const
{
    char name[16];
    // The number is the distance from the first pane's id, in hex: 0 for the left view, 1 for the
    // right.
    std::snprintf(name, sizeof name, "view %X", GetDlgCtrlID() - AFX_IDW_PANE_FIRST);
    return name;
}

void TestView::OnDraw(CDC* pDC)
{
    frame_setup::PaintPaneBackground(this, pDC);
}

void TestView::OnInitialUpdate()
{
    Log().push_back(Name() + " initial update");
    CView::OnInitialUpdate();
}

void TestView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    Log().push_back(Name() + (bActivate ? " activate" : " deactivate"));
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void TestView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // Updates without a hint stay out of the log, which would otherwise fill with the plain ones;
    // a hint of 7 gives "view 0 update 7".
    if (lHint)
        Log().push_back(Name() + " update " + std::to_string(lHint));
    CView::OnUpdate(pSender, lHint, pHint);
}

void TestView::OnPing()
{
    Log().push_back(Name() + " ping");
}

void TestView::OnViewOnly()
{
    Log().push_back(Name() + " command");
}

void TestView::OnUpdatePing(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void TestBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    ++m_updates;
    // One command of the bar: whether some target enables it.
    struct BarCmdUI : CCmdUI {
        BOOL* enabled;
        void Enable(BOOL bOn) override
        {
            *enabled = bOn;
            // Tells DoUpdate that a handler has answered, so that it does not follow with its own
            // default.
            m_bEnableChanged = TRUE;
        }
    } state;
    state.enabled = &m_pingEnabled;
    state.m_nID = ID_TEST_PING;
    state.m_pOther = this;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
}

IMPLEMENT_DYNCREATE(TestChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(TestChildFrame, CMDIChildWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL TestChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    return frame_setup::CreateSplitViews(m_splitter, this, pContext);
}

int TestChildFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    Log().push_back("child create");
    return CMDIChildWnd::OnCreate(lpcs);
}

void TestChildFrame::OnDestroy()
{
    Log().push_back("child destroy");
    CMDIChildWnd::OnDestroy();
}

IMPLEMENT_DYNCREATE(TestMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(TestMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TestMainFrame::~TestMainFrame()
{
    // The bars come from new and are held by plain pointers, so they are deleted here. Entries
    // that creation did not reach are still null, which delete accepts.
    for (TestBar*& pBar : m_bars) {
        delete pBar;
        pBar = nullptr;
    }
}

int TestMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    Log().push_back("main create");
    // Answering -1 makes the window's creation fail, which SetUp's assertion on the loaded frame
    // then reports.
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!frame_setup::CreateMainBars(this, m_statusBar, m_bars))
        return -1;
    DockControlBar(m_bars[0], AFX_IDW_DOCKBAR_TOP);
    // The first bar has to be docked before this, as the second one's place is worked out from its
    // rectangle.
    CRect beside = ScreenRectOfTop(m_bars[0]);
    DockControlBar(m_bars[1], AFX_IDW_DOCKBAR_TOP, &beside);
    FloatControlBar(m_bars[2], CPoint(400, 300));
    Log().push_back("main created");
    return 0;
}

CRect TestMainFrame::ScreenRectOfTop(CControlBar* pLeft)
{
    // Right of the first bar, in its row.
    CRect rect;
    pLeft->GetWindowRect(&rect);
    CSize size = m_bars[1]->CalcFixedLayout(FALSE, TRUE);
    // The size is the second bar's, whichever bar is passed. With a left bar ending at x = 120 and
    // its top at 50, the result runs from (130, 50) to (220, 78).
    return CRect(CPoint(rect.right + 10, rect.top), size);
}

void TestMainFrame::OnDestroy()
{
    Log().push_back("main destroy");
    CMDIFrameWnd::OnDestroy();
}

void FrameAppTest::SetUp()
{
    DriveTest::SetUp();
    Log().clear();
    m_app.m_answer = IDNO;
    m_pTemplate = new CMultiDocTemplate(
        IDR_TESTDOC, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestChildFrame), RUNTIME_CLASS(TestView));
    m_app.AddDocTemplate(m_pTemplate);
    m_pFrame = new TestMainFrame;
    ASSERT_TRUE(frame_setup::LoadAndShowMainFrame(m_pFrame, IDR_TESTFRAME));
    m_app.m_pMainWnd = m_pFrame;
    Pump();
}

void FrameAppTest::TearDown()
{
    // A test that has closed the main frame itself sets m_pMainWnd to null, and there is then
    // nothing to destroy.
    if (m_app.m_pMainWnd && m_app.m_pMainWnd->m_hWnd) {
        m_app.m_answer = IDNO;
        m_app.m_pMainWnd->DestroyWindow();
    }
    m_app.m_pMainWnd = nullptr;
    platform::headless::PumpUntilIdle();
    // The quit the main window's end posted would stop every pump of the next test.
    MSG quit;
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) { }
    // The temporary objects of the last paints go, as at the application's next idle time.
    m_app.OnIdle(1);
    DriveTest::TearDown();
}

void FrameAppTest::Pump()
{
    platform::headless::PumpUntilIdle();
    // The idle work the application's loop does between messages.
    for (LONG count = 0; m_app.OnIdle(count); ++count) { }
    platform::headless::PumpUntilIdle();
}

TestChildFrame* FrameAppTest::NewDocument()
{
    CDocument* pDoc = m_pTemplate->OpenDocumentFile(nullptr);
    if (!pDoc)
        return nullptr;
    // The document is asked for its first view because the frame is reached from there, by
    // climbing past the splitter that lies between them.
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pDoc->GetNextView(pos);
    Pump();
    return dynamic_cast<TestChildFrame*>(pView->GetParentFrame());
}

CRect FrameAppTest::ScreenRect(CWnd* pWnd)
{
    CRect rect;
    pWnd->GetWindowRect(&rect);
    return rect;
}

CRect FrameAppTest::InFrame(CWnd* pWnd) const
{
    CRect rect = ScreenRect(pWnd);
    m_pFrame->ScreenToClient(&rect);
    return rect;
}

} // namespace frame_test
