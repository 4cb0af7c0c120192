// The output window: the compile's messages, and the walk from a message to the script line it
// names with the script view's error marker.
#include <gtest/gtest.h>

#include "RunTestSupport.h"

#include "editor/EditorIds.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace {

using namespace editor_test;

// Fixture for the output window tests. Output() returns the window's whole text. Enabled() asks a
// command target's own update handler about a command and returns what that handler passed to
// Enable, or -1 when no handler called it.
class OutputTest : public RunTest {
protected:
    std::string Output() const
    {
        CString text;
        m_pOutput->GetWindowText(text);
        return std::string(text);
    }
    BOOL Enabled(CCmdTarget* pTarget, UINT nID)
    {
        struct Probe : CCmdUI {
            BOOL enabled = -1;
            void Enable(BOOL bOn) override { enabled = bOn; }
        } probe;
        probe.m_nID = nID;
        // FALSE keeps the framework from disabling a command without a handler, so the probe
        // reports only what the target itself decided.
        probe.DoUpdate(pTarget, FALSE);
        return probe.enabled;
    }
};

// Three compile errors, on lines 2, 4 and 6.
const std::vector<std::string> ThreeErrors = {
    "Sub Main",
    "\tx = (1 +",
    "\ty = 2",
    "\tz = * 3",
    "\tPrint y",
    "\tw = 4 -",
    "End Sub",
};

TEST_F(OutputTest, CompileMessagesGoToTheOutputWindowAndLeadToTheirLines)
{
    OpenScript(ThreeErrors);
    Command(ID_RUN_COMPILE);
    std::string output = Output();
    // Each of the three messages ends with a line break, so the edit control counts an empty
    // fourth line after them.
    ASSERT_EQ(m_pOutput->GetEditCtrl().GetLineCount(), 4) << output;
    EXPECT_EQ(output.rfind("Line 2: ", 0), 0u) << output;
    EXPECT_NE(output.find("\r\nLine 4: "), std::string::npos) << output;
    EXPECT_NE(output.find("\r\nLine 6: "), std::string::npos) << output;
    EXPECT_EQ(output.substr(output.size() - 2), "\r\n");
    EXPECT_FALSE(m_pDoc->IsModified()) << "the messages are no change of the script";
    for (int expected : { 1, 3, 5, 1 }) {
        Command(ID_SCRIPT_NEXT_MESSAGE);
        EXPECT_EQ(m_pView->GetErrorLine(), expected);
        EXPECT_EQ(m_pView->GetCaret(), CPoint(0, expected));
    }
    EXPECT_EQ(m_pOutput->GetMessageCursor(), 0);
    Command(ID_SCRIPT_PREV_MESSAGE);
    EXPECT_EQ(m_pView->GetErrorLine(), 5);
}

TEST_F(OutputTest, PreviousMessageAfterANewCompileStartsWithTheLast)
{
    OpenScript(ThreeErrors);
    Command(ID_RUN_COMPILE);
    Command(ID_SCRIPT_NEXT_MESSAGE);
    // Go compiles the script again, and the fresh messages put the cursor back to -1, meaning that
    // no message has been visited yet.
    Command(ID_RUN_GO);
    EXPECT_EQ(m_pOutput->GetMessageCursor(), -1);
    Command(ID_SCRIPT_PREV_MESSAGE);
    EXPECT_EQ(m_pView->GetErrorLine(), 5);
    EXPECT_EQ(m_pOutput->GetMessageCursor(), 2);
}

TEST_F(OutputTest, MessagesNameTheirLinesFromOneAndOtherLinesNameNone)
{
    OpenScript(ThreeErrors);
    m_pOutput->AppendText(
        "Compiling\r\nLine 1: first\r\nLine 0: before the first\r\nno line\r\nLine 7: last\r\n");
    const int expected[] = { -1, 0, 0, -1, 6, -1 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m_pOutput->ParseMessageLine(i), expected[i]) << "output line " << i;
    // The walk skips the lines that name none and wraps.
    const int walk[] = { 0, 0, 6, 0 };
    for (int line : walk)
        EXPECT_EQ(m_pOutput->NextMessage(), line);
    m_pOutput->Clear();
    EXPECT_EQ(m_pOutput->ParseMessageLine(0), -1);
    EXPECT_EQ(m_pOutput->NextMessage(), -1);
}

