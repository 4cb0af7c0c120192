// Script runs through the engine bridge and the document's run commands: stepping into, over and
// out of the sample script, breakpoints, running to the cursor, a run error, an endless loop paused
// by Esc, compiling alone, one run at a time, the edit guard; no code file stays behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "RunTestSupport.h"

#include "editor/EditorIds.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace {

using namespace editor_test;

// Fixture for the run commands. Marked() is the 0-based line of the current-line mark, or -1 when
// there is none, and Bridge() is the document's link to the engine.
class RunCommandTest : public RunTest {
protected:
    int Marked() const { return m_pView->GetCurrentLine(); }
    WMacInterface& Bridge() { return m_pDoc->GetInterface(); }
    // Queues the key press and release. Call it before the command that starts or resumes a run,
    // which then finds them waiting.
    void PressEsc()
    {
        platform::headless::SendKey(VK_ESCAPE, true);
        platform::headless::SendKey(VK_ESCAPE, false);
    }
};

TEST_F(RunCommandTest, StepsIntoOverAndOutOfTheSampleScript)
{
    OpenScript(Sample("debugging.qvb"));
    // The script's Print writes to standard output. Each capture has to be ended by
    // GetCapturedStdout before another one starts.
    testing::internal::CaptureStdout();
    struct Step {
        UINT command;
        int marked; // 0-based line of the current-line mark
    };
    // The first step into also starts the run. The mark stands on the statement that runs next, so
    // each row names the line where the run waits after its command.
    const Step steps[] = {
        { ID_RUN_STEP_INTO, 17 }, // w = 2.5 (Dim is no statement)
        { ID_RUN_STEP_INTO, 18 }, { ID_RUN_STEP_OVER, 19 }, // Report "area", Area(w, h)
        { ID_RUN_STEP_OVER, 20 }, // over both calls of the line
        { ID_RUN_STEP_INTO, 6 }, // into Area: result = width * height
        { ID_RUN_STEP_INTO, 7 },
        // Out of Area and through Report, which the line calls next: the engine reports the return
        // and the call of one step as no change of depth.
        { ID_RUN_STEP_OUT, 21 }, { ID_RUN_STEP_INTO, 12 }, // into Report
        { ID_RUN_STEP_OUT, 22 }, // End Sub
    };
    for (const Step& step : steps) {
        Command(step.command);
        EXPECT_EQ(Marked(), step.marked) << "after command " << step.command;
        // The caret follows the mark to the line where the run waits.
        EXPECT_EQ(m_pView->GetCaret().y, step.marked);
        EXPECT_TRUE(Bridge().IsPaused());
        EXPECT_TRUE(m_pDoc->IsRunActive());
        // The main window knows the document for as long as its run lasts, pauses included, and
        // forgets it at the end.
        EXPECT_EQ(m_pMain->m_pBeingRun, m_pDoc);
    }
    // The run waits on End Sub, so one more step finishes it.
    Command(ID_RUN_STEP_OVER);
    EXPECT_FALSE(Bridge().IsRunning());
    EXPECT_FALSE(m_pDoc->IsRunActive());
    EXPECT_EQ(m_pMain->m_pBeingRun, nullptr);
    EXPECT_EQ(Marked(), -1);
    // Area is called with 2.5 and 4, then with 5 and 4, which gives 10 and 20 and a count of 2.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "area: 10 \ndouble area: 20 \ncalls: 2 \n");
    EXPECT_EQ(TakeStatus().back(), "The script has ended.");
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>());
}

