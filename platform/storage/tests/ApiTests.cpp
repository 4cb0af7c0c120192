// The Stg functions and the storage and stream methods: results, flags, names and positions.
#include "StorageTestSupport.h"

using namespace storagetest;

namespace {

// Equals 0x10012, the literal used elsewhere for a transacted, exclusive, read-write open.
constexpr DWORD Transacted = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED;

// Gives each test its own new api.stg, held open as a transacted root for the whole test.
class ApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(
            S_OK, StgCreateDocfile(m_dir.Path("api.stg").c_str(), Transacted | STGM_CREATE, 0, &m_root));
    }
    ScratchDir m_dir;
    // Declared after m_dir so that it is destroyed first: the storage is released while the
    // directory object still exists.
    Ref<IStorage> m_root;
};

TEST_F(ApiTest, OpeningFilesThatAreMissingOrNotCompoundFiles)
{
    Ref<IStorage> root;
    EXPECT_EQ(STG_E_FILENOTFOUND,
        StgOpenStorage(m_dir.Path("none.stg").c_str(), nullptr, 0x10010, nullptr, 0, &root));
    EXPECT_EQ(STG_E_FILENOTFOUND, StgIsStorageFile(m_dir.Path("none.stg").c_str()));
    WriteFileBytes(m_dir.Host("text.txt"), { 'h', 'e', 'l', 'l', 'o' });
    // A file that exists but is not a compound file gives "already exists" from the open, while
    // StgIsStorageFile answers S_FALSE, which is a success code. Comparing with SUCCEEDED alone
    // would not tell the two kinds of file apart.
    EXPECT_EQ(STG_E_FILEALREADYEXISTS,
        StgOpenStorage(m_dir.Path("text.txt").c_str(), nullptr, 0x10010, nullptr, 0, &root));
    EXPECT_EQ(S_FALSE, StgIsStorageFile(m_dir.Path("text.txt").c_str()));
    WriteFileBytes(m_dir.Host("empty"), {});
    EXPECT_EQ(S_FALSE, StgIsStorageFile(m_dir.Path("empty").c_str()));
    EXPECT_EQ(STG_E_FILEALREADYEXISTS,
        StgOpenStorage(m_dir.Path("empty").c_str(), nullptr, 0x10010, nullptr, 0, &root));
    // The fixture's root is still open and nothing has been committed, yet the file on disk is
    // already recognised.
    EXPECT_EQ(S_OK, StgIsStorageFile(m_dir.Path("api.stg").c_str()));
    EXPECT_FALSE(root);
}

TEST_F(ApiTest, CreateFailsWhenThereUnlessCreateIsGiven)
{
    Ref<IStorage> root;
    // One byte is enough for the file to exist, so the first create must refuse it and the second
    // must replace it with a real compound file.
    WriteFileBytes(m_dir.Host("there.stg"), { 'x' });
    EXPECT_EQ(STG_E_FILEALREADYEXISTS,
        StgCreateDocfile(m_dir.Path("there.stg").c_str(),
            STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_FAILIFTHERE, 0, &root));
    EXPECT_EQ(S_OK,
        StgCreateDocfile(
            m_dir.Path("there.stg").c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &root));
    // Releases the storage first, so the check sees the file as the final release leaves it.
    root.Reset();
    EXPECT_EQ(S_OK, StgIsStorageFile(m_dir.Path("there.stg").c_str()));
}

TEST_F(ApiTest, InvalidRootModes)
{
    // Each row breaks one rule. In the first, read-write (2) combined with write (1) gives access
    // 3, which names no access mode.
    const DWORD openModes[] = {
        STGM_READWRITE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, // access 3
        STGM_READ | 0x50, // no such share mode
        0x10010 | STGM_CREATE, // create on open
        STGM_READWRITE | STGM_SHARE_DENY_WRITE, // direct writer sharing the file
        0x10010 | 0x00020000, // convert
    };
    for (DWORD mode : openModes) {
        Ref<IStorage> root;
        // The fixture holds api.stg open exclusively, yet the flag error is the one expected here.
        // On failure the mode is printed in decimal, so 0x10010 shows as 65552.
        EXPECT_EQ(STG_E_INVALIDFLAG,
            StgOpenStorage(m_dir.Path("api.stg").c_str(), nullptr, mode, nullptr, 0, &root))
            << mode;
    }
    Ref<IStorage> root;
    // Creating needs write access, so a read-only mode is refused even though its share mode is
    // valid.
    EXPECT_EQ(STG_E_INVALIDFLAG,
        StgCreateDocfile(m_dir.Path("x.stg").c_str(), STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &root));
    EXPECT_EQ(STG_E_INVALIDPOINTER,
        StgOpenStorage(m_dir.Path("api.stg").c_str(), nullptr, 0x10010, nullptr, 0, nullptr));
}

