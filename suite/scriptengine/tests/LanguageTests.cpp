// Scripts run to their end, checked by what they print.
#include <gtest/gtest.h>

#include "suite/scriptengine/tests/ScriptHost.h"

namespace {

// A complete script and everything it prints. Results can be seen only through Print, so each
// script ends by printing the values it is about, including variables that should have stayed
// unchanged.
struct LanguageCase {
    // Shown as the last part of the test's name; a repeated name, or one with blanks or
    // punctuation, is refused by GoogleTest.
    const char* name;
    // Each entry in the list given to Script is one source line. Where two string literals stand
    // next to each other without a comma, C++ joins them into one entry, so a long Print statement
    // split that way is still a single line of the script.
    std::string source;
    // Blanks count. A number prints with a leading blank, or its minus sign, and a trailing blank,
    // while strings and Booleans print bare: "Print 1; -2; "a"; True" gives " 1 -2 aTrue". A
    // semicolon adds nothing between items, and a comma pads to the next column that is a multiple
    // of 14, so "x" is followed by 13 blanks before "y". A semicolon at the end of the statement
    // holds back the newline, which is why some scripts use a bare Print to finish the line.
    const char* output;
};

const LanguageCase Cases[] = {
    { "PrintForms",
        Script({ "Print 1; -2; \"a\"; True", "Print \"x\", \"y\"", "Print \"no newline\";", "Print" }),
        " 1 -2 aTrue\nx             y\nno newline\n" },
    { "Arithmetic", Script({ "Print 7 \\ 2, 7 Mod 3, 2 ^ 10, -2 ^ 2, 7 / 2", "Print 1 + 2 * 3 - 4" }),
        " 3             1             1024         -4             3.5 \n 3 \n" },
    { "IntegersWiden", Script({ "x = 300 * 300", "Print x", "y = 2147483647 + 1", "Print y" }),
        " 90000 \n 2147483648 \n" },
    { "Concatenation", Script({ "a$ = \"ab\" & 3 & \"c\"", "b = \"x\" + \"y\"", "Print a$; b" }),
        "ab3cxy\n" },
    { "Comparisons", Script({ "Print 1 < 2, \"a\" < \"b\", 3 = 3.0, \"10\" > 9, Not (1 = 1)" }),
        "True          True          True          True          False\n" },
    { "LogicalBits", Script({ "Print 12 And 10; 12 Or 3; 5 Xor 1; Not 0" }), " 8  15  4 -1 \n" },
    { "TypedVariables",
        Script(
            { "Dim i As Integer, d As Double, s As String, b As Boolean", "i = 2.5: d = 1 / 4: s = 12: b = 3",
                "Print i; d; s; b", "Dim c@", "c = 1.23456", "Print c", "x% = 3.5", "Print x%" }),
        " 2  0.25 12True\n 1.2346 \n 4 \n" },
    { "IfForms",
        Script({ "x = 5", "If x > 3 Then Print \"big\" Else Print \"small\"", "If x = 1 Then", "  Print 1",
            "ElseIf x = 5 Then", "  Print 5", "Else", "  Print 0", "End If", "If x < 0 Then Print \"neg\"" }),
        "big\n 5 \n" },
    { "SelectCase",
        Script({ "For i = 1 To 6", "  Select Case i", "  Case 1", "    Print \"one\";", "  Case 2, 3",
            "    Print \"two-three\";", "  Case 4 To 5", "    Print \"range\";", "  Case Else",
            "    Print \"else\";", "  End Select", "Next", "Print", "Select Case \"b\"",
            "Case Is < \"c\": Print \"less\"", "End Select" }),
        "onetwo-threetwo-threerangerangeelse\nless\n" },
    { "ForStep",
        Script({ "For i = 10 To 1 Step -3: Print i;: Next i", "Print", "For j = 1 To 0: Print j: Next" }),
        " 10  7  4  1 \n" },
    { "NestedNext", Script({ "For i = 1 To 2", "For j = 1 To 2", "Print i * 10 + j;", "Next j, i", "Print" }),
        " 11  12  21  22 \n" },
    { "DoLoops",
        Script({ "n = 0", "Do While n < 3", "  n = n + 1", "Loop", "Do", "  n = n - 1", "Loop Until n = 0",
            "Print n", "Do Until n = 2: n = n + 1: Loop", "Print n" }),
        " 0 \n 2 \n" },
    { "WhileWend", Script({ "k = 1", "While k < 100", "  k = k * 3", "Wend", "Print k" }), " 243 \n" },
    { "ExitLoops",
        Script({ "For i = 1 To 10", "  If i = 3 Then Exit For", "Next", "Print i", "Do", "  i = i + 1",
            "  If i > 6 Then Exit Do", "Loop", "Print i" }),
        " 3 \n 7 \n" },
    { "SubsAndFunctions",
        Script({ "Function Twice(ByVal n As Integer) As Integer", "  Twice = n * 2", "End Function",
            "Sub Show(s)", "  Print \"[\" & s & \"]\"", "End Sub", "Sub Main()", "  Show Twice(21)",
            "  Call Show(\"x\")", "  Show \"y\"", "End Sub" }),
        "[42]\n[x]\n[y]\n" },
    { "TopLevelThenMain",
        Script({ "Print \"top\"", "Sub Main", "Print \"main\"", "End Sub", "Print \"top2\"" }),
        "top\ntop2\nmain\n" },
    { "ByRefAndByVal",
        Script({ "Sub Bump(a, ByVal b)", "  a = a + 1", "  b = b + 1", "End Sub", "x = 1: y = 1", "Bump x, y",
            "Print x; y", "Bump (x) + 0, y", "Print x" }),
        " 2  1 \n 2 \n" },
    { "Recursion",
        Script({ "Function Fact(n)", "  If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)", "End Function",
            "Print Fact(10)" }),
        " 3628800 \n" },
    { "ExitSubAndFunction",
        Script({ "Function F(n)", "  F = 1", "  If n > 0 Then Exit Function", "  F = 2", "End Function",
            "Sub S", "  Print \"a\"", "  Exit Sub", "  Print \"b\"", "End Sub", "Print F(1); F(0)", "S" }),
        " 1  2 \na\n" },
    { "ModuleVariables",
        Script({ "Dim counter As Integer", "Sub Add", "  counter = counter + 1", "  Dim local", "  local = 5",
            "End Sub", "Call Add: Add", "Print counter; local" }),
        " 2 \n" },
    { "Constants",
        Script({ "Const Pi = 3.14159, Two = 2", "Const Name$ = \"qvb\"", "Print Pi * Two; Name$" }),
        " 6.28318 qvb\n" },
    { "Arrays",
        Script({ "Dim a(3) As Integer, m(1 To 2, 1 To 2)", "For i = 0 To 3: a(i) = i * i: Next",
            "m(2, 1) = \"x\"", "Print a(3); LBound(a); UBound(a); m(2, 1)", "ReDim Preserve a(5)",
            "Print a(2); a(5); UBound(a)" }),
        " 9  0  3 x\n 4  0  5 \n" },
    { "ArrayParameter",
        Script({ "Sub Fill(v() As Integer)", "  For i = LBound(v) To UBound(v): v(i) = i + 1: Next",
            "End Sub", "Dim w(2) As Integer", "Fill w", "Print w(0); w(2)" }),
        " 1  3 \n" },
    { "StringFunctions",
        Script({ "s = \"Hello World\"", "Print Len(s); Left$(s, 5); Right$(s, 5); Mid$(s, 7); Mid(s, 2, 3)",
            "Print InStr(s, \"o\"); InStr(6, s, \"o\"); InStr(s, \"z\")",
            "Print UCase$(s); LCase$(\"ABC\"); \"[\" & Trim$(\"  a  \") & \"]\"; LTrim(\" b\"); RTrim$(\"c "
            "\")",
            "Print Str$(5); Val(\" 12.5abc\"); Chr$(65); Asc(\"a\"); Space$(2) & \"|\"; String$(3, \"z\"); "
            "Hex$(255)" }),
        " 11 HelloWorldWorldell\n 5  8  0 \nHELLO WORLDabc[a]bc\n 5 12.5 A 97   |zzzFF\n" },
    { "NumberFunctions",
        Script({ "Print Int(-2.5); Fix(-2.5); Abs(-3); Sqr(16); Sgn(-4); CInt(2.5); CInt(3.5); CLng(\"42\")",
            "Print Format$(1234.5, \"#,##0.00\"); \" \"; Format$(0.256, \"0.0%\"); \" \"; Format$(5, "
            "\"000\")",
            "Print CStr(1.5) & \"|\"; CDbl(\"1e3\"); CBool(\"True\")" }),
        "-3 -2  3  4 -1  2  4  42 \n1,234.50 25.6% 005\n1.5| 1000 True\n" },
    { "RandomIsRepeatable",
        Script({ "r1 = Rnd", "r2 = Rnd", "Print r1 <> r2; r1 >= 0 And r1 < 1; Rnd(0) = r2" }),
        "TrueTrueTrue\n" },
    { "GoToLabels",
        Script({ "i = 0", "again:", "i = i + 1", "If i < 3 Then GoTo again", "Print i", "GoTo done",
            "Print \"skipped\"", "done: Print \"done\"" }),
        " 3 \ndone\n" },
    { "CommentsAndContinuation",
        Script({ "Rem a comment", "' another", "x = 1 + _", "    2 ' trailing",
            "Print x: Rem after a statement" }),
        " 3 \n" },
    { "CaseInsensitiveNames", Script({ "Dim Total", "TOTAL = 4", "total = ToTaL + 1", "PRINT total" }),
        " 5 \n" },
    { "EndStops", Script({ "Print 1", "End", "Print 2" }), " 1 \n" },
    { "LoopArithmeticOnLocalsAndModuleVariables",
        Script({ "Dim g As Integer, t$", "Sub Main()", "  Dim k As Integer, d As Double, s As String",
            "  For k = 1 To 3", "    g = g + k * 2", "    d = d + k / 4", "    s = s & \"ab\"",
            "    t$ = t$ & k", "  Next", "  Print g; d; s; t$", "  g = 32767",
            "  Print g - 1; g + 1; g Mod 10; g \\ 3; g > 1", "  For d = 1 To 0 Step -0.25: Print d;: Next",
            "  Print", "  For g = 5 To 1 Step -2: Next", "  Print g; k", "End Sub" }),
        " 12  1.5 ababab123\n 32766  32768  7  10922 True\n 1  0.75  0.5  0.25  0 \n-1  4 \n" },
    { "DialogBlocksAreSkipped",
        Script({ "Begin Dialog UserDialog 200, 120, \"Title\"", "  Text 10, 10, 100, 12, \"Name:\"",
            "  TextBox 10, 25, 100, 12, .Name", "  OKButton 10, 50, 40, 14", "  CancelButton 60, 50, 40, 14",
            "End Dialog", "Print \"after\"" }),
        "after\n" },
};

// Adds no state or set-up; it exists so that the table can be passed in as test parameters.
class LanguageTest : public testing::TestWithParam<LanguageCase> { };

// One body serves the whole table, so a new language feature needs only a new entry. A script has
// to reach its end by itself: WhileWend takes k through 1, 3, 9, 27, 81 and 243, and stops because
// the condition is tested again before each pass.
TEST_P(LanguageTest, PrintsWhatTheScriptComputes)
{
    // The output is compared as a whole, so a missing final newline or a lost trailing blank fails
    // the case just as a wrong value does.
    EXPECT_EQ(RunAndCapture(GetParam().source), GetParam().output);
}

// Each entry becomes a separate test named after its case, so one language feature can be run
// alone with a filter and a failure in one script does not hide the others.
INSTANTIATE_TEST_SUITE_P(Scripts, LanguageTest, testing::ValuesIn(Cases),
    [](const testing::TestParamInfo<LanguageCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
