/*
 * Tests deleting, copying, moving and attributes of files, and the older OpenFile call, on a
 * temporary drive. Names are often given in another case than on disk, so the tests also cover the
 * lookup without regard to case. Results are checked through the host's file system as well as
 * through the API, and refused operations must leave the files unchanged. Several tests keep a
 * handle open to see that its share mode limits what others may do.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/base/LastError.h"
#include "platform/kernel/FileManagement.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/KernelObjectInternal.h"
#include "platform/kernel/TestHooks.h"
#include "platform/kernel/tests/TempDrive.h"

namespace {

class FileManagementTest : public TempDriveTest {
protected:
    // Opens for reading only, so the share argument alone decides what others may still do with
    // the file. The caller closes the handle.
    HANDLE OpenShared(const char* name, DWORD share)
    {
        return CreateFileA(name, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    // Mode 0444 takes away every write permission, which the platform reports as the read-only
    // attribute.
    void MakeReadOnly(const std::string& relative) { ::chmod((m_root / relative).c_str(), 0444); }
};

} // namespace

TEST_F(FileManagementTest, DeleteFileRespectsOpenHandlesAndReadOnly)
{
    MakeFile("a.txt", "a");
    // Sharing read and write does not allow deletion; that needs FILE_SHARE_DELETE, as the second
    // open shows.
    HANDLE open = OpenShared("D:\\a.txt", FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_FALSE(DeleteFileA("D:\\A.TXT"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(HostExists("a.txt"));
    CloseHandle(open);

    open = OpenShared("D:\\a.txt", FILE_SHARE_READ | FILE_SHARE_DELETE);
    EXPECT_TRUE(DeleteFileA("D:\\A.TXT"));
    CloseHandle(open);
    EXPECT_FALSE(HostExists("a.txt"));

    EXPECT_FALSE(DeleteFileA("D:\\a.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    MakeFile("ro.txt");
    MakeReadOnly("ro.txt");
    EXPECT_FALSE(DeleteFileA("D:\\ro.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    MakeFile("dir/x");
    // DeleteFile does not remove directories; one answers access denied, the same as a read-only
    // file.
    EXPECT_FALSE(DeleteFileA("D:\\dir"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(FileManagementTest, CopyFileKeepsContentsTimeAndReadOnly)
{
    // The large size would expose a copy that stops after a first, smaller block.
    MakeFile("Media/Clip.WAV", std::string(100000, 'w'));
    MakeReadOnly("Media/Clip.WAV");
    ASSERT_TRUE(CopyFileA("D:\\MEDIA\\CLIP.WAV", "D:\\copy.wav", FALSE));
    EXPECT_EQ(ReadHost("copy.wav"), std::string(100000, 'w'));
    struct stat source, copy;
    ::stat((m_root / "Media/Clip.WAV").c_str(), &source);
    ::stat((m_root / "copy.wav").c_str(), &copy);
    // Compares whole seconds only, so a finer part of the time may be lost in the copy.
    EXPECT_EQ(copy.st_mtim.tv_sec, source.st_mtim.tv_sec);
    EXPECT_EQ(GetFileAttributesA("D:\\copy.wav") & FILE_ATTRIBUTE_READONLY, DWORD(FILE_ATTRIBUTE_READONLY));

    MakeFile("old.wav", "old");
    // TRUE means fail if the target exists, and the old contents must survive. The same copy with
    // FALSE then replaces them.
    EXPECT_FALSE(CopyFileA("D:\\media\\clip.wav", "D:\\old.wav", TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_EQ(ReadHost("old.wav"), "old");
    ASSERT_TRUE(CopyFileA("D:\\media\\clip.wav", "D:\\old.wav", FALSE));
    EXPECT_EQ(ReadHost("old.wav").size(), 100000u);

    EXPECT_FALSE(CopyFileA("D:\\missing.wav", "D:\\x.wav", FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A missing source must be noticed before the target is created, or an empty x.wav would be
    // left behind.
    EXPECT_FALSE(HostExists("x.wav"));
}

// The two names differ only in case and so mean one file. Truncating the target before noticing
// this would destroy the source.
TEST_F(FileManagementTest, CopyOntoItselfIsRefusedAndLosesNothing)
{
    MakeFile("same.txt", "keep");
    EXPECT_FALSE(CopyFileA("D:\\same.txt", "D:\\SAME.TXT", FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadHost("same.txt"), "keep");
}

TEST_F(FileManagementTest, MoveFileRenames)
{
    MakeFile("one.txt", "1");
    MakeFile("two.txt", "2");
    // The target exists as two.txt; a host rename alone would silently replace it, so the existing
    // name has to be found first.
    EXPECT_FALSE(MoveFileA("D:\\one.txt", "D:\\TWO.TXT"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    ASSERT_TRUE(MoveFileA("D:\\ONE.TXT", "D:\\three.txt"));
    EXPECT_FALSE(HostExists("one.txt"));
    EXPECT_EQ(ReadHost("three.txt"), "1");

    // Only the case changes: the file takes the new spelling.
    ASSERT_TRUE(MoveFileA("D:\\three.txt", "D:\\Three.TXT"));
    EXPECT_EQ(ReadHost("Three.TXT"), "1");
    // On a case-sensitive host a second spelling would be a second file, so the old one must be
    // gone. The target matching the source itself must not count as already existing.
    EXPECT_FALSE(HostExists("three.txt"));

    // Renaming an open file needs FILE_SHARE_DELETE from its holder, just as deleting does.
    HANDLE open = OpenShared("D:\\two.txt", FILE_SHARE_READ);
    EXPECT_FALSE(MoveFileA("D:\\two.txt", "D:\\four.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    CloseHandle(open);

    MakeFile("Dir/inner.txt", "i");
    // A directory moves with its contents, again found under another case.
    ASSERT_TRUE(MoveFileA("D:\\dir", "D:\\Moved"));
    EXPECT_EQ(ReadHost("Moved/inner.txt"), "i");
    EXPECT_FALSE(MoveFileA("D:\\missing", "D:\\x"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileManagementTest, MoveFileExReplacesInOneStep)
{
    MakeFile("work.tmp", "new");
    MakeFile("Show.txt", "old");
    ASSERT_TRUE(MoveFileExA("D:\\work.tmp", "D:\\SHOW.TXT", MOVEFILE_REPLACE_EXISTING));
    // The replaced file keeps its spelling on disk, Show.txt, although the call names SHOW.TXT.
    EXPECT_EQ(ReadHost("Show.txt"), "new");
    EXPECT_FALSE(HostExists("work.tmp"));

    // A target that may not be replaced keeps its contents, and so does the source.
    MakeFile("work.tmp", "newer");
    // Three targets are refused in turn: one open without FILE_SHARE_DELETE, one read-only and one
    // that is a directory. The first fails with a sharing violation, the others with access
    // denied.
    HANDLE open = OpenShared("D:\\show.txt", FILE_SHARE_READ);
    EXPECT_FALSE(MoveFileExA("D:\\work.tmp", "D:\\show.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    CloseHandle(open);
    MakeReadOnly("Show.txt");
    EXPECT_FALSE(MoveFileExA("D:\\work.tmp", "D:\\show.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    MakeFile("Dir/x");
    EXPECT_FALSE(MoveFileExA("D:\\work.tmp", "D:\\dir", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadHost("Show.txt"), "new");
    EXPECT_EQ(ReadHost("work.tmp"), "newer");

    // Without the replace flag the existing name itself is the reason for failure, even though the
    // target is read-only too.
    EXPECT_FALSE(MoveFileExA("D:\\work.tmp", "D:\\show.txt", 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
}

TEST_F(FileManagementTest, AttributesFromTheHost)
{
    MakeFile("plain.txt");
    MakeFile("ro.txt");
    MakeReadOnly("ro.txt");
    MakeFile(".hidden");
    MakeFile("Sub/x");
    struct Case {
        const char* name;
        DWORD attributes;
        DWORD error;
    };
    // Attributes come from the host: a leading dot means hidden, no write permission means
    // read-only, and files also carry the archive flag while directories do not. A missing name in
    // an existing directory and a missing directory on the way give different errors.
    const Case cases[] = {
        { "D:\\PLAIN.TXT", FILE_ATTRIBUTE_ARCHIVE, 0 },
        { "D:\\ro.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0 },
        { "D:\\.hidden", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, 0 },
        { "D:\\sub", FILE_ATTRIBUTE_DIRECTORY, 0 },
        { "D:\\sub\\", FILE_ATTRIBUTE_DIRECTORY, 0 },
        { "D:\\", FILE_ATTRIBUTE_DIRECTORY, 0 },
        { "D:\\missing.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND },
        { "D:\\nodir\\missing.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so an expected 0 proves that a successful call leaves the last
        // error alone.
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesA(c.name), c.attributes);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(FileManagementTest, SetFileAttributesChangesTheWritePermission)
{
    MakeFile("f.txt");
    ASSERT_TRUE(SetFileAttributesA("D:\\F.TXT", FILE_ATTRIBUTE_READONLY));
    // The archive flag is reported although only read-only was set, because it comes with being a
    // file.
    EXPECT_EQ(GetFileAttributesA("D:\\f.txt"), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(
        CreateFileA("D:\\f.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // FILE_ATTRIBUTE_NORMAL gives the write permission back.
    ASSERT_TRUE(SetFileAttributesA("D:\\f.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA("D:\\f.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    // Hidden follows from the name's leading dot, so it cannot be set on f.txt and the call is
    // refused.
    EXPECT_FALSE(SetFileAttributesA("D:\\f.txt", FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(SetFileAttributesA("D:\\none.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileManagementTest, OpenFileExistTestsWithoutKeepingAHandle)
{
    MakeFile("Config/TovikApp.ini", "[Config]");
    // Taken before the call, so the comparison below shows a leaked handle whatever else is open.
    size_t handles = platform::KernelHandleCount();
    OFSTRUCT record;
    EXPECT_EQ(OpenFile("d:\\config\\..\\CONFIG\\TOVIKAPP.INI", &record, OF_EXIST), 1);
    // The stored path is the full name with ".." resolved and the drive letter in upper case. The
    // rest keeps the caller's spelling, not the Config/TovikApp.ini on disk.
    EXPECT_STREQ(record.szPathName, "D:\\CONFIG\\TOVIKAPP.INI");
    EXPECT_EQ(record.nErrCode, 0);
    EXPECT_EQ(record.cBytes, sizeof(OFSTRUCT));
    EXPECT_EQ(platform::KernelHandleCount(), handles);

    EXPECT_EQ(OpenFile("D:\\CONFIG\\MISSING.INI", &record, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(record.nErrCode, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// Follows one file from creation to deletion. Each successful open is closed before the next
// stage, since its share mode would otherwise refuse the later opens.
TEST_F(FileManagementTest, OpenFileModes)
{
    OFSTRUCT record;
    HFILE created = OpenFile("D:\\clip.tmp", &record, OF_CREATE | OF_READWRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(created, HFILE_ERROR);
    // HFILE is an int, so it is widened through INT_PTR before it becomes a pointer-sized handle.
    HANDLE file = reinterpret_cast<HANDLE>(INT_PTR(created));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "wave", 4, &written, nullptr));

    // The exclusive open refuses others, even a mere existence test.
    EXPECT_EQ(OpenFile("D:\\clip.tmp", &record, OF_READ | OF_SHARE_DENY_NONE), HFILE_ERROR);
    EXPECT_EQ(record.nErrCode, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(OpenFile("D:\\clip.tmp", &record, OF_EXIST), HFILE_ERROR);
    CloseHandle(file);

    HFILE reader = OpenFile("D:\\CLIP.TMP", &record, OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(reader, HFILE_ERROR);
    char buffer[8];
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(reinterpret_cast<HANDLE>(INT_PTR(reader)), buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "wave");
    EXPECT_EQ(OpenFile("D:\\clip.tmp", &record, OF_WRITE), HFILE_ERROR); // deny-write holds
    CloseHandle(reinterpret_cast<HANDLE>(INT_PTR(reader)));

    // OF_DELETE answers 1 for success rather than a handle, so there is nothing to close.
    EXPECT_EQ(OpenFile("D:\\clip.tmp", &record, OF_DELETE), 1);
    EXPECT_FALSE(HostExists("clip.tmp"));
    EXPECT_EQ(OpenFile("D:\\clip.tmp", &record, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(record.nErrCode, ERROR_FILE_NOT_FOUND);
}