TEST_F(ApiTest, ElementNamesAndModes)
{
    // The rows run in order against one root, so earlier successes matter: the last row fails only
    // because the first created "Main" and mode 0x12 lacks the create flag (0x1000). The two
    // alphabet names are 31 and 32 characters long, on either side of the length limit. A leading
    // control character is allowed, unlike the four separators.
    struct Case {
        const char16_t* name;
        DWORD mode;
        HRESULT expected;
    } cases[] = {
        { u"Main", 0x1011, S_OK },
        { u"Header", 0x12, S_OK },
        { u"", 0x12, STG_E_INVALIDNAME },
        { u"a/b", 0x12, STG_E_INVALIDNAME },
        { u"a\\b", 0x12, STG_E_INVALIDNAME },
        { u"a:b", 0x12, STG_E_INVALIDNAME },
        { u"a!b", 0x12, STG_E_INVALIDNAME },
        { u"abcdefghijklmnopqrstuvwxyz12345", 0x12, S_OK },
        { u"abcdefghijklmnopqrstuvwxyz123456", 0x12, STG_E_INVALIDNAME },
        { u"\u0005SummaryInformation", 0x12, S_OK },
        { u"Shared", STGM_READWRITE | STGM_SHARE_DENY_WRITE, STG_E_INVALIDFLAG },
        { u"Transacted", 0x10012, STG_E_INVALIDFUNCTION },
        { u"Main", 0x12, STG_E_FILEALREADYEXISTS },
    };
    for (const Case& c : cases) {
        Ref<IStream> stream;
        // Prints the name's length on failure, which tells the 31 and 32 character rows apart.
        EXPECT_EQ(c.expected, m_root->CreateStream(c.name, c.mode, 0, 0, &stream))
            << std::u16string(c.name).size();
    }
    Ref<IStream> stream;
    EXPECT_EQ(STG_E_INVALIDPOINTER, m_root->CreateStream(nullptr, 0x12, 0, 0, &stream));
    // "Main" exists by now, so the error comes from the create flag in 0x1012 and not from a
    // failed lookup.
    EXPECT_EQ(STG_E_INVALIDFLAG, m_root->OpenStream(u"Main", nullptr, 0x1012, 0, &stream));
    EXPECT_EQ(STG_E_FILENOTFOUND, m_root->OpenStream(u"Missing", nullptr, 0x12, 0, &stream));
}

TEST_F(ApiTest, OneOpenObjectPerElement)
{
    ASSERT_EQ(S_OK, PutStream(m_root.p, u"Image 1", Pattern(10, 1)));
    Ref<IStream> first, second;
    ASSERT_EQ(S_OK, m_root->OpenStream(u"Image 1", nullptr, 0x12, 0, &first));
    // The lower-case name finds the same element, so changing case does not get a second open
    // object.
    EXPECT_EQ(STG_E_ACCESSDENIED, m_root->OpenStream(u"image 1", nullptr, 0x12, 0, &second));
    // The create flag does not override an open object: replacing, destroying and renaming all
    // wait until it is released.
    EXPECT_EQ(STG_E_ACCESSDENIED, m_root->CreateStream(u"Image 1", 0x1011, 0, 0, &second));
    EXPECT_EQ(STG_E_ACCESSDENIED, m_root->DestroyElement(u"Image 1"));
    EXPECT_EQ(STG_E_ACCESSDENIED, m_root->RenameElement(u"Image 1", u"Image 2"));
    first.Reset();
    EXPECT_EQ(S_OK, m_root->OpenStream(u"Image 1", nullptr, 0x12, 0, &second));
}

TEST_F(ApiTest, CreateWithCreateReplacesTheOldStream)
{
    ASSERT_EQ(S_OK, PutStream(m_root.p, u"Image 4", Pattern(5000, 1)));
    // The shorter stream must replace the longer one whole. Writing over the old bytes in place
    // would leave 7 new bytes followed by 4993 old ones.
    ASSERT_EQ(S_OK, PutStream(m_root.p, u"Image 4", Pattern(7, 2)));
    EXPECT_EQ(Pattern(7, 2), GetStream(m_root.p, u"Image 4"));
}

