// Writing compound files and reading them back: stream sizes around the mini-stream cutoff and the
// sector size, nested storages, large directories and their red-black trees, version 4 files.
#include <fcntl.h>

#include "StorageTestSupport.h"
#include "platform/storage/CompoundFileReader.h"
#include "platform/storage/CompoundFileWriter.h"

using namespace storagetest;
using platform::cfb::CompareNames;
using platform::cfb::CompoundFileReader;
using platform::cfb::DirEntry;
using platform::cfb::EntryColor;
using platform::cfb::NoStream;

namespace {

// In transacted mode nothing counts as written until the root's Commit, so each test commits
// before it reads the file back.
constexpr DWORD CreateMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_TRANSACTED;
// This mode is exclusive as well, so the root that wrote the file must be released first. That is
// why the writing code sits in blocks of its own.
constexpr DWORD OpenMode = STGM_READ | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED;

// Reads the directory entries straight from the file, for checks the storage interfaces do not
// offer. It uses EXPECT because ASSERT cannot be used in a function that returns a value, so
// callers must test the pointer.
std::shared_ptr<CompoundFileReader> ParseFile(const std::string& hostPath)
{
    int fd = ::open(hostPath.c_str(), O_RDONLY);
    std::shared_ptr<CompoundFileReader> reader;
    EXPECT_EQ(S_OK, CompoundFileReader::Open(std::make_shared<platform::cfb::FileHandle>(fd), reader));
    return reader;
}

// Checks one sibling tree: search order, no red node under a red one, equal black counts.
int CheckTree(const std::vector<DirEntry>& entries, uint32_t node, const DirEntry* low, const DirEntry* high,
    bool parentRed, size_t& count)
{
    // An empty subtree counts as one black node, which lets a node with a single child be compared
    // on both sides.
    if (node == NoStream)
        return 1;
    // A link beyond the directory makes at() throw, which fails the test instead of reading
    // outside the vector.
    const DirEntry& entry = entries.at(node);
    ++count;
    // The bounds come from all ancestors, not just the parent, so a name that is on the right side
    // of its parent but in the wrong subtree is still found. Null means no bound. The comparison
    // is strict, so duplicate names fail too.
    if (low) {
        EXPECT_LT(CompareNames(low->name, entry.name), 0);
    }
    if (high) {
        EXPECT_LT(CompareNames(entry.name, high->name), 0);
    }
    bool red = entry.color == EntryColor::Red;
    EXPECT_FALSE(red && parentRed);
    int left = CheckTree(entries, entry.left, low, &entry, red, count);
    int right = CheckTree(entries, entry.right, &entry, high, red, count);
    EXPECT_EQ(left, right);
    // Returns the black count of the subtree. For a black node with two red leaves, each leaf
    // gives 1 + 0 and the node gives 2. If the sides differ, the failure is already recorded and
    // the left count is passed on.
    return left + (red ? 0 : 1);
}

TEST(RoundTrip, StreamSizesAroundTheCutoffs)
{
    ScratchDir dir;
    // The sizes lie around the 64-byte mini sector, the 512-byte sector and the 4096-byte cutoff,
    // with one empty stream and one that fills many sectors.
    const size_t sizes[] = { 0, 1, 63, 64, 65, 511, 512, 513, 4095, 4096, 4097, 100000 };
    {
        Ref<IStorage> root;
        ASSERT_EQ(S_OK, StgCreateDocfile(dir.Path("sizes.stg").c_str(), CreateMode, 0, &root));
        for (size_t size : sizes)
            ASSERT_EQ(S_OK, PutStream(root.p, Numbered("s", size), Pattern(size, uint32_t(size))));
        ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    }
    Ref<IStorage> root;
    ASSERT_EQ(S_OK, StgOpenStorage(dir.Path("sizes.stg").c_str(), nullptr, OpenMode, nullptr, 0, &root));
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        Ref<IStream> stream;
        ASSERT_EQ(S_OK,
            root->OpenStream(
                Numbered("s", size).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream));
        STATSTG stat;
        // With STATFLAG_NONAME no name is allocated, so there is nothing to free here.
        ASSERT_EQ(S_OK, stream->Stat(&stat, STATFLAG_NONAME));
        EXPECT_EQ(size, stat.cbSize.QuadPart);
        EXPECT_EQ(DWORD(STGTY_STREAM), stat.type);
        EXPECT_EQ(Pattern(size, uint32_t(size)), ReadAll(stream.p));
    }
    // The header takes 512 bytes as well, so a file whose last sector is padded has a length
    // divisible by 512.
    EXPECT_EQ(0u, ReadFileBytes(dir.Host("sizes.stg")).size() % 512);
}

