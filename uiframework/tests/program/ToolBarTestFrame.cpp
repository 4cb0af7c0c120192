/*
 * Implements the frame that hosts the toolbar framework for tests, along with the static button,
 * flyout and bar tables it starts from. InitTestLibrary sets the library context and has to run
 * before OpenTestFrame, whose LoadFrame call leads to OnCreate, where the library and framework
 * start and the bars are loaded. Closing saves the bars, and destruction then takes everything
 * down again. Commands and status texts that arrive in between are appended to public vectors for
 * tests to read.
 */
#include "ToolBarTestFrame.h"

#include "uiframework/BarsCfgFile.h"
#include "uiframework/LibContext.h"
#include "uiframework/ToolBarButton.h"
#include "uiframework/ToolBarFramework.h"
#include "utilities/libstart.h"

namespace toolbar_test {

namespace {

    // Buttons 200 to 215 show the four images in turn; 0 is the separator.
    const ToolBarButtonDesc Buttons[] = {
        { 0, 0, CreateToolBarItem, 0, 0 },
        { 200, 0, CreateToolBarButton, 0, 0 },
        { 201, 0, CreateToolBarButton, 0, 1 },
        { 202, 0, CreateToolBarButton, 0, 2 },
        { 203, 0, CreateToolBarButton, 0, 3 },
        { 204, 0, CreateToolBarButton, 0, 0 },
        { 205, 0, CreateToolBarButton, 0, 1 },
        { 206, 0, CreateToolBarButton, 0, 2 },
        { 207, 0, CreateToolBarButton, 0, 3 },
        { 208, 0, CreateToolBarButton, 0, 0 },
        { 209, 0, CreateToolBarButton, 0, 1 },
        { 210, 0, CreateToolBarButton, 0, 2 },
        { 211, 0, CreateToolBarButton, 0, 3 },
        { 215, ID_TEST_WIDE_VERTICAL, CreateToolBarButton, 0, 0 },
        { ID_TEST_WIDE_VERTICAL, 0, CreateToolBarButton, 0, 3 },
    };

    // Button 201 opens a flyout of the Palette's buttons, 205 one of the Tools'.
    const UINT Flyouts[] = { 201, 3, 0, 205, 2, 0 };

    // The flyout table refers to bars by the numbers given to AddDefaultToolBar (Standard 1, Tools
    // 2, Palette 3), so those numbers and Flyouts must change together.
    const UINT Standard[] = { 200, 201, 202, 0, 203, 204, 0, 215 };
    const UINT Tools[] = { 205, 206, 0, 207 };
    const UINT Palette[] = { 208, 209, 210, 211, 0, 200, 201 };

} // namespace

// The two command ranges cover 200 to 203 and 205 to 216; ID_TEST_DISABLED (204) is left out on
// purpose of the map, so this frame has no handler for it.
IMPLEMENT_DYNCREATE(TestFrame, WTovikMDIFrameWnd)

BEGIN_MESSAGE_MAP(TestFrame, WTovikMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_COMMAND_RANGE(ID_TEST_FIRST, ID_TEST_DISABLED - 1, OnTestCommand)
    ON_COMMAND_RANGE(ID_TEST_DISABLED + 1, ID_TEST_LAST, OnTestCommand)
    ON_UPDATE_COMMAND_UI(ID_TEST_CHECKED, OnUpdateChecked)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_COMMAND(ID_TEST_CUSTOMIZE, OnCustomize)
END_MESSAGE_MAP()

int g_testFrameworkLocked = 1;

int TestFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    // The base class must create its part first; LibStartup is not reached when that fails, and -1
    // makes the window's creation fail.
    if (WTovikMDIFrameWnd::OnCreate(lpcs) == -1 || !LibStartup())
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    // g_testFrameworkLocked is read here, so a test that wants another value must set it before it
    // opens the frame. The 2 is the number of flyouts, three values each in the table.
    InitToolBarFramework(Buttons, int(std::size(Buttons)), IDB_TEST_LARGER, IDB_TEST_SMALLER, 0, 0, "",
        Flyouts, 2, 0, g_testFrameworkLocked);
    // The built-in bars are registered before LoadToolBars runs. The counts include the
    // separators, so Standard passes 8 for its six buttons.
    AddDefaultToolBar("Standard", 1, Standard, int(std::size(Standard)), ToolBarVisible | ToolBarLocked,
        nullptr, 0x7FFFFFFF);
    AddDefaultToolBar(
        "Tools", 2, Tools, int(std::size(Tools)), ToolBarVisible | ToolBarDockLeft, nullptr, 0x7FFFFFFF);
    // Only the floating bar is given a position; the docked ones pass null.
    POINT palette { 420, 300 };
    AddDefaultToolBar(
        "Palette", 3, Palette, int(std::size(Palette)), ToolBarVisible | ToolBarFloating, &palette, 100);
    return LoadToolBars(this, nullptr) ? 0 : -1;
}

void TestFrame::OnClose()
{
    // Saved before the base class handles the close, because that normally destroys the frame, and
    // OnDestroy removes the bars.
    SaveToolBars(this);
    WTovikMDIFrameWnd::OnClose();
}

void TestFrame::OnDestroy()
{
    WTovikMDIFrameWnd::OnDestroy();
    // Taken down in the reverse order of OnCreate: the bars go before the framework that runs
    // them, and the library goes last.
    DestroyFrameToolBars(this);
    TermToolBarFramework();
    LibShutdown();
}

void TestFrame::OnTestCommand(UINT nID)
{
    m_commands.push_back(nID);
}

void TestFrame::OnCustomize()
{
    m_commands.push_back(ID_TEST_CUSTOMIZE);
}

LRESULT TestFrame::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // A text in lParam takes precedence over the id in wParam. Ids other than the idle message are
    // passed to the base class without being recorded.
    if (lParam)
        m_statusTexts.emplace_back(reinterpret_cast<LPCTSTR>(lParam));
    else if (wParam == AFX_IDS_IDLEMESSAGE)
        m_statusTexts.emplace_back("<idle>");
    return WTovikMDIFrameWnd::OnSetMessageString(wParam, lParam);
}

void TestFrame::OnUpdateChecked(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_checked ? 1 : 0);
}

void InitTestLibrary(const std::string& barsDirectory)
{
    LibInitInfo info;
    info.barsDirectory = barsDirectory.c_str();
    info.fileNamePrefix = "qvb";
    info.productName = "Tovik Lavrin";
    info.versionString = "6.00";
    const LibInitInfo* record = &info;
    LibContextInit(record);
}

TestFrame* OpenTestFrame(const RECT& rect)
{
    auto* frame = new TestFrame;
    if (!frame->LoadFrame(IDR_TOOLBARFRAME, WS_OVERLAPPEDWINDOW)) {
        return nullptr;
    }
    // MFC ends the application when its main window is destroyed, so closing this frame also ends
    // the message loop.
    AfxGetApp()->m_pMainWnd = frame;
    // Placed while still hidden, so the frame first appears at rect; SWP_NOZORDER makes the null
    // insert-after argument irrelevant.
    frame->SetWindowPos(
        nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    return frame;
}

} // namespace toolbar_test
