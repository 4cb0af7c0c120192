// Compile errors come back through the message callback, one per line, in the form
// "Line <n>: <text>" that the editor scans; nothing is written to the code file then.
#include <gtest/gtest.h>

#include <cstdio>

#include "suite/scriptengine/tests/ScriptHost.h"

namespace {

// A script that must fail to compile, with the complete list of messages it must produce. The
// length of that list is also the error count expected from the compiler.
struct ErrorCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts in a name.
    const char* name;
    std::string source;
    // Exact texts in the order reported, each with its LF. Variables and procedures appear in
    // upper case and without their type suffix, so Left$ is reported as LEFT, while dialog items
    // such as Slider keep the spelling of the script.
    std::vector<std::string> messages;
};

const ErrorCase Cases[] = {
    { "MissingThen", Script({ "x = 1", "If x = 1", "End If" }), { "Line 2: Expected Then\n" } },
    { "UnterminatedString", Script({ "Print \"abc" }), { "Line 1: Unterminated string\n" } },
    { "InvalidCharacter", Script({ "x = 1", "y = 2 ~ 3" }), { "Line 2: Invalid character\n" } },
    { "NextWithoutFor", Script({ "Next" }), { "Line 1: Next without For\n" } },
    { "ForWithoutNext", Script({ "For i = 1 To 2", "Print i" }), { "Line 1: For without Next\n" } },
    { "BlockIfWithoutEndIf", Script({ "Sub Main", "If 1 Then", "End Sub" }),
        { "Line 2: Block If without End If\n" } },
    { "LoopWithoutDo", Script({ "x = 1", "Loop" }), { "Line 2: Loop without Do\n" } },
    { "WendWithoutWhile", Script({ "Wend" }), { "Line 1: Wend without While\n" } },
    { "SubWithoutEnd", Script({ "Sub A", "Print 1" }), { "Line 1: Sub without End Sub\n" } },
    { "EndSubWithoutSub", Script({ "Print 1", "End Sub" }), { "Line 2: End Sub without Sub\n" } },
    { "NestedProcedure", Script({ "Sub A", "Sub B", "End Sub" }),
        { "Line 2: Sub or Function inside a procedure\n" } },
    { "DuplicateProcedure", Script({ "Sub A", "End Sub", "Function A", "End Function" }),
        { "Line 3: Duplicate definition: A\n" } },
    { "DuplicateVariable", Script({ "Dim x", "Dim x As Integer" }), { "Line 2: Duplicate definition: X\n" } },
    { "WrongArgumentCount", Script({ "Sub S(a, b)", "End Sub", "S 1" }),
        { "Line 3: Wrong number of arguments: S\n" } },
    { "BuiltinArgumentCount", Script({ "x = Left$(\"a\")" }),
        { "Line 1: Wrong number of arguments: LEFT\n" } },
    { "SubUsedAsValue", Script({ "Sub S", "End Sub", "x = S" }),
        { "Line 3: Expected Function or variable: S\n" } },
    { "ExitForOutsideFor", Script({ "Exit For" }), { "Line 1: Exit For not within For...Next\n" } },
    { "ExitSubInFunction", Script({ "Function F", "Exit Sub", "End Function" }),
        { "Line 2: Exit Sub not within Sub\n" } },
    { "UndefinedLabel", Script({ "GoTo nowhere" }), { "Line 1: Label not defined: NOWHERE\n" } },
    { "OptionExplicit", Script({ "Option Explicit", "Dim a", "a = 1", "b = 2" }),
        { "Line 4: Variable not defined: B\n" } },
    { "AssignToConstant", Script({ "Const K = 1", "K = 2" }),
        { "Line 2: Assignment to constant not permitted: K\n" } },
    { "ConstantNeedsConstants", Script({ "x = 1", "Const K = x + 1" }),
        { "Line 2: Constant expression required\n" } },
    { "ConstantDivisionByZero", Script({ "Const K = 1 / 0" }), { "Line 1: Division by zero\n" } },
    { "SuffixMismatch", Script({ "Dim n As Integer", "n$ = \"a\"" }),
        { "Line 2: Type-declaration character does not match declared data type\n" } },
    { "ByRefTypeMismatch", Script({ "Sub S(n As Integer)", "End Sub", "Dim d As Double", "S d" }),
        { "Line 4: ByRef argument type mismatch: D\n" } },
    { "ExpectedArray", Script({ "x = 1", "x(1) = 2" }), { "Line 2: Expected array: X\n" } },
    { "CaseWithoutSelect", Script({ "Case 1" }), { "Line 1: Case without Select Case\n" } },
    { "MainTakesNoArguments", Script({ "Sub Main(a)", "End Sub" }),
        { "Line 1: Sub Main cannot take arguments\n" } },
    { "SeveralErrorsInLineOrder", Script({ "Sub A", "  x = (1", "End Sub", "y = 1 +", "Print )" }),
        { "Line 2: Expected \")\"\n", "Line 4: Expected expression\n", "Line 5: Expected expression\n" } },
    { "BrokenIfKeepsItsBranches", Script({ "If = 1 Then", "ElseIf 2 Then", "Else", "End If" }),
        { "Line 1: Expected expression\n" } },
    { "BrokenLoopsStillClose", Script({ "For = 1 To 2", "Next", "While", "Wend", "Do Until", "Loop" }),
        { "Line 1: Expected a name\n", "Line 3: Expected expression\n", "Line 5: Expected expression\n" } },
    { "ElseIfChainOnOneLine", Script({ "If 1 Then", "ElseIf 2 Then ElseIf 3 Then", "End If" }),
        { "Line 2: Expected end of statement\n" } },
    { "ContinuationKeepsFirstLine", Script({ "x = 1 + _", "  2 +" }), { "Line 1: Expected expression\n" } },
    { "DialogUnknownItem", Script({ "Begin Dialog D 100, 50, \"T\"", "  Slider 1, 2, 3, 4", "End Dialog" }),
        { "Line 2: Unknown dialog item: Slider\n" } },
    { "DialogItemArguments", Script({ "Begin Dialog D 100, 50", "  TextBox 1, 2, 3, 4", "End Dialog" }),
        { "Line 2: Wrong number of arguments: TextBox\n" } },
    { "DialogDuplicateField",
        Script({ "Begin Dialog D 100, 50", "  TextBox 1, 2, 3, 4, .A", "  CheckBox 1, 2, 3, 4, \"c\", .a",
            "End Dialog" }),
        { "Line 3: Duplicate field: .A\n" } },
    { "DialogOptionButtonAlone",
        Script({ "Begin Dialog D 100, 50", "  OptionButton 1, 2, 3, 4, \"o\"", "End Dialog" }),
        { "Line 2: OptionButton outside OptionGroup\n" } },
    { "DialogWithoutEnd",
        Script({ "Sub Main", "Begin Dialog D 100, 50", "  OKButton 1, 2, 3, 4", "End Sub" }),
        { "Line 2: Begin Dialog without End Dialog\n" } },
    { "DialogCannotBeShown",
        Script({ "Begin Dialog D 100, 50", "  OKButton 1, 2, 3, 4", "End Dialog", "Dim dlg As D" }),
        { "Line 4: Dialog boxes cannot be shown: D\n" } },
};

