/*
 * Saves and opens COleDocument files on a test drive and checks the stored bytes, the lifetime of
 * the root storage and the messages shown on failure. CounterDocument writes one number behind the
 * base class's item list, which gives an eight-byte stream that can be predicted. In compound mode
 * a document holds its storage from a successful save or open until OnCloseDocument, so it has to
 * be closed before the file can be opened for writing elsewhere. The stream helpers work on a
 * storage directly, to look at or add to what the document wrote.
 */
#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "platform/kernel/AnsiText.h"
#include "platform/storage/storage.h"

using namespace app_test;

// An embedded item of a test file.
class CompoundTestItem : public CObject {
    DECLARE_SERIAL(CompoundTestItem)
public:
    ~CompoundTestItem() override { ++destroyed; }
    // Reads back exactly the WORD it stores; a different length would shift the number that
    // follows the item in the stream.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_tag;
        else
            ar >> m_tag;
    }
    WORD m_tag = 0x4242;
    // Static because an item created while loading is not handed to the test, which can only count
    // its destruction.
    static int destroyed;
};
IMPLEMENT_SERIAL(CompoundTestItem, CObject, 1)
int CompoundTestItem::destroyed = 0;

namespace {

// A compound-file document holding one number after the framework's item list.
class CounterDocument : public COleDocument {
    DECLARE_DYNCREATE(CounterDocument)
public:
    CounterDocument()
    {
        EnableCompoundFile();
        // The tests keep their documents on the stack, and OnCloseDocument would otherwise delete
        // the object.
        m_bAutoDelete = FALSE;
    }
    void Serialize(CArchive& ar) override
    {
        // The base class goes first in both directions: it writes the item count, four zero bytes
        // when there are no items, and must consume it again before m_value is read.
        COleDocument::Serialize(ar);
        if (ar.IsStoring()) {
            ar << m_value;
        } else {
            ar >> m_value;
            // Gives the tests a load that fails inside Serialize. Storing has no such check, so a
            // file with -1 can be written and is then refused on opening. A user exception brings
            // up no message box.
            if (m_value < 0)
                AfxThrowUserException();
        }
        EXPECT_EQ(ar.m_pDocument, this);
    }
    void DeleteContents() override { m_value = 0; }

