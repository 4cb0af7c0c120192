// The script view's editing input: key sequences against the resulting text, caret and
// selection; the mouse.
#include <gtest/gtest.h>

#include "ViewTestSupport.h"

#include "editor/EditorIds.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace {

using namespace editor_test;

// Adds nothing to ViewTest; the separate name groups these tests in a suite of their own.
class ViewInputTest : public ViewTest { };

std::string Selection(const WMacEdView& view)
{
    if (!view.IsSelectionActive())
        return "none";
    CRect s = view.GetSelection();
    return std::to_string(s.left) + "," + std::to_string(s.top) + "-" + std::to_string(s.right) + ","
        + std::to_string(s.bottom);
}

// Runs a table of cases, each on a newly opened view: set the tab width, open the lines, place the
// caret, send the keys, then compare text, caret and selection.
TEST_F(ViewInputTest, KeySequencesEditThroughTheDocument)
{
    struct Case {
        std::vector<std::string> lines;
        // Decides how many columns a tab covers, and with it the columns in caret and caretAfter,
        // which count screen cells and not characters.
        int tabWidth;
        CPoint caret;
        // Words in the form that Keys reads. A typed text stands in its own escaped quotes.
        const char* keys;
        const char* text; // lines joined by '|'
        CPoint caretAfter;
        const char* selection;
    };
    const Case cases[] = {
        // Selecting by keys; a plain movement leaves from the selection's start or end.
        { { "abcdefgh" }, 4, { 2, 0 }, "S-Right S-Right S-Right", "abcdefgh", { 5, 0 }, "2,0-5,0" },
        { { "abcdefgh" }, 4, { 2, 0 }, "S-Right S-Right S-Right Left", "abcdefgh", { 1, 0 }, "none" },
        { { "abcdefgh", "ijklmn" }, 4, { 2, 0 }, "S-Right S-Right Down", "abcdefgh|ijklmn", { 4, 1 },
            "none" },
        { { "abcdefgh" }, 4, { 2, 0 }, "S-Right S-Right Down", "abcdefgh", { 8, 0 }, "none" },
        { { "abc", "defgh" }, 4, { 2, 1 }, "S-Down", "abc|defgh", { 5, 1 }, "2,1-5,1" },
        { { "abc", "defgh" }, 4, { 2, 1 }, "S-Up", "abc|defgh", { 2, 0 }, "2,0-2,1" },
        { { "abc", "def" }, 4, { 1, 0 }, "S-Right SelectAll S-Left", "abc|def", { 0, 0 }, "0,0-1,0" },
        // Movement.
        { { "abc", "def" }, 4, { 0, 1 }, "Left", "abc|def", { 3, 0 }, "none" },
        { { "abc", "def" }, 4, { 3, 0 }, "Right", "abc|def", { 0, 1 }, "none" },
        { { "x = foo(bar)" }, 4, { 0, 0 }, "C-Right", "x = foo(bar)", { 4, 0 }, "none" },
        { { "x = foo(bar)" }, 4, { 5, 0 }, "C-Right", "x = foo(bar)", { 8, 0 }, "none" },
        { { "ab cd" }, 4, { 5, 0 }, "C-Left", "ab cd", { 3, 0 }, "none" },
        { { "abcdef", "\tx" }, 4, { 2, 0 }, "Down", "abcdef|\tx", { 0, 1 }, "none" },
        { { "abcdef", "\tx" }, 4, { 2, 0 }, "C-Down", "abcdef|\tx", { 2, 1 }, "none" },
        { { "abc", "def", "ghij" }, 4, { 1, 1 }, "C-Home", "abc|def|ghij", { 0, 0 }, "none" },
        { { "abc", "def", "ghij" }, 4, { 1, 1 }, "C-End", "abc|def|ghij", { 4, 2 }, "none" },
        { { "abc", "def", "ghij" }, 4, { 1, 1 }, "End Home", "abc|def|ghij", { 0, 1 }, "none" },
        // Typing and deleting.
        { { "xy" }, 4, { 1, 0 }, "\"ab\" Enter", "xab|y", { 0, 1 }, "none" },
        { { "abc" }, 4, { 1, 0 }, "Del", "ac", { 1, 0 }, "none" },
        { { "abc" }, 4, { 1, 0 }, "Delete", "ac", { 1, 0 }, "none" },
        { { "abc" }, 4, { 0, 0 }, "BkSp", "abc", { 0, 0 }, "none" },
        { { "l0", "l1", "l2", "l3", "line 4", "l5" }, 4, { 0, 5 }, "BkSp", "l0|l1|l2|l3|line 4l5", { 6, 4 },
            "none" },
        { { "abcdef" }, 4, { 1, 0 }, "S-Right S-Right \"X\"", "aXdef", { 2, 0 }, "none" },
        { { "abcdef" }, 4, { 1, 0 }, "S-Right S-Right BkSp", "adef", { 1, 0 }, "none" },
        { { "abc", "def" }, 4, { 2, 0 }, "S-Down Enter", "ab|f", { 0, 1 }, "none" },
        // Overwrite mode.
        { { "abcdef" }, 4, { 1, 0 }, "Ins \"XY\"", "aXYdef", { 3, 0 }, "none" },
        { { "abcdef" }, 4, { 1, 0 }, "Ins \"XY\" Ins \"Z\"", "aXYZdef", { 4, 0 }, "none" },
        { { "abcdef" }, 4, { 1, 0 }, "Ins S-Right S-Right \"X\"", "aXdef", { 2, 0 }, "none" },
        { { "abc", "def" }, 4, { 1, 0 }, "Ins Enter", "abc|def", { 0, 1 }, "none" },
        { { "abc", "def" }, 4, { 1, 1 }, "Ins Enter", "abc|def|", { 0, 2 }, "none" },
        { { "abcdefg" }, 4, { 3, 0 }, "Ins Tab", "abcdefg", { 4, 0 }, "none" },
        { { "abcdefg" }, 4, { 7, 0 }, "Ins Tab", "abcdefg\t", { 8, 0 }, "none" },
        { { "abc" }, 4, { 3, 0 }, "Ins \"de\"", "abcde", { 5, 0 }, "none" },
        // Tab and back-tab.
        { { "abc" }, 4, { 1, 0 }, "Tab", "a\tbc", { 4, 0 }, "none" },
        { { "abcdefghijklmno" }, 5, { 10, 0 }, "S-Tab", "abcdefghijklmno", { 5, 0 }, "none" },
        { { "abcdefghijklmno" }, 5, { 7, 0 }, "S-Tab", "abcdefghijklmno", { 0, 0 }, "none" },
        { { "a", "b", "c" }, 4, { 0, 0 }, "S-Down S-Down Tab", "\ta|\tb|c", { 0, 2 }, "0,0-0,2" },
        { { "a", "b", "c" }, 4, { 0, 0 }, "S-Down S-Down Tab S-Tab", "a|b|c", { 0, 2 }, "0,0-0,2" },
        { { "ab", "cd" }, 4, { 2, 0 }, "S-Down Tab", "\tab|\tcd", { 2, 1 }, "2,0-2,1" },
        // Comments, undo and redo; undoing a join splits the line again.
        { { "x = 1" }, 4, { 2, 0 }, "Comment", "'x = 1", { 2, 0 }, "none" },
        { { "'x" }, 4, { 2, 0 }, "Uncomment", "x", { 1, 0 }, "none" },
        { { "a", "b" }, 4, { 0, 0 }, "S-Down S-Right Comment", "'a|'b", { 1, 1 }, "0,0-1,1" },
        { { "" }, 4, { 0, 0 }, "\"abc\" Undo Undo", "a", { 1, 0 }, "none" },
        { { "" }, 4, { 0, 0 }, "\"abc\" Undo Undo Redo", "ab", { 2, 0 }, "none" },
        { { "ab", "cd" }, 4, { 0, 1 }, "BkSp Undo", "ab|cd", { 0, 1 }, "none" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Written before Open, so that the setting is in place when the document and the view are
        // created.
        App().WriteProfileInt("Settings", "Tab Width", c.tabWidth);
        Open(c.lines);
        m_pView->SetCaret(c.caret.x, c.caret.y);
        Keys(c.keys);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(m_pView->GetCaret(), c.caretAfter);
        EXPECT_EQ(Selection(*m_pView), c.selection);
        // Open overwrites the document, frame and view pointers without closing what they held, so
        // the fixture is taken down and set up again between cases. The SetUp after the last case
        // pairs with the TearDown that the test framework calls itself.
        TearDown();
        SetUp();
    }
}

TEST_F(ViewInputTest, EnterBackspaceAndDeleteRemoveTheErrorMark)
{
    for (const char* key : { "Enter", "BkSp", "Del" }) {
        SCOPED_TRACE(key);
        Open({ "abc", "def" });
        m_pView->SetErrorLine(1);
        m_pView->SetCaret(1, 0);
        Keys(key);
        EXPECT_EQ(m_pView->GetErrorLine(), -1);
        TearDown();
        SetUp();
    }
}

TEST_F(ViewInputTest, TheBreakpointCommandTogglesTheCaretLine)
{
    Open({ "a", "b", "c" });
    m_pView->SetCaret(0, 1);
    Keys("Breakpoint");
    EXPECT_TRUE(m_pDoc->GetLine(1)->m_bBreakpoint);
    EXPECT_EQ(m_pDoc->GetBreakpointCount(), 1);
    Keys("Breakpoint");
    EXPECT_FALSE(m_pDoc->GetLine(1)->m_bBreakpoint);
}

// Checks the mapping from pixels to text positions twice for each point: by asking
// PointToPosition, and by clicking there and reading the caret.
TEST_F(ViewInputTest, ClicksPlaceTheCaretAtTheNearestCharacterBoundary)
{
    Open({ "abcdef", "\tx", "short" });
    CSize cell = m_pView->GetCharSize();
    struct Case {
        int x, y;
        CPoint position;
    };
    const int m = WMacEdView::MarginWidth;
    // Points are client pixels: the text starts at the margin, a column is cell.cx wide and a line
    // cell.cy high. The first two lie one pixel either side of the middle of column 2, so the
    // caret goes before that character and then after it. Twenty cells to the right is past the
    // end of "short", so the column stops at 5.
    const Case cases[] = {
        { m + 2 * cell.cx + cell.cx / 2 - 1, 0, { 2, 0 } },
        { m + 2 * cell.cx + cell.cx / 2 + 1, 0, { 3, 0 } },
        { 3, cell.cy / 2, { 0, 0 } },
        // Inside a tab the caret goes to the tab's start.
        { m + 3 * cell.cx, cell.cy + 1, { 0, 1 } },
        { m + 20 * cell.cx, 2 * cell.cy, { 5, 2 } },
        // Below the last line: the end of the last line.
        { m + 1 * cell.cx, 8 * cell.cy, { 5, 2 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_pView->PointToPosition(c.x, c.y), c.position) << c.x << "," << c.y;
        Mouse(WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, c.x, c.y);
        // Not a double click.
        platform::headless::AdvanceClock(1000);
        EXPECT_EQ(m_pView->GetCaret(), c.position);
        // A press and release at the same point must not leave an empty selection active.
        EXPECT_FALSE(m_pView->IsSelectionActive());
    }
}

// The document has more lines than the view can show, so that the drag has something to scroll to.
TEST_F(ViewInputTest, DraggingSelectsAndAboveTheViewScrollsOneLinePerMove)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back("line " + std::to_string(i));
    Open(lines);
    CSize cell = m_pView->GetCharSize();
    m_pView->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    int top = m_pView->GetTopLine();
    // The loop below scrolls up three lines; a smaller start could reach the top of the text and
    // make its expectations wrong.
    ASSERT_GT(top, 3);
    const int m = WMacEdView::MarginWidth;
    // The press sets the anchor at column 2 of the third visible line, which is document line top
    // + 2. It stays there for the drags and for the shift-click below.
    Mouse(WM_LBUTTONDOWN, m + 2 * cell.cx, 2 * cell.cy, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, m + 4 * cell.cx, 3 * cell.cy, MK_LBUTTON);
    EXPECT_EQ(Selection(*m_pView), "2," + std::to_string(top + 2) + "-4," + std::to_string(top + 3));
    for (int move = 1; move <= 3; ++move) {
        // A negative y is above the client area. Each move scrolls by one line and takes the caret
        // to column 1 of the new top line. That is before the anchor, so the anchor is now
        // reported as the end of the selection.
        Mouse(WM_MOUSEMOVE, m + 1 * cell.cx, -5, MK_LBUTTON);
        EXPECT_EQ(m_pView->GetTopLine(), top - move);
        EXPECT_EQ(Selection(*m_pView), "1," + std::to_string(top - move) + "-2," + std::to_string(top + 2));
    }
    Mouse(WM_LBUTTONUP, m + 1 * cell.cx, -5);
    // The release must give up the mouse capture even outside the client area, or the view would
    // go on receiving mouse input meant for other windows.
    EXPECT_EQ(::GetCapture(), nullptr);
    // A shift-click extends from the anchor.
    Mouse(WM_LBUTTONDOWN, m + 3 * cell.cx, 5 * cell.cy, MK_LBUTTON | MK_SHIFT);
    Mouse(WM_LBUTTONUP, m + 3 * cell.cx, 5 * cell.cy, MK_SHIFT);
    // The view now starts at top - 3, so its sixth visible line is document line top - 3 + 5 = top
    // + 2. That is the anchor's line, and the selection runs from column 2 to 3 on it.
    EXPECT_EQ(Selection(*m_pView), "2," + std::to_string(top + 2) + "-3," + std::to_string(top - 3 + 5));
    // A plain click removes the selection.
    Mouse(WM_LBUTTONDOWN, m, 0, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, m, 0);
    EXPECT_EQ(Selection(*m_pView), "none");
}

// In "x = foo(bar)" the word foo covers columns 4 to 6, so a double click at column 5 selects from
// 4 to 7 and stops before the bracket.
TEST_F(ViewInputTest, ADoubleClickSelectsTheWordUnderIt)
{
    Open({ "x = foo(bar)", "a  (( b" });
    CSize cell = m_pView->GetCharSize();
    const int m = WMacEdView::MarginWidth;
    // Windows reports a double click as press, release, double-click message and release, so the
    // plain click before it is sent as well.
    Mouse(WM_LBUTTONDOWN, m + 5 * cell.cx, 1, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, m + 5 * cell.cx, 1);
    Mouse(WM_LBUTTONDBLCLK, m + 5 * cell.cx, 1, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, m + 5 * cell.cx, 1);
    EXPECT_EQ(Selection(*m_pView), "4,0-7,0");
}

} // namespace
