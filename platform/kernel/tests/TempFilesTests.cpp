/*
 * Checks the temporary path and the making of temporary file names on a drive D: that maps to a
 * fresh host directory. The fixture points TMPDIR at that directory, so the expected path is plain
 * D:\. Results are checked from both sides: the name the API answers and the file that appears on
 * the host.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/ClockInternal.h"
#include "platform/base/LastError.h"
#include "platform/kernel/TempFiles.h"
#include "platform/kernel/tests/TempDrive.h"

namespace {

class TempFilesTest : public TempDriveTest {
protected:
    void SetUp() override
    {
        // Comes first because it sets m_root, which TMPDIR is taken from.
        TempDriveTest::SetUp();
        const char* old = std::getenv("TMPDIR");
        // An empty string stands for a variable that wasn't set, and TearDown then unsets it.
        m_oldTmp = old ? old : "";
        ::setenv("TMPDIR", m_root.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_oldTmp.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", m_oldTmp.c_str(), 1);
        // Drops a clock that a test has set, so that the next test doesn't read it.
        platform::SetClockSource(nullptr);
        TempDriveTest::TearDown();
    }
    std::string m_oldTmp;
};

// "<directory><prefix><1 to 4 upper-case hex digits>.TMP"
bool HasTempForm(const std::string& name, const std::string& start)
{
    // The 5 is one digit and the four characters of ".TMP". With the start "D:\SUB\QVB", the name
    // "D:\SUB\QVB1A.TMP" leaves the digits "1A".
    if (name.compare(0, start.size(), start) != 0 || name.size() < start.size() + 5
        || name.compare(name.size() - 4, 4, ".TMP") != 0)
        return false;
    std::string digits = name.substr(start.size(), name.size() - start.size() - 4);
    return digits.size() <= 4 && digits.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

} // namespace

TEST_F(TempFilesTest, TempPathIsTheHostDirectoryWithATrailingBackslash)
{
    char buffer[MAX_PATH];
    // On success the length leaves the terminator out, unlike the size answered for a short
    // buffer.
    EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 3u);
    EXPECT_STREQ(buffer, "D:\\");
    char small[3] = "xy";
    EXPECT_EQ(GetTempPathA(sizeof small, small), 4u); // the size needed, terminator included
    EXPECT_STREQ(small, "xy");
}

TEST_F(TempFilesTest, UniqueNamesAreNewEmptyFiles)
{
    std::set<std::string> names;
    // Makes the directory as "Sub" while the call asks for "SUB", so the lookup must ignore case.
    MakeFile("Sub/.keep");
    for (int i = 0; i < 100; ++i) {
        char name[MAX_PATH];
        UINT number = GetTempFileNameA("D:\\SUB", "QVB", 0, name);
        ASSERT_NE(number, 0u);
        EXPECT_TRUE(HasTempForm(name, "D:\\SUB\\QVB")) << name;
        EXPECT_TRUE(names.insert(name).second) << name;
        // Skips the seven characters of "D:\SUB\" to get the file's own name.
        std::string host = std::string("Sub/") + (name + 7);
        EXPECT_TRUE(HostExists(host)) << host;
        EXPECT_EQ(ReadHost(host), "");
    }
}

TEST_F(TempFilesTest, ExistingFilesAreNeverTakenOver)
{
    platform::VirtualClock clock;
    // Fixes the clock at 0x100, which makes QVB100 the first candidate.
    clock.Advance(0x100);
    platform::SetClockSource(&clock);
    MakeFile("qvb100.tmp", "keep"); // another case of the first candidate still counts
    char name[MAX_PATH];
    // 0x100 is taken by the file above, so the next number is used and answered.
    EXPECT_EQ(GetTempFileNameA("D:\\", "QVB", 0, name), 0x101u);
    EXPECT_STREQ(name, "D:\\QVB101.TMP");
    EXPECT_EQ(ReadHost("qvb100.tmp"), "keep");
    // The same start again steps past both.
    EXPECT_EQ(GetTempFileNameA("D:\\", "QVB", 0, name), 0x102u);
}

TEST_F(TempFilesTest, ConcurrentCallersGetDistinctFiles)
{
    // One list for each thread, so no lock is needed; they are read after the joins.
    std::vector<std::string> names[4];
    std::vector<std::thread> threads;
    for (auto& list : names)
        threads.emplace_back([&list] {
            for (int i = 0; i < 50; ++i) {
                char name[MAX_PATH];
                if (GetTempFileNameA("D:\\", "T", 0, name))
                    list.push_back(name);
            }
        });
    for (auto& thread : threads)
        thread.join();
    std::set<std::string> all;
    for (auto& list : names) {
        EXPECT_EQ(list.size(), 50u);
        all.insert(list.begin(), list.end());
    }
    // Four threads with 50 names each; a name given out twice would make the set smaller.
    EXPECT_EQ(all.size(), 200u);
}

TEST_F(TempFilesTest, GivenNumberOnlyFormsTheName)
{
    char name[MAX_PATH];
    // A number other than zero is used as it is, and no file or directory is touched. The prefix
    // is cut to three letters and the trailing backslash isn't doubled.
    EXPECT_EQ(GetTempFileNameA("D:\\dir\\", "ABCDEF", 0x12AB, name), 0x12ABu);
    EXPECT_STREQ(name, "D:\\dir\\ABC12AB.TMP");
    EXPECT_FALSE(HostExists("dir"));
    // With zero a file has to be created, so a missing directory is an error.
    EXPECT_EQ(GetTempFileNameA("D:\\missing", "QVB", 0, name), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
}