TEST(RoundTrip, NestedStoragesKeepTheirStreams)
{
    ScratchDir dir;
    {
        Ref<IStorage> root, outer, inner;
        ASSERT_EQ(S_OK, StgCreateDocfile(dir.Path("nested.stg").c_str(), CreateMode, 0, &root));
        ASSERT_EQ(S_OK, root->CreateStorage(u"Outer", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &outer));
        ASSERT_EQ(S_OK, outer->CreateStorage(u"Inner", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &inner));
        ASSERT_EQ(S_OK, PutStream(inner.p, u"Deep", Pattern(5000, 1)));
        ASSERT_EQ(S_OK, PutStream(outer.p, u"Middle", Pattern(10, 2)));
        ASSERT_EQ(S_OK, PutStream(root.p, u"Top", Pattern(20, 3)));
        // The inner storages were opened without STGM_TRANSACTED and have no Commit of their own.
        // The root's Commit must bring their streams into the file.
        inner.Reset();
        outer.Reset();
        ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    }
    Ref<IStorage> root, outer, inner;
    ASSERT_EQ(S_OK, StgOpenStorage(dir.Path("nested.stg").c_str(), nullptr, OpenMode, nullptr, 0, &root));
    // Elements are listed in directory order, where the shorter name comes first: "Top" has three
    // letters and precedes "Outer" with five.
    EXPECT_EQ((std::vector<std::u16string> { u"Top", u"Outer" }), ElementNames(root.p));
    // Both lookups use another case than the stored names, since names are matched without regard
    // to case.
    ASSERT_EQ(
        S_OK, root->OpenStorage(u"outer", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &outer));
    ASSERT_EQ(
        S_OK, outer->OpenStorage(u"INNER", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &inner));
    EXPECT_EQ(Pattern(5000, 1), GetStream(inner.p, u"Deep"));
    EXPECT_EQ(Pattern(10, 2), GetStream(outer.p, u"Middle"));
    EXPECT_EQ(Pattern(20, 3), GetStream(root.p, u"Top"));
    STATSTG stat;
    ASSERT_EQ(S_OK, outer->Stat(&stat, STATFLAG_DEFAULT));
    // Stat gives the name as it was created, not as it was spelled in OpenStorage.
    EXPECT_EQ(std::u16string(u"Outer"), stat.pwcsName);
    EXPECT_EQ(DWORD(STGTY_STORAGE), stat.type);
    // The caller owns the name that Stat allocated.
    CoTaskMemFree(stat.pwcsName);
}

