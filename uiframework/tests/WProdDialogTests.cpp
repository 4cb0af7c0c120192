/*
 * Checks how WProdDialog finds the child under a point, sends help requests and shows a control's
 * context menu. HelpDialog carries a script that Run starts once the window is open, and it
 * records what the menu hook is given. The requests for the help engine are caught in a platform
 * log, which the fixture clears before each test. Templates and help tables come from the test
 * program, so the resource handle points there during a test and returns to the resource library
 * afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/testing/Testing.h"
#include "uiframework/FrameworkIds.h"
#include "uiframework/WProdDialog.h"

namespace {

using namespace ui_test;

constexpr UINT IDD_HELP = 910;
constexpr UINT IDD_PLAIN_HELP = 920;
constexpr UINT IDR_CONTROL_MENUS = 930;
// Names 911, the edit control on which the right-click test expects a menu.
const UINT ControlMenus[] = { 911, 0, 0, 0 };

// Hands its script the dialog object itself, so the script can read members as well as the window.
class HelpDialog : public WProdDialog {
public:
    HelpDialog(UINT id, BOOL sysMenuHelp, std::function<void(HelpDialog&)> script)
        : WProdDialog(id, IDR_CONTROL_MENUS, ControlMenus, sysMenuHelp, nullptr)
        , m_script(std::move(script))
    {
    }
    int CustomizeContextMenu(int, int, int nControlId, CMenu* pSubMenu) override
    {
        m_customized.push_back(nControlId);
        // The hook gets the menu complete, so the item at count - 1 is the one the user sees last.
        int count = pSubMenu->GetMenuItemCount();
        m_lastItem = pSubMenu->GetMenuItemID(count - 1);
        // The menu closes again as soon as it is up.
        platform::headless::SendKey(VK_ESCAPE, true);
        platform::headless::SendKey(VK_ESCAPE, false);
        return 0;
    }
    std::function<void(HelpDialog&)> m_script;
    std::vector<int> m_customized;
    UINT m_lastItem = 0;
};

// The dialog runs from the test program's own templates and help tables.
class WProdDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the next line: the first call of Resources() makes the library the
        // resource module, and would undo the switch to the program if it came later.
        ASSERT_NE(Resources(), nullptr);
        AfxSetResourceHandle(::GetModuleHandle(nullptr));
        platform::ClearWinHelpRequests();
    }
    void TearDown() override
    {
        platform::testing::ForgetDialogActions();
        AfxSetResourceHandle(Resources());
    }
    // Runs the dialog with the script once it is open, then ends it.
    static void Run(HelpDialog& dialog)
    {
        // The script runs inside DoModal, while the window and its children exist. EndDialog then
        // lets DoModal return IDOK.
        platform::testing::WhenDialogOpens([&](HWND window) {
            dialog.m_script(dialog);
            ::EndDialog(window, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    // Gives a screen point a little inside the control's top left corner, by default 2 pixels in
    // each direction.
    static POINT Inside(HWND dialog, int id, int dx = 2, int dy = 2)
    {
        RECT r;
        ::GetWindowRect(::GetDlgItem(dialog, id), &r);
        return POINT { r.left + dx, r.top + dy };
    }
};

TEST_F(WProdDialogTest, TheChildUnderAPointIsTheNearestOnItsLeftAndTheLaterOnATie)
{
    std::vector<std::pair<std::string, int>> found;
    HelpDialog dialog(IDD_HELP, FALSE, [&](HelpDialog& d) {
        HWND w = d.m_hWnd;
        RECT group;
        ::GetWindowRect(::GetDlgItem(w, 913), &group);
        struct Case {
            const char* where;
            POINT point;
        };
        // The points inside the edit and the label also lie in group 913, yet the inner control
        // must be found. The twins 914 and 915 tie, and the later one, 915, wins. The last point
        // is 30 pixels below the group, where no child lies.
        const Case cases[] = {
            { "edit inside the group", Inside(w, 911) },
            { "label inside the group", Inside(w, 912) },
            { "group beside its controls", POINT { group.right - 3, group.bottom - 3 } },
            { "twins", Inside(w, 914) },
            { "nothing", POINT { group.left + 1, group.bottom + 30 } },
        };
        for (const Case& c : cases) {
            HWND child = WProdDialog::FindChildAtPoint(w, c.point);
            found.emplace_back(c.where, child ? ::GetDlgCtrlID(child) : 0);
        }
    });
    Run(dialog);
    std::vector<std::pair<std::string, int>> expected { { "edit inside the group", 911 },
        { "label inside the group", 912 }, { "group beside its controls", 913 }, { "twins", 915 },
        { "nothing", 0 } };
    EXPECT_EQ(found, expected);
}

TEST_F(WProdDialogTest, HelpGoesToTheHelpEngineWithTheControlPairsAndTheDialogContext)
{
    struct Case {
        UINT dialog;
        int control;
        // Control ids and their help numbers in turn: 911 has 1001 and 912 has 1002. The whole
        // table is expected, not just the pair of the control asked about.
        std::vector<DWORD> pairs;
        DWORD dialogContext;
    };
    const Case cases[] = {
        { IDD_HELP, 911, { 911, 1001, 912, 1002 }, 500 },
        { IDD_PLAIN_HELP, 921, { 921, 2001 }, IDD_PLAIN_HELP },
    };
    for (const Case& c : cases) {
        platform::ClearWinHelpRequests();
        bool contextHelp = false, sysMenuItem = false;
        HelpDialog dialog(c.dialog, TRUE, [&](HelpDialog& d) {
            contextHelp = ::GetWindowLong(d.m_hWnd, GWL_EXSTYLE) & WS_EX_CONTEXTHELP;
            HMENU system = ::GetSystemMenu(d.m_hWnd, FALSE);
            // GetMenuState answers -1 for an item that is not in the menu, so another value shows
            // that the help item was added.
            sysMenuItem = ::GetMenuState(system, ID_SYSMENU_HELP, MF_BYCOMMAND) != UINT(-1);
            HELPINFO info { sizeof(HELPINFO), HELPINFO_WINDOW, c.control, ::GetDlgItem(d.m_hWnd, c.control),
                0, {} };
            EXPECT_EQ(::SendMessage(d.m_hWnd, WM_HELP, 0, LPARAM(&info)), TRUE);
            ::SendMessage(d.m_hWnd, WM_SYSCOMMAND, ID_SYSMENU_HELP, 0);
        });
        Run(dialog);
        EXPECT_TRUE(contextHelp);
        EXPECT_TRUE(sysMenuItem);
        std::vector<platform::WinHelpRequest> requests = platform::WinHelpRequests();
        // The first request comes from WM_HELP and the second from the system menu. The count is
        // asserted because the checks below index both.
        ASSERT_EQ(requests.size(), 2u) << c.dialog;
        EXPECT_EQ(requests[0].command, UINT(HELP_WM_HELP));
        EXPECT_EQ(requests[0].pairs, c.pairs);
        EXPECT_EQ(requests[1].command, UINT(HELP_CONTEXT));
        EXPECT_EQ(requests[1].data, c.dialogContext);
    }
}

TEST_F(WProdDialogTest, WithoutAHelpTableThereIsNoHelp)
{
    // Tries the help message, the help button and the system menu. None may lead to a request, and
    // WM_HELP must answer FALSE, as not handled.
    HelpDialog dialog(IDD_PLAIN, FALSE, [&](HelpDialog& d) {
        HELPINFO info { sizeof(HELPINFO), HELPINFO_WINDOW, 0, d.m_hWnd, 0, {} };
        EXPECT_EQ(::SendMessage(d.m_hWnd, WM_HELP, 0, LPARAM(&info)), FALSE);
        ::SendMessage(d.m_hWnd, WM_COMMAND, ID_HELP_BUTTON, 0);
        EXPECT_EQ(::GetMenuState(::GetSystemMenu(d.m_hWnd, FALSE), ID_SYSMENU_HELP, MF_BYCOMMAND), UINT(-1));
    });
    Run(dialog);
    EXPECT_TRUE(platform::WinHelpRequests().empty());
}

TEST_F(WProdDialogTest, ARightClickOnAControlWithAMenuShowsItWithWhatsThisLast)
{
    HelpDialog dialog(IDD_HELP, FALSE, [&](HelpDialog& d) {
        // WM_CONTEXTMENU carries screen coordinates, which is what Inside gives.
        POINT edit = Inside(d.m_hWnd, 911);
        // Asked of the dialog itself: the control under the point is found.
        ::SendMessage(d.m_hWnd, WM_CONTEXTMENU, WPARAM(d.m_hWnd), MAKELPARAM(edit.x, edit.y));
        // The control is remembered after the menu has closed, because the What's This command
        // below carries no control of its own.
        EXPECT_EQ(d.m_nHelpControlId, 911);
        ::SendMessage(d.m_hWnd, WM_COMMAND, ID_WHATS_THIS, 0);
    });
    Run(dialog);
    EXPECT_EQ(dialog.m_customized, std::vector<int> { 911 });
    EXPECT_EQ(dialog.m_lastItem, UINT(ID_WHATS_THIS));
    std::vector<platform::WinHelpRequest> requests = platform::WinHelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The request must name the control's window, not the dialog's.
    EXPECT_EQ(requests[0].window, dialog.m_hHelpControl);
    EXPECT_EQ(requests[0].pairs, (std::vector<DWORD> { 911, 1001, 912, 1002 }));
}

} // namespace
