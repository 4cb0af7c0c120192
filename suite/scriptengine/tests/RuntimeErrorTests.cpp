// Runtime errors end the run with result 1, the line of the failing statement and a message atom.
#include <gtest/gtest.h>

#include "suite/scriptengine/tests/ScriptHost.h"

namespace {

// One script and the error it must end with. The name becomes part of the test's name, so it must
// be unique and hold only letters, digits and underscores. The line counts from 1 and is that of
// the failing statement.
struct RuntimeErrorCase {
    const char* name;
    std::string source;
    int line;
    const char* message;
};

const RuntimeErrorCase Cases[] = {
    { "DivisionByZero", Script({ "a = 1", "b = a / 0" }), 2, "Division by zero" },
    { "IntegerDivisionByZero", Script({ "b = 5 \\ 0" }), 1, "Division by zero" },
    { "ModByZero", Script({ "b = 5 Mod 0" }), 1, "Division by zero" },
    { "ModByZeroInALoop",
        Script({ "Sub Main", "  Dim i As Long, z As Long", "  For i = 1 To 3", "    z = z + 10 Mod i",
            "    z = i Mod 0", "  Next", "End Sub" }),
        5, "Division by zero" },
    { "OverflowInALoop", Script({ "Dim n As Integer", "For k = 1 To 5", "  n = n + 10000 * k", "Next" }), 3,
        "Overflow" },
    { "Overflow", Script({ "Dim i As Integer", "i = 40000" }), 2, "Overflow" },
    { "OverflowInConversion", Script({ "x = CInt(1e10)" }), 1, "Overflow" },
    { "TypeMismatch", Script({ "x = \"abc\" * 2" }), 1, "Type mismatch" },
    { "TypeMismatchInAssignment", Script({ "Dim n As Long", "n = \"twelve\"" }), 2, "Type mismatch" },
    { "UndefinedSub", Script({ "Sub Main", "  Call Missing(1)", "End Sub" }), 2,
        "Sub or Function not defined: MISSING" },
    { "UndefinedFunction", Script({ "x = 1", "y = Nowhere(x) + 1" }), 2,
        "Sub or Function not defined: NOWHERE" },
    { "SubscriptOutOfRange", Script({ "Dim a(3)", "a(4) = 1" }), 2, "Subscript out of range" },
    { "UndimensionedArray", Script({ "Dim a()", "x = a(0)" }), 2, "Subscript out of range" },
    { "IllegalFunctionCall", Script({ "x = Mid$(\"abc\", 0)" }), 1, "Illegal function call" },
    { "OutOfStackSpace", Script({ "Sub R", "  R", "End Sub", "R" }), 2, "Out of stack space" },
    { "InsideAFunction", Script({ "Function F(d)", "  F = 1 / d", "End Function", "x = F(0)" }), 2,
        "Division by zero" },
    { "AfterACallReturned", Script({ "Function Zero()", "  Zero = 0", "End Function", "x = 1 / Zero()" }), 4,
        "Division by zero" },
};

class RuntimeErrorTest : public testing::TestWithParam<RuntimeErrorCase> { };

TEST_P(RuntimeErrorTest, EndsTheRunWithTheLineAndMessage)
{
    ScriptHost host;
    ASSERT_TRUE(host.Load(GetParam().source));
    // RunToEnd also returns for a run that finished normally, so the result has to be compared
    // here.
    EXPECT_EQ(host.RunToEnd(), MAC_RUN_ENDED);
    EXPECT_EQ(host.Line(), GetParam().line);
    // Message deletes the atom and zeroes messageAtom, so the last check can tell whether the
    // extra Step stored a new one.
    EXPECT_EQ(host.Message(), GetParam().message);
    // Calls after the end give the same answer without a new atom.
    EXPECT_EQ(host.Step(), MAC_RUN_ENDED);
    EXPECT_EQ(host.block.messageAtom, 0u);
}

INSTANTIATE_TEST_SUITE_P(Scripts, RuntimeErrorTest, testing::ValuesIn(Cases),
    [](const testing::TestParamInfo<RuntimeErrorCase>& testCase) {
        // Each case is listed under its own name instead of an index, such as one ending in
        // /DivisionByZero.
        return std::string(testCase.param.name);
    });

} // namespace
