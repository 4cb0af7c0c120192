// The stepping protocol: one statement per call, the depth bits, breakpoints reported on arrival
// and run at the next call, and the editor's step over and step out built on them.
#include <gtest/gtest.h>

#include "suite/scriptengine/tests/ScriptHost.h"

namespace {

// The numbers are the lines the tests expect. There are no statements outside the procedures, so
// the first stop is already inside Main.
const std::string Calls = Script({
    "Function Square(n)", // 1
    "  Square = n * n", // 2
    "End Function", // 3
    "Sub Show(v)", // 4
    "  Print v;", // 5
    "End Sub", // 6
    "Sub Main", // 7
    "  x = Square(3)", // 8
    "  Show x", // 9
    "  y = 1", // 10
    "End Sub", // 11
});

// What one Step leaves behind. The comparison and the output operator let whole lists be compared
// and printed on failure.
struct Stop {
    LONG result;
    int line;
    int depth; // the flag bits 3 and 4: 1 deeper, 2 back
    bool operator==(const Stop&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Stop& s)
{
    return os << "{" << s.result << ", line " << s.line << ", depth " << s.depth << "}";
}

TEST(Stepping, ReturnsAfterEveryStatementWithTheDepthChange)
{
    ScriptHost host;
    ASSERT_TRUE(host.Load(Calls));
    EXPECT_EQ(host.Line(), 0);
    const std::vector<Stop> expected = {
        { MAC_RUN_STEP_CALL, 8, 1 }, // into Main
        { MAC_RUN_STEP_CALL, 2, 1 }, // into Square
        { MAC_RUN_STEP, 3, 0 },
        { MAC_RUN_STEP_CALL, 9, 2 }, // back in Main
        { MAC_RUN_STEP_CALL, 5, 1 },
        { MAC_RUN_STEP, 6, 0 },
        { MAC_RUN_STEP_CALL, 10, 2 },
        { MAC_RUN_STEP, 11, 0 },
    };
    testing::internal::CaptureStdout();
    std::vector<Stop> stops;
    for (size_t k = 0; k < expected.size(); ++k) {
        LONG r = host.Step();
        stops.push_back({ r, host.Line(), host.Depth() });
    }
    // The ninth call runs Main's End Sub, which has no statement after it.
    EXPECT_EQ(host.Step(), MAC_RUN_FINISHED);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " 9 ");
    EXPECT_EQ(stops, expected);
}

// The editor's run loop for step into (2), step over (3) and step out (4): it keeps calling the
// engine until the request's condition holds and answers the line it pauses at, 0 at the end.
int Request(ScriptHost& host, int kind, int& depth)
{
    int startDepth = depth;
    for (;;) {
        LONG r = host.Step();
        if (r == MAC_RUN_FINISHED || r == MAC_RUN_ENDED)
            return 0;
        // The depth is counted before the result is looked at, since a breakpoint can be reported
        // together with a call.
        if (host.Depth() == 1)
            ++depth;
        else if (host.Depth() == 2)
            --depth;
        if (r == MAC_RUN_BREAKPOINT || kind == 2 || (kind == 3 && depth <= startDepth)
            || (kind == 4 && depth == startDepth - 1))
            return host.Line();
    }
}

TEST(Stepping, StepOverRunsACallAsOneStep)
{
    ScriptHost host;
    ASSERT_TRUE(host.Load(Calls));
    int depth = 0;
    testing::internal::CaptureStdout();
    // The first request only arrives in Main, raising depth from 0 to 1; the step over requests
    // start from there.
    EXPECT_EQ(Request(host, 2, depth), 8);
    EXPECT_EQ(Request(host, 3, depth), 9);
    EXPECT_EQ(Request(host, 3, depth), 10);
    testing::internal::GetCapturedStdout();
}

TEST(Stepping, StepIntoEntersAndStepOutLeaves)
{
    ScriptHost host;
    ASSERT_TRUE(host.Load(Calls));
    int depth = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Request(host, 2, depth), 8);
    EXPECT_EQ(Request(host, 2, depth), 2);
    EXPECT_EQ(Request(host, 4, depth), 9);
    EXPECT_EQ(Request(host, 2, depth), 5);
    EXPECT_EQ(Request(host, 4, depth), 10);
    // Out of Main: nothing is left one depth further out, so the run goes on to its end.
    EXPECT_EQ(Request(host, 4, depth), 0);
    testing::internal::GetCapturedStdout();
}