TEST_F(ApiTest, DestroyAndRename)
{
    Ref<IStorage> sub;
    ASSERT_EQ(S_OK, m_root->CreateStorage(u"Sub", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub));
    ASSERT_EQ(S_OK, PutStream(sub.p, u"Inner", Pattern(3, 3)));
    ASSERT_EQ(S_OK, PutStream(m_root.p, u"A", Pattern(1, 1)));
    // Refused because sub still holds the storage open; the same call succeeds after the Reset
    // below.
    EXPECT_EQ(STG_E_ACCESSDENIED, m_root->DestroyElement(u"Sub"));
    sub.Reset();
    // Names collide without regard to case, so "sub" is taken by "Sub".
    EXPECT_EQ(STG_E_FILEALREADYEXISTS, m_root->RenameElement(u"A", u"sub"));
    EXPECT_EQ(STG_E_FILENOTFOUND, m_root->RenameElement(u"B", u"C"));
    EXPECT_EQ(S_OK, m_root->RenameElement(u"A", u"Z"));
    // A change of case alone is allowed: the element must not be counted as a collision with
    // itself.
    EXPECT_EQ(S_OK, m_root->RenameElement(u"Z", u"z"));
    EXPECT_EQ(Pattern(1, 1), GetStream(m_root.p, u"z"));
    // The storage still contains "Inner"; destroying it does not require emptying it first.
    EXPECT_EQ(S_OK, m_root->DestroyElement(u"SUB"));
    EXPECT_EQ(STG_E_FILENOTFOUND, m_root->DestroyElement(u"Sub"));
    EXPECT_EQ((std::vector<std::u16string> { u"z" }), ElementNames(m_root.p));
}

TEST_F(ApiTest, EnumeratorNextSkipReset)
{
    // Stored in an order that differs from the expected one, so the enumerator cannot pass by
    // returning creation order. The lengths are 4, 4, 6 and 7.
    for (const char16_t* name : { u"Main", u"List", u"Header", u"Image 0" })
        ASSERT_EQ(S_OK, PutStream(m_root.p, name, Pattern(4, 4)));
    Ref<IEnumSTATSTG> elements;
    ASSERT_EQ(S_OK, m_root->EnumElements(0, nullptr, 0, &elements));
    STATSTG stats[3];
    ULONG fetched = 0;
    ASSERT_EQ(S_OK, elements->Next(3, stats, &fetched));
    // Asserted because the lines below read all three names; with fewer fetched, some entries
    // would be unset.
    ASSERT_EQ(3u, fetched);
    EXPECT_EQ(std::u16string(u"List"), stats[0].pwcsName); // length first, then upper case
    EXPECT_EQ(std::u16string(u"Main"), stats[1].pwcsName);
    EXPECT_EQ(std::u16string(u"Header"), stats[2].pwcsName);
    EXPECT_EQ(4u, stats[0].cbSize.QuadPart);
    // Each name returned by Next belongs to the caller and must be freed with the COM allocator.
    for (STATSTG& stat : stats)
        CoTaskMemFree(stat.pwcsName);
    // One of the four elements is left. S_FALSE means fewer than asked, not none, so the count has
    // to be read as well.
    EXPECT_EQ(S_FALSE, elements->Next(3, stats, &fetched));
    ASSERT_EQ(1u, fetched);
    EXPECT_EQ(std::u16string(u"Image 0"), stats[0].pwcsName);
    CoTaskMemFree(stats[0].pwcsName);
    EXPECT_EQ(S_OK, elements->Reset());
    EXPECT_EQ(S_OK, elements->Skip(3));
    // After Skip(3) one element remains, so skipping two falls short and leaves the enumerator at
    // its end.
    EXPECT_EQ(S_FALSE, elements->Skip(2));
    EXPECT_EQ(S_FALSE, elements->Next(1, stats, nullptr));
    // The fetched count may be null only when one element is asked for; otherwise the caller could
    // not tell how many entries were filled.
    EXPECT_EQ(STG_E_INVALIDPOINTER, elements->Next(2, stats, nullptr));
}

