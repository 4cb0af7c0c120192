/*
 * Checks the translation between Windows paths and host paths, using a drive table that maps C: to
 * the host root and D: to a temporary directory. The drive table and the current directory are
 * shared by the whole process, so the tests put both back when they finish.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/kernel/HostPath.h"
#include "platform/kernel/TestHooks.h"

namespace fs = std::filesystem;

class HostPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        m_root = fs::temp_directory_path() / ("hostpath-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "Shows" / "Sub");
        std::ofstream(m_root / "Shows" / "Sub" / "Intro.shw") << "x";
        platform::SetDriveTable("C=/;D=" + m_root.string());
    }
    void TearDown() override
    {
        platform::SetDriveTable("");
        fs::remove_all(m_root);
    }
    fs::path m_root;
};

TEST_F(HostPathTest, FindsNamesWithoutRegardToCase)
{
    EXPECT_EQ(*platform::HostPath("D:\\SHOWS\\SUB\\INTRO.SHW"), (m_root / "Shows/Sub/Intro.shw").string());
    EXPECT_EQ(*platform::HostPath("d:/shows/sub/intro.shw"), (m_root / "Shows/Sub/Intro.shw").string());
    // Components that exist nowhere are kept as given, for new files.
    EXPECT_EQ(*platform::HostPath("D:\\shows\\NEW\\File.txt"), (m_root / "Shows/NEW/File.txt").string());
    EXPECT_FALSE(platform::HostPath("Q:\\x").has_value());
    EXPECT_FALSE(platform::HostPath("").has_value());
}

TEST_F(HostPathTest, RelativePathsFollowTheCurrentDirectory)
{
    ASSERT_TRUE(platform::SetCurrentDirectoryPath("D:\\shows"));
    // The current directory keeps the case it was given, as the platform's does.
    EXPECT_EQ(platform::CurrentDirectory(), "D:\\shows");
    // "sub\.." cancels out, "." disappears, and "SUB" keeps the case it was given.
    EXPECT_EQ(platform::FullWindowsPath("sub\\..\\SUB\\.\\a.txt"), "D:\\shows\\SUB\\a.txt");
    // A leading backslash starts at the root of the current drive, and ".." cannot climb above
    // that root.
    EXPECT_EQ(platform::FullWindowsPath("\\x\\..\\..\\y"), "D:\\y");
    EXPECT_EQ(*platform::HostPath("SUB\\INTRO.SHW"), (m_root / "Shows/Sub/Intro.shw").string());
    EXPECT_FALSE(platform::SetCurrentDirectoryPath("D:\\missing"));
    // This directory lies under both C: and D:; the drive with the longer host path is the one
    // used.
    EXPECT_EQ(platform::WindowsPath((m_root / "Shows/Sub").string()), "D:\\Shows\\Sub");
    EXPECT_EQ(platform::WindowsPath("/usr/lib"), "C:\\usr\\lib");
    // Leaves D: before TearDown deletes its directory.
    ASSERT_TRUE(platform::SetCurrentDirectoryPath("C:\\"));
    EXPECT_EQ(platform::CurrentDirectory(), "C:\\");
}
