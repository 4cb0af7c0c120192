/*
 * Checks directory searches on the temporary D: drive: which names a pattern finds, in what order,
 * and what each entry says about its file. SetUp fills one directory with names chosen to separate
 * the wildcard rules, and Find turns a whole search into a list, leaving the last error for the
 * caller to inspect. The remaining tests read the find data directly and cover roots, relative
 * patterns, wrong handles and the conversion of file times.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/kernel/FileTime.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FindFiles.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/KernelObjectInternal.h"
#include "platform/kernel/TestHooks.h"
#include "platform/kernel/tests/TempDrive.h"

namespace {

class FindFilesTest : public TempDriveTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, since MakeFile and m_root rely on its directory.
        TempDriveTest::SetUp();
        for (const char* name :
            { "a.txt", "B.TXT", "readme", "x.y.z", "page.html", ".hidden", "QVB1F.TMP", "ab" })
            MakeFile(std::string("Sub/") + name, "12345");
        std::filesystem::create_directories(m_root / "Sub/dir");
    }

    // Every name a search finds, in order; empty with the error kept when nothing matched.
    std::vector<std::string> Find(const char* pattern)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA(pattern, &data);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        // FindFirstFileA has already filled data with the first match, so the name is stored
        // before the next one is requested.
        do
            names.push_back(data.cFileName);
        while (FindNextFileA(search, &data));
        // Checked before FindClose, which could replace the error that tells a finished search
        // from a broken one.
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(search));
        return names;
    }
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(FindFilesTest, PatternsFollowThePlatformsWildcards)
{
    struct Case {
        const char* pattern;
        Names found;
    };
    // Sorted without regard to case: "a.txt" comes before "ab" because the dot sorts before "b",
    // and "B.TXT" follows both.
    const Names everything = { ".", "..", ".hidden", "a.txt", "ab", "B.TXT", "dir", "page.html", "QVB1F.TMP",
        "readme", "x.y.z" };
    // "*.*" also finds names without a dot, and "*." finds just the names without an extension. A
    // question mark before a dot may match nothing, so "a?.txt" finds "a.txt" and four of them
    // accept the two characters in "QVB1F.TMP". The last extension must match in full: "*.htm"
    // does not find "page.html", nor "*.y" "x.y.z".
    const Case cases[] = {
        { "*.*", everything },
        { "*", everything },
        { "*.txt", { "a.txt", "B.TXT" } },
        { "*.", { ".", "..", "ab", "dir", "readme" } },
        { "a?.txt", { "a.txt" } },
        { "a?", { "ab" } },
        { "readme.*", { "readme" } },
        { "x.*", { "x.y.z" } },
        { "*.z", { "x.y.z" } },
        { "*.y", {} },
        { "QVB????.TMP", { "QVB1F.TMP" } },
        { "PAGE.HTML", { "page.html" } },
        { "*.htm", {} },
        { "d*", { "dir" } },
        { "*.TMP", { "QVB1F.TMP" } },
    };
    // Compared after the loop to show that finished and failed searches leave no handle open.
    size_t handles = platform::KernelHandleCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Find(("D:\\SUB\\" + std::string(c.pattern)).c_str()), c.found);
        if (c.found.empty()) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
        }
    }
    EXPECT_EQ(platform::KernelHandleCount(), handles);
}

TEST_F(FindFilesTest, EntriesCarryAttributesSizesAndTimes)
{
    ::chmod((m_root / "Sub/a.txt").c_str(), 0444);
    // The first element is the access time and the second the modification time, which is the one
    // read back below.
    timespec times[2] = { { 981173106, 0 }, { 981173106, 0 } }; // 2001-02-03 04:05:06 UTC
    ::utimensat(AT_FDCWD, (m_root / "Sub/a.txt").c_str(), times, 0);
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA("D:\\sub\\A.TXT", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    SYSTEMTIME time;
    ASSERT_TRUE(FileTimeToSystemTime(&data.ftLastWriteTime, &time));
    EXPECT_EQ(time.wYear, 2001);
    EXPECT_EQ(time.wMonth, 2);
    EXPECT_EQ(time.wDay, 3);
    EXPECT_EQ(time.wHour, 4);
    EXPECT_EQ(time.wMinute, 5);
    EXPECT_EQ(time.wSecond, 6);
    FindClose(search);

    search = FindFirstFileA("D:\\sub\\.hid*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The host has no hidden attribute; a leading dot in the name is what produces it.
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    FindClose(search);
    search = FindFirstFileA("D:\\sub\\dir", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    FindClose(search);
}

TEST_F(FindFilesTest, RootsMissingDirectoriesAndBadHandles)
{
    EXPECT_EQ(Find("D:\\*"), Names({ "Sub" })); // no "." or ".." at a drive root
    EXPECT_EQ(Find("D:\\nodir\\*.*"), Names());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    // After the trailing backslash there is no name to search for. The directory itself exists, so
    // the error is about the file and not the path.
    EXPECT_EQ(Find("D:\\sub\\"), Names());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    ASSERT_TRUE(platform::SetCurrentDirectoryPath("D:\\Sub\\dir"));
    MakeFile("Sub/dir/here.txt");
    EXPECT_EQ(Find("*.txt"), Names({ "here.txt" }));
    // The current directory outlives this test, so it is moved off the temporary drive.
    platform::SetCurrentDirectoryPath("C:\\");

    HANDLE file
        = CreateFileA("D:\\sub\\ab", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    WIN32_FIND_DATAA data;
    // A valid handle of the wrong kind. Both search calls must refuse it and leave the file open,
    // so CloseHandle is still needed.
    EXPECT_FALSE(FindNextFileA(file, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindClose(file));
    CloseHandle(file);
}

TEST(FileTimeTest, RefusesTimesWithTheHighBitSet)
{
    // The low half comes first. File times count 100-nanosecond steps from 1601, hence the large
    // value for 1970.
    FILETIME epoch = { 0xD53E8000, 0x019DB1DE }; // 1970-01-01
    SYSTEMTIME time;
    ASSERT_TRUE(FileTimeToSystemTime(&epoch, &time));
    EXPECT_EQ(time.wYear, 1970);
    // Days of the week count from Sunday as 0, so 4 is Thursday.
    EXPECT_EQ(time.wDayOfWeek, 4);
    // The highest bit of the upper half makes the 64-bit value negative when read as signed.
    FILETIME bad = { 0, 0x80000000 };
    EXPECT_FALSE(FileTimeToSystemTime(&bad, &time));
}