TEST_F(ApiTest, SeekReadWriteSetSize)
{
    Ref<IStream> stream;
    ASSERT_EQ(S_OK, m_root->CreateStream(u"S", 0x12, 0, 0, &stream));
    ASSERT_EQ(S_OK, WriteAll(stream.p, Pattern(100, 1)));
    ULARGE_INTEGER position;
    LARGE_INTEGER move;
    move.QuadPart = -10;
    // Ten back from the end of 100 bytes is 90, so the 20 byte read below can return only 10.
    ASSERT_EQ(S_OK, stream->Seek(move, STREAM_SEEK_END, &position));
    EXPECT_EQ(90u, position.QuadPart);
    uint8_t buffer[20];
    ULONG got = 0;
    ASSERT_EQ(S_OK, stream->Read(buffer, sizeof(buffer), &got));
    EXPECT_EQ(10u, got); // short at the end, still S_OK
    move.QuadPart = -200;
    // The read left the position at 100, so this would land at -100.
    EXPECT_EQ(STG_E_INVALIDFUNCTION, stream->Seek(move, STREAM_SEEK_CUR, &position));
    EXPECT_EQ(STG_E_INVALIDFUNCTION, stream->Seek(move, 7, &position));
    // Writing past the end fills the gap with zeros.
    move.QuadPart = 5000;
    ASSERT_EQ(S_OK, stream->Seek(move, STREAM_SEEK_SET, nullptr));
    // One byte written at 5000 makes the size 5001.
    ASSERT_EQ(S_OK, stream->Write("x", 1, nullptr));
    STATSTG stat;
    ASSERT_EQ(S_OK, stream->Stat(&stat, STATFLAG_NONAME));
    EXPECT_EQ(5001u, stat.cbSize.QuadPart);
    EXPECT_EQ(DWORD(0x12), stat.grfMode);
    ULARGE_INTEGER size;
    size.QuadPart = 50;
    ASSERT_EQ(S_OK, stream->SetSize(size));
    move.QuadPart = 0;
    // The position is still 5001 after the shrink to 50, so reading without this seek would start
    // past the end.
    ASSERT_EQ(S_OK, stream->Seek(move, STREAM_SEEK_SET, nullptr));
    std::vector<uint8_t> expected = Pattern(100, 1);
    expected.resize(50);
    EXPECT_EQ(expected, ReadAll(stream.p));
    EXPECT_EQ(S_OK, stream->Commit(STGC_DEFAULT));
}

TEST_F(ApiTest, StreamAccessFollowsItsMode)
{
    ASSERT_EQ(S_OK, PutStream(m_root.p, u"S", Pattern(10, 1)));
    Ref<IStream> reader, writer;
    ASSERT_EQ(S_OK, m_root->OpenStream(u"S", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &reader));
    EXPECT_EQ(STG_E_ACCESSDENIED, reader->Write("x", 1, nullptr));
    ULARGE_INTEGER size;
    size.QuadPart = 0;
    EXPECT_EQ(STG_E_ACCESSDENIED, reader->SetSize(size));
    // Only one object may be open on an element, so the reader must go before the writer can be
    // opened.
    reader.Reset();
    ASSERT_EQ(S_OK, m_root->OpenStream(u"S", nullptr, STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, &writer));
    uint8_t byte;
    EXPECT_EQ(STG_E_ACCESSDENIED, writer->Read(&byte, 1, nullptr));
}

TEST_F(ApiTest, QueryInterfaceAndReferenceCounts)
{
    // A raw pointer keeps the reference counts visible: creation gives 1, the successful query
    // makes it 2, and the failed one adds nothing and clears its output. The releases therefore
    // return 1 and then 0.
    IStream* stream = nullptr;
    ASSERT_EQ(S_OK, m_root->CreateStream(u"S", 0x12, 0, 0, &stream));
    void* same = nullptr;
    ASSERT_EQ(S_OK, stream->QueryInterface(IID_IStream, &same));
    EXPECT_EQ(static_cast<void*>(stream), same);
    EXPECT_EQ(E_NOINTERFACE, stream->QueryInterface(IID_IStorage, &same));
    EXPECT_EQ(nullptr, same);
    EXPECT_EQ(1u, stream->Release());
    EXPECT_EQ(0u, stream->Release());
    IStorage* again = nullptr;
    ASSERT_EQ(S_OK, m_root->QueryInterface(IID_IStorage, reinterpret_cast<void**>(&again)));
    // The remaining reference is the one m_root holds.
    EXPECT_EQ(1u, again->Release());
}

TEST_F(ApiTest, RootStatNamesTheFile)
{
    STATSTG stat;
    ASSERT_EQ(S_OK, m_root->Stat(&stat, STATFLAG_DEFAULT));
    EXPECT_EQ(m_dir.Path("api.stg"), stat.pwcsName);
    EXPECT_EQ(DWORD(STGTY_STORAGE), stat.type);
    // The create flag stays in the reported mode, although it only mattered when the file was
    // made.
    EXPECT_EQ(DWORD(Transacted | STGM_CREATE), stat.grfMode);
    CoTaskMemFree(stat.pwcsName);
    // 7 is not a valid stat flag. The name was freed just above, so stat owns nothing when it is
    // passed again.
    EXPECT_EQ(STG_E_INVALIDFLAG, m_root->Stat(&stat, 7));
}

} // namespace
