// Watches: MacInterpVar reads a variable of the innermost running call of a procedure, or of the
// top level for an empty procedure name.
#include <gtest/gtest.h>

#include "suite/scriptengine/tests/ScriptHost.h"

namespace {

const std::string Watched = Script({
    "Dim g As Integer", // 1
    "g = 7", // 2
    "Function F(a As Integer, ByVal s$)", // 3
    "  Dim local As Double, list(2)", // 4
    "  local = a / 2", // 5
    "  F = local", // 6
    "End Function", // 7
    "Sub Main", // 8
    "  r = F(g, \"txt\")", // 9
    "End Sub", // 10
});

struct VariableCase {
    const char* function;
    const char* variable;
    const char* text;
};

TEST(Variables, AreReadPerProcedureWhileTheRunIsPaused)
{
    ScriptHost host;
    ASSERT_TRUE(host.Load(Watched));
    std::vector<uint16_t> at6 { 6 };
    ASSERT_EQ(host.RunToBreakpoint(at6), MAC_RUN_BREAKPOINT);
    const VariableCase cases[] = {
        { "F", "LOCAL", "3.5" },
        { "F", "local", "3.5" },
        { "F", "A", "7" }, // by reference: the module's g
        { "F", "S", "\"txt\"" }, // by value, a string
        { "F", "S$", "\"txt\"" },
        { "F", "F", "Empty" }, // the result, not yet set
        { "F", "G", "7" }, // a module variable seen from the procedure
        { "F", "LIST", "Array(0 To 2)" },
        { "", "G", "7" },
        { "MAIN", "R", "Empty" },
        { "MAIN", "LOCAL", "(none)" },
        { "", "LOCAL", "(none)" },
        { "NOPE", "G", "(none)" },
        { "F", "", "(none)" },
    };
    for (const VariableCase& c : cases)
        EXPECT_EQ(host.Variable(c.function, c.variable), c.text) << c.function << "." << c.variable;
    // Reading variables must not disturb the paused run, which still finishes normally.
    EXPECT_EQ(host.RunToEnd(), MAC_RUN_FINISHED);
}

TEST(Variables, RecursionShowsTheInnermostCall)
{
    ScriptHost host;
    ASSERT_TRUE(host.Load(Script({ "Function Depth(n)", "  If n < 3 Then Depth = Depth(n + 1) Else Depth = n",
        "End Function", "x = Depth(1)" })));
    std::vector<uint16_t> at2 { 2 };
    // Each stop is one call deeper with the outer calls still waiting, so N reads 1, 2 and 3
    // rather than staying at the first call's 1.
    for (const char* n : { "1", "2", "3" }) {
        ASSERT_EQ(host.RunToBreakpoint(at2), MAC_RUN_BREAKPOINT);
        EXPECT_EQ(host.Variable("DEPTH", "N"), n);
    }
}

TEST(Variables, AreGoneWhenTheRunHasEnded)
{
    ScriptHost host;
    ASSERT_TRUE(host.Load(Script({ "x = 1" })));
    EXPECT_EQ(host.RunToEnd(), MAC_RUN_FINISHED);
    // Finishing alone keeps the variables readable; they go only with MacInterpQuit.
    EXPECT_EQ(host.Variable("", "X"), "1");
    MacInterpQuit(&host.block);
    EXPECT_EQ(host.Variable("", "X"), "(none)");
}

TEST(Variables, LongTextsAreCutToAnAtom)
{
    ScriptHost host;
    ASSERT_TRUE(host.Load(Script({ "s = String$(400, \"a\")" })));
    EXPECT_EQ(host.RunToEnd(), MAC_RUN_FINISHED);
    // The quoted text would be 402 characters long, but an atom holds 255: the opening quote and
    // 254 letters remain, and the closing quote is cut off.
    EXPECT_EQ(host.Variable("", "S"), "\"" + std::string(254, 'a'));
}

} // namespace
