/*
 * Sends mouse and key messages to a PLM60_MoreBtn control and checks the commands its parent
 * receives and who holds the mouse capture. The look is then compared with stored pictures at
 * several screen depths. Told empties the parent's log, so each check covers what happened since
 * the one before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "uiframework/MoreButton.h"
#include "utilities/uiservices.h"

namespace {

using Log = std::vector<std::string>;

class MoreButtonTest : public ui_test::ControlTest {
protected:
    // The control is made with the up arrow, so another kind is set afterwards. The log is then
    // emptied, which keeps messages from the creation out of the test's first check. A refused
    // creation gives null.
    HWND MakeButton(LONG kind = MOREBTN_UP)
    {
        HWND button = MakeControl("PLM60_MoreBtn", 0, 20, 20, 40, 20, 100, LibGetResourceInstance());
        if (button && kind != MOREBTN_UP)
            MoreBtnSetKind(button, kind);
        Told();
        return button;
    }
};

} // namespace

TEST_F(MoreButtonTest, AReleaseOverTheButtonSendsTheCommand)
{
    HWND button = MakeButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(GetWindowLong(button, 0), MOREBTN_UP) << "made with the up arrow";
    struct Step {
        UINT message;
        int x, y;
        Log told;
        bool captured;
    };
    // The steps build on each other. The button is 40 wide, so x = 60 is outside it; the capture
    // stays while the mouse is off, which lets the press resume when it comes back.
    const Step steps[] = {
        { WM_LBUTTONDOWN, 10, 10, {}, true },
        { WM_MOUSEMOVE, 60, 10, {}, true }, // off: the pressed look goes
        { WM_MOUSEMOVE, 12, 8, {}, true }, // back on
        { WM_LBUTTONUP, 12, 8, { "command 100 0" }, false }, { WM_LBUTTONDOWN, 10, 10, {}, true },
        { WM_MOUSEMOVE, 60, 10, {}, true }, { WM_LBUTTONUP, 60, 10, {}, false }, // released outside: nothing
    };
    for (const Step& s : steps) {
        // The key flags describe the state after the event, so a release no longer carries
        // MK_LBUTTON.
        Mouse(button, s.message, s.x, s.y, s.message == WM_LBUTTONUP ? 0 : MK_LBUTTON);
        SCOPED_TRACE(std::to_string(s.message) + " at " + std::to_string(s.x));
        EXPECT_EQ(Told(), s.told);
        EXPECT_EQ(GetCapture() == button, s.captured);
    }
    EXPECT_EQ(GetFocus(), button) << "a press takes the focus";
}

TEST_F(MoreButtonTest, AButtonAskedToFireOnThePressSendsOnceAndLetsTheMouseGo)
{
    HWND button = MakeButton(MOREBTN_DOWN | MOREBTN_ON_PRESS);
    Mouse(button, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    EXPECT_EQ(Told(), Log { "command 100 0" });
    // The command went out on the press, so nothing is left to track and the capture is already
    // free.
    EXPECT_EQ(GetCapture(), nullptr);
    Mouse(button, WM_LBUTTONUP, 10, 10);
    EXPECT_EQ(Told(), Log {}) << "the later release sends nothing more";
}

TEST_F(MoreButtonTest, SpaceSendsTheCommandEnterDoesNothingAndCancelModeEndsThePress)
{
    HWND button = MakeButton();
    SetFocus(button);
    // Drops whatever the focus change reported, leaving the log to the keys.
    Told();
    Press(VK_SPACE);
    EXPECT_EQ(Told(), Log { "command 100 0" });
    Press(VK_RETURN);
    EXPECT_EQ(Told(), Log {});
    Mouse(button, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    SendMessage(button, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // The release is over the button and would normally send the command; the cancelled press
    // makes it count for nothing.
    Mouse(button, WM_LBUTTONUP, 10, 10);
    EXPECT_EQ(Told(), Log {});
}

using MoreButtonLookTest = ui_test::ControlPaintTest;

TEST_P(MoreButtonLookTest, ArrowsTextPressedFocusedAndDisabled)
{
    const LONG kinds[]
        = { MOREBTN_UP, MOREBTN_DOWN, MOREBTN_LEFT, MOREBTN_RIGHT, 0, MOREBTN_TEXT | MOREBTN_DOWN };
    std::vector<HWND> buttons;
    int x = 4;
    for (LONG kind : kinds) {
        const int width = (kind & MOREBTN_TEXT) ? 60 : 20;
        HWND b = MakeControl("PLM60_MoreBtn", 0, x, 4, width, 18, 100, LibGetResourceInstance());
        SetWindowText(b, "More");
        MoreBtnSetKind(b, kind);
        buttons.push_back(b);
        // Leaves 4 pixels between buttons. The six start at 4, 28, 52, 76, 100 and 124, the last
        // is 60 wide, and x ends at 188.
        x += width + 4;
    }
    MakeControl("PLM60_MoreBtn", WS_DISABLED, x, 4, 20, 18, 101, LibGetResourceInstance());
    HWND focused = MakeControl("PLM60_MoreBtn", 0, x + 24, 4, 20, 18, 102, LibGetResourceInstance());
    SetFocus(focused);
    Mouse(buttons[1], WM_LBUTTONDOWN, 5, 5, MK_LBUTTON); // held down: the pressed look
    // Taken before the release below, while the press still shows. The width covers the last
    // button: 188 + 24 + 20 = 232, plus a margin of 4.
    EXPECT_EQ(platform::snapshot::MatchGolden(Picture(x + 48, 26), Golden("more-buttons")), "");
    Mouse(buttons[1], WM_LBUTTONUP, 5, 5);
}

// The values are screen depths in bits per pixel, from monochrome to true colour.
INSTANTIATE_TEST_SUITE_P(Screens, MoreButtonLookTest, ::testing::Values(1, 4, 8, 32));