TEST_F(RunCommandTest, BreakpointsPauseTheRunAndTheWatchesReadTheirValues)
{
    OpenScript(Sample("debugging.qvb"));
    m_pWatch->AddWatch("Area", "width");
    m_pWatch->AddWatch("(MAIN)", "count");
    m_pWatch->AddWatch("Main", "h");
    auto* pFrame = static_cast<RunScriptFrame*>(m_pFrame);
    // Each added watch asks the frame to show the pane, hence three entries.
    EXPECT_EQ(pFrame->m_watchPane, std::vector<BOOL>({ TRUE, TRUE, TRUE }));
    // Names are shown in capitals whatever case they were added in. Before a run there are no
    // values to read.
    EXPECT_EQ(WatchRows(),
        "AREA: WIDTH = <not available>|(MAIN): COUNT = <not available>|MAIN: H = <not available>");
    // Lines count from 0 here, so this is the seventh line, the body of Area, which the script
    // reaches twice.
    m_pDoc->ToggleBreakpoint(6);
    testing::internal::CaptureStdout();
    Command(ID_RUN_GO);
    EXPECT_EQ(Marked(), 6);
    EXPECT_EQ(TakeStatus().back(), "Stopped at a breakpoint.");
    // The run stops before the line executes. On the first call width is 2.5 and count still 0; on
    // the second they are 5 and 1.
    EXPECT_EQ(WatchRows(), "AREA: WIDTH = 2.5|(MAIN): COUNT = 0|MAIN: H = 4");
    Command(ID_RUN_GO);
    EXPECT_EQ(Marked(), 6);
    EXPECT_EQ(WatchRows(), "AREA: WIDTH = 5|(MAIN): COUNT = 1|MAIN: H = 4");
    // Area is not called a third time, so this Go runs to the end and the mark disappears.
    Command(ID_RUN_GO);
    EXPECT_EQ(Marked(), -1);
    EXPECT_FALSE(Bridge().IsRunning());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(WatchRows(),
        "AREA: WIDTH = <not available>|(MAIN): COUNT = <not available>|MAIN: H = <not available>");
    // The bridge itself answers with the placeholder once the run is over, so the watch window is
    // not showing a leftover.
    EXPECT_EQ(Bridge().GetVariableValue("(MAIN)", "count"), CString("<not available>"));
}

TEST_F(RunCommandTest, RunToTheCursorPausesOnTheCaretLine)
{
    OpenScript(Sample("debugging.qvb"));
    m_pView->SetCaret(0, 20);
    testing::internal::CaptureStdout();
    Command(ID_RUN_TO_CURSOR);
    EXPECT_EQ(Marked(), 20);
    // The cursor line is no breakpoint of a later run.
    Command(ID_RUN_GO);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Bridge().IsRunning());
}

TEST_F(RunCommandTest, AnErrorOnLineThreeIsReportedAndMarked)
{
    OpenScript({ "Sub Main", "\tDim a", "\ta = 1 / 0", "\tPrint a", "End Sub" });
    Command(ID_RUN_GO);
    EXPECT_FALSE(Bridge().IsRunning());
    std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Error in line 3: ", 0), 0u) << boxes[0];
    EXPECT_EQ(TakeStatus().back().rfind("Line 3: ", 0), 0u);
    EXPECT_EQ(m_pView->GetErrorLine(), 2);
    // The current-line mark is gone after the error, and only the error mark remains.
    EXPECT_EQ(Marked(), -1);
    EXPECT_EQ(m_pView->GetCaret(), CPoint(0, 2));
}

TEST_F(RunCommandTest, EscPausesAnEndlessLoopAndStopEndsIt)
{
    OpenScript({ "Sub Main", "\tDo", "\t\tn = n + 1", "\tLoop", "End Sub" });
    m_pWatch->AddWatch("Main", "n");
    // The keys are queued first because Go comes back only when the run pauses or ends, and this
    // loop never ends by itself.
    PressEsc();
    Command(ID_RUN_GO);
    EXPECT_TRUE(Bridge().IsPaused());
    // Where the pause falls depends on when the engine notices the key, so any line of the loop, 1
    // to 3, is accepted.
    EXPECT_GE(Marked(), 1);
    EXPECT_LE(Marked(), 3);
    EXPECT_EQ(TakeStatus().back(), "Paused by Esc.");
    EXPECT_EQ(platform::MessageBeeps(), std::vector<UINT>({ MB_OK }));
    // The loop goes on from where it paused.
    for (int i = 0; i < 6; ++i)
        Command(ID_RUN_STEP_INTO);
    // A round of the loop has at most three stops, so six steps make at least two rounds and raise
    // n by 2 or more.
    EXPECT_GE(std::stoi(std::string(Bridge().GetVariableValue("Main", "n"))), 2);
    // Esc has to work again on a resumed run, not only on the first start.
    PressEsc();
    Command(ID_RUN_GO);
    EXPECT_TRUE(Bridge().IsPaused());
    Command(ID_RUN_STOP);
    EXPECT_FALSE(Bridge().IsRunning());
    EXPECT_FALSE(m_pDoc->IsRunActive());
    EXPECT_EQ(Marked(), -1);
    // Stopping is not an error: no line is marked and no box appears.
    EXPECT_EQ(m_pView->GetErrorLine(), -1);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>());
}