// Carries only the parameter; each test builds its own ScriptHost, so messages and code of one
// case cannot reach the next.
class CompileErrorTest : public testing::TestWithParam<ErrorCase> { };

TEST_P(CompileErrorTest, ReportsEachErrorWithItsLine)
{
    ScriptHost host;
    LONG result = host.Compile(GetParam().source);
    // The returned count and the messages passed to the callback are separate results, so both are
    // checked.
    EXPECT_EQ(result, static_cast<LONG>(GetParam().messages.size()));
    // Comparing the whole list also catches extra messages caused by an earlier error, and
    // messages out of line order.
    EXPECT_EQ(host.messages, GetParam().messages);
    // Correct lines before the error must not leave code behind either, as in cases that begin
    // with "x = 1".
    EXPECT_TRUE(host.code.empty());
}

// The lambda puts the case's name in place of GoogleTest's running index, so a failure shows which
// script it was.
INSTANTIATE_TEST_SUITE_P(Scripts, CompileErrorTest, testing::ValuesIn(Cases),
    [](const testing::TestParamInfo<ErrorCase>& testCase) { return std::string(testCase.param.name); });

TEST(CompileMessages, CarryTheLineInTheFormTheEditorScans)
{
    ScriptHost host;
    host.Compile(Script({ "", "", "x = = 1" }));
    // Stops the test here on failure, because messages[0] is read below.
    ASSERT_EQ(host.messages.size(), 1u);
    int line = 0;
    // sscanf returns the number of values converted, so 1 means the number was found; the colon
    // and the text after it are not scanned.
    EXPECT_EQ(std::sscanf(host.messages[0].c_str(), "Line %d", &line), 1);
    EXPECT_EQ(line, 3);
}

// The counterpart of the error table: its check for empty code would also pass with a compiler
// that never wrote anything.
TEST(CompileMessages, ACorrectScriptWritesCodeAndNoMessage)
{
    ScriptHost host;
    EXPECT_EQ(host.Compile(Script({ "Sub Main", "Print 1", "End Sub" })), 0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(host.code.empty());
}

} // namespace
