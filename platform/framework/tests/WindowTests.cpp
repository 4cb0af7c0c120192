/*
 * Tests the life of CWnd objects and the running of CWinApp: attaching and detaching, deletion
 * inside handlers, message pre-translation, idle work, subclassing, command routing, painting,
 * message boxes, start-up and wait cursors. Logging windows append what happens to them to one
 * shared log, and the tests compare it entry by entry. The fixture drains the queue and clears the
 * log before each test. Afterwards it drains the queue again and takes out any WM_QUIT, since one
 * left over would end the loop of the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/framework.h"
#include "platform/user/TestHooks.h"

namespace {

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// Sent to make a window destroy itself, or delete its object, from inside one of its own message
// handlers.
constexpr UINT DestroyNow = WM_APP + 1;
constexpr UINT DeleteNow = WM_APP + 2;
constexpr UINT CommandPlay = 0x7001;

// Writes its name with each event, so one log shows the order across several windows. On the stack
// it is used with m_deleteAfter false; set to true, the object must come from new.
class LoggingWindow : public CWnd {
public:
    explicit LoggingWindow(std::string name, BOOL swallow = FALSE)
        : m_name(std::move(name))
        , m_swallow(swallow)
    {
    }
    ~LoggingWindow() override { Log().push_back(m_name + " deleted"); }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Keys alone are logged, so paint and other messages passing through the loop do not
        // disturb the expected lists. The answer m_swallow applies to every message.
        if (pMsg->message == WM_KEYDOWN)
            Log().push_back(m_name + " pretranslate");
        return m_swallow;
    }
    void PostNcDestroy() override
    {
        Log().push_back(m_name + " post nc destroy");
        // The last statement, as no member may be touched once the object is deleted.
        if (m_deleteAfter)
            delete this;
    }
    std::string m_name;
    BOOL m_swallow;
    bool m_deleteAfter = false;
    HWND m_handleAtNcCreate = nullptr;

protected:
    afx_msg LRESULT OnNcCreate(WPARAM, LPARAM)
    {
        m_handleAtNcCreate = m_hWnd;
        Log().push_back(m_name + " nccreate");
        return Default();
    }
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        // The name is null for windows made without a title, and the entry then ends in a space
        // after "create".
        Log().push_back(m_name + " create " + (cs->lpszName ? cs->lpszName : ""));
        return CWnd::OnCreate(cs);
    }
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT)
    {
        Log().push_back(m_name + " key " + std::to_string(nChar));
    }
    afx_msg LRESULT OnDestroyNow(WPARAM, LPARAM)
    {
        // With m_deleteAfter set, the object is already gone when this call returns. Only the
        // constant is used afterwards.
        DestroyWindow();
        return 5;
    }
    afx_msg LRESULT OnDeleteNow(WPARAM, LPARAM)
    {
        // The base destructor destroys the window that is still attached, so this handler ends
        // with neither object nor window.
        delete this;
        return 6;
    }
    afx_msg void OnPlay() { Log().push_back(m_name + " play"); }
    afx_msg void OnPaint()
    {
        // Constructing the paint context validates the update region. Without it the window would
        // go on being sent WM_PAINT.
        CPaintDC dc(this);
        Log().push_back(m_name + " paint");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LoggingWindow, CWnd)
    ON_MESSAGE(WM_NCCREATE, OnNcCreate)
    ON_WM_CREATE()
    ON_WM_KEYDOWN()
    ON_WM_PAINT()
    ON_MESSAGE(DestroyNow, OnDestroyNow)
    ON_MESSAGE(DeleteNow, OnDeleteNow)
    ON_COMMAND(CommandPlay, OnPlay)
END_MESSAGE_MAP()

class IdleApp : public CWinApp {
public:
    // Records each idle count and plays a small script: at count m_postAt it posts one key, and at
    // m_quitAt it posts the quit message. m_postAt is set to -1 once used, and quitting waits for
    // that, so the key comes first. Counts below m_busyUntil ask for more idle time.
    BOOL OnIdle(LONG lCount) override
    {
        m_idleCounts.push_back(lCount);
        BOOL more = CWinApp::OnIdle(lCount);
        if (m_postAt == lCount) {
            m_postAt = -1;
            ::PostMessage(m_target, WM_KEYDOWN, VK_F5, 0);
        } else if (m_postAt < 0 && m_quitAt == lCount) {
            ::PostQuitMessage(7);
        }
        return more || lCount < m_busyUntil;
    }
    std::vector<LONG> m_idleCounts;
    LONG m_busyUntil = 0;
    LONG m_postAt = -1;
    LONG m_quitAt = -1;
    HWND m_target = nullptr;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::headless::PumpUntilIdle();
        Log().clear();
        platform::ClearMessageBoxLog();
    }
    void TearDown() override
    {
        platform::headless::PumpUntilIdle();
        MSG msg;
        // The filter picks out WM_QUIT alone. Four rounds bound the loop.
        for (int i = 0; i < 4 && ::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE); ++i) { }
        CWnd::DeleteTempMap();
    }
    static RECT Area() { return RECT { 0, 0, 100, 80 }; }
};

TEST_F(WindowTest, CreationAttachesTheObjectBeforeTheFirstMessage)
{
    LoggingWindow window("top");
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "Title", WS_POPUP, Area(), nullptr, 0));
    EXPECT_NE(window.m_hWnd, nullptr);
    EXPECT_EQ(window.m_handleAtNcCreate, window.m_hWnd);
    // The title reaches the object through the CREATESTRUCT of WM_CREATE, and no other logged
    // event comes between.
    EXPECT_EQ(Log(), (std::vector<std::string> { "top nccreate", "top create Title" }));
    EXPECT_EQ(CWnd::FromHandlePermanent(window), &window);
    EXPECT_EQ(CWnd::FromHandle(window), &window);
    HWND handle = window;
    EXPECT_TRUE(window.DestroyWindow());
    EXPECT_EQ(window.m_hWnd, nullptr) << "the object is let go at WM_NCDESTROY";
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
    EXPECT_EQ(Log().back(), "top post nc destroy");
}

TEST_F(WindowTest, AHandlerMayDestroyTheWindowAndDeleteItsObject)
{
    auto* window = new LoggingWindow("self");
    window->m_deleteAfter = true;
    ASSERT_TRUE(window->CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, Area(), nullptr, 0));
    // The handle is kept, as the object may not be used after the message that deletes it.
    HWND handle = *window;
    Log().clear();
    // The handler's 5 still comes back to the sender though the object was deleted before it
    // returned, so the dispatch must not need the object afterwards.
    EXPECT_EQ(::SendMessage(handle, DestroyNow, 0, 0), 5);
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_EQ(Log(), (std::vector<std::string> { "self post nc destroy", "self deleted" }));

    window = new LoggingWindow("deleted");
    ASSERT_TRUE(window->CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, Area(), nullptr, 0));
    handle = *window;
    Log().clear();
    EXPECT_EQ(::SendMessage(handle, DeleteNow, 0, 0), 6) << "deleting the object destroys its window";
    EXPECT_FALSE(::IsWindow(handle));
    // The first word is the window's name, the second the destructor's entry. No "post nc destroy"
    // appears, because the derived part is gone when the base destructor destroys the window and
    // the virtual call ends in CWnd.
    EXPECT_EQ(Log(), (std::vector<std::string> { "deleted deleted" }))
        << "once deleting has begun, the window's last messages reach only CWnd's part";
}

TEST_F(WindowTest, PreTranslationWalksFromTheTargetUpItsParents)
{
    CWinApp app;
    LoggingWindow top("top");
    LoggingWindow middle("middle");
    LoggingWindow inner("inner");
    ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, Area(), nullptr, 0));
    ASSERT_TRUE(middle.Create(nullptr, nullptr, WS_VISIBLE, Area(), &top, 1));
    ASSERT_TRUE(inner.Create(nullptr, nullptr, WS_VISIBLE, Area(), &middle, 2));
    app.m_pMainWnd = &top;
    Log().clear();

    ::PostMessage(inner, WM_KEYDOWN, VK_F5, 0);
    EXPECT_TRUE(app.PumpMessage());
    // VK_F5 is 116. All three windows are asked first, from the target upwards, and only the
    // target then handles the key.
    EXPECT_EQ(Log(),
        (std::vector<std::string> {
            "inner pretranslate", "middle pretranslate", "top pretranslate", "inner key 116" }));

    Log().clear();
    middle.m_swallow = TRUE;
    ::PostMessage(inner, WM_KEYDOWN, VK_F5, 0);
    // Still TRUE for a swallowed message: the pump's answer tells whether to go on, not whether
    // anything was dispatched.
    EXPECT_TRUE(app.PumpMessage());
    EXPECT_EQ(Log(), (std::vector<std::string> { "inner pretranslate", "middle pretranslate" }))
        << "a window that takes the message stops the walk and the dispatch";

    // A top-level window other than the main one: its tree, then the main window.
    LoggingWindow other("other");
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, Area(), nullptr, 0));
    Log().clear();
    ::PostMessage(other, WM_KEYDOWN, VK_F5, 0);
    EXPECT_TRUE(app.PumpMessage());
    EXPECT_EQ(
        Log(), (std::vector<std::string> { "other pretranslate", "top pretranslate", "other key 116" }));
    // Cleared before the windows on the stack are destroyed. Destroying the main window would
    // otherwise post a quit message, as a later test shows.
    app.m_pMainWnd = nullptr;
}

TEST_F(WindowTest, RunCallsOnIdleWhileItAsksAndAfterEveryMessage)
{
    IdleApp app;
    LoggingWindow window("window");
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, Area(), nullptr, 0));
    app.m_target = window;
    // First round: counts 0, 1 and 2 ask for more, and 3 posts the key. Quitting at 2 is held back
    // there because the key is still due. After the key the count starts again at 0, and this time
    // 2 posts the quit message with code 7.
    app.m_busyUntil = 3;
    app.m_postAt = 3;
    app.m_quitAt = 2;
    Log().clear();
    EXPECT_EQ(app.Run(), 7) << "the exit code of WM_QUIT";
    EXPECT_EQ(app.m_idleCounts, (std::vector<LONG> { 0, 1, 2, 3, 0, 1, 2 }))
        << "idle work until OnIdle answers FALSE or a message comes, from 0 again after a message";
    EXPECT_EQ(Log(), (std::vector<std::string> { "window pretranslate", "window key 116" }));
}

TEST_F(WindowTest, IdleProcessingDeletesTemporaryWrappers)
{
    CWinApp app;
    HWND handle = ::CreateWindowEx(
        0, AfxRegisterWndClass(0), nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    // The wrapper belongs to the framework's temporary map. It is the same object until idle work
    // empties the map, and the pointer may not be used after the OnIdle calls below.
    CWnd* temporary = CWnd::FromHandle(handle);
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
    EXPECT_EQ(CWnd::FromHandle(handle), temporary);
    // TRUE asks for a further call, and FALSE at count 1 says the idle work is finished.
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_TRUE(::IsWindow(handle)) << "deleting the wrapper leaves the window";
    CWnd attached;
    ASSERT_TRUE(attached.Attach(handle));
    EXPECT_EQ(CWnd::FromHandle(handle), &attached);
    // Detached before the wrapper's destructor runs, which would destroy a window still attached.
    EXPECT_EQ(attached.Detach(), handle);
    ::DestroyWindow(handle);
}

TEST_F(WindowTest, DestroyingTheMainWindowEndsTheApplication)
{
    CWinApp app;
    auto* window = new LoggingWindow("main");
    window->m_deleteAfter = true;
    ASSERT_TRUE(window->CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, Area(), nullptr, 0));
    app.m_pMainWnd = window;
    window->DestroyWindow();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG msg;
    // The application's pointer is cleared and the quit message is already in the queue, without
    // any loop having run.
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
}

// Logs keys under the prefix "class", which tells a key that reached the old procedure from one
// that a window object handled.
LRESULT CALLBACK CountingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN)
        Log().push_back("class key " + std::to_string(wParam));
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

TEST_F(WindowTest, SubclassedWindowsPassUnhandledMessagesToTheirOldProcedure)
{
    WNDCLASS wndClass {};
    wndClass.lpfnWndProc = &CountingProc;
    wndClass.lpszClassName = "FrameworkCounting";
    wndClass.hInstance = ::GetModuleHandle(nullptr);
    ::RegisterClass(&wndClass);
    HWND parent = ::CreateWindowEx(0, "FrameworkCounting", nullptr, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
        ::GetModuleHandle(nullptr), nullptr);
    // For a child window the menu parameter carries the control id, here the 9 that
    // SubclassDlgItem looks for.
    HWND child = ::CreateWindowEx(0, "FrameworkCounting", nullptr, WS_CHILD, 0, 0, 20, 20, parent,
        reinterpret_cast<HMENU>(UINT_PTR(9)), ::GetModuleHandle(nullptr), nullptr);
    ASSERT_TRUE(parent && child);

    LoggingWindow control("control");
    CWnd owner;
    ASSERT_TRUE(owner.Attach(parent));
    ASSERT_TRUE(control.SubclassDlgItem(9, &owner));
    ::SendMessage(child, WM_KEYDOWN, 'X', 0);
    ::SendMessage(child, WM_KEYUP, 'X', 0);
    ::SendMessage(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("text"));
    CString text;
    control.GetWindowText(text);
    EXPECT_EQ(text, "text") << "Default reaches the old procedure";
    // 'X' is 88. There is no "class key 88", because OnKeyDown handles the key without calling
    // Default, while WM_SETTEXT has no handler and goes through to the old procedure.
    EXPECT_EQ(Log(), (std::vector<std::string> { "control key 88" }));

    EXPECT_EQ(control.UnsubclassWindow(), child);
    ::SendMessage(child, WM_KEYDOWN, 'Y', 0);
    EXPECT_EQ(Log().back(), "class key 89");
    // Let go before the parent is destroyed directly, so the owner's destructor has no window left
    // to destroy.
    owner.Detach();
    ::DestroyWindow(parent);
}

TEST_F(WindowTest, MenuCommandsRouteThroughTheMessageMap)
{
    LoggingWindow window("window");
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, Area(), nullptr, 0));
    Log().clear();
    // The result tells whether a handler was found: 1 for the mapped command, 0 for the next id,
    // which has none.
    EXPECT_EQ(window.SendMessage(WM_COMMAND, MAKEWPARAM(CommandPlay, 0), 0), 1);
    EXPECT_EQ(window.SendMessage(WM_COMMAND, MAKEWPARAM(CommandPlay + 1, 0), 0), 0);
    EXPECT_EQ(Log(), (std::vector<std::string> { "window play" }));
}

TEST_F(WindowTest, PaintDcsValidateTheWindow)
{
    LoggingWindow window("window");
    ASSERT_TRUE(
        window.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP | WS_VISIBLE, Area(), nullptr, 0));
    // Gets the first painting done before the log is cleared, so the one entry below belongs to
    // Invalidate.
    window.UpdateWindow();
    Log().clear();
    window.Invalidate(FALSE);
    window.UpdateWindow();
    // Nothing is invalid any more after the first call, so this one must not paint again.
    window.UpdateWindow();
    EXPECT_EQ(Log(), (std::vector<std::string> { "window paint" }));
    CRect update;
    EXPECT_FALSE(::GetUpdateRect(window, &update, FALSE));
}

TEST_F(WindowTest, MessageBoxesCarryTheApplicationName)
{
    CWinApp app("Tovik Player");
    // The answer is set beforehand, because AfxMessageBox returns only once the box has been
    // answered.
    platform::headless::AnswerMessageBox(IDNO);
    EXPECT_EQ(AfxMessageBox("Stop the show?", MB_YESNO), IDNO);
    auto boxes = platform::MessageBoxesShown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Tovik Player");
    EXPECT_EQ(boxes[0].text, "Stop the show?");
    // No icon was asked for: a yes-or-no box is given the question icon.
    EXPECT_EQ(boxes[0].type, UINT(MB_YESNO | MB_ICONQUESTION));

    CFileException error(CFileException::fileNotFound, 2, "D:\\A.SHW");
    error.ReportError();
    boxes = platform::MessageBoxesShown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "D:\\A.SHW was not found.");
    CUserException nothing;
    nothing.ReportError(MB_OK, 0);
    EXPECT_EQ(platform::MessageBoxesShown().back().text, "No error message is available.");
}

// Makes a main window and then reports m_start, which is FALSE here, so the start fails with a
// window already open. Adding 40 to the exit code shows that the result of ExitInstance is what
// AfxWinMain returns.
class StartingApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        m_pMainWnd = new LoggingWindow("main");
        static_cast<LoggingWindow*>(m_pMainWnd)->m_deleteAfter = true;
        m_pMainWnd->CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        // Copied into a string of its own, so the test can compare it after AfxWinMain has
        // returned.
        m_commandLine = m_lpCmdLine;
        return m_start;
    }
    int ExitInstance() override
    {
        Log().push_back("exit");
        return CWinApp::ExitInstance() + 40;
    }
    BOOL m_start = FALSE;
    std::string m_commandLine;
};

TEST_F(WindowTest, AFailedStartDestroysTheMainWindowAndExits)
{
    StartingApp app;
    char commandLine[] = "\"D:\\MY SHOW.SHW\" -x";
    // The application is not passed in: constructing the CWinApp object above is what makes it the
    // current one.
    EXPECT_EQ(AfxWinMain(::GetModuleHandle(nullptr), nullptr, commandLine, SW_SHOW), 40);
    EXPECT_EQ(app.m_commandLine, "\"D:\\MY SHOW.SHW\" -x") << "the command line as given";
    EXPECT_EQ(app.m_nCmdShow, SW_SHOW);
    EXPECT_EQ(app.m_hInstance, ::GetModuleHandle(nullptr));
    // The window is destroyed, and its object deleted, before ExitInstance runs.
    EXPECT_EQ(Log(),
        (std::vector<std::string> {
            "main nccreate", "main create ", "main post nc destroy", "main deleted", "exit" }));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(WindowTest, WaitCursorsNestAndRestoreTheCursor)
{
    CWinApp app;
    HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
    HCURSOR wait = ::LoadCursor(nullptr, IDC_WAIT);
    ::SetCursor(arrow);
    {
        CWaitCursor outer;
        EXPECT_EQ(::GetCursor(), wait);
        {
            CWaitCursor inner;
            ::SetCursor(arrow);
            // Setting the arrow stands for code that changes the cursor during a long task.
            // Restore puts the wait cursor back without adding a level.
            inner.Restore();
            EXPECT_EQ(::GetCursor(), wait);
        }
        // The inner object has ended but the outer one still holds the wait cursor. The arrow
        // returns when the last of them goes.
        EXPECT_EQ(::GetCursor(), wait);
    }
    EXPECT_EQ(::GetCursor(), arrow);
}

} // namespace