TEST_F(RunCommandTest, EscPausesALoopThatReachesNoFurtherStatement)
{
    // The whole loop is on one line with nothing inside, so a check for Esc made only when a new
    // statement begins would not catch it.
    OpenScript({ "Sub Main", "\tDo: Loop", "End Sub" });
    PressEsc();
    Command(ID_RUN_GO);
    EXPECT_TRUE(Bridge().IsPaused());
    EXPECT_EQ(Marked(), 1);
    EXPECT_EQ(TakeStatus().back(), "Paused by Esc.");
    // The resumed loop is paused the same way and on the same line.
    PressEsc();
    Command(ID_RUN_GO);
    EXPECT_TRUE(Bridge().IsPaused());
    EXPECT_EQ(Marked(), 1);
    Command(ID_RUN_STOP);
    EXPECT_FALSE(Bridge().IsRunning());
}

TEST_F(RunCommandTest, CompilingAloneRunsNothingAndLeavesNoCodeFile)
{
    OpenScript(Sample("hello.qvb"));
    testing::internal::CaptureStdout();
    Command(ID_RUN_COMPILE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>({ "The script compiled without errors." }));
    EXPECT_EQ(CodeFiles(), std::vector<std::string>());
    EXPECT_FALSE(Bridge().IsRunning());
    // The output pane is shown even though the compile found no error.
    EXPECT_EQ(static_cast<RunScriptFrame*>(m_pFrame)->m_outputPane, std::vector<BOOL>({ TRUE }));
    // The bridge keeps no file name after a compile alone, in line with the empty list of code
    // files.
    EXPECT_TRUE(Bridge().GetCodeFileName().IsEmpty());
}

TEST_F(RunCommandTest, ACompileErrorShowsTheOutputPaneAndRunsNothing)
{
    OpenScript({ "Sub Main", "\tx = (1 +", "End Sub" });
    // Drops earlier beeps, so that the single one expected below belongs to this Go.
    platform::ClearMessageBoxLog();
    Command(ID_RUN_GO);
    EXPECT_FALSE(Bridge().IsRunning());
    EXPECT_FALSE(m_pDoc->IsRunActive());
    EXPECT_EQ(static_cast<RunScriptFrame*>(m_pFrame)->m_outputPane, std::vector<BOOL>({ TRUE }));
    EXPECT_EQ(platform::MessageBeeps(), std::vector<UINT>({ MB_ICONHAND }));
    // A compile error shows no box: the user gets the pane and a beep, unlike a run error, which
    // is reported in a box.
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>());
    EXPECT_TRUE(Bridge().GetCodeFileName().IsEmpty());
}

TEST_F(RunCommandTest, OnlyOneDocumentRunsAtATime)
{
    OpenScript(Sample("debugging.qvb"));
    m_pDoc->ToggleBreakpoint(6);
    testing::internal::CaptureStdout();
    Command(ID_RUN_GO);
    // The first document has to be in the middle of its run when the second one tries to start.
    ASSERT_TRUE(Bridge().IsPaused());
    WMacEdDoc other;
    // The document lives on the stack, so the framework must not delete it when it closes.
    other.m_bAutoDelete = FALSE;
    Fill(other, { "Sub Main", "End Sub" });
    platform::ClearMessageBoxLog();
    // This document has no view to send the command through, so it is handed to the document
    // directly.
    other.OnCmdMsg(ID_RUN_GO, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(TakeBoxes(),
        std::vector<std::string>({ "Another script is running. Stop it before running this one." }));
    EXPECT_EQ(platform::MessageBeeps(), std::vector<UINT>({ MB_ICONHAND }));
    EXPECT_TRUE(Bridge().IsPaused());
    EXPECT_EQ(WMacInterface::GetRunDocument(), m_pDoc);
    EXPECT_EQ(Marked(), 6);
    Command(ID_RUN_STOP);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Bridge().IsRunning());
}

TEST_F(RunCommandTest, StopStepOutAndRestartAreEnabledOnlyWhenTheyCanAct)
{
    OpenScript(Sample("debugging.qvb"));
    struct Probe : CCmdUI {
        BOOL enabled = -1;
        void Enable(BOOL bOn) override { enabled = bOn; }
    };
    auto enabled = [&](UINT nID) {
        Probe probe;
        probe.m_nID = nID;
        // The document is the target because it handles the run commands. FALSE leaves a command
        // without a handler alone, and enabled would then stay -1.
        probe.DoUpdate(m_pDoc, FALSE);
        return probe.enabled;
    };
    // Without a run there is nothing to stop, leave or restart, and only Go is offered.
    EXPECT_FALSE(enabled(ID_RUN_STOP));
    EXPECT_FALSE(enabled(ID_RUN_STEP_OUT));
    EXPECT_FALSE(enabled(ID_RUN_RESTART));
    EXPECT_TRUE(enabled(ID_RUN_GO));
    testing::internal::CaptureStdout();
    Command(ID_RUN_STEP_INTO);
    EXPECT_TRUE(enabled(ID_RUN_STOP));
    EXPECT_TRUE(enabled(ID_RUN_STEP_OUT));
    EXPECT_TRUE(enabled(ID_RUN_RESTART));
    // Restart ends the run without a report and pauses at the first step of a new one.
    Command(ID_RUN_STEP_INTO);
    Command(ID_RUN_RESTART);
    EXPECT_EQ(Marked(), 17);
    EXPECT_TRUE(Bridge().IsPaused());
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>());
    Command(ID_RUN_STOP);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(enabled(ID_RUN_STOP));
}

