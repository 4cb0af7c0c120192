/*
 * Walks the keyboard focus through a sheet and the pages nested in it, checking that a shown
 * page's controls join the sheet's tab order while a hidden or disabled page is left out. Play
 * turns a string of steps into key input, and Pump offers each message to IsDialogMessage for the
 * sheet, which is where Tab and mnemonics become focus moves. WM_NEXTDLGCTL puts the focus on a
 * known control before each walk.
 */
#include <sstream>

#include "DialogTestIds.h"
#include "RecordingWindow.h"

#include "platform/testing/Testing.h"

using namespace usertest;
namespace headless = platform::headless;

namespace {

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// A dialog holding two pages made from a DS_CONTROL template (WS_EX_CONTROLPARENT), the second
// one hidden, as a property sheet holds its pages.
class ControlParents : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        m_sheet = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_SHEET), nullptr, PlainDialogProc, 0);
        // The pages need the sheet as their parent, so it is created first. Both go to the same
        // spot, and the zero size is ignored under SWP_NOSIZE.
        for (HWND& page : m_pages) {
            page = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_PAGE), m_sheet, PlainDialogProc, 0);
            SetWindowPos(page, nullptr, 8, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        ShowWindow(m_pages[0], SW_SHOW);
        ShowWindow(m_sheet, SW_SHOW);
        Pump();
    }

    void Pump()
    {
        MSG msg;
        // A message IsDialogMessage has taken must not be dispatched again, or the key would act
        // twice.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(m_sheet, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
    }

    void Key(UINT vk)
    {
        headless::SendKey(vk, true);
        Pump();
        headless::SendKey(vk, false);
        Pump();
    }

    // Tab, S-Tab, or c:x for a typed character.
    void Play(const std::string& steps)
    {
        std::istringstream in(steps);
        std::string step;
        while (in >> step) {
            if (step == "Tab") {
                Key(VK_TAB);
            } else if (step == "S-Tab") {
                // Shift stays down while Key pumps, since the direction of the move depends on its
                // state when Tab is handled.
                headless::SendKey(VK_SHIFT, true);
                Key(VK_TAB);
                headless::SendKey(VK_SHIFT, false);
                Pump();
            } else {
                // The character follows the two of "c:", so "c:w" types 'w'.
                headless::SendChar(step[2]);
                Pump();
            }
        }
    }

    HWND m_sheet = nullptr;
    HWND m_pages[2] {};
};

TEST_F(ControlParents, TabAndMnemonicsWalkIntoTheShownPage)
{
    EXPECT_NE(GetWindowLong(m_pages[0], GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
    struct Case {
        const char* steps;
        bool inPage; // the focus is a control of the shown page, else of the sheet
        int id;
        UINT loop; // the page's check box
    };
    // The tab order is IDC_NAME, IDOK, IDCANCEL, then IDC_WIDTH and IDC_LOOP in the page. Five
    // Tabs therefore come back to IDC_NAME, and one S-Tab from there lands on IDC_LOOP. The
    // mnemonic for IDC_LOOP also checks the box, while the one for IDC_WIDTH just moves the focus.
    const Case cases[] = {
        { "", false, IDC_NAME, BST_UNCHECKED },
        { "Tab", false, IDOK, BST_UNCHECKED },
        { "Tab Tab Tab", true, IDC_WIDTH, BST_UNCHECKED },
        { "Tab Tab Tab Tab", true, IDC_LOOP, BST_UNCHECKED },
        { "Tab Tab Tab Tab Tab", false, IDC_NAME, BST_UNCHECKED },
        { "S-Tab", true, IDC_LOOP, BST_UNCHECKED },
        { "S-Tab S-Tab", true, IDC_WIDTH, BST_UNCHECKED },
        { "S-Tab S-Tab S-Tab", false, IDCANCEL, BST_UNCHECKED },
        { "Tab c:w", true, IDC_WIDTH, BST_UNCHECKED },
        { "Tab c:l", true, IDC_LOOP, BST_CHECKED },
    };
    for (const Case& c : cases) {
        // Focus and check box are put back so that a case doesn't depend on the one before it.
        SendMessage(m_sheet, WM_NEXTDLGCTL, WPARAM(GetDlgItem(m_sheet, IDC_NAME)), TRUE);
        CheckDlgButton(m_pages[0], IDC_LOOP, BST_UNCHECKED);
        Pump();
        Play(c.steps);
        HWND expected = GetDlgItem(c.inPage ? m_pages[0] : m_sheet, c.id);
        EXPECT_EQ(GetFocus(), expected) << c.steps;
        EXPECT_EQ(IsDlgButtonChecked(m_pages[0], IDC_LOOP), c.loop) << c.steps;
        EXPECT_EQ(IsDlgButtonChecked(m_pages[1], IDC_LOOP), UINT(BST_UNCHECKED)) << "the hidden page";
    }
    EXPECT_EQ(GetNextDlgTabItem(m_sheet, GetDlgItem(m_pages[0], IDC_WIDTH), FALSE),
        GetDlgItem(m_pages[0], IDC_LOOP));
}

TEST_F(ControlParents, AnotherPageShownTakesItsPlace)
{
    ShowWindow(m_pages[0], SW_HIDE);
    ShowWindow(m_pages[1], SW_SHOW);
    Pump();
    SendMessage(m_sheet, WM_NEXTDLGCTL, WPARAM(GetDlgItem(m_sheet, IDCANCEL)), TRUE);
    Play("Tab");
    EXPECT_EQ(GetFocus(), GetDlgItem(m_pages[1], IDC_WIDTH));
    EnableWindow(m_pages[1], FALSE);
    // Page 0 is still hidden and page 1 is now disabled, so Tab from IDCANCEL finds no page to
    // enter and wraps to IDC_NAME.
    SendMessage(m_sheet, WM_NEXTDLGCTL, WPARAM(GetDlgItem(m_sheet, IDCANCEL)), TRUE);
    Play("Tab");
    EXPECT_EQ(GetFocus(), GetDlgItem(m_sheet, IDC_NAME)) << "a disabled page is passed by";
}

} // namespace