TEST_F(OutputTest, ADoubleClickOnAMessageMarksItsLineAndElsewhereRemovesTheMark)
{
    OpenScript(ThreeErrors);
    Command(ID_RUN_COMPILE);
    CEdit& edit = m_pOutput->GetEditCtrl();
    int second = edit.LineIndex(1);
    edit.SetSel(second + 2, second + 2);
    m_pOutput->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    Pump();
    EXPECT_EQ(m_pView->GetErrorLine(), 3);
    EXPECT_EQ(CWnd::GetFocus(), m_pView);
    EXPECT_EQ(m_pOutput->GetMessageCursor(), 1);
    // The edit control's own word selection did not happen.
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, end);
    m_pOutput->AppendText("no line here\r\n");
    int last = edit.LineIndex(3);
    edit.SetSel(last + 1, last + 1);
    // Command() would send this to the script view, but the output window handles it, so it goes
    // there directly.
    m_pOutput->SendMessage(WM_COMMAND, ID_OUTPUT_GO_TO_MESSAGE);
    Pump();
    EXPECT_EQ(m_pView->GetErrorLine(), -1);
    EXPECT_EQ(m_pOutput->GetMessageCursor(), 0);
}

TEST_F(OutputTest, AnEmptyOutputWindowOffersNoMessageCommands)
{
    OpenScript(ThreeErrors);
    for (UINT nID : { ID_SCRIPT_NEXT_MESSAGE, ID_SCRIPT_PREV_MESSAGE })
        EXPECT_FALSE(Enabled(m_pView, nID)) << nID;
    for (UINT nID : { ID_OUTPUT_CLEAR, ID_OUTPUT_GO_TO_MESSAGE })
        EXPECT_FALSE(Enabled(m_pOutput, nID)) << nID;
    Command(ID_RUN_COMPILE);
    for (UINT nID : { ID_SCRIPT_NEXT_MESSAGE, ID_SCRIPT_PREV_MESSAGE })
        EXPECT_TRUE(Enabled(m_pView, nID)) << nID;
    for (UINT nID : { ID_OUTPUT_CLEAR, ID_OUTPUT_GO_TO_MESSAGE })
        EXPECT_TRUE(Enabled(m_pOutput, nID)) << nID;
    // Emptying the window must also take the message commands away again, as they depend on its
    // text.
    m_pOutput->SendMessage(WM_COMMAND, ID_OUTPUT_CLEAR);
    EXPECT_EQ(Output(), "");
    EXPECT_FALSE(Enabled(m_pView, ID_SCRIPT_NEXT_MESSAGE));
}

TEST_F(OutputTest, EveryRunCommandClearsTheOutputWindowFirst)
{
    OpenScript({ "Sub Main", "End Sub" });
    // The script has no errors, so its compile writes nothing that could replace this old message.
    // Only a clearing at the start of the run makes the text empty.
    m_pOutput->AppendText("Line 1: old\r\n");
    Command(ID_RUN_GO);
    EXPECT_EQ(Output(), "");
}

TEST_F(OutputTest, ARightClickWithoutASelectionMovesTheCaretThere)
{
    OpenScript(ThreeErrors);
    Command(ID_RUN_COMPILE);
    CEdit& edit = m_pOutput->GetEditCtrl();
    // With the caret at the very start, a line above 0 at the end can only come from the click at
    // y = 30.
    edit.SetSel(0, 0);
    CPoint point(200, 30);
    // WM_CONTEXTMENU carries screen coordinates, so the client point is converted first.
    m_pOutput->ClientToScreen(&point);
    // Esc closes the context menu again.
    platform::headless::SendKey(VK_ESCAPE, true);
    platform::headless::SendKey(VK_ESCAPE, false);
    // The menu runs its own message loop inside this call, so the Esc keys have to be waiting
    // already or the call would not return.
    m_pOutput->SendMessage(WM_CONTEXTMENU, WPARAM(m_pOutput->m_hWnd), MAKELPARAM(point.x, point.y));
    Pump();
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, end);
    EXPECT_GT(edit.LineFromChar(start), 0);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(OutputTest, HidingThePaneAsksTheScriptWindow)
{
    OpenScript(ThreeErrors);
    m_pOutput->SendMessage(WM_COMMAND, ID_OUTPUT_HIDE);
    // The window does not hide itself but calls ShowOutputPane of its frame, which the test frame
    // records: one call, with FALSE.
    EXPECT_EQ(static_cast<RunScriptFrame*>(m_pFrame)->m_outputPane, std::vector<BOOL>({ FALSE }));
}

} // namespace
