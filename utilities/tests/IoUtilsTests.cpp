/*
 * Checks the drive helpers: root strings, free space, drive kinds and the shell version. The
 * fixture gives the platform a drive table in which D: is a temporary directory, and the tests
 * then set free space or drive types as they need. These settings and the current directory belong
 * to the whole process, so TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/kernel/Directories.h"
#include "platform/kernel/Disk.h"
#include "platform/testing/Testing.h"
#include "utilities/ioutils.h"

namespace fs = std::filesystem;

namespace {

// Drive D: maps to a fresh directory with a given amount of free space.
class DriveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs that overlap in separate directories.
        m_root = fs::temp_directory_path() / ("utilities-drive-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "DATA");
        platform::SetDriveTable("C=/;D=" + m_root.string());
        GetCurrentDirectory(MAX_PATH, m_previous);
    }
    void TearDown() override
    {
        // The current directory may be D:\DATA by now, so it is left while D: is still mapped and
        // before the directory is removed.
        SetCurrentDirectory(m_previous);
        platform::SetDriveFreeSpace('D', std::nullopt);
        platform::SetDriveTypes("");
        platform::SetDriveTable("");
        fs::remove_all(m_root);
    }
    fs::path m_root;
    char m_previous[MAX_PATH];
};

} // namespace

TEST(DriveRootFromLetter, NeedsALetter)
{
    // Room for exactly letter, colon, backslash and terminator. The letter's case is kept, and a
    // character that is no letter empties the string.
    char root[4] = "xx";
    DriveRootFromLetter('c', root);
    EXPECT_STREQ(root, "c:\\");
    DriveRootFromLetter('1', root);
    EXPECT_STREQ(root, "");
    DriveRootFromLetter('\\', root);
    EXPECT_STREQ(root, "");
}

TEST_F(DriveTest, FreeBytesAreSixtyFourBit)
{
    // 6442450944 bytes, more than 32 bits hold; a cut value would come out as 2 gigabytes.
    const ULONGLONG sixGigabytes = 6ull << 30;
    platform::SetDriveFreeSpace('D', sixGigabytes);
    char letter = 0;
    EXPECT_EQ(GetDiskFreeBytes("D:\\DATA\\FILE.TMP", &letter), sixGigabytes);
    EXPECT_EQ(letter, 'D');
    // A path without a drive names its drive by its first character.
    EXPECT_EQ(GetDiskFreeBytes("d", nullptr), sixGigabytes);
}

TEST_F(DriveTest, NoPathMeansTheCurrentDrive)
{
    platform::SetDriveFreeSpace('D', 12345);
    ASSERT_TRUE(SetCurrentDirectory("D:\\DATA"));
    char letter = 0;
    EXPECT_EQ(GetDiskFreeBytes(nullptr, &letter), 12345u);
    EXPECT_EQ(letter, 'D');
    // Reset so that the second call has to write the letter itself.
    letter = 0;
    EXPECT_EQ(GetDiskFreeBytes("", &letter), 12345u);
    EXPECT_EQ(letter, 'D');
}

TEST_F(DriveTest, UnknownDrivesHaveNoFreeBytes)
{
    char letter = 0;
    EXPECT_EQ(GetDiskFreeBytes("Q:\\X", &letter), 0u);
    // The letter is reported even when the drive is unknown and the size is 0.
    EXPECT_EQ(letter, 'Q');
    EXPECT_EQ(GetDiskFreeBytes("\\\\server\\share", nullptr), 0u);
}

TEST_F(DriveTest, DriveKindsFollowTheDriveTypes)
{
    platform::SetDriveTypes("A=removable;E=cdrom;F=remote;G=ramdisk;D=fixed");
    // Drives count from 0 for A, so 3 is D and 16 is Q, which has no entry and gives 0. -1, 26 and
    // 32 lie outside the alphabet and give 0 too.
    struct Case {
        int drive;
        int kind;
    } cases[]
        = { { 0, 1 }, { 3, 2 }, { 4, 4 }, { 5, 3 }, { 6, 6 }, { 16, 0 }, { -1, 0 }, { 26, 0 }, { 32, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(GetDriveKind(c.drive), c.kind) << "drive " << c.drive;
}

TEST(IsNewShellSystem, TheReportedVersionHasTheNewShell)
{
    // The platform reports Windows NT 4.0.
    EXPECT_EQ(IsNewShellSystem(), 1);
    // Asked twice, as the answer must not change between calls.
    EXPECT_EQ(IsNewShellSystem(), 1);
}
