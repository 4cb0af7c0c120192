// The player's small dialogs: the play-settings dialog's rule for its OK button, and the
// context-help handlers' help requests (recorded by the headless help).
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/Testing.h"
#include "player/ContextHelpDialog.h"
#include "player/PlaySettingsDialog.h"
#include "player/PlayerIds.h"

namespace {

using platform::testing::PressKey;
using platform::testing::WhenDialogOpens;

TEST(PlaySettingsDialogTest, OkIsEnabledExactlyWhenAnOptionIsSet)
{
    PlaySettingsDialog dialog;
    std::vector<BOOL> enabled;
    WhenDialogOpens([&](HWND window) {
        HWND ok = ::GetDlgItem(window, IDOK);
        enabled.push_back(::IsWindowEnabled(ok));
        for (int box : { IDC_LOOP, IDC_SHOW_CURSOR, IDC_LOOP, IDC_SHOW_CURSOR }) {
            ::SendMessage(::GetDlgItem(window, box), BM_CLICK, 0, 0);
            enabled.push_back(::IsWindowEnabled(ok));
        }
        // With no option set, Enter does not end the dialog; Esc does.
        PressKey(window, VK_RETURN);
        PressKey(window, VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(enabled, (std::vector<BOOL> { FALSE, TRUE, TRUE, TRUE, FALSE }));

    dialog.m_nAutoAdvance = 1;
    WhenDialogOpens([&](HWND window) {
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, IDOK)));
        PressKey(window, VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nAutoAdvance, 1);
    EXPECT_EQ(dialog.m_nLoop, 0);
    platform::testing::ForgetDialogActions();
}

class ContextHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ClearWinHelpRequests();
        ASSERT_TRUE(m_dialog.Create(IDD_PLAY_SETTINGS));
        m_dialog.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        platform::headless::PumpUntilIdle();
        platform::ClearWinHelpRequests();
    }
    // The screen point inside a control of the dialog.
    CPoint Inside(int id)
    {
        RECT r;
        ::GetWindowRect(::GetDlgItem(m_dialog.m_hWnd, id), &r);
        return CPoint(r.left + 2, r.top + 2);
    }
    void AskHelpOn(int id)
    {
        HELPINFO info { sizeof(HELPINFO), HELPINFO_WINDOW, id, ::GetDlgItem(m_dialog.m_hWnd, id), 0, {} };
        m_dialog.SendMessage(WM_HELP, 0, LPARAM(&info));
    }

    ContextHelpDialog m_dialog { IDD_PLAY_SETTINGS };
};

TEST_F(ContextHelpTest, HelpOnAControlIsItsPopupTopicAndOnALabelTheDialogsTopic)
{
    // The dialog's class is entry 1 of the table: its controls' topics are 65536 + id.
    AskHelpOn(IDC_LOOP);
    AskHelpOn(IDC_SETTINGS_LABEL);
    const std::vector<platform::WinHelpRequest> requests = platform::WinHelpRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].command, UINT(HELP_CONTEXTPOPUP));
    EXPECT_EQ(requests[0].data, ULONG_PTR(0x10000 + IDC_LOOP));
    EXPECT_EQ(requests[1].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(requests[1].data, ULONG_PTR(0x20000 + IDD_PLAY_SETTINGS));
    EXPECT_EQ(m_dialog.GetHelpPoint(), Inside(IDC_SETTINGS_LABEL) - CSize(1, 1));
}

TEST_F(ContextHelpTest, AHelpRequestDuringCommandHelpIsLeftToIt)
{
    // The framework's command help gives the dialog's topic; the help request it causes adds none.
    EXPECT_TRUE(m_dialog.SendMessage(WM_COMMANDHELP, 0, 0));
    AskHelpOn(IDC_LOOP);
    AskHelpOn(IDC_LOOP);
    const std::vector<platform::WinHelpRequest> requests = platform::WinHelpRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].data, ULONG_PTR(0x20000 + IDD_PLAY_SETTINGS));
    EXPECT_EQ(requests[1].data, ULONG_PTR(0x10000 + IDC_LOOP));
}

TEST_F(ContextHelpTest, ARightClickOnALabelOffersWhatsThisAndOnAControlNothing)
{
    // Over a check box: no menu, no help.
    CPoint box = Inside(IDC_LOOP);
    m_dialog.SendMessage(WM_CONTEXTMENU, WPARAM(m_dialog.m_hWnd), MAKELPARAM(box.x, box.y));
    platform::headless::PumpUntilIdle();
    EXPECT_TRUE(platform::WinHelpRequests().empty());
    // Over the label: the menu, whose one item asks for help there.
    platform::headless::SendKey(VK_DOWN, true);
    platform::headless::SendKey(VK_RETURN, true);
    CPoint label = Inside(IDC_SETTINGS_LABEL);
    m_dialog.SendMessage(WM_CONTEXTMENU, WPARAM(m_dialog.m_hWnd), MAKELPARAM(label.x, label.y));
    platform::headless::PumpUntilIdle();
    const std::vector<platform::WinHelpRequest> requests = platform::WinHelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(requests[0].data, ULONG_PTR(0x20000 + IDD_PLAY_SETTINGS));
    EXPECT_EQ(m_dialog.GetHelpPoint(), label);
}

} // namespace
