/*
 * Drives the MDI application through whole scenarios and checks its log, titles, menus, status
 * texts and help requests. A test begins with the main frame shown and no document, and clears the
 * log ahead of the step it looks at. Steps are caused by sent messages, direct calls or headless
 * input, with a pump where the effect needs queued messages or idle work. The log is compared as
 * one joined string, so an extra, absent or reordered event fails the test.
 */
#include "FrameTestApp.h"

#include <filesystem>

#include "platform/backend/headless.h"
#include "platform/testing/ImageSnapshot.h"
#include "platform/user/TestHooks.h"

using namespace frame_test;

namespace {

class Frames : public FrameAppTest { };

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    // The separator goes in only once there is text before it: "a" and "b" give "a, b", and an
    // empty list gives an empty string.
    for (const std::string& line : lines)
        out += (out.empty() ? "" : ", ") + line;
    return out;
}

TEST_F(Frames, DocumentsComeWithTheirFrameAndViewsInOrder)
{
    EXPECT_EQ(Joined(Log()), "main create, main created");
    Log().clear();
    TestChildFrame* pChild = NewDocument();
    ASSERT_NE(pChild, nullptr);
    // OnActivateView logs each call, even for a view that is active already, so the repeated line
    // does not stand for the second pane.
    EXPECT_EQ(Joined(Log()),
        "child create, doc new, view 0 initial update, view 1 initial update, view 0 activate, view 0 "
        "activate");
    EXPECT_EQ(m_pFrame->MDIGetActive(), pChild);
    CString title;
    pChild->GetWindowText(title);
    EXPECT_EQ(std::string(title), "Sheet1");
    m_pFrame->GetWindowText(title);
    EXPECT_EQ(std::string(title), "Frames - Sheet1");
    // The document's menu replaces the frame's while one of its windows is active.
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), m_pTemplate->m_hMenuShared);

    Log().clear();
    TestChildFrame* pSecond = NewDocument();
    ASSERT_NE(pSecond, nullptr);
    // Names tell only the pane: the view 0 that is deactivated belongs to the first window, the
    // one activated to the second.
    EXPECT_EQ(Joined(Log()),
        "child create, doc new, view 0 initial update, view 1 initial update, view 0 deactivate, view 0 "
        "activate, "
        "view 0 activate");
    m_pFrame->GetWindowText(title);
    EXPECT_EQ(std::string(title), "Frames - Sheet2");

    Log().clear();
    pSecond->SendMessage(WM_CLOSE);
    Pump();
    // The next window is activated before the closing one goes, whose view lets go of the
    // activation on its way.
    EXPECT_EQ(
        Joined(Log()), "view 0 deactivate, view 0 activate, child destroy, view 0 deactivate, doc deleted");
    EXPECT_EQ(m_pFrame->MDIGetActive(), pChild);
    Log().clear();
    pChild->SendMessage(WM_CLOSE);
    Pump();
    // With no window left to take over there is no activate line, and the frame gets back its own
    // menu and bare title.
    EXPECT_EQ(Joined(Log()), "view 0 deactivate, child destroy, view 0 deactivate, doc deleted");
    EXPECT_EQ(m_pFrame->MDIGetActive(), nullptr);
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), m_pFrame->m_hMenuDefault);
    m_pFrame->GetWindowText(title);
    EXPECT_EQ(std::string(title), "Frames");
}

TEST_F(Frames, ClosingAsksToSaveAModifiedDocument)
{
    TestChildFrame* pChild = NewDocument();
    ASSERT_NE(pChild, nullptr);
    pChild->GetActiveDocument()->SetModifiedFlag();
    m_app.m_answer = IDCANCEL;
    m_pFrame->SendMessage(WM_CLOSE);
    ASSERT_EQ(m_app.m_boxes.size(), 1u);
    EXPECT_EQ(m_app.m_boxes[0].prompt, "Save changes to Sheet1?");
    // The low four bits of a message box's type hold its set of buttons; icon and default button
    // lie above them.
    EXPECT_EQ(m_app.m_boxes[0].type & 0xF, UINT(MB_YESNOCANCEL));
    EXPECT_TRUE(::IsWindow(m_pFrame->m_hWnd)) << "cancel keeps everything open";
    Log().clear();
    m_app.m_answer = IDNO;
    // Copied before the close, since m_pFrame must not be read once its window is gone.
    HWND frame = m_pFrame->m_hWnd;
    m_pFrame->SendMessage(WM_CLOSE);
    // The list still holds the question that was cancelled, so the second close brings it to two.
    EXPECT_EQ(m_app.m_boxes.size(), 2u);
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(
        Joined(Log()), "view 0 deactivate, child destroy, view 0 deactivate, doc deleted, main destroy");
    // Keeps TearDown from reaching through a pointer to the destroyed frame.
    m_app.m_pMainWnd = nullptr;
}

TEST_F(Frames, CommandsGoToTheActiveViewThenItsDocumentAndKeysThroughTheAccelerators)
{
    ASSERT_NE(NewDocument(), nullptr);
    Log().clear();
    m_pFrame->SendMessage(WM_COMMAND, ID_TEST_VIEWONLY);
    // The view's message map has no entry for this command, so it passes on to the document.
    m_pFrame->SendMessage(WM_COMMAND, ID_TEST_DOCONLY);
    EXPECT_EQ(Joined(Log()), "view 0 command, doc command");
    Log().clear();
    platform::headless::SendKey(VK_F9, true);
    platform::headless::SendKey(VK_F9, false);
    MSG msg;
    // Accelerators are looked up in PreTranslateMessage, so it sees each message first; one that
    // it takes must not be dispatched as well. This turns F9 into the ping command.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!m_app.PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    EXPECT_EQ(Joined(Log()), "view 0 ping");
}

