/*
 * Tests drive kinds and free space, first against the host's own figures and then with values set
 * through the test hooks. The last test joins the two areas: file writes use up the space given to
 * the drive, and the disk functions report what remains.
 */
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include "platform/base/LastError.h"
#include "platform/kernel/Disk.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/TestHooks.h"
#include "platform/kernel/tests/TempDrive.h"

namespace {

class DiskTest : public TempDriveTest {
protected:
    // The hooks hold process-wide state, so the drive kinds and the space given to D: are cleared
    // before the next test.
    void TearDown() override
    {
        platform::SetDriveTypes("");
        platform::SetDriveFreeSpace('D', std::nullopt);
        TempDriveTest::TearDown();
    }
};

} // namespace

TEST_F(DiskTest, DriveKindsFromTheDriveTable)
{
    UINT mapped = GetDriveTypeA("D:\\");
    // The kind depends on the file system holding the temporary directory, so several answers are
    // right.
    EXPECT_TRUE(mapped == DRIVE_FIXED || mapped == DRIVE_RAMDISK || mapped == DRIVE_REMOTE) << mapped;
    EXPECT_EQ(GetDriveTypeA("d:"), mapped);
    EXPECT_EQ(GetDriveTypeA("Q:\\"), UINT(DRIVE_NO_ROOT_DIR));
    // Only a drive's root names a drive; a directory below it answers as if there were no root.
    EXPECT_EQ(GetDriveTypeA("D:\\sub\\"), UINT(DRIVE_NO_ROOT_DIR));

    // A given kind works for letters without a mapped directory and overrides what the host tells
    // for D:. The unknown word for F: has no effect.
    platform::SetDriveTypes("A=removable;D=cdrom;E=ramdisk;F=bogus");
    EXPECT_EQ(GetDriveTypeA("A:\\"), UINT(DRIVE_REMOVABLE));
    EXPECT_EQ(GetDriveTypeA("D:\\"), UINT(DRIVE_CDROM));
    EXPECT_EQ(GetDriveTypeA("E:\\"), UINT(DRIVE_RAMDISK));
    EXPECT_EQ(GetDriveTypeA("F:\\"), UINT(DRIVE_NO_ROOT_DIR));
}

TEST_F(DiskTest, ADriveWithoutADiskHasNoFreeSpace)
{
    platform::SetDriveTypes("A=removable");
    DWORD sectors = 0, bytes = 0, freeClusters = 0, total = 0;
    EXPECT_FALSE(GetDiskFreeSpaceA("A:\\", &sectors, &bytes, &freeClusters, &total));
    // A: has a kind but no directory behind it, like a drive with no disk in it.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_READY));
    EXPECT_FALSE(GetDiskFreeSpaceA("Q:\\", &sectors, &bytes, &freeClusters, &total));
}

TEST_F(DiskTest, FreeSpaceAgreesWithTheHost)
{
    struct statvfs host;
    ASSERT_EQ(::statvfs(m_root.c_str(), &host), 0);
    DWORD sectors = 0, bytes = 0, freeClusters = 0, total = 0;
    ASSERT_TRUE(GetDiskFreeSpaceA("D:\\", &sectors, &bytes, &freeClusters, &total));
    EXPECT_EQ(bytes, 512u);
    uint64_t clusterBytes = uint64_t(sectors) * bytes;
    uint64_t hostTotal = uint64_t(host.f_blocks) * host.f_frsize;
    // The cluster count is a DWORD, so a larger total is held at 0xFFFFFFFF.
    EXPECT_EQ(std::min<uint64_t>(hostTotal / clusterBytes, 0xFFFFFFFF), total);

    ULARGE_INTEGER available, totalBytes, totalFree;
    ASSERT_TRUE(GetDiskFreeSpaceExA("D:\\", &available, &totalBytes, &totalFree));
    EXPECT_EQ(totalBytes.QuadPart, hostTotal);
    // Space the file system reserves counts as free but is not available to the user, so the two
    // figures may differ.
    EXPECT_LE(available.QuadPart, totalFree.QuadPart);
    // Large disks keep their 64-bit totals: nothing wraps at 4 GiB.
    if (hostTotal > 0xFFFFFFFFull) {
        EXPECT_GT(totalBytes.QuadPart, 0xFFFFFFFFull);
    }
    // A null path stands for the current drive, and outputs that are not wanted may be null.
    ASSERT_TRUE(GetDiskFreeSpaceExA(nullptr, nullptr, &totalBytes, nullptr));
}

TEST_F(DiskTest, GivenFreeSpaceRunsOutAsFilesGrow)
{
    // The drive letter is taken without regard to case: set as 'd' here, cleared as 'D' below.
    platform::SetDriveFreeSpace('d', 10);
    ULARGE_INTEGER available;
    ASSERT_TRUE(GetDiskFreeSpaceExA("D:\\", &available, nullptr, nullptr));
    EXPECT_EQ(available.QuadPart, 10u);

    HANDLE file
        = CreateFileA("D:\\item.tmp", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // Six of the ten bytes go here, leaving four, so the next write puts down "ghij" and fails.
    EXPECT_TRUE(WriteFile(file, "abcdef", 6, &written, nullptr));
    EXPECT_FALSE(WriteFile(file, "ghijkl", 6, &written, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(written, 4u); // the short write puts down what fits
    DWORD sectors, bytes, freeClusters;
    ASSERT_TRUE(GetDiskFreeSpaceA("D:\\", &sectors, &bytes, &freeClusters, nullptr));
    EXPECT_EQ(freeClusters, 0u);
    // Rewriting what is there takes no space.
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    EXPECT_TRUE(WriteFile(file, "ABCD", 4, &written, nullptr));
    CloseHandle(file);
    // The file still has ten bytes: the rewrite changed the first four in place although no space
    // was left.
    EXPECT_EQ(ReadHost("item.tmp"), "ABCDefghij");

    platform::SetDriveFreeSpace('D', std::nullopt);
    ASSERT_TRUE(GetDiskFreeSpaceExA("D:\\", &available, nullptr, nullptr));
    // With the fixed amount removed, the host's figure is back in place of the used-up 0.
    EXPECT_NE(available.QuadPart, 0u);
}
