// The toolbars dialog over the test host's bars: what it lists, what OK applies (visibility, one
// button size, titles, new bars cascaded, deleted bars) and what Cancel keeps, the refused titles,
// the reset of a built-in bar, and the configuration file that keeps the result.
#include "ToolBarFrameSupport.h"

#include "platform/testing/Testing.h"
#include "uiframework/FrameworkIds.h"
#include "uiframework/ToolBarCustomize.h"
#include "uiframework/ToolBarItem.h"
#include "uiframework/WToolBarsDialog.h"

using namespace toolbar_test;

namespace {

// One line of the dialog's list as the user sees it. The defaulted equality lets a test compare
// whole lists in a single check.
struct Row {
    std::string text;
    bool checked;
    bool operator==(const Row&) const = default;
};

// Reads the rows back through list-view messages, so the tests see what the control shows and not
// what the dialog holds in its own data.
std::vector<Row> Rows(HWND dialog)
{
    HWND list = ::GetDlgItem(dialog, IDC_TOOLBARS_LIST);
    std::vector<Row> rows;
    int count = int(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = "";
        LVITEM item {};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessage(list, LVM_GETITEMTEXT, WPARAM(i), LPARAM(&item));
        // The state image index sits in bits 12 to 15 of the item state. A state of 0x3000 shifted
        // right by 12 gives 3, the image taken here as a tick; another index reads as no tick.
        UINT state = UINT(::SendMessage(list, LVM_GETITEMSTATE, WPARAM(i), LVIS_STATEIMAGEMASK));
        rows.push_back({ text, (state >> 12) == 3 });
    }
    return rows;
}

// Selects a row, counted from 0, and gives the list the focus first, so that a key pressed next,
// such as the space bar that toggles a tick, acts on that row.
void Select(HWND dialog, int row)
{
    HWND list = ::GetDlgItem(dialog, IDC_TOOLBARS_LIST);
    ::SetFocus(list);
    LVITEM item {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessage(list, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&item));
}

// Types a title into the label being edited and confirms it with Enter.
void TypeLabel(HWND dialog, const char* text)
{
    // The edit control exists only while a label is being edited. If there is none, the assertion
    // fails the test and leaves this helper, but the calling script carries on and can still end
    // the dialog.
    HWND edit = HWND(::SendDlgItemMessage(dialog, IDC_TOOLBARS_LIST, LVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    ::SetWindowText(edit, text);
    platform::testing::PressKey(dialog, VK_RETURN);
}

// Gives the three size buttons as one string in the order small, medium, large: "x--" means small
// is checked, "---" that none is.
std::string Checked(HWND dialog)
{
    std::string sizes;
    for (int id : { IDC_TOOLBARS_SMALL, IDC_TOOLBARS_MEDIUM, IDC_TOOLBARS_LARGE })
        sizes += ::IsDlgButtonChecked(dialog, id) ? "x" : "-";
    return sizes;
}

std::string WindowText(HWND window)
{
    char text[128] = "";
    ::GetWindowText(window, text, sizeof text);
    return text;
}

class ToolBarsDialogTest : public ToolBarFrameTest {
protected:
    // Runs the dialog with the script once it is open; the script ends it.
    // The dialog's template and texts come from the editor's resource library, as in the editor.
    INT_PTR Run(const std::function<void(HWND)>& script)
    {
        // Loaded on the first run and kept for the later ones, as the static is set once in the
        // program.
        static HINSTANCE library = ::LoadLibrary("LAVINTL.DLL");
        EXPECT_NE(library, nullptr);
        HINSTANCE own = AfxGetResourceHandle();
        AfxSetResourceHandle(library);
        // The script must be registered before the dialog starts, because RunToolbarsDialog
        // returns only after the script has ended the dialog. A script that sends no ending
        // command would leave the call waiting.
        platform::testing::WhenDialogOpens(script);
        INT_PTR result = RunToolbarsDialog();
        // The program's own resource handle comes back before anything else runs, so the library
        // serves just the dialog.
        AfxSetResourceHandle(own);
        Pump();
        return result;
    }
    void Reopen(int locked)
    {
        // The frame is taken down before the flag changes, so that the new frame and its bars are
        // made under the new value. Tests that need New, Delete or Customize pass 0.
        DestroyFrame();
        g_testFrameworkLocked = locked;
        OpenFrame();
    }
    void TearDown() override
    {
        // Drops a script whose dialog did not open, which would otherwise run in a later test's
        // dialog.
        platform::testing::ForgetDialogActions();
        ToolBarFrameTest::TearDown();
        // The flag is global and outlives the fixture. It goes back to 1 after the frame is gone,
        // so a test that reopened unlocked does not change the next one.
        g_testFrameworkLocked = 1;
    }
};

TEST_F(ToolBarsDialogTest, ListsTheBarsWithTheirTicksAndTheirCommonSize)
{
    // Hides the third bar, Palette, so that the list has an unticked row to show.
    m_frame->ShowControlBar(Bar(3), FALSE, FALSE);
    Pump();
    std::vector<Row> rows;
    std::string sizes, deleteText;
    // Both start as the opposite of what is expected, so the checks also fail if the script did
    // not run.
    bool customizeShown = true, deleteEnabled = true;
    Run([&](HWND dialog) {
        rows = Rows(dialog);
        sizes = Checked(dialog);
        customizeShown = ::IsWindowVisible(::GetDlgItem(dialog, ID_TOOLBARS_CUSTOMIZE));
        deleteText = WindowText(::GetDlgItem(dialog, IDC_TOOLBARS_DELETE));
        deleteEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_TOOLBARS_DELETE));
        ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(rows, (std::vector<Row> { { "Standard", true }, { "Tools", true }, { "Palette", false } }));
    EXPECT_EQ(sizes, "x--");
    // A locked framework, as in the editor: no New, Delete or Customize; the first row, the
    // locked Standard bar, cannot be reset.
    EXPECT_FALSE(customizeShown);
    EXPECT_EQ(deleteText, "&Reset");
    EXPECT_FALSE(deleteEnabled);

    // Mixed sizes: none checked.
    Bar(2)->SetButtonSize(2);
    Run([&](HWND dialog) {
        sizes = Checked(dialog);
        ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(sizes, "---");
}

TEST_F(ToolBarsDialogTest, OkShowsHidesAndSizesTheBarsAndTheFileKeepsThemCancelKeepsAll)
{
    // Row 1 is Tools, which is Bar(2): the space bar takes its tick away, then Large is clicked.
    // The same steps run with both endings, so a difference in the result comes from the ending
    // alone.
    auto change = [&](HWND dialog, UINT end) {
        Select(dialog, 1);
        platform::testing::PressKey(dialog, VK_SPACE);
        ::SendDlgItemMessage(dialog, IDC_TOOLBARS_LARGE, BM_CLICK, 0, 0);
        ::SendMessage(dialog, WM_COMMAND, end, 0);
    };
    EXPECT_EQ(Run([&](HWND dialog) { change(dialog, IDCANCEL); }), IDCANCEL);
    EXPECT_TRUE(Bar(2)->IsWindowVisible());
    // Size 0 is the small size the bars began with; Cancel must not let the click on Large
    // through.
    EXPECT_EQ(Bar(1)->GetButtonSize(), 0);

    EXPECT_EQ(Run([&](HWND dialog) { change(dialog, IDOK); }), IDOK);
    EXPECT_FALSE(Bar(2)->IsWindowVisible());
    for (int id : { 1, 2, 3 })
        EXPECT_EQ(Bar(id)->GetButtonSize(), 2) << id;
    EXPECT_EQ(Screen(Bar(1)).Height(), 38 + 12);

    // Closing and opening makes the bars anew, so the hidden bar and the size 2 found afterwards
    // can come only from what was saved.
    CloseFrame();
    OpenFrame();
    EXPECT_FALSE(Bar(2)->IsWindowVisible());
    EXPECT_TRUE(Bar(1)->IsWindowVisible());
    for (int id : { 1, 2, 3 })
        EXPECT_EQ(Bar(id)->GetButtonSize(), 2) << id;
}

TEST_F(ToolBarsDialogTest, NewToolBarsAreNumberedCascadedAndSaved)
{
    Reopen(0);
    std::vector<Row> rows;
    Run([&](HWND dialog) {
        for (int i = 0; i < 3; ++i) {
            ::SendMessage(dialog, WM_COMMAND, IDC_TOOLBARS_NEW, 0);
            // The label edit starts on the new row; Enter keeps the offered name.
            platform::testing::PressKey(dialog, VK_RETURN);
        }
        // A fourth is made and deleted again before OK: no trace of it.
        ::SendMessage(dialog, WM_COMMAND, IDC_TOOLBARS_NEW, 0);
        platform::testing::PressKey(dialog, VK_RETURN);
        // Rows 0 to 2 are the built-in bars and 3 to 6 the four new ones, so row 6 is the fourth.
        Select(dialog, 6);
        ::SendMessage(dialog, WM_COMMAND, IDC_TOOLBARS_DELETE, 0);
        rows = Rows(dialog);
        ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[3], (Row { "Toolbar 1", true }));
    EXPECT_EQ(rows[5], (Row { "Toolbar 3", true }));
    // Names() lists each bar as title and place. A leftover fourth bar would show here, as the
    // whole string is compared.
    EXPECT_EQ(Names(),
        "Standard:top Tools:left Palette:floating Toolbar 1:floating Toolbar 2:floating Toolbar 3:floating");
    // The cascade steps by the height of a small caption in both directions. With a height of 20,
    // the bars stand at (120, 120), (140, 140) and (160, 160).
    int step = ::GetSystemMetrics(SM_CYSMCAPTION);
    for (int n = 1; n <= 3; ++n) {
        WTovikToolBar* bar = FindToolBarByTitle(("Toolbar " + std::to_string(n)).c_str(), m_frame);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->m_builtIn, 0);
        EXPECT_EQ(Screen(bar->GetDockingFrame()).TopLeft(), CPoint(100 + n * step, 100 + n * step)) << n;
    }
    std::string names = Names();
    CloseFrame();
    OpenFrame();
    EXPECT_EQ(Names(), names);
}

TEST_F(ToolBarsDialogTest, TitlesAreCheckedAndUserBarsRenamedOrDeleted)
{
    Reopen(0);
    // The two user bars become rows 3 and 4 after the built-in ones. "Mine" takes over the first
    // item of Tools, while "Spare" is empty.
    ASSERT_EQ(CreateUserToolBar(m_frame, "Mine", 0, 300, 200, TRUE, Bar(2)->Items()[0]), 1);
    ASSERT_EQ(CreateUserToolBar(m_frame, "Spare", 0, 300, 300, TRUE, nullptr), 1);
    Pump();
    platform::ClearMessageBoxLog();
    std::vector<Row> rows;
    std::string deleteText;
    Run([&](HWND dialog) {
        HWND list = ::GetDlgItem(dialog, IDC_TOOLBARS_LIST);
        // A built-in bar's title cannot be edited.
        ::SendMessage(list, LVM_EDITLABEL, 1, 0);
        // Empty, and the title of a bar of the frame (its own unchanged one too): asked again.
        Select(dialog, 3);
        // Read while a user bar is selected, as the button's text depends on the selected row:
        // "&Delete" here, "&Reset" for a built-in bar.
        deleteText = WindowText(::GetDlgItem(dialog, IDC_TOOLBARS_DELETE));
        ::SendMessage(list, LVM_EDITLABEL, 3, 0);
        // Editing is started once, yet four titles are typed. This works because each refusal
        // opens the label edit again, which TypeLabel checks by asking for the edit control.
        TypeLabel(dialog, "   ");
        TypeLabel(dialog, "Tools");
        TypeLabel(dialog, "Mine");
        // Accepted without the surrounding spaces: the bar ends up as "Ours".
        TypeLabel(dialog, "  Ours ");
        // The other user bar goes at OK.
        Select(dialog, 4);
        ::SendMessage(dialog, WM_COMMAND, IDC_TOOLBARS_DELETE, 0);
        // Read before OK: the deleted bar has already left the list, which leaves 4 rows.
        rows = Rows(dialog);
        ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(deleteText, "&Delete");
    std::vector<std::string> texts;
    for (const platform::MessageBoxRecord& box : MessageBoxes())
        texts.push_back(box.text);
    // One message for the built-in title and one for each of the three refused titles, in that
    // order. The accepted title adds none.
    EXPECT_EQ(texts,
        (std::vector<std::string> { "The name of a built-in toolbar cannot be changed.",
            "A toolbar needs a name.", "There is a toolbar named \"Tools\" already.",
            "There is a toolbar named \"Mine\" already." }));
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(Names(), "Standard:top Tools:left Palette:floating Ours:floating");
    WTovikToolBar* ours = FindToolBarByTitle("Ours", m_frame);
    ASSERT_NE(ours, nullptr);
    // The caption of the floating frame has to follow the new title too, not just the bar.
    EXPECT_EQ(WindowText(ours->GetDockingFrame()->m_hWnd), "Ours");
}

TEST_F(ToolBarsDialogTest, AResetOfABuiltInBarHappensAtOnceAndSurvivesCancel)
{
    Reopen(0);
    WTovikToolBar* tools = Bar(2);
    // Takes the first of four items away, so that the reset has something to restore.
    tools->RemoveItem(tools->Items()[0]);
    ASSERT_EQ(tools->Items().size(), 3u);
    platform::ClearMessageBoxLog();
    std::string deleteText;
    Run([&](HWND dialog) {
        Select(dialog, 1);
        deleteText = WindowText(::GetDlgItem(dialog, IDC_TOOLBARS_DELETE));
        // The answer is given in advance because the question comes up inside the SendMessage
        // below, which does not return until the box is closed.
        platform::headless::AnswerMessageBox(IDOK);
        ::SendMessage(dialog, WM_COMMAND, IDC_TOOLBARS_DELETE, 0);
        ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(deleteText, "&Reset");
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, "Reset the toolbar \"Tools\" to its built-in buttons?");
    // Checked after Cancel: the reset is not among the changes that wait for OK.
    EXPECT_EQ(tools->Items().size(), 4u);
    // The removed button is back in its old first place, not added at the end.
    EXPECT_EQ(tools->Items()[0]->GetCommandId(), 205u);
}

TEST_F(ToolBarsDialogTest, CustomizeActsAsOkAndAsksTheFrame)
{
    Reopen(0);
    bool enabled = false;
    EXPECT_EQ(Run([&](HWND dialog) {
        enabled = ::IsWindowEnabled(::GetDlgItem(dialog, ID_TOOLBARS_CUSTOMIZE))
            && ::IsWindowEnabled(::GetDlgItem(dialog, IDC_TOOLBARS_NEW));
        Select(dialog, 1);
        platform::testing::PressKey(dialog, VK_SPACE);
        ::SendDlgItemMessage(dialog, ID_TOOLBARS_CUSTOMIZE, BM_CLICK, 0, 0);
    }),
        IDOK);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(Bar(2)->IsWindowVisible());
    // Compares the whole list, so the frame must get the command exactly once and no other command
    // beside it.
    EXPECT_EQ(m_frame->m_commands, std::vector<UINT> { ID_TOOLBARS_CUSTOMIZE });
}

TEST_F(ToolBarsDialogTest, LooksAsLaidOut)
{
    Reopen(0);
    // A script that does not run leaves this text in place, and the comparison with the empty
    // string fails.
    std::string difference = "not shown";
    Run([&](HWND dialog) {
        // Lets waiting messages, painting among them, be handled before the picture is taken.
        Pump();
        platform::snapshot::Image part = platform::snapshot::CaptureWindowArea(dialog);
        difference = platform::snapshot::MatchGolden(part, "tests/golden/toolbars_dialog.png");
        ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(difference, "");
}

} // namespace