TEST(RoundTrip, ManyEntriesSpanDirectorySectorsInBalancedTrees)
{
    ScratchDir dir;
    // 1, 3, 7 and 15 nodes can fill a tree completely, while 2, 4 and 8 start a new level. A
    // 512-byte directory sector holds four entries, so the root and three streams fill one and the
    // fourth stream needs a second.
    const int counts[] = { 1, 2, 3, 4, 7, 8, 15, 100, 1000 };
    for (int count : counts) {
        SCOPED_TRACE(count);
        std::string file = "many.stg";
        // Puts the count after "many", as in "many100.stg", so each round has a file of its own.
        file.insert(4, std::to_string(count));
        {
            Ref<IStorage> root;
            ASSERT_EQ(S_OK, StgCreateDocfile(dir.Path(file).c_str(), CreateMode, 0, &root));
            // Sizes go from 0 to 69 and start again, so streams of none, one and two mini sectors
            // are mixed.
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(S_OK,
                    PutStream(root.p, Numbered("Image ", size_t(i)), Pattern(size_t(i % 70), uint32_t(i))));
            ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
        }
        auto reader = ParseFile(dir.Host(file));
        ASSERT_TRUE(reader);
        size_t reached = 0;
        const auto& entries = reader->Entries();
        // The tree hangs from the child link of entry 0, the root entry. Its top node is checked
        // here because CheckTree is told that the parent is not red and would accept a red one.
        EXPECT_EQ(EntryColor::Black, entries.at(entries[0].child).color);
        CheckTree(entries, entries[0].child, nullptr, nullptr, false, reached);
        // Shows that every stream can be reached through the links and none is counted twice.
        EXPECT_EQ(size_t(count), reached);

        Ref<IStorage> root;
        ASSERT_EQ(S_OK, StgOpenStorage(dir.Path(file).c_str(), nullptr, OpenMode, nullptr, 0, &root));
        std::vector<std::u16string> names = ElementNames(root.p);
        ASSERT_EQ(size_t(count), names.size());
        // The enumeration must follow the same order as the tree, so "Image 9" comes before "Image
        // 10".
        for (size_t i = 1; i < names.size(); ++i)
            EXPECT_LT(CompareNames(names[i - 1], names[i]), 0);
        // Reads a sample: with 1000 streams it is 28 of them, and with 15 or fewer only the first,
        // which is empty.
        for (int i = 0; i < count; i += 37)
            EXPECT_EQ(Pattern(size_t(i % 70), uint32_t(i)), GetStream(root.p, Numbered("Image ", size_t(i))));
    }
}

TEST(RoundTrip, NamesOrderByLengthThenUpperCase)
{
    struct Case {
        std::u16string a, b;
        // The sign expected from CompareNames(a, b). Zero means that the two names stand for the
        // same element.
        int order;
    } cases[] = {
        { u"B", u"AA", -1 }, { u"abc", u"ABD", -1 }, { u"abc", u"ABC", 0 },
        { u"\u00e9t\u00e9", u"\u00c9T\u00c9", 0 }, { u"\u0444", u"\u0424", 0 }, { u"Z", u"a", 1 },
        { u"_", u"a", 1 }, // "a" compares as "A", below "_"
    };
    for (const Case& c : cases) {
        int order = CompareNames(c.a, c.b);
        // Only the sign of the result matters, so it is reduced to -1, 0 or 1 before comparing.
        EXPECT_EQ(c.order, order < 0 ? -1 : order > 0 ? 1 : 0);
    }
}

TEST(RoundTrip, VersionFourFilesOpenAndStayVersionFour)
{
    ScratchDir dir;
    std::string host = dir.Host("v4.stg");
    {
        auto root = platform::cfb::Element::NewStorage(u"Root Entry");
        // Streams 0 to 4 (up to 3988 bytes) are below the cutoff and the rest, from 4985 bytes,
        // are not. With the root there are 41 entries, more than the 32 that fit in one 4096-byte
        // directory sector.
        for (int i = 0; i < 40; ++i) {
            auto stream = platform::cfb::Element::NewStream(Numbered("S", size_t(i)));
            ASSERT_EQ(
                S_OK, stream->data.Write(0, Pattern(size_t(i * 997), uint32_t(i)).data(), size_t(i * 997)));
            root->children.emplace(stream->name, stream);
        }
        int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        std::vector<platform::cfb::WrittenStream> written;
        ASSERT_EQ(S_OK, platform::cfb::WriteCompoundFile(fd, *root, 4, written));
        ::close(fd);
    }
    std::vector<uint8_t> bytes = ReadFileBytes(host);
    ASSERT_GE(bytes.size(), 4096u);
    EXPECT_EQ(4, bytes[0x1A]);
    // The sector size is stored as a power of two: 2 to the 12th is 4096.
    EXPECT_EQ(12, bytes[0x1E]);
    EXPECT_EQ(0u, bytes.size() % 4096);
    {
        Ref<IStorage> root;
        ASSERT_EQ(S_OK,
            StgOpenStorage(dir.Path("v4.stg").c_str(), nullptr,
                STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, nullptr, 0, &root));
        for (int i = 0; i < 40; i += 3)
            EXPECT_EQ(Pattern(size_t(i * 997), uint32_t(i)), GetStream(root.p, Numbered("S", size_t(i))));
        // Changing the file through the storage interfaces must not turn it into version 3, which
        // the header byte read after the commit shows.
        ASSERT_EQ(S_OK, PutStream(root.p, u"Added", Pattern(3, 3)));
        ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    }
    bytes = ReadFileBytes(host);
    EXPECT_EQ(4, bytes[0x1A]);
    Ref<IStorage> root;
    ASSERT_EQ(S_OK, StgOpenStorage(dir.Path("v4.stg").c_str(), nullptr, OpenMode, nullptr, 0, &root));
    EXPECT_EQ(Pattern(3, 3), GetStream(root.p, u"Added"));
    // A stream that was not touched must survive the commit that added another.
    EXPECT_EQ(Pattern(39 * 997, 39), GetStream(root.p, u"S39"));
}