TEST_F(RunCommandTest, EditingARunningScriptAsksToStopIt)
{
    OpenScript(Sample("debugging.qvb"));
    testing::internal::CaptureStdout();
    Command(ID_RUN_STEP_INTO);
    // The answer that the next message box gets. Cancel must keep both the run and the text
    // unchanged.
    App().m_answer = IDCANCEL;
    m_pView->SetCaret(0, 17);
    Keys("\"x\"");
    EXPECT_EQ(
        TakeBoxes(), std::vector<std::string>({ "The script is running. Stop it to change the text?" }));
    EXPECT_TRUE(Bridge().IsPaused());
    EXPECT_EQ(m_pDoc->GetLine(17)->Left(5), "    w");
    App().m_answer = IDOK;
    Keys("\"x\"");
    // Drops the question that was asked again for the second key.
    TakeBoxes();
    EXPECT_FALSE(Bridge().IsRunning());
    EXPECT_FALSE(m_pDoc->IsRunActive());
    EXPECT_EQ(m_pDoc->GetLine(17)->Left(5), "x    ");
    testing::internal::GetCapturedStdout();
}

TEST_F(RunCommandTest, ClosingTheScriptWindowStopsItsRun)
{
    OpenScript(Sample("debugging.qvb"));
    testing::internal::CaptureStdout();
    Command(ID_RUN_STEP_INTO);
    ASSERT_TRUE(Bridge().IsRunning());
    // A code file has to exist at this point, or the empty list at the end would prove nothing.
    ASSERT_FALSE(Bridge().GetCodeFileName().IsEmpty());
    m_pFrame->DestroyWindow();
    // The frame is already destroyed, so the pointer is cleared to keep the tear-down from using
    // it again.
    m_pFrame = nullptr;
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Bridge().IsRunning());
    // The document outlives its window here and can still be asked about the run.
    EXPECT_FALSE(m_pDoc->IsRunActive());
    EXPECT_EQ(m_pMain->m_pBeingRun, nullptr);
    EXPECT_EQ(CodeFiles(), std::vector<std::string>());
}

TEST_F(RunCommandTest, AutoSaveSavesAModifiedScriptBeforeItRuns)
{
    WriteHost("RUN.QVB", "Sub Main\r\nEnd Sub\r\n");
    OpenScript({ "Sub Main", "End Sub" });
    // Gives the document the path of the file written above; FALSE keeps it out of the recent
    // files list.
    m_pDoc->SetPathName("D:\\RUN.QVB", FALSE);
    // The inserted carriage return splits off an empty line before End Sub and leaves the document
    // modified, which auto-save needs in order to act.
    m_pDoc->InsertChar(0, 1, '\r');
    m_pMain->m_bAutoSave = TRUE;
    Command(ID_RUN_GO);
    // The file holds the new empty line, so the save took place as part of Go.
    EXPECT_EQ(ReadHost("RUN.QVB"), "Sub Main\r\n\r\nEnd Sub\r\n");
    EXPECT_FALSE(m_pDoc->IsModified());
}

} // namespace

namespace {

using namespace editor_test;

class BreakpointListTest : public RunTest { };

TEST_F(BreakpointListTest, ALineNumberPastSixteenBitsStopsNoOtherLine)
{
    // Line 65539 would reach the engine as line 3.
    std::vector<std::string> lines = { "Sub Main", "\tx = 1", "\ty = 2" };
    lines.resize(65538, "'");
    lines.push_back("\tz = 3");
    lines.push_back("End Sub");
    OpenScript(lines);
    // Cut to 16 bits, 65539 leaves 3 (65539 - 65536), the line of "y = 2", which must not stop the
    // run.
    m_pDoc->ToggleBreakpoint(65538);
    m_pView->SendMessage(WM_COMMAND, ID_RUN_GO);
    EXPECT_FALSE(m_pDoc->GetInterface().IsRunning());
    EXPECT_EQ(m_pView->GetCurrentLine(), -1);
}

} // namespace