TEST_F(Frames, ViewsActivateWhenClickedAndHearOfDocumentChanges)
{
    TestChildFrame* pChild = NewDocument();
    ASSERT_NE(pChild, nullptr);
    CWnd* pRight = pChild->m_splitter.GetPane(0, 1);
    CRect right = ScreenRect(pRight);
    Log().clear();
    platform::headless::SendMouse(WM_LBUTTONDOWN, right.left + 10, right.top + 10, MK_LBUTTON);
    platform::headless::SendMouse(WM_LBUTTONUP, right.left + 10, right.top + 10, 0);
    Pump();
    EXPECT_EQ(Joined(Log()), "view 0 deactivate, view 1 activate");
    EXPECT_EQ(pChild->GetActiveView(), pRight);
    EXPECT_EQ(::GetFocus(), pRight->m_hWnd);
    Log().clear();
    // The view passed as sender is left out. That is the right one, active since the click, so
    // only view 0 hears the hint.
    pChild->GetActiveDocument()->UpdateAllViews(pChild->GetActiveView(), 7);
    EXPECT_EQ(Joined(Log()), "view 0 update 7");
}

TEST_F(Frames, TheStatusBarShowsPromptsTheIdleTextAndKeyStates)
{
    CStatusBar& bar = m_pFrame->m_statusBar;
    EXPECT_EQ(bar.GetDlgCtrlID(), AFX_IDW_STATUS_BAR);
    EXPECT_EQ(std::string(bar.GetPaneText(0)), "Ready");
    m_pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_PING, MF_STRING), 0);
    EXPECT_EQ(std::string(bar.GetPaneText(0)), "Pings the view");
    // Flags of 0xFFFF with a null menu are how Windows says that the menu has closed, which brings
    // the idle text back.
    m_pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(std::string(bar.GetPaneText(0)), "Ready");
    m_pFrame->SendMessage(WM_SETMESSAGESTRING, 0, LPARAM("Working"));
    EXPECT_EQ(std::string(bar.GetPaneText(0)), "Working");
    EXPECT_EQ(std::string(bar.GetPaneText(1)), "CAP");
    // The low bit is the key's toggle state. Expectations are relative to it, so the test works
    // whether caps lock starts on or off.
    bool capsOn = ::GetKeyState(VK_CAPITAL) & 1;
    EXPECT_EQ((bar.GetPaneStyle(1) & SBPS_DISABLED) != 0, !capsOn);
    platform::headless::SendKey(VK_CAPITAL, true);
    platform::headless::SendKey(VK_CAPITAL, false);
    Pump();
    EXPECT_EQ((bar.GetPaneStyle(1) & SBPS_DISABLED) != 0, capsOn);
    // A second press puts the toggle back as it was found.
    platform::headless::SendKey(VK_CAPITAL, true);
    platform::headless::SendKey(VK_CAPITAL, false);
    Pump();
}

TEST_F(Frames, IdleUpdatesReachDockedAndFloatingBars)
{
    TestBar* docked = m_pFrame->m_bars[0];
    TestBar* floating = m_pFrame->m_bars[2];
    ASSERT_TRUE(floating->IsFloating());
    // SetUp has already pumped, so the count is compared with this value and not with zero.
    int before = floating->m_updates;
    Pump();
    EXPECT_GT(docked->m_updates, 0);
    EXPECT_GT(floating->m_updates, before);
    EXPECT_FALSE(docked->m_pingEnabled) << "no view handles it";
    ASSERT_NE(NewDocument(), nullptr);
    // NewDocument pumps before it returns, so the bars have already asked again and found the
    // view's update handler.
    EXPECT_TRUE(docked->m_pingEnabled);
    EXPECT_TRUE(floating->m_pingEnabled);
}

TEST_F(Frames, F1InAViewAsksTheFrameForItsHelp)
{
    TestChildFrame* child = NewDocument();
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->GetActiveView(), nullptr);
    child->GetActiveView()->SetFocus();
    platform::ClearWinHelpRequests();
    platform::headless::SendKey(VK_F1, true);
    platform::headless::SendKey(VK_F1, false);
    Pump();
    auto requests = platform::WinHelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, UINT(HELP_CONTEXT)) << "the frame names its own topic";
}

TEST_F(Frames, ContextHelpNamesTheBarClickedAndEscapeLeavesTheMode)
{
    platform::ClearWinHelpRequests();
    CRect bar = ScreenRect(m_pFrame->m_bars[0]);
    // The click is queued before the command because SendMessage returns only when help mode is
    // over; the mode's own loop has to find the click waiting.
    platform::headless::SendMouse(WM_LBUTTONDOWN, bar.left + 20, bar.top + 10, MK_LBUTTON);
    m_pFrame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
    auto requests = platform::WinHelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, UINT(HELP_CONTEXT));
    // The topic is the bar's id added to 0x50000: with 0xE810 that makes 0x5E810.
    EXPECT_EQ(requests[0].data, 0x50000u + ID_TEST_BAR_ONE);
    EXPECT_EQ(::GetCapture(), nullptr);
    platform::ClearWinHelpRequests();
    // Queued ahead for the same reason as the click; the mode ends without a help request.
    platform::headless::SendKey(VK_ESCAPE, true);
    m_pFrame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
    EXPECT_TRUE(platform::WinHelpRequests().empty());
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(std::string(m_pFrame->m_statusBar.GetPaneText(0)), "Ready");
}

} // namespace