TEST(RoundTrip, HeaderFieldsFollowTheFormat)
{
    ScratchDir dir;
    {
        Ref<IStorage> root;
        ASSERT_EQ(S_OK, StgCreateDocfile(dir.Path("h.stg").c_str(), CreateMode, 0, &root));
        // 100 bytes go into the mini stream and 9000 into regular sectors, so both kinds of
        // storage appear in the header and directory.
        ASSERT_EQ(S_OK, PutStream(root.p, u"Small", Pattern(100, 1)));
        ASSERT_EQ(S_OK, PutStream(root.p, u"Large", Pattern(9000, 2)));
        ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    }
    std::vector<uint8_t> b = ReadFileBytes(dir.Host("h.stg"));
    ASSERT_GE(b.size(), 512u);
    const uint8_t signature[] = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
    EXPECT_EQ(0, std::memcmp(b.data(), signature, 8));
    // Numbers in the file are little-endian, so they are put together byte by byte, whatever the
    // byte order of the machine.
    auto u16 = [&](size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    // In order: minor and major version, byte order mark, sector size (2 to the 9th, 512), mini
    // sector size (2 to the 6th, 64), the directory sector count, which version 3 leaves at 0, and
    // the mini-stream cutoff.
    EXPECT_EQ(0x3E, u16(0x18));
    EXPECT_EQ(3, u16(0x1A));
    EXPECT_EQ(0xFFFE, u16(0x1C));
    EXPECT_EQ(9, u16(0x1E));
    EXPECT_EQ(6, u16(0x20));
    EXPECT_EQ(0u, u32(0x28));
    EXPECT_EQ(4096u, u32(0x38));
    EXPECT_EQ(0xFFFFFFFEu, u32(0x44)); // no DIFAT sectors
    EXPECT_EQ(0xFFFFFFFFu, u32(0x4C + 4)); // unused header DIFAT slots are free
    uint32_t fatSector = u32(0x4C);
    // Sector n starts at 512 * (n + 1) because the header comes first, and its FAT entry is 4 * n
    // bytes into the table. This works for a sector below 128, which the first FAT sector covers.
    EXPECT_EQ(0xFFFFFFFDu, u32(512 * (fatSector + 1) + 4 * fatSector)); // the FAT marks itself
    // The root entry holds the mini stream; the unused directory slots are empty with NoStream links.
    size_t dir0 = 512 * (u32(0x30) + 1);
    EXPECT_EQ(5, b[dir0 + 0x42]);
    // Only "Small" counts here: its 100 bytes round up to 2 * 64. "Large" has sectors of its own.
    EXPECT_EQ(128u, u32(dir0 + 0x78)); // two 64-byte mini sectors
    // The root, "Small" and "Large" take slots 0 to 2, which leaves the last of the four slots in
    // this sector unused.
    size_t unused = dir0 + 3 * 128;
    EXPECT_EQ(0, b[unused + 0x42]);
    EXPECT_EQ(0xFFFFFFFFu, u32(unused + 0x44));
    EXPECT_EQ(0xFFFFFFFFu, u32(unused + 0x4C));
}

} // namespace
