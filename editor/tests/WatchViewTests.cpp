// The watch window: watches added from the name field in the function of the caret, duplicates,
// deleting selected rows by the button's command and the Delete key, the Delete button's state, the
// right click over the list, and values read while a run pauses.
#include <gtest/gtest.h>

#include "RunTestSupport.h"

#include "editor/EditorIds.h"
#include "editor/WWatchView.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace {

using namespace editor_test;

class WatchViewTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        OpenScript({ "Dim total", "Function Foo(a)", "\tFoo = a * 2", "End Function", "Sub Main",
            "\ttotal = Foo(3)", "End Sub" });
    }
    void TypeInName(const std::string& text)
    {
        // Simulated keys go to the window with the focus, so the field must have it before the
        // first character.
        m_pWatch->m_wndName.SetFocus();
        for (char c : text)
            platform::headless::SendChar(c);
        platform::headless::SendKey(VK_RETURN, true);
        platform::headless::SendKey(VK_RETURN, false);
        Pump();
    }
    BOOL DeleteEnabled() const { return m_pWatch->m_wndDelete.IsWindowEnabled(); }
};

TEST_F(WatchViewTest, EnterAddsTheTypedNameInTheFunctionOfTheCaretAndSelectsTheText)
{
    m_pView->SetCaret(1, 2);
    TypeInName("x");
    ASSERT_EQ(m_pWatch->GetWatchCount(), 1);
    EXPECT_EQ(m_pWatch->GetWatch(0)->m_strFunction, CString("FOO"));
    EXPECT_EQ(m_pWatch->GetWatch(0)->m_strVariable, CString("X"));
    EXPECT_EQ(WatchRows(), "FOO: X = <not available>");
    // The selection covers the whole one-character text, so the next name typed replaces it.
    int start = -1, end = -1;
    m_pWatch->m_wndName.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);
    // The same name again is a second watch; the top level has its own name; an empty field adds
    // nothing.
    TypeInName("");
    // The field still holds the name, so moving the caret out of Foo is enough to file the third
    // watch under (MAIN).
    m_pView->SetCaret(0, 0);
    m_pWatch->AddFromField();
    EXPECT_EQ(WatchRows(), "FOO: X = <not available>|FOO: X = <not available>|(MAIN): X = <not available>");
    m_pWatch->m_wndName.SetWindowText("");
    m_pWatch->AddFromField();
    EXPECT_EQ(m_pWatch->GetWatchCount(), 3);
    // One entry for each of the three watches added; the attempt with the empty field leaves none.
    EXPECT_EQ(static_cast<RunScriptFrame*>(m_pFrame)->m_watchPane, std::vector<BOOL>({ TRUE, TRUE, TRUE }));
}

TEST_F(WatchViewTest, DeletingTheSelectedRowsRemovesTheirWatchesAndTurnsTheButtonOff)
{
    for (const char* name : { "a", "b", "c", "d", "e" })
        m_pWatch->AddWatch("Main", name);
    struct Case {
        std::vector<int> selected;
        bool byKey;
        std::string left;
    };
    // The cases build on each other: rows 0, 2 and 4 of A to E go first, leaving B and D, then row
    // 1 removes D. With nothing selected the Delete key changes nothing.
    const Case cases[] = {
        { { 0, 2, 4 }, false, "MAIN: B = <not available>|MAIN: D = <not available>" },
        { { 1 }, true, "MAIN: B = <not available>" },
        { {}, true, "MAIN: B = <not available>" },
    };
    for (const Case& c : cases) {
        for (int row : c.selected)
            m_pWatch->m_wndList.SetSel(row, TRUE);
        // Selecting rows from code involves no mouse release, so the button is set by hand. Being
        // on before a real deletion, it proves afterwards that the deletion turned it off.
        m_pWatch->m_wndDelete.EnableWindow(!c.selected.empty());
        if (c.byKey) {
            m_pWatch->m_wndList.SetFocus();
            platform::headless::SendKey(VK_DELETE, true);
            platform::headless::SendKey(VK_DELETE, false);
            Pump();
        } else {
            m_pWatch->SendMessage(WM_COMMAND, IDC_WATCH_DELETE);
        }
        EXPECT_EQ(WatchRows(), c.left);
        // Rows and watches must stay equal in number, or a row would no longer stand for its
        // watch.
        EXPECT_EQ(m_pWatch->GetWatchCount(), m_pWatch->m_wndList.GetCount());
        EXPECT_FALSE(DeleteEnabled());
    }
}

TEST_F(WatchViewTest, ReleasingTheMouseOverARowTurnsTheDeleteButtonOn)
{
    m_pWatch->AddWatch("Main", "a");
    // Both messages use the same point inside the first row, given in the list's client
    // coordinates.
    m_pWatch->m_wndList.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    m_pWatch->m_wndList.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_EQ(m_pWatch->m_wndList.GetSelCount(), 1);
    EXPECT_TRUE(DeleteEnabled());
}

TEST_F(WatchViewTest, ValuesFollowTheRunAndShowTheNotRunningTextAfterIt)
{
    m_pWatch->AddWatch("Main", "total");
    m_pWatch->AddWatch("Foo", "a");
    m_pDoc->ToggleBreakpoint(2);
    m_pDoc->ToggleBreakpoint(6);
    Command(ID_RUN_GO);
    EXPECT_EQ(WatchRows(), "MAIN: TOTAL = Empty|FOO: A = 3");
    Command(ID_RUN_GO);
    EXPECT_EQ(WatchRows(), "MAIN: TOTAL = 6|FOO: A = <not available>");
    Command(ID_RUN_GO);
    EXPECT_EQ(WatchRows(), "MAIN: TOTAL = <not available>|FOO: A = <not available>");
}

} // namespace
