/*
 * Tests property sheets and their pages: which buttons show, how messages go out to the pages and
 * how the replies combine, how a sheet is built from a dialog template, and where help requests
 * lead. AnsweringPage stands in for a real page and records what reaches it, while TestSheet sends
 * the commands of the OK and Apply buttons. A page is told to listen after its sheet exists, so
 * creation does not fill its record. Dialog templates come from the test program, which the
 * fixture makes the resource source for the length of each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/testing/Testing.h"
#include "uiframework/FrameworkIds.h"
#include "uiframework/WProdPage.h"
#include "uiframework/WProdSheet.h"

namespace {

using namespace ui_test;

// These ids have to match the dialog templates in the test program's resources.
constexpr UINT IDD_FIRST_PAGE = 970;
constexpr int IDC_FIRST_EDIT = 971;
constexpr UINT IDD_SECOND_PAGE = 975;
constexpr UINT IDD_BUILT = 980;
constexpr UINT IDD_NO_PLACE = 985;
constexpr UINT IDD_ONCE = 990;

constexpr UINT PrivateMessage = 20480;

// A page that answers the messages of the tests with a reply of its own and records them.
class AnsweringPage : public WProdPage {
public:
    explicit AnsweringPage(UINT id, LRESULT reply = 1)
        : WProdPage(id)
        , m_reply(reply)
    {
    }
    // The answer given when the sheet asks whether the active page may be left; FALSE stops OK and
    // Apply.
    BOOL OnKillActive() override { return m_letsGo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The private messages answered here run to 25480, beyond the 24575 where the sheet stops
        // forwarding. If 24576 were forwarded by mistake, the pages would therefore reply 1 and
        // the expected 0 would not come out.
        bool answered = (message == WM_COMMAND && (wParam == IDOK || wParam == ID_APPLY_NOW))
            || message == WM_SIZE || (message >= PrivateMessage && message <= PrivateMessage + 5000);
        // Until it listens the page behaves like any WProdPage, so the WM_SIZE messages of its
        // creation are handled normally.
        if (!answered || !m_listening)
            return WProdPage::WindowProc(message, wParam, lParam);
        // A command is recorded by its id, which keeps OK and Apply apart in the record.
        m_seen.push_back(message == WM_COMMAND ? UINT(wParam) : message);
        return m_reply;
    }
    LRESULT m_reply;
    BOOL m_letsGo = TRUE;
    // Set once the sheet is made, so that its own layout is not heard.
    bool m_listening = false;
    std::vector<UINT> m_seen;
};

class TestSheet : public WProdSheet {
public:
    TestSheet(UINT flags, UINT buildTemplate = 0)
        : WProdSheet("Sheet", flags, buildTemplate, TRUE, nullptr)
    {
    }
    using WPropertySheet::RecalcLayout;
    // Returns the sheet's own reply to the command, 1 when the pages agree and 0 when one objects.
    LRESULT Ok() { return SendMessage(WM_COMMAND, IDOK, 0); }
    LRESULT Apply() { return SendMessage(WM_COMMAND, ID_APPLY_NOW, 0); }
};

// Refuses to be made a second time in the program.
LRESULT CALLBACK OnceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static int made = 0;
    // FALSE in answer to WM_NCCREATE makes the creation of the window fail. The counter lasts as
    // long as the program, so the first window is made and later ones are refused.
    if (message == WM_NCCREATE && ++made > 1)
        return FALSE;
    return ::DefWindowProc(window, message, wParam, lParam);
}

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Resources(), nullptr);
        // The templates of these tests are in the program itself, while the framework's resources
        // are elsewhere; TearDown sets the handle back for the tests that follow.
        AfxSetResourceHandle(::GetModuleHandle(nullptr));
        platform::ClearWinHelpRequests();
    }
    void TearDown() override
    {
        // Drops an action whose dialog never opened, which would otherwise run in the next test's
        // dialog.
        platform::testing::ForgetDialogActions();
        AfxSetResourceHandle(Resources());
    }
    // Gives the outer rectangle of a window in the client coordinates of another. Mapping from a
    // null window means from the screen, and the count of 2 moves both corners of the rectangle.
    static RECT ClientRectOf(HWND window, HWND in)
    {
        RECT r;
        ::GetWindowRect(window, &r);
        ::MapWindowPoints(nullptr, in, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
};

TEST_F(PropertySheetTest, TheStandardButtonsAreMadeAlwaysAndShownByFlag)
{
    struct Case {
        UINT flags;
        bool modeless;
        std::vector<bool> shown; // OK, Cancel, Help, Apply
    };
    // The flags are bits: 3 shows OK and Cancel, 8 shows Apply, and 15 adds Help to those three.
    const Case cases[] = {
        { 3, true, { true, true, false, false } },
        { 15, true, { true, true, true, true } },
        { 8, false, { false, false, false, true } },
        { 0, false, { false, false, false, false } },
    };
    const int ids[] = { IDOK, IDCANCEL, ID_HELP, ID_APPLY_NOW };
    for (const Case& c : cases) {
        std::vector<bool> exists, shown;
        // Runs while the sheet is open, since the buttons vanish with it.
        auto look = [&](HWND sheet) {
            for (int id : ids) {
                HWND button = ::GetDlgItem(sheet, id);
                exists.push_back(button != nullptr);
                // Reads the button's own style bit. IsWindowVisible would also depend on whether
                // the sheet itself is shown.
                shown.push_back(button && (::GetWindowLong(button, GWL_STYLE) & WS_VISIBLE));
            }
        };
        TestSheet sheet(c.flags);
        AnsweringPage page(IDD_FIRST_PAGE);
        sheet.AddPage(&page);
        if (c.modeless) {
            ASSERT_TRUE(sheet.Create());
            EXPECT_TRUE(sheet.m_bModeless);
            look(sheet.m_hWnd);
            sheet.DestroyWindow();
        } else {
            // Registered before DoModal, which does not return until something ends the dialog.
            platform::testing::WhenDialogOpens([&](HWND window) {
                look(window);
                ::EndDialog(window, IDCANCEL);
            });
            sheet.DoModal();
        }
        EXPECT_EQ(exists, std::vector<bool>(4, true)) << c.flags;
        EXPECT_EQ(shown, c.shown) << c.flags;
        EXPECT_EQ(sheet.GetButtonFlags(), c.flags);
    }
}

TEST_F(PropertySheetTest, ForwardedMessagesCombineTheirRepliesOnlyInTheirSet)
{
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        std::vector<LRESULT> replies;
        LRESULT result;
    };
    // The private range is 20480 to 24575, or 4096 messages. The row after its end has pages that
    // all reply 1 and still expects 0, because the sheet does not forward that message.
    const Case cases[] = {
        { "command, all 1", WM_COMMAND, IDOK, { 1, 1, 1 }, 1 },
        { "command, one 0", WM_COMMAND, IDOK, { 1, 0, 1 }, 0 },
        // The result starts at 1: only the lowest bit survives the and.
        { "size, all odd", WM_SIZE, 0, { 3, 5, 7 }, 1 },
        { "size, one even", WM_SIZE, 0, { 3, 6, 7 }, 0 },
        { "private first", PrivateMessage, 0, { 1, 0, 1 }, 0 },
        { "private last", 24575, 0, { 5, 5, 5 }, 1 },
        { "past the private range", 24576, 0, { 1, 1, 1 }, 0 },
    };
    for (const Case& c : cases) {
        TestSheet sheet(3);
        AnsweringPage first(IDD_FIRST_PAGE, c.replies[0]), second(IDD_SECOND_PAGE, c.replies[1]),
            third(IDD_SECOND_PAGE, c.replies[2]), windowless(IDD_SECOND_PAGE);
        // The windowless page goes in ahead of the third, so skipping it must not end the round
        // early.
        for (CPropertyPage* page :
            { static_cast<CPropertyPage*>(&first), static_cast<CPropertyPage*>(&second),
                static_cast<CPropertyPage*>(&windowless), static_cast<CPropertyPage*>(&third) })
            sheet.AddPage(page);
        ASSERT_TRUE(sheet.Create());
        first.m_listening = second.m_listening = third.m_listening = windowless.m_listening = true;
        // The page stays in the sheet's list but has lost its window, so the sheet has to pass
        // over it.
        windowless.DestroyWindow();
        EXPECT_EQ(sheet.ForwardToPages(c.message, c.wParam, 0), c.result) << c.what;
        // Every page with a window hears it, after a 0 too.
        UINT heard = c.message == WM_COMMAND ? UINT(c.wParam) : c.message;
        if (c.message <= 24575) {
            EXPECT_EQ(first.m_seen, std::vector<UINT> { heard }) << c.what;
            EXPECT_EQ(second.m_seen, std::vector<UINT> { heard }) << c.what;
            EXPECT_EQ(third.m_seen, std::vector<UINT> { heard }) << c.what;
        }
        EXPECT_TRUE(windowless.m_seen.empty()) << c.what;
        // The pages are declared after the sheet and so are destroyed before it; the window must
        // go while they still exist.
        sheet.DestroyWindow();
    }
}

TEST_F(PropertySheetTest, OkAndApplyWaitForTheActivePageAndTellEveryPage)
{
    struct Case {
        const char* what;
        BOOL activeLetsGo;
        LRESULT secondReply;
        LRESULT ok, apply;
        size_t heardByEach;
    };
    // Each page hears two commands, one OK and one Apply, or none when the active page refuses. In
    // the second row a reply of 0 turns the result to 0 but does not keep the command from either
    // page.
    const Case cases[] = {
        { "all agree", TRUE, 1, 1, 1, 2 },
        { "one page answers 0", TRUE, 0, 0, 0, 2 },
        { "the active page refuses", FALSE, 1, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        TestSheet sheet(15);
        AnsweringPage first(IDD_FIRST_PAGE), second(IDD_SECOND_PAGE, c.secondReply);
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        ASSERT_TRUE(sheet.Create());
        first.m_listening = second.m_listening = true;
        // The first page is the active one in a new sheet, so its refusal is the one that counts.
        first.m_letsGo = c.activeLetsGo;
        EXPECT_EQ(sheet.Ok(), c.ok) << c.what;
        EXPECT_EQ(sheet.Apply(), c.apply) << c.what;
        // A modeless sheet stays open after OK.
        EXPECT_TRUE(::IsWindow(sheet.m_hWnd)) << c.what;
        EXPECT_EQ(first.m_seen.size(), c.heardByEach) << c.what;
        EXPECT_EQ(second.m_seen.size(), c.heardByEach) << c.what;
        if (c.heardByEach) {
            EXPECT_EQ(second.m_seen, (std::vector<UINT> { IDOK, ID_APPLY_NOW })) << c.what;
        }
        sheet.DestroyWindow();
    }

    // A modal sheet ends with OK once its pages are told.
    TestSheet modal(15);
    AnsweringPage page(IDD_FIRST_PAGE);
    modal.AddPage(&page);
    platform::testing::WhenDialogOpens([&](HWND window) {
        // The page's window does not exist before DoModal, so listening has to be switched on from
        // inside the open dialog.
        page.m_listening = true;
        ::SendMessage(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(modal.DoModal(), IDOK);
    EXPECT_EQ(page.m_seen, std::vector<UINT> { IDOK });
}

TEST_F(PropertySheetTest, ASheetBuiltFromATemplateFitsTheTabsAndFirstPageIntoThePlaceholder)
{
    TestSheet sheet(3, IDD_BUILT);
    AnsweringPage first(IDD_FIRST_PAGE), second(IDD_SECOND_PAGE);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ASSERT_TRUE(sheet.Create());
    HWND w = sheet.m_hWnd;

    // The template's own place for the pages, as the template dialog lays it out.
    CDialog layout(IDD_BUILT);
    ASSERT_TRUE(layout.Create(IDD_BUILT, nullptr));
    RECT place = ClientRectOf(::GetDlgItem(layout.m_hWnd, 981), layout.m_hWnd);
    RECT templateFrame, sheetFrame;
    layout.GetWindowRect(&templateFrame);
    ::GetWindowRect(w, &sheetFrame);
    HWND templateCombo = ::GetDlgItem(layout.m_hWnd, 983);
    RECT dropped;
    ::SendMessage(templateCombo, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
    // The measurements are copies, so this dialog can go before the sheet is compared with them.
    layout.DestroyWindow();

    char caption[64] = "";
    ::GetWindowText(w, caption, sizeof caption);
    EXPECT_STREQ(caption, "Built");
    EXPECT_EQ(sheetFrame.right - sheetFrame.left, templateFrame.right - templateFrame.left);
    EXPECT_EQ(sheetFrame.bottom - sheetFrame.top, templateFrame.bottom - templateFrame.top);
    EXPECT_EQ(sheet.m_nHelpId, IDD_BUILT);

    // The tab control takes the top of the placeholder over its full width, and the page fills the
    // rest, from the lower edge of the tabs to the lower edge of the placeholder.
    RECT tab = ClientRectOf(sheet.GetTabControl()->m_hWnd, w);
    EXPECT_EQ(tab.left, place.left);
    EXPECT_EQ(tab.top, place.top);
    EXPECT_EQ(tab.right, place.right);
    RECT page = ClientRectOf(first.m_hWnd, w);
    EXPECT_EQ(page.left, place.left);
    EXPECT_EQ(page.top, tab.bottom);
    EXPECT_EQ(page.right, place.right);
    EXPECT_EQ(page.bottom, place.bottom);

    // The controls are copies; the placeholder is not.
    EXPECT_NE(::GetDlgItem(w, 982), nullptr);
    EXPECT_EQ(::GetDlgItem(w, 981), nullptr);
    HWND combo = ::GetDlgItem(w, 983);
    ASSERT_NE(combo, nullptr);
    RECT copyDropped;
    ::SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&copyDropped));
    // The window rectangle of a closed combo box leaves out its list, so a copy made from that
    // alone would lose the dropped height.
    EXPECT_EQ(copyDropped.bottom - copyDropped.top, dropped.bottom - dropped.top);
    sheet.DestroyWindow();
}

TEST_F(PropertySheetTest, WithoutAPlaceholderTheTabsStayWhereTheSheetPutThem)
{
    // The plain sheet has no template and serves as the measure for where the tabs stand by
    // default.
    TestSheet plain(3), built(3, IDD_NO_PLACE);
    AnsweringPage plainPage(IDD_FIRST_PAGE), builtPage(IDD_FIRST_PAGE);
    plain.AddPage(&plainPage);
    built.AddPage(&builtPage);
    ASSERT_TRUE(plain.Create());
    ASSERT_TRUE(built.Create());
    RECT a = ClientRectOf(plain.GetTabControl()->m_hWnd, plain.m_hWnd);
    RECT b = ClientRectOf(built.GetTabControl()->m_hWnd, built.m_hWnd);
    EXPECT_TRUE(::EqualRect(&a, &b));
    // Control 986 shows that the template was used even though it offers no place for the pages.
    EXPECT_NE(::GetDlgItem(built.m_hWnd, 986), nullptr);
    plain.DestroyWindow();
    built.DestroyWindow();
}

TEST_F(PropertySheetTest, ASheetWhoseTemplateCannotBeCopiedWholeIsNotMade)
{
    WNDCLASS once {};
    // The class must be registered before Create, as its procedure supplies the failure on the
    // second window.
    once.lpfnWndProc = OnceProc;
    once.hInstance = ::GetModuleHandle(nullptr);
    once.lpszClassName = "UiTestOnce";
    ASSERT_NE(::RegisterClass(&once), 0);
    TestSheet sheet(3, IDD_ONCE);
    AnsweringPage page(IDD_FIRST_PAGE);
    sheet.AddPage(&page);
    EXPECT_FALSE(sheet.Create());
    // A failed Create leaves no window behind, so there is nothing to destroy here.
    EXPECT_EQ(sheet.m_hWnd, nullptr);
}

TEST_F(PropertySheetTest, SheetAndPageHelpUseTheirOwnTables)
{
    TestSheet sheet(15, IDD_BUILT);
    AnsweringPage first(IDD_FIRST_PAGE), second(IDD_SECOND_PAGE);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ASSERT_TRUE(sheet.Create());
    HWND w = sheet.m_hWnd;
    EXPECT_TRUE(::GetWindowLong(w, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
    // GetMenuState returns -1 for an item that is not in the menu, so this proves the help item
    // was added to the system menu.
    EXPECT_NE(::GetMenuState(::GetSystemMenu(w, FALSE), ID_SYSMENU_HELP, MF_BYCOMMAND), UINT(-1));
    // Both answer 1, which marks the message as handled, and neither adds a help request.
    EXPECT_EQ(sheet.SendMessage(WM_COMMANDHELP), 1);
    EXPECT_EQ(first.SendMessage(WM_COMMANDHELP), 1);

    HWND edit = ::GetDlgItem(w, 982);
    // A help message carries the control's id and window; the sheet looks the id up in its own
    // table.
    HELPINFO sheetInfo { sizeof(HELPINFO), HELPINFO_WINDOW, 982, edit, 0, {} };
    EXPECT_EQ(sheet.SendMessage(WM_HELP, 0, LPARAM(&sheetInfo)), TRUE);
    sheet.SendMessage(WM_SYSCOMMAND, ID_SYSMENU_HELP, 0);
    // The sheet's Help button: the current page's context, from the page's header.
    sheet.SendMessage(WM_COMMAND, ID_HELP, 0);
    HWND pageEdit = ::GetDlgItem(first.m_hWnd, IDC_FIRST_EDIT);
    HELPINFO pageInfo { sizeof(HELPINFO), HELPINFO_WINDOW, IDC_FIRST_EDIT, pageEdit, 0, {} };
    EXPECT_EQ(first.SendMessage(WM_HELP, 0, LPARAM(&pageInfo)), TRUE);
    // The second page has no table.
    HELPINFO secondInfo { sizeof(HELPINFO), HELPINFO_WINDOW, 976, ::GetDlgItem(second.m_hWnd, 976), 0, {} };
    // Without a table the page answers FALSE and makes no request, so it leaves no trace in the
    // list below.
    EXPECT_EQ(second.SendMessage(WM_HELP, 0, LPARAM(&secondInfo)), FALSE);
    // The page's own Help button.
    first.SendMessage(WM_COMMAND, ID_HELP_BUTTON, 0);

    std::vector<platform::WinHelpRequest> requests = platform::WinHelpRequests();
    // Eight messages were sent and five lead to a request; the two WM_COMMANDHELP and the second
    // page's WM_HELP do not.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].command, UINT(HELP_WM_HELP));
    EXPECT_EQ(requests[0].window, edit);
    // Pairs hold a control id followed by its help id, so control 982 leads to topic 8001.
    EXPECT_EQ(requests[0].pairs, (std::vector<DWORD> { 982, 8001 }));
    EXPECT_EQ(requests[1].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(requests[1].data, ULONG_PTR(IDD_BUILT));
    EXPECT_EQ(requests[2].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(requests[2].window, ::GetDlgItem(w, ID_HELP));
    // The sheet's Help button asks for the page's context 700, whereas the page's own button,
    // checked last, asks for the page's template id.
    EXPECT_EQ(requests[2].data, 700u);
    EXPECT_EQ(requests[3].command, UINT(HELP_WM_HELP));
    EXPECT_EQ(requests[3].pairs, (std::vector<DWORD> { 971, 7001 }));
    EXPECT_EQ(requests[4].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(requests[4].window, first.m_hWnd);
    EXPECT_EQ(requests[4].data, ULONG_PTR(IDD_FIRST_PAGE));
    sheet.DestroyWindow();
}

TEST_F(PropertySheetTest, RightClickHelpRecordsTheControlForWhatsThis)
{
    TestSheet sheet(3);
    AnsweringPage page(IDD_FIRST_PAGE);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    HWND edit = ::GetDlgItem(page.m_hWnd, IDC_FIRST_EDIT);
    RECT r;
    ::GetWindowRect(edit, &r);
    // Asked of the page itself: the control under the point; the menu closes at once.
    platform::headless::SendKey(VK_ESCAPE, true);
    // The key is queued before the menu is asked for, because an open menu runs its own message
    // loop and the next line would not return until it closed.
    platform::headless::SendKey(VK_ESCAPE, false);
    // The message names the page as its window, so the page has to find the control from the
    // screen point, taken 2 pixels inside the edit.
    page.SendMessage(WM_CONTEXTMENU, WPARAM(page.m_hWnd), MAKELPARAM(r.left + 2, r.top + 2));
    // The menu command sent next carries no position, so the page must remember the control until
    // then.
    EXPECT_EQ(page.m_hHelpControl, edit);
    page.SendMessage(WM_COMMAND, ID_WHATS_THIS, 0);
    std::vector<platform::WinHelpRequest> requests = platform::WinHelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, edit);
    EXPECT_EQ(requests[0].pairs, (std::vector<DWORD> { 971, 7001 }));
    sheet.DestroyWindow();
}

} // namespace