    LONG m_value = 0;
};
IMPLEMENT_DYNCREATE(CounterDocument, COleDocument)

std::u16string Wide(const char* text)
{
    return platform::WideFromAnsi(text);
}

HRESULT OpenStorage(const char* path, DWORD mode, IStorage** storage)
{
    // The wide text is held in a local so that the pointer passed on stays valid during the call.
    // On success the caller owns the storage and has to release it.
    std::u16string name = Wide(path);
    return StgOpenStorage(reinterpret_cast<const WCHAR*>(name.c_str()), nullptr, mode, nullptr, 0, storage);
}

std::string ReadStream(IStorage* storage, const char* name)
{
    COleStreamFile stream;
    // The marker keeps a stream that does not exist apart from one that is empty.
    if (!stream.OpenStream(storage, name, CFile::modeRead | CFile::shareExclusive))
        return "<missing>";
    std::string bytes(stream.GetLength(), '\0');
    stream.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

void WriteStream(IStorage* storage, const char* name, const std::string& bytes)
{
    COleStreamFile stream;
    // A failed assertion returns from this helper alone; the calling test carries on.
    ASSERT_TRUE(stream.CreateStream(storage, name));
    stream.Write(bytes.data(), UINT(bytes.size()));
    stream.Close();
}

class CompoundDocumentTest : public DriveTest {
protected:
    TestApp m_app;
};

TEST_F(CompoundDocumentTest, SavesTheMainStreamThroughTheArchive)
{
    CounterDocument document;
    // Four different bytes make the byte order visible: the stream ends in 04 03 02 01. The
    // expected string needs its explicit length of 8, since it starts with a zero byte.
    document.m_value = 0x01020304;
    ASSERT_TRUE(document.OnSaveDocument("D:\\SHOW.SHW"));
    ASSERT_NE(document.m_lpRootStg, nullptr) << "the new file becomes the document's storage";
    document.OnCloseDocument();
    EXPECT_EQ(document.m_lpRootStg, nullptr);

    IStorage* storage = nullptr;
    ASSERT_EQ(OpenStorage("D:\\SHOW.SHW", STGM_READ | STGM_SHARE_EXCLUSIVE, &storage), S_OK);
    EXPECT_EQ(ReadStream(storage, "Contents"), std::string("\0\0\0\0\x04\x03\x02\x01", 8))
        << "an empty item list, then the document's own data";
    storage->Release();
}

TEST_F(CompoundDocumentTest, OpensAndKeepsTheRootStorageOpen)
{
    CounterDocument writer;
    writer.m_value = 77;
    ASSERT_TRUE(writer.OnSaveDocument("D:\\SHOW.SHW"));
    writer.OnCloseDocument();

    CounterDocument document;
    ASSERT_TRUE(document.OnOpenDocument("D:\\SHOW.SHW"));
    EXPECT_EQ(document.m_value, 77);
    EXPECT_FALSE(document.IsModified());
    ASSERT_NE(document.m_lpRootStg, nullptr);
    EXPECT_EQ(ReadStream(document.m_lpRootStg, "Contents").size(), 8u)
        << "streams stay readable after the open";

    IStorage* other = nullptr;
    // The same open is tried twice: refused while the document holds its storage, then granted
    // once OnCloseDocument has let go of it.
    EXPECT_EQ(OpenStorage("D:\\SHOW.SHW", STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE, &other),
        STG_E_SHAREVIOLATION)
        << "the open storage denies writers";
    document.OnCloseDocument();
    ASSERT_EQ(
        OpenStorage("D:\\SHOW.SHW", STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE, &other), S_OK);
    other->Release();
    EXPECT_TRUE(m_app.m_boxes.empty());
}

TEST_F(CompoundDocumentTest, SavingToTheOpenedFileCommitsIntoItsStorage)
{
    CounterDocument writer;
    writer.m_value = 1;
    ASSERT_TRUE(writer.OnSaveDocument("D:\\SHOW.SHW"));
    writer.OnCloseDocument();

    CounterDocument document;
    ASSERT_TRUE(document.OnOpenDocument("D:\\SHOW.SHW"));
    // Calling OnOpenDocument directly does not record the path, and the save needs it to see that
    // the target is the file already open.
    document.SetPathName("D:\\SHOW.SHW", FALSE);
    IStorage* root = document.m_lpRootStg;
    WriteStream(root, "Extra", "x");
    document.m_value = 2;
    // The name differs from the opened one in case alone and must count as the same file. The root
    // pointer therefore stays the same and the save commits the "Extra" stream along with the new
    // value; a newly created file would not contain it.
    ASSERT_TRUE(document.OnSaveDocument("D:\\show.shw"));
    EXPECT_EQ(document.m_lpRootStg, root);
    document.OnCloseDocument();

    CounterDocument reader;
    ASSERT_TRUE(reader.OnOpenDocument("D:\\SHOW.SHW"));
    EXPECT_EQ(reader.m_value, 2);
    EXPECT_EQ(ReadStream(reader.m_lpRootStg, "Extra"), "x") << "other streams of the storage are kept";
    reader.OnCloseDocument();
}

TEST_F(CompoundDocumentTest, ItemsInTheListAreReadAndDropped)
{
    IStorage* storage = nullptr;
    std::u16string name = Wide("D:\\ITEMS.SHW");
    ASSERT_EQ(StgCreateDocfile(reinterpret_cast<const WCHAR*>(name.c_str()),
                  STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &storage),
        S_OK);
    {
        COleStreamFile stream;
        ASSERT_TRUE(stream.CreateStream(storage, "Contents"));
        CArchive ar(&stream, CArchive::store);
        CompoundTestItem item;
        // Builds by hand what the base class expects, a count of one and then the object, followed
        // by the document's own number. CounterDocument itself would write a count of zero.
        ar << DWORD(1);
        ar.WriteObject(&item);
        ar << LONG(5);
        // Closing the archive flushes its buffer, so it has to happen while the stream is still
        // open.
        ar.Close();
        stream.Close();
    }
    ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
    storage->Release();

    // Reset after the block above, because the destructor of the item written there has already
    // counted one.
    CompoundTestItem::destroyed = 0;
    CounterDocument document;
    ASSERT_TRUE(document.OnOpenDocument("D:\\ITEMS.SHW"));
    EXPECT_EQ(document.m_value, 5);
    // Checked before the document is closed, so the item was dropped during the load itself.
    EXPECT_EQ(CompoundTestItem::destroyed, 1);
    document.OnCloseDocument();
}

TEST_F(CompoundDocumentTest, OpenFailuresAreReportedAndLeaveNoStorage)
{
    WriteHost("PLAIN.SHW", "this is not a compound file, only some text of a few hundred bytes or less");
    IStorage* storage = nullptr;
    std::u16string name = Wide("D:\\EMPTY.SHW");
    ASSERT_EQ(StgCreateDocfile(reinterpret_cast<const WCHAR*>(name.c_str()),
                  STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &storage),
        S_OK);
    // Leaves a valid compound file without a "Contents" stream, which is reported with the same
    // text as a missing file.
    storage->Release();
    CounterDocument negative;
    negative.m_value = -1;
    ASSERT_TRUE(negative.OnSaveDocument("D:\\REFUSED.SHW"));
    negative.OnCloseDocument();

    const struct {
        const char* path;
        const char* prompt; // null: no message
    } cases[] = {
        { "D:\\MISSING.SHW",
            "D:\\MISSING.SHW\nCannot find this file.\nPlease verify that the correct path and file name are "
            "given." },
        { "D:\\PLAIN.SHW", "Unexpected file format." },
        { "D:\\EMPTY.SHW",
            "D:\\EMPTY.SHW\nCannot find this file.\nPlease verify that the correct path and file name are "
            "given." },
        { "D:\\REFUSED.SHW", nullptr },
    };
    for (const auto& c : cases) {
        m_app.m_boxes.clear();
        CounterDocument document;
        // Starts from a value other than zero, so that the zero after the failed open proves
        // DeleteContents ran.
        document.m_value = 9;
        EXPECT_FALSE(document.OnOpenDocument(c.path)) << c.path;
        EXPECT_EQ(document.m_value, 0) << c.path << ": the document is emptied";
        if (c.prompt) {
            ASSERT_EQ(m_app.m_boxes.size(), 1u) << c.path;
            EXPECT_EQ(m_app.m_boxes[0].prompt, c.prompt);
        } else {
            EXPECT_TRUE(m_app.m_boxes.empty()) << c.path;
        }
        EXPECT_EQ(document.m_lpRootStg, nullptr) << c.path << ": a failed open holds no file";
        document.OnCloseDocument();
    }
}

TEST_F(CompoundDocumentTest, WithoutCompoundFilesItIsAPlainDocument)
{
    CounterDocument document;
    // Has to come before the save, since the constructor switches compound files on. The file then
    // holds the same eight bytes directly, a zero count and 06 00 00 00, with no storage around
    // them.
    document.EnableCompoundFile(FALSE);
    document.m_value = 6;
    ASSERT_TRUE(document.OnSaveDocument("D:\\FLAT.SHW"));
    EXPECT_EQ(document.m_lpRootStg, nullptr);
    EXPECT_EQ(ReadHost("FLAT.SHW"), std::string("\0\0\0\0\x06\0\0\0", 8));
    CounterDocument reader;
    reader.EnableCompoundFile(FALSE);
    ASSERT_TRUE(reader.OnOpenDocument("D:\\FLAT.SHW"));
    EXPECT_EQ(reader.m_value, 6);
}

} // namespace
