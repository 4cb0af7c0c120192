/*
 * Checks the Win32 file calls against real files in a temporary host directory that the tests
 * address as drive D:. A test typically prepares a file with MakeFile, works on it through handles
 * from Open, and then looks at the result from the host side with ReadHost or HostExists. That
 * second view matters, because it shows what reached the disk rather than what the handle reports.
 * Handles take part in share checks until they are closed, so the order of opening and closing is
 * part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "platform/base/LastError.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/KernelObjectInternal.h"
#include "platform/kernel/TestHooks.h"
#include "platform/kernel/tests/TempDrive.h"

namespace {

class FilesTest : public TempDriveTest {
protected:
    // The caller closes the handle. Failure is INVALID_HANDLE_VALUE, not null, so results must be
    // compared with that value.
    HANDLE Open(const char* name, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING)
    {
        return CreateFileA(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // Makes a single read from the current position and moves it. Content beyond 256 bytes would
    // be cut off, which the short texts here never reach.
    std::string ReadAll(HANDLE file)
    {
        char buffer[256];
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
        return std::string(buffer, read);
    }
    // A failed ASSERT leaves this helper only; the calling test carries on and has to notice the
    // damage through its own checks.
    void Write(HANDLE file, const std::string& text)
    {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr));
        ASSERT_EQ(written, text.size());
    }
};

} // namespace

TEST_F(FilesTest, FindsAnExistingFileWithoutRegardToCase)
{
    MakeFile("Shows/Intro.shw", "hello");
    HANDLE file = Open("D:\\SHOWS\\INTRO.SHW", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadAll(file), "hello");
    EXPECT_TRUE(CloseHandle(file));
    // A new file in an existing directory keeps the directory's own spelling.
    file = Open("d:\\shows\\NEW.TXT", GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(HostExists("Shows/NEW.TXT"));
}

TEST_F(FilesTest, CreationDispositions)
{
    // The error column is the last error after the call, also for opens that succeed:
    // CREATE_ALWAYS and OPEN_ALWAYS on an existing file return a handle and still report
    // ERROR_ALREADY_EXISTS.
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD error;
        const char* contentsAfter; // null: no file
    };
    const Case cases[] = {
        { CREATE_NEW, false, true, NO_ERROR, "" },
        { CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old" },
        { CREATE_ALWAYS, false, true, NO_ERROR, "" },
        { CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "" },
        { OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr },
        { OPEN_EXISTING, true, true, NO_ERROR, "old" },
        { OPEN_ALWAYS, false, true, NO_ERROR, "" },
        { OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old" },
        { TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr },
        { TRUNCATE_EXISTING, true, true, NO_ERROR, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "disposition " << c.disposition << (c.exists ? " existing" : " missing"));
        // Clears what the previous row left behind. Removing a file that does not exist is not an
        // error, so the first row needs no special case.
        std::filesystem::remove(m_root / "f.dat");
        if (c.exists)
            MakeFile("f.dat", "old");
        // A value no row expects, so the NO_ERROR rows prove that a successful open resets the
        // last error.
        SetLastError(0xDEAD);
        HANDLE file = Open("D:\\f.dat", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
        // Read before CloseHandle, which could change the last error.
        EXPECT_EQ(GetLastError(), c.error);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        EXPECT_EQ(HostExists("f.dat"), c.contentsAfter != nullptr);
        if (c.contentsAfter) {
            EXPECT_EQ(ReadHost("f.dat"), c.contentsAfter);
        }
    }
}

TEST_F(FilesTest, ShareModesBetweenOpenHandles)
{
    // Two opens can coexist when each one's access is allowed by the other's share mode. In the
    // fifth row the first handle would admit a reader, but the second shares nothing while the
    // first is reading, so the second open fails.
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool secondOpens;
    };
    constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    const Case cases[] = {
        { R, SR, R, SR, true }, // readers sharing reading
        { R, SR, W, SR | SW, false }, // deny-write refuses a writer
        { R, SR | SW, W, SR | SW, true },
        { W, 0, R, SR | SW, false }, // exclusive refuses everyone
        { R, SR | SW, R, 0, false }, // the new share mode must allow the open reader
        { W, SR | SW, R, SR, false }, // the new share mode must allow the open writer
        { R, SR, R, SR | SW, true },
        { 0, 0, W, 0, true }, // no data access takes no part
        { R | W, SR | SW, R | W, SR | SW, true },
    };
    MakeFile("shared.dat", "data");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare << " then "
                                        << c.secondAccess << "/" << c.secondShare);
        HANDLE first = Open("D:\\shared.dat", c.firstAccess, c.firstShare);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        // The other spelling shows that share modes belong to the file and not to the name it was
        // opened by.
        HANDLE second = Open("D:\\SHARED.DAT", c.secondAccess, c.secondShare);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
        if (second != INVALID_HANDLE_VALUE) {
            CloseHandle(second);
        } else {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
        }
        // Must happen before the next row, whose first open would otherwise be checked against
        // this handle.
        CloseHandle(first);
    }
}

TEST_F(FilesTest, RefusedOpenDoesNotTruncateAndClosingLiftsTheRefusal)
{
    MakeFile("bars.cfg", "keep me");
    HANDLE reader = Open("D:\\bars.cfg", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS would empty the file, so the share check has to come before the truncation.
    // Otherwise a refused open would still destroy the contents that the reader has open.
    EXPECT_EQ(Open("D:\\bars.cfg", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadHost("bars.cfg"), "keep me");
    CloseHandle(reader);
    // The same call as the refused one; closing the reader is all that changed, and now the file
    // is emptied.
    HANDLE writer = Open("D:\\bars.cfg", GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    CloseHandle(writer);
    EXPECT_EQ(ReadHost("bars.cfg"), "");
}

TEST_F(FilesTest, ReadsWritesAndMovesThePosition)
{
    HANDLE file = Open("D:\\code.tmp", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    Write(file, "abcdef");
    // The position runs through the next calls as follows: the write ends at 6, this seek goes to
    // 2, reading two bytes reaches 4, three back is 1, one before the end of 6 is 5, and reading
    // "f" returns to 6.
    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
    char two[2];
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, two, 2, &read, nullptr));
    EXPECT_EQ(std::string(two, read), "cd");
    EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_CURRENT), 1u);
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_END), 5u);
    EXPECT_EQ(ReadAll(file), "f");
    EXPECT_EQ(ReadAll(file), ""); // at the end a read succeeds with nothing

    // A position before the start is refused and the position stays.
    EXPECT_EQ(SetFilePointer(file, -10, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
    // Moving by 0 from the current position is the way to ask for it without changing it.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 6u);

    // Writing past the end leaves zeros between.
    EXPECT_EQ(SetFilePointer(file, 8, nullptr, FILE_BEGIN), 8u);
    // The file held 6 bytes, so bytes 6 and 7 become zeros, "z" lands at 8 and the size is 9.
    Write(file, "z");
    // Starts at 7 to show that the high part is written even when it is 0.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file, &high), 9u);
    EXPECT_EQ(high, 0u);
    EXPECT_TRUE(FlushFileBuffers(file));
    CloseHandle(file);
    // The length is given because the literal contains zero bytes and would otherwise end after
    // "abcdef".
    EXPECT_EQ(ReadHost("code.tmp"), std::string("abcdef\0\0z", 9));
}

TEST_F(FilesTest, PositionsBeyondFourGigabytesUseTheHighPart)
{
    HANDLE file = Open("D:\\big.dat", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // High part 1 and low part 16 together mean 4 GiB + 16.
    LONG high = 1;
    EXPECT_EQ(SetFilePointer(file, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    Write(file, "x"); // sparse on the host
    DWORD sizeHigh = 0;
    // One byte written at 4 GiB + 16 makes the size 4 GiB + 17, reported as low part 17 and high
    // part 1.
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 17u);
    EXPECT_EQ(sizeHigh, 1u);
    // Without the high part the new position must fit in 32 bits.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    high = -2; // with the low part -16: back by 4 GiB + 16
    // The refused seek left the position at 4 GiB + 17, where the write ended. Going back by 4 GiB
    // + 16 gives 1, and high is overwritten with the new high part.
    EXPECT_EQ(SetFilePointer(file, -16, &high, FILE_CURRENT), 1u);
    EXPECT_EQ(high, 0);
    CloseHandle(file);
}

TEST_F(FilesTest, RefusalsCarryThePlatformErrors)
{
    MakeFile("dir/readonly.txt", "ro");
    ::chmod((m_root / "dir/readonly.txt").c_str(), 0444);
    // A missing last component gives ERROR_FILE_NOT_FOUND, while a missing directory or an
    // unmapped drive gives ERROR_PATH_NOT_FOUND. The last row names a file that does not exist and
    // still gets ERROR_INVALID_PARAMETER, so truncation without write access is refused before the
    // file is looked up.
    struct Case {
        const char* name;
        DWORD access;
        DWORD disposition;
        DWORD error;
    };
    const Case cases[] = {
        { "D:\\dir\\readonly.txt", GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED },
        { "D:\\dir\\readonly.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED },
        { "D:\\dir", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED },
        { "D:\\dir\\missing.txt", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND },
        { "D:\\nodir\\missing.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND },
        { "D:\\nodir\\new.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND },
        { "D:\\a*b.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_INVALID_NAME },
        { "Q:\\x.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND },
        { "", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND },
        { "D:\\dir\\x.txt", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER },
    };
    // Taken before the loop so that a handle leaked by any refused open shows up in the comparison
    // at the end.
    size_t handles = platform::KernelHandleCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Open(c.name, c.access, 0, c.disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The refused CREATE_ALWAYS must not have emptied the read-only file.
    EXPECT_EQ(ReadHost("dir/readonly.txt"), "ro");
    EXPECT_EQ(platform::KernelHandleCount(), handles);
}

TEST_F(FilesTest, HandlesRefuseWhatTheirAccessDoesNotAllow)
{
    MakeFile("a.txt", "abc");
    // Both handles share reading and writing; with less, the second open would fail and the access
    // checks would not be reached.
    HANDLE reader = Open("D:\\a.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    HANDLE writer = Open("D:\\a.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    char byte = 'x';
    // Starts at 9 to show that a refused write sets the count to 0.
    DWORD count = 9;
    EXPECT_FALSE(WriteFile(reader, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(ReadFile(writer, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // Flushing needs write access, so the reading handle is refused here too.
    EXPECT_FALSE(FlushFileBuffers(reader));
    CloseHandle(reader);
    CloseHandle(writer);
    // No handle is opened after the two closes, so the old value cannot have been given to another
    // object.
    EXPECT_FALSE(ReadFile(reader, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(SetFilePointer(reader, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
}

TEST_F(FilesTest, ReadOnlyAttributeOnCreation)
{
    // Calls CreateFileA directly because Open passes FILE_ATTRIBUTE_NORMAL.
    HANDLE file
        = CreateFileA("D:\\ro.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    Write(file, "x"); // the new handle may still write
    CloseHandle(file);
    struct stat status;
    ASSERT_EQ(::stat((m_root / "ro.txt").c_str(), &status), 0);
    // 0222 covers the write bits of owner, group and others; the attribute must clear all three.
    EXPECT_EQ(status.st_mode & 0222, 0u);
}
