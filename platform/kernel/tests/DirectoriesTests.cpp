/*
 * Tests the Windows, system and current directories and the forming of full path names on a
 * temporary drive D:. The fixture points XDG_DATA_HOME into that drive, so the directories made on
 * demand land there and not in the user's own data. The variable and the current directory belong
 * to the whole process, so both are put back after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/LastError.h"
#include "platform/kernel/Directories.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/tests/TempDrive.h"

namespace {

class DirectoriesTest : public TempDriveTest {
protected:
    void SetUp() override
    {
        TempDriveTest::SetUp();
        m_oldCurrent = platform::CurrentDirectory();
        const char* data = std::getenv("XDG_DATA_HOME");
        m_oldData = data ? data : "";
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    }
    // Undoes SetUp in reverse, restoring the current directory before the base fixture is torn
    // down. An empty saved value stands for a variable that was unset, so it is removed again.
    void TearDown() override
    {
        if (m_oldData.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        platform::SetCurrentDirectoryPath(m_oldCurrent);
        TempDriveTest::TearDown();
    }
    std::string m_oldCurrent;
    std::string m_oldData;
};

} // namespace

TEST_F(DirectoriesTest, WindowsAndSystemDirectoriesAreOurOwnAndMadeOnDemand)
{
    char buffer[MAX_PATH];
    UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "D:\\data\\tovik\\windows");
    EXPECT_EQ(length, strlen(buffer));
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "data/tovik/windows"));
    GetSystemDirectoryA(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "D:\\data\\tovik\\windows\\SYSTEM");
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "data/tovik/windows/SYSTEM"));
    char small[4] = "abc";
    // A buffer too small answers the size needed and stays untouched. "\\SYSTEM" adds seven
    // characters and the terminator one: 21 for the Windows directory plus 8 gives 29.
    EXPECT_EQ(GetSystemDirectoryA(small, sizeof small), length + 8);
    EXPECT_STREQ(small, "abc");
}

TEST_F(DirectoriesTest, CurrentDirectory)
{
    MakeFile("Scripts/a.qvb");
    ASSERT_TRUE(SetCurrentDirectoryA("D:\\SCRIPTS"));
    char buffer[MAX_PATH];
    // Success answers the length without the terminator, 10 for "D:\\SCRIPTS"; the short buffer
    // below gets 11, which includes it. The spelling is the caller's, not the "Scripts" on disk.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 10u);
    EXPECT_STREQ(buffer, "D:\\SCRIPTS");
    EXPECT_EQ(GetCurrentDirectoryA(5, buffer), 11u);

    EXPECT_FALSE(SetCurrentDirectoryA("D:\\missing"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // Resolves against the current directory, where a.qvb exists but is a file, hence a different
    // error from a missing name.
    EXPECT_FALSE(SetCurrentDirectoryA("a.qvb"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
    EXPECT_FALSE(SetCurrentDirectoryA("Q:\\"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    // The three failed changes must leave the current directory as it was.
    GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_STREQ(buffer, "D:\\SCRIPTS");
}

TEST_F(DirectoriesTest, FullPathNames)
{
    MakeFile("Work/x");
    ASSERT_TRUE(SetCurrentDirectoryA("D:\\Work"));
    struct Case {
        const char* name;
        const char* full;
        const char* filePart; // null: none
    };
    // Relative names start from D:\\Work: "..\\x\\.\\y.txt" climbs to D:\\, enters x and drops the
    // dot. No x directory is made on the drive, so the name is formed without looking for it. A
    // name ending in a backslash has no file part.
    const Case cases[] = {
        { "show.shw", "D:\\Work\\show.shw", "show.shw" },
        { "..\\x\\.\\y.txt", "D:\\x\\y.txt", "y.txt" },
        { "\\top.txt", "D:\\top.txt", "top.txt" },
        { "C:\\a\\b", "C:\\a\\b", "b" },
        { "D:\\dir\\", "D:\\dir\\", nullptr },
        { "D:\\", "D:\\", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[MAX_PATH];
        // Starts non-null so that the rows without a file part prove the call stores null.
        LPSTR filePart = buffer;
        EXPECT_EQ(GetFullPathNameA(c.name, sizeof buffer, buffer, &filePart), strlen(c.full));
        EXPECT_STREQ(buffer, c.full);
        if (c.filePart) {
            ASSERT_NE(filePart, nullptr);
            EXPECT_STREQ(filePart, c.filePart);
        } else {
            EXPECT_EQ(filePart, nullptr);
        }
    }
}
