/*
 * Plays help mode from start to end with synthetic input: the caption's help button or
 * SC_CONTEXTHELP starts it, a click on a control ends it with WM_HELP, and Esc or a right click
 * cancels it. HelpDialogProc is a plain callback without access to the fixture, so it leaves what
 * it saw in the function-local statics behind Helps() and CursorInMode(). Tests queue their input,
 * pump until idle and then read those records.
 */
#include <filesystem>

#include "DialogTestIds.h"
#include "RecordingWindow.h"

#include "platform/testing/Testing.h"
#include "platform/user/NonClient.h"
#include "platform/user/WindowObject.h"

using namespace usertest;
namespace headless = platform::headless;

namespace {

struct HelpSeen {
    HWND window;
    HELPINFO info;
};

std::vector<HelpSeen>& Helps()
{
    static std::vector<HelpSeen> helps;
    return helps;
}

HCURSOR& CursorInMode()
{
    static HCURSOR cursor;
    return cursor;
}

// Answering TRUE to WM_HELP marks it as handled, so the dialog's default handling doesn't pass it
// on. WM_APP is the test's own probe: it samples the cursor at the moment the message is
// dispatched.
INT_PTR CALLBACK HelpDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_HELP) {
        // The HELPINFO is copied because the pointer in lParam is good just while the message is
        // being handled.
        Helps().push_back({ dialog, *reinterpret_cast<HELPINFO*>(lParam) });
        return TRUE;
    }
    if (message == WM_APP)
        CursorInMode() = GetCursor();
    return message == WM_INITDIALOG;
}

class ContextHelp : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        Helps().clear();
        m_dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_ICON), nullptr, HelpDialogProc, 0);
        ShowWindow(m_dialog, SW_SHOW);
        headless::PumpUntilIdle();
    }

    // HelpButtonRect is relative to the window's corner, so the frame's origin is added to get
    // screen coordinates. A button from 100 to 116 in a window at x = 50 gives 50 + 108 = 158.
    POINT HelpButton()
    {
        auto w = platform::FindWindowRecord(m_dialog);
        RECT r = platform::HelpButtonRect(*w);
        RECT frame;
        GetWindowRect(m_dialog, &frame);
        return POINT { frame.left + (r.left + r.right) / 2, frame.top + (r.top + r.bottom) / 2 };
    }

    POINT Centre(int id)
    {
        RECT r;
        GetWindowRect(GetDlgItem(m_dialog, id), &r);
        return POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }

    // Nothing is pumped here, so a test can line up more input behind the click before the dialog
    // handles it.
    void Click(POINT p, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP)
    {
        headless::SendMouse(down, p.x, p.y, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON);
        headless::SendMouse(up, p.x, p.y);
    }

    HWND m_dialog = nullptr;
};

// Taken from __FILE__, so the golden folder must still lie beside this source when the test runs.
std::string GoldenPath(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

TEST_F(ContextHelp, TheDialogShowsItsIconAndHelpButton)
{
    EXPECT_NE(GetWindowLong(m_dialog, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0) << "from DS_CONTEXTHELP";
    POINT p = HelpButton();
    EXPECT_EQ(SendMessage(m_dialog, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTHELP);
    RECT r;
    GetWindowRect(GetDlgItem(m_dialog, IDC_PICTURE), &r);
    EXPECT_EQ(r.right - r.left, 32) << "the icon item takes the icon's size";
    platform::snapshot::Image image = platform::snapshot::CaptureWindowArea(m_dialog);
    EXPECT_EQ(platform::snapshot::MatchGolden(image, GoldenPath("icon-dialog.png")), "");
}

TEST_F(ContextHelp, AClickInHelpModeAsksForTheControlsHelp)
{
    // Just the edit field gets a help id; the icon has none and must report 0 in dwContextId.
    SetWindowContextHelpId(GetDlgItem(m_dialog, IDC_NAME), 4242);
    struct Case {
        const char* what;
        int control; // 0: nothing is asked
        bool rightClick;
        bool escape;
    };
    const Case cases[] = {
        { "the edit field", IDC_NAME, false, false },
        { "the icon, which lets clicks through otherwise", IDC_PICTURE, false, false },
        { "a right click cancels", 0, true, false },
        { "Esc cancels", 0, false, true },
    };
    for (const Case& c : cases) {
        Helps().clear();
        // Moving the clock on keeps this click from pairing with the last case's click into a
        // double click.
        headless::AdvanceClock(1000);
        Click(HelpButton(), WM_LBUTTONDOWN, WM_LBUTTONUP);
        if (c.escape) {
            headless::SendKey(VK_ESCAPE, true);
            headless::SendKey(VK_ESCAPE, false);
        }
        // The cancelling cases aim at the edit field as well, since it would answer with WM_HELP
        // if the mode were still on.
        POINT at = Centre(c.control ? c.control : IDC_NAME);
        if (c.rightClick)
            Click(at, WM_RBUTTONDOWN, WM_RBUTTONUP);
        else
            Click(at);
        headless::PumpUntilIdle();
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        if (!c.control) {
            EXPECT_TRUE(Helps().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(Helps().size(), 1u) << c.what;
        const HELPINFO& info = Helps()[0].info;
        EXPECT_EQ(Helps()[0].window, m_dialog) << "passed up from the control";
        EXPECT_EQ(info.cbSize, sizeof(HELPINFO));
        EXPECT_EQ(info.iContextType, HELPINFO_WINDOW);
        EXPECT_EQ(info.iCtrlId, c.control) << c.what;
        EXPECT_EQ(info.hItemHandle, HANDLE(GetDlgItem(m_dialog, c.control))) << c.what;
        EXPECT_EQ(info.dwContextId, c.control == IDC_NAME ? 4242u : 0u) << c.what;
        EXPECT_EQ(info.MousePos.x, at.x);
        EXPECT_EQ(info.MousePos.y, at.y);
    }
}

TEST_F(ContextHelp, HelpModeShowsTheHelpCursor)
{
    // A message the mode's loop dispatches reads the cursor.
    CursorInMode() = nullptr;
    Click(HelpButton());
    // Posted ahead of Esc so that it is dispatched while the mode still runs; behind Esc it would
    // read the ordinary cursor.
    PostMessage(m_dialog, WM_APP, 0, 0);
    headless::SendKey(VK_ESCAPE, true);
    headless::SendKey(VK_ESCAPE, false);
    headless::PumpUntilIdle();
    EXPECT_EQ(CursorInMode(), LoadCursor(nullptr, IDC_HELP));
    EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_HELP)) << "the mode gives the cursor back";
    EXPECT_TRUE(Helps().empty());
}

TEST_F(ContextHelp, SysCommandContextHelpEntersTheMode)
{
    POINT at = Centre(IDC_LABEL);
    Click(at);
    headless::PumpUntilIdle();
    ASSERT_EQ(Helps().size(), 0u) << "a click outside the mode asks nothing";
    PostMessage(m_dialog, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
    Click(at);
    headless::PumpUntilIdle();
    ASSERT_EQ(Helps().size(), 1u);
    EXPECT_EQ(Helps()[0].info.iCtrlId, IDC_LABEL);
}

} // namespace
