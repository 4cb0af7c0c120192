/*
 * Starts real child processes through CreateProcessA and checks what comes back: exit codes, wait
 * results, split command lines and error codes. What a child saw is checked through a small shell
 * script that writes its working directory and arguments to record.txt in the temporary drive,
 * where the test reads them after the wait. A successful start hands out a process and a thread
 * handle, and both have to be closed, since one test compares the kernel handle count before and
 * after its runs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/base/LastError.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/KernelObjectInternal.h"
#include "platform/kernel/Processes.h"
#include "platform/kernel/ProcessesInternal.h"
#include "platform/kernel/TestHooks.h"
#include "platform/kernel/tests/TempDrive.h"

namespace {

class ProcessesTest : public TempDriveTest {
protected:
    // A program that records its working directory and arguments, then exits with `code`.
    void MakeRecorder(const std::string& relative, int code)
    {
        // The first redirection truncates record.txt and the second appends, so each run leaves
        // only its own record, with one argument per line. The record path is absolute because the
        // script runs in whatever working directory the test asks for. Without the execute bit set
        // afterwards the script could not be started.
        MakeFile(relative,
            "#!/bin/sh\npwd > '" + (m_root / "record.txt").string() + "'\nprintf '%s\\n' \"$@\" >> '"
                + (m_root / "record.txt").string() + "'\nexit " + std::to_string(code) + "\n");
        ::chmod((m_root / relative).c_str(), 0755);
    }

    // Starts the command line, waits for the end and answers the exit code (or ~0 when it failed).
    DWORD Run(std::string commandLine, LPCSTR directory = nullptr)
    {
        // The command line is taken by value because CreateProcessA wants a writable buffer, which
        // a literal would not give.
        STARTUPINFOA startup;
        GetStartupInfoA(&startup);
        PROCESS_INFORMATION process;
        // On failure there are no handles to wait on or close, so leave at once. The answer
        // 0xFFFFFFFF cannot be mistaken for the codes 0, 5 and 7 that the tests expect.
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                nullptr, directory, &startup, &process))
            return ~DWORD(0);
        EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), DWORD(WAIT_OBJECT_0));
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &code));
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return code;
    }
};

using Parts = std::vector<std::string>;

} // namespace

TEST(CommandLineTest, SplitsByThePlatformsRules)
{
    struct Case {
        const char* line;
        Parts parts;
    };
    // C++ escaping lies on top of the text under test: the line with three backslashes in a row
    // reads p a\"b, one backslash before the quote, so n is 0 and a"b results. The closing case
    // reads p "a\\" b, where n is 1: one backslash stays, the quote ends the argument and b stands
    // alone.
    const Case cases[] = {
        { "prog a b", { "prog", "a", "b" } },
        { "  prog   a\tb  ", { "prog", "a", "b" } },
        { "\"C:\\Program Files\\x.exe\" #", { "C:\\Program Files\\x.exe", "#" } },
        { "p \"a b\" c", { "p", "a b", "c" } },
        { "p a\\\\b", { "p", "a\\\\b" } }, // backslashes not before a quote stay
        { "p a\\\"b", { "p", "a\"b" } }, // 2n+1 backslashes: a literal quote
        { "p \"a\\\\\" b", { "p", "a\\", "b" } }, // 2n backslashes: n, and the quote closes
        { "p \"a\"\"b\"", { "p", "a\"b" } }, // "" inside quotes
        { "p \"\"", { "p", "" } },
        { "p a\"b c\"d", { "p", "ab cd" } },
        { "C:\\dir\\prog.exe", { "C:\\dir\\prog.exe" } },
        { "", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(platform::SplitCommandLine(c.line), c.parts);
    }
}

TEST_F(ProcessesTest, ExitCodeOfASpawnedProcess)
{
    // The quoted part has to arrive as one argument. Split in two, the shell would run a plain
    // exit, take 7 as its $0 and end with 0.
    EXPECT_EQ(Run("C:\\BIN\\SH.EXE -c \"exit 7\""), 7u);
    EXPECT_EQ(Run("sh -c \"exit 0\""), 0u); // a bare name is found along PATH
}

TEST_F(ProcessesTest, WaitsTimeOutWhileTheProcessRuns)
{
    // The sleep keeps the child alive while the zero wait and the STILL_ACTIVE answer are checked;
    // both have to happen within these 0.3 seconds.
    std::string line = "C:\\bin\\sh -c \"sleep 0.3; exit 3\"";
    PROCESS_INFORMATION process;
    ASSERT_TRUE(CreateProcessA(
        nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process));
    EXPECT_NE(process.dwProcessId, 0u);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), DWORD(WAIT_TIMEOUT));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(process.hProcess, &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    // The thread handle is signalled by the end of the process too, so the process wait that
    // follows needs only a short limit.
    EXPECT_EQ(WaitForSingleObject(process.hThread, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 10), DWORD(WAIT_OBJECT_0));
    ASSERT_TRUE(GetExitCodeProcess(process.hProcess, &code));
    EXPECT_EQ(code, 3u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

TEST_F(ProcessesTest, ProgramsFoundThroughThePathMappingWithArguments)
{
    MakeRecorder("Program Files/Suite/brenna", 5);
    MakeFile("Work/.keep");
    size_t handles = platform::KernelHandleCount();
    // Unquoted with blanks: "D:\PROGRAM" is tried first, then the longer prefixes.
    EXPECT_EQ(Run("D:\\PROGRAM FILES\\SUITE\\BRENNA.EXE # \"two words\" a\\\"q", "D:\\work"), 5u);
    // The directory was passed as D:\work, but the child reports the spelling on disk, Work. The
    // program's own name is not among the recorded arguments.
    EXPECT_EQ(ReadHost("record.txt"), (m_root / "Work").string() + "\n#\ntwo words\na\"q\n");
    EXPECT_EQ(Run("\"D:\\Program Files\\Suite\\brenna.exe\""), 5u);
    EXPECT_EQ(platform::KernelHandleCount(), handles);
}

TEST_F(ProcessesTest, FailuresCarryThePlatformErrors)
{
    MakeFile("plain.exe", "not a program");
    MakeRecorder("tool", 0);
    struct Case {
        std::string line;
        DWORD error;
    };
    const Case cases[] = {
        { "D:\\nowhere\\prog.exe", ERROR_FILE_NOT_FOUND },
        { "D:\\plain.exe", ERROR_BAD_EXE_FORMAT },
        { "Q:\\prog.exe", ERROR_FILE_NOT_FOUND },
        { "   ", ERROR_INVALID_PARAMETER },
    };
    // Each case is copied, not referenced, because CreateProcessA needs a writable line.
    for (auto c : cases) {
        SCOPED_TRACE(c.line);
        PROCESS_INFORMATION process;
        EXPECT_FALSE(CreateProcessA(
            nullptr, c.line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process));
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The program itself exists and can run, so only the missing working directory is left to
    // cause the failure.
    std::string line = "D:\\tool";
    PROCESS_INFORMATION process;
    EXPECT_FALSE(CreateProcessA(
        nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, "D:\\missing", nullptr, &process));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
    // The explicit NUL and the literal's own terminator make a well-formed, double-terminated
    // block, so the refusal is about passing an environment at all.
    char environment[] = "A=1\0";
    EXPECT_FALSE(CreateProcessA(
        nullptr, line.data(), nullptr, nullptr, FALSE, 0, environment, nullptr, nullptr, &process));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    DWORD code;
    EXPECT_FALSE(GetExitCodeProcess(INVALID_HANDLE_VALUE, &code));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}
