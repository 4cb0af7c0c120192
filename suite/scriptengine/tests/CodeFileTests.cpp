// The code file goes out through the write callback (sections patched into the header's
// directory) and comes back through the read and seek callbacks; a damaged file is refused.
#include <gtest/gtest.h>

#include <cstring>

#include "suite/scriptengine/tests/ScriptHost.h"

namespace {

const std::string Sample = Script({
    "Const Greeting = \"hi\"",
    "Dim total As Long, ratio As Double, cash As Currency, ok As Boolean, n%, s!",
    "Function Add(ByVal a, b)",
    "  Add = a + b",
    "End Function",
    "Sub Main",
    "  Dim list(2)",
    "  For i = 0 To 2: list(i) = Add(i, 1): Next",
    "  total = list(2): ratio = 0.5: cash = 1.25: ok = True: n = -3: s = 1.5",
    "  Print Greeting; total",
    "End Sub",
});

uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

TEST(CodeFile, SectionsArePatchedIntoTheDirectory)
{
    ScriptHost host;
    ASSERT_EQ(host.Compile(Sample), 0);
    ASSERT_GT(host.code.size(), 16u);
    EXPECT_EQ(std::string(host.code.begin(), host.code.begin() + 4), "QVBC");
    uint32_t constants = U32At(host.code, 8), procedures = U32At(host.code, 12);
    EXPECT_EQ(constants, 16u);
    EXPECT_EQ(std::string(host.code.begin() + constants, host.code.begin() + constants + 4), "CONS");
    EXPECT_EQ(procedures, constants + 8 + U32At(host.code, constants + 4));
    EXPECT_EQ(std::string(host.code.begin() + procedures, host.code.begin() + procedures + 4), "PROC");
    EXPECT_EQ(host.code.size(), procedures + 8 + U32At(host.code, procedures + 4));
}

TEST(CodeFile, RoundTripsEveryKindOfValue)
{
    EXPECT_EQ(RunAndCapture(Sample), "hi 3 \n");
}

TEST(CodeFile, EveryTruncationIsRefused)
{
    ScriptHost host;
    ASSERT_EQ(host.Compile(Sample), 0);
    const std::vector<uint8_t> whole = host.code;
    for (size_t length = 0; length < whole.size(); ++length) {
        host.code.assign(whole.begin(), whole.begin() + length);
        ASSERT_NE(host.Start(), 0) << length;
        ASSERT_TRUE(StartsWith(host.Message(), "The code file is damaged")) << length;
        EXPECT_EQ(host.Step(), MAC_RUN_ENDED);
    }
}

struct Damage {
    const char* name;
    size_t offset; // from the start, or from a section's start when section is set
    int section; // -1: the file; 0: constants; 1: procedures
    std::vector<uint8_t> bytes;
};

const Damage Damages[] = {
    { "Magic", 0, -1, { 'Q', 'V', 'B', 'X' } },
    { "Version", 4, -1, { 2, 0 } },
    { "SectionCount", 6, -1, { 3, 0 } },
    { "OffsetBeforeTheHeaderEnds", 8, -1, { 4, 0, 0, 0 } },
    { "OffsetPastTheEnd", 12, -1, { 0, 0, 0, 0x7F } },
    { "SectionsSwapped", 0, 0, { 'P', 'R', 'O', 'C' } },
    { "SectionLengthHuge", 4, 0, { 0xFF, 0xFF, 0xFF, 0xFF } },
    { "ConstantCountHuge", 8, 0, { 0xFF, 0xFF, 0xFF, 0x0F } },
    { "ConstantKind", 12, 0, { 9 } },
    { "ProcedureCountHuge", 8, 1, { 0xFF, 0xFF, 0, 0 } },
    { "TopLevelNameTooLong", 12, 1, { 0xFF, 0x7F } },
};

class DamagedCodeFile : public testing::TestWithParam<Damage> { };

TEST_P(DamagedCodeFile, IsRefusedWithAMessage)
{
    ScriptHost host;
    ASSERT_EQ(host.Compile(Sample), 0);
    const Damage& d = GetParam();
    size_t at = d.offset + (d.section < 0 ? 0 : U32At(host.code, 8 + 4 * d.section));
    ASSERT_LE(at + d.bytes.size(), host.code.size());
    std::copy(d.bytes.begin(), d.bytes.end(), host.code.begin() + at);
    EXPECT_NE(host.Start(), 0);
    EXPECT_TRUE(StartsWith(host.Message(), "The code file is damaged"));
}

INSTANTIATE_TEST_SUITE_P(Bytes, DamagedCodeFile, testing::ValuesIn(Damages),
    [](const testing::TestParamInfo<Damage>& testCase) { return std::string(testCase.param.name); });

// Whatever single byte is changed, the file is refused or runs as a program that passed the
// checks: never a crash, never an endless call.
TEST(CodeFile, EveryChangedByteIsRefusedOrRunsSafely)
{
    ScriptHost host;
    ASSERT_EQ(host.Compile(Script({ "Function F(a)", "  F = a * 2", "End Function", "x = 1",
                  "If F(x) > 1 Then y = \"s\" & x", "Dim v(1)", "v(1) = x" })),
        0);
    const std::vector<uint8_t> whole = host.code;
    testing::internal::CaptureStdout();
    for (size_t at = 0; at < whole.size(); ++at)
        for (uint8_t flip : { 0x01, 0x80, 0xFF }) {
            host.code = whole;
            host.code[at] ^= flip;
            if (host.Start() != 0) {
                host.Message();
                continue;
            }
            for (int k = 0; k < 200; ++k)
                if (LONG r = host.Step(); r == MAC_RUN_FINISHED || r == MAC_RUN_ENDED)
                    break;
            host.Message();
        }
    testing::internal::GetCapturedStdout();
}

// A loop without a statement in it cannot come from the compiler; a damaged file may hold one, and
// the interpreter then answers "call again" after a bounded amount of work.
TEST(CodeFile, ALoopWithoutStatementsAsksToBeCalledAgain)
{
    ScriptHost host;
    ASSERT_EQ(host.Compile(Script({ "x = 1" })), 0);
    // The top level's last instruction, Halt, ends the file: make it a jump back to the assignment.
    const uint8_t jump = 16, halt = 27;
    ASSERT_EQ(host.code[host.code.size() - 9], halt);
    host.code[host.code.size() - 9] = jump;
    host.code[host.code.size() - 8] = 1;
    ASSERT_EQ(host.Start(), 0);
    EXPECT_EQ(host.Step(), MAC_RUN_STEP);
    EXPECT_EQ(host.Step(), MAC_RUN_AGAIN);
    EXPECT_EQ(host.Step(), MAC_RUN_AGAIN);
}

TEST(CodeFile, AFailedWriteIsReported)
{
    ScriptHost host;
    MacCompileBlock block { MAC_INTERFACE_VERSION, 0, [](LPSTR, UINT) -> UINT { return 0; },
        [](LPCSTR) -> UINT { return 0; }, [](LPCVOID, UINT, DWORD) -> UINT { return 1; } };
    EXPECT_EQ(MacCompile(&block), 1);
}

} // namespace
