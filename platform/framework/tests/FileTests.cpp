/*
 * Checks files, their exceptions and sharing rules, then archives written over plain files and
 * over streams inside a compound file. Drive D: is mapped to a private host directory, so a test
 * can write through the framework and read the bytes back with standard streams, or the other way
 * round. Writers are closed before their results are read, and an archive is finished before the
 * file or stream beneath it, because the archive holds data in its own buffer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ArchiveTestSupport.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/TestHooks.h"
#include "platform/storage/storage.h"

using namespace archive_test;

namespace {

// Drive D: is a fresh host directory for each test.
class FileTest : public ::testing::Test {
protected:
    // Test name and process id together keep test processes running side by side out of each
    // other's directories. Anything left from an earlier run is removed before the drive is
    // mapped.
    void SetUp() override
    {
        auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::temp_directory_path()
            / ("framework-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        platform::SetDriveTable("C=/;D=" + m_root.string());
    }
    // The drive mapping is dropped before the directory goes, so D: does not point at a removed
    // directory.
    void TearDown() override
    {
        Tracked::DeleteAll();
        platform::SetDriveTable("");
        std::filesystem::remove_all(m_root);
    }
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // failed comparison rather than an error.
    std::string ReadHost(const std::string& name)
    {
        std::ifstream in(m_root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream closes at the end of the statement, so the contents are on disk when
    // this returns.
    void WriteHost(const std::string& name, const std::string& contents)
    {
        std::ofstream(m_root / name, std::ios::binary) << contents;
    }

    std::filesystem::path m_root;
};

TEST_F(FileTest, WritesReadsAndSeeks)
{
    CFile file;
    ASSERT_TRUE(file.Open("D:\\DATA.BIN", CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(file.GetPosition(), 11u);
    // Five back from the end at 11 gives 6, and Seek answers the new position.
    EXPECT_EQ(file.Seek(-5, CFile::end), 6);
    char buffer[16] = {};
    // Sixteen bytes are asked for and five remain, so the count is 5. The zeroed buffer terminates
    // the text for the comparison below.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "world");
    // At the end of the file a read answers 0 and does not throw.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    file.SeekToBegin();
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.SeekToEnd(), 11u);
    file.Flush();
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(ReadHost("DATA.BIN"), "hello world");
}

TEST_F(FileTest, NamesComeFromTheFullPath)
{
    WriteHost("SHOW.SHW", "x");
    CFile file("D:\\SHOW.SHW", CFile::modeRead);
    EXPECT_STREQ(LPCSTR(file.GetFilePath()), "D:\\SHOW.SHW");
    EXPECT_STREQ(LPCSTR(file.GetFileName()), "SHOW.SHW");
    EXPECT_STREQ(LPCSTR(file.GetFileTitle()), "SHOW");
}

TEST_F(FileTest, CreateTruncatesUnlessToldNotTo)
{
    WriteHost("A.TXT", "abcdef");
    {
        // Without truncation the two bytes overwrite the start of "abcdef" and leave the rest,
        // giving "XYcdef". The block's end closes the file before the host reads it.
        CFile file("D:\\A.TXT", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        file.Write("XY", 2);
    }
    EXPECT_EQ(ReadHost("A.TXT"), "XYcdef");
    {
        CFile file("D:\\A.TXT", CFile::modeCreate | CFile::modeWrite);
        file.Write("Z", 1);
    }
    EXPECT_EQ(ReadHost("A.TXT"), "Z");
}

TEST_F(FileTest, OpenFailuresFillTheException)
{
    CFile file;
    CFileException error;
    // Open reports failure through its result and fills the exception object it was given; the
    // constructor below has no result to return and throws instead.
    EXPECT_FALSE(file.Open("D:\\MISSING.DAT", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_STREQ(LPCSTR(error.m_strFileName), "D:\\MISSING.DAT");
    try {
        CFile thrown("D:\\MISSING.DAT", CFile::modeRead);
        FAIL() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        // The framework throws a pointer, so the handler has to dispose of the object with Delete.
        e->Delete();
    }
}

TEST_F(FileTest, ShareModesKeepOtherOpenersOut)
{
    WriteHost("BARS.CFG", "cfg");
    struct Case {
        UINT first;
        UINT second;
        bool secondOpens;
    };
    const Case cases[] = {
        { CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, true },
        { CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyNone, false },
        { CFile::modeWrite | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, false },
        { CFile::modeRead | CFile::shareCompat, CFile::modeRead | CFile::shareDenyNone, false },
        { CFile::modeRead | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone, true },
    };
    // A second opener gets in when its access is allowed by the first one's share mode and its own
    // share mode tolerates the first one's access. Two readers that both deny writing coexist,
    // while a writer against a reader denying writes fails. The fourth case shows shareCompat
    // keeping out even a reader.
    for (const Case& c : cases) {
        // Stays open until the end of the pass, so the second opener meets its share mode; both
        // are then closed before the next case.
        CFile first("D:\\BARS.CFG", c.first);
        CFile second;
        CFileException error;
        EXPECT_EQ(bool(second.Open("D:\\BARS.CFG", c.second, &error)), c.secondOpens)
            << c.first << "/" << c.second;
        if (!c.secondOpens) {
            EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
        }
    }
}

TEST_F(FileTest, ClosedFilesThrow)
{
    CFile file;
    char byte;
    try {
        // The file was never opened, so there is no handle to read from and the call throws.
        file.Read(&byte, 1);
        FAIL() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_lOsError, LONG(ERROR_INVALID_HANDLE));
        e->Delete();
    }
}

TEST_F(FileTest, RemoveAndRename)
{
    WriteHost("OLD.TXT", "1");
    CFile::Rename("D:\\OLD.TXT", "D:\\NEW.TXT");
    EXPECT_EQ(ReadHost("NEW.TXT"), "1");
    CFile::Remove("D:\\NEW.TXT");
    EXPECT_FALSE(std::filesystem::exists(m_root / "NEW.TXT"));
    try {
        // The file is already gone, so removing it again must throw, with the requested name in
        // the exception.
        CFile::Remove("D:\\NEW.TXT");
        FAIL() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        EXPECT_STREQ(LPCSTR(e->m_strFileName), "D:\\NEW.TXT");
        e->Delete();
    }
}

TEST_F(FileTest, ArchiveOverAFileWithAFiveHundredTwelveByteBuffer)
{
    Node node;
    node.m_value = 77;
    {
        CFile file("D:\\BARS.CFG", CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        CArchive ar(&file, CArchive::store, 512);
        // The order written here is the file's layout and must be matched when reading. The title
        // takes 1 + 26 bytes, the DWORD the next 4 and the WORD 2, which makes 33 before the
        // object.
        ar << CString("Toolbar Configuration File") << DWORD(0x1CC95556) << WORD(5) << &node;
        // Closing the archive flushes its buffer into the file, so it has to come before
        // file.Close().
        ar.Close();
        file.Close();
    }
    std::string bytes = ReadHost("BARS.CFG");
    ASSERT_GE(bytes.size(), 33u);
    EXPECT_EQ(bytes[0], 26);
    // The DWORD starts right after the 27 bytes of the title and is stored lowest byte first.
    EXPECT_EQ(bytes.substr(27, 4), std::string("\x56\x55\xC9\x1C", 4));

    CFile file("D:\\BARS.CFG", CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&file, CArchive::load, 512);
    CString title;
    DWORD magic = 0;
    WORD version = 0;
    ar >> title >> magic >> version;
    EXPECT_TRUE(title == "Toolbar Configuration File");
    EXPECT_EQ(magic, 0x1CC95556u);
    EXPECT_EQ(version, 5);
    Node* loaded = nullptr;
    ar >> loaded;
    EXPECT_EQ(loaded->m_value, 77);
    try {
        // The object was the last thing stored, so even two more bytes are too many; the exception
        // carries the name of the file beneath the archive.
        ar >> version;
        FAIL() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        EXPECT_STREQ(LPCSTR(e->m_strFileName), "D:\\BARS.CFG");
        e->Delete();
    }
}

class StreamFileTest : public FileTest {
protected:
    // The caller owns the returned storage and must Release it. A function that returns a value
    // cannot use ASSERT, so a failure can reach the caller as null and is checked there.
    IStorage* CreateStorage()
    {
        IStorage* storage = nullptr;
        EXPECT_EQ(StgCreateDocfile(
                      u"D:\\SHOW.SHW", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage),
            S_OK);
        return storage;
    }
};

TEST_F(StreamFileTest, ArchivesGoThroughCompoundFileStreams)
{
    IStorage* storage = CreateStorage();
    ASSERT_NE(storage, nullptr);
    {
        COleStreamFile stream;
        CFileException error;
        // Opening does not create: the stream has to be missing before CreateStream makes it.
        EXPECT_FALSE(stream.OpenStream(storage, "Contents", 0x12, &error));
        EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(error.m_lOsError, STG_E_FILENOTFOUND);
        ASSERT_TRUE(stream.CreateStream(storage, "Contents", 0x12, &error));
        CArchive ar(&stream, CArchive::store | CArchive::bNoFlushOnDelete, 512);
        ar << LONG(1) << CString("settings");
        // bNoFlushOnDelete keeps the archive's destructor from writing, so without this Close the
        // buffered bytes would not reach the stream.
        ar.Close();
        // 4 bytes for the LONG, 1 for the string's length and 8 for "settings".
        EXPECT_EQ(stream.GetLength(), 13u);
        stream.Close();
    }
    // Committed after the stream is closed and before the storage is released, so the new stream
    // is part of what is reopened below.
    EXPECT_EQ(storage->Commit(STGC_OVERWRITE | STGC_ONLYIFCURRENT), S_OK);
    storage->Release();

    IStorage* reopened = nullptr;
    ASSERT_EQ(
        StgOpenStorage(u"D:\\SHOW.SHW", nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &reopened),
        S_OK);
    {
        COleStreamFile stream;
        ASSERT_TRUE(stream.OpenStream(reopened, "Contents", STGM_READ | STGM_SHARE_EXCLUSIVE));
        CArchive ar(&stream, CArchive::load | CArchive::bNoFlushOnDelete, 512);
        LONG kind = 0;
        CString text;
        ar >> kind >> text;
        EXPECT_EQ(kind, 1);
        EXPECT_TRUE(text == "settings");
        EXPECT_EQ(stream.Seek(0, CFile::begin), 0);
        EXPECT_EQ(stream.GetPosition(), 0u);
        // The archive lets go of the stream first, while the stream is still attached; aborting
        // the stream then leaves GetStream with null.
        ar.Abort();
        stream.Abort();
        EXPECT_EQ(stream.GetStream(), nullptr);
    }
    reopened->Release();
}

TEST_F(StreamFileTest, StreamsOpenedTwiceExclusivelyFail)
{
    IStorage* storage = CreateStorage();
    ASSERT_NE(storage, nullptr);
    {
        COleStreamFile first;
        ASSERT_TRUE(first.CreateStream(storage, "Contents"));
        first.Write("abc", 3);
        // Cuts the three bytes just written to two.
        first.SetLength(2);
        EXPECT_EQ(first.GetLength(), 2u);
        COleStreamFile second;
        CFileException error;
        // The first opener still holds the stream, so the second is refused; the test asks for
        // some cause, not a particular one.
        EXPECT_FALSE(second.OpenStream(storage, "Contents", 0x12, &error));
        EXPECT_NE(error.m_cause, CFileException::none);
    }
    // Released after the block, when both stream objects are gone.
    storage->Release();
}

} // namespace