const std::string Loop = Script({
    "total = 0", // 1
    "For i = 1 To 3", // 2
    "  total = total + i", // 3
    "Next", // 4
    "a = 1: b = 2", // 5
});

TEST(Breakpoints, AreReportedOnArrivalAndRunAtTheNextCall)
{
    ScriptHost host;
    ASSERT_TRUE(host.Load(Loop));
    std::vector<uint16_t> at3 { 3 };
    EXPECT_EQ(host.Step(at3), MAC_RUN_STEP);
    EXPECT_EQ(host.Step(at3), MAC_RUN_STEP);
    for (const char* totalBefore : { "0", "1", "3" }) {
        EXPECT_EQ(host.Step(at3), MAC_RUN_BREAKPOINT);
        EXPECT_EQ(host.Line(), 3);
        EXPECT_EQ(host.Variable("", "TOTAL"), totalBefore);
        EXPECT_EQ(host.Step(at3), MAC_RUN_STEP);
        EXPECT_EQ(host.Line(), 4);
    }
    EXPECT_EQ(host.Step(at3), MAC_RUN_STEP);
    EXPECT_EQ(host.Line(), 5);
    EXPECT_EQ(host.Variable("", "TOTAL"), "6");
}

TEST(Breakpoints, OnTheFirstLineAndOncePerLine)
{
    ScriptHost host;
    ASSERT_TRUE(host.Load(Loop));
    std::vector<uint16_t> lines { 1, 5 };
    EXPECT_EQ(host.Step(lines), MAC_RUN_BREAKPOINT);
    EXPECT_EQ(host.Line(), 1);
    ASSERT_EQ(host.RunToBreakpoint(lines), MAC_RUN_BREAKPOINT);
    EXPECT_EQ(host.Line(), 5);
    EXPECT_EQ(host.Step(lines), MAC_RUN_STEP); // b = 2, still line 5
    EXPECT_EQ(host.Line(), 5);
    EXPECT_EQ(host.Step(lines), MAC_RUN_FINISHED);
}

TEST(Breakpoints, AreReadOnlyWhenTheFlagSaysSo)
{
    ScriptHost host;
    ASSERT_TRUE(host.Load(Loop));
    uint16_t list[] = { 1, 0 };
    host.block.flags = MAC_FLAG_RUN;
    host.block.pointer = list;
    EXPECT_EQ(MacInterpreter(&host.block), MAC_RUN_STEP);
}

TEST(Breakpoints, InsideAProcedureReportTheCallToo)
{
    ScriptHost host;
    ASSERT_TRUE(host.Load(Calls));
    testing::internal::CaptureStdout();
    std::vector<uint16_t> at5 { 5 };
    ASSERT_EQ(host.RunToBreakpoint(at5), MAC_RUN_BREAKPOINT);
    EXPECT_EQ(host.Line(), 5);
    EXPECT_EQ(host.Depth(), 1);
    testing::internal::GetCapturedStdout();
}

TEST(Run, AnEmptyScriptFinishesAtOnce)
{
    ScriptHost host;
    ASSERT_TRUE(host.Load(""));
    // Calling again after the end gives the same answer.
    EXPECT_EQ(host.Step(), MAC_RUN_FINISHED);
    EXPECT_EQ(host.Step(), MAC_RUN_FINISHED);
}

TEST(Run, WithoutAStartedRunTheInterpreterEnds)
{
    EXPECT_EQ(MacInit(nullptr), 600);
    // This block never went through MacInterpInit. Running it ends without a message atom, and
    // quitting and reading a variable both answer 0.
    MacInterpBlock block {};
    block.version = MAC_INTERFACE_VERSION;
    EXPECT_EQ(MacInterpreter(&block), MAC_RUN_ENDED);
    EXPECT_EQ(block.messageAtom, 0u);
    EXPECT_EQ(MacInterpQuit(&block), 0);
    EXPECT_EQ(MacInterpVar(&block), 0);
}

} // namespace
