// Reading stored streams in pieces: pieces of many sizes, seeks back before what was read ahead,
// reads past the end, and a stream whose sectors lie out of order all give the stored bytes, with
// the file mapped or read by pread.
#include <algorithm>
#include <fcntl.h>

#include "StorageTestSupport.h"
#include "platform/storage/CompoundFileReader.h"
#include "platform/storage/StreamData.h"

using namespace storagetest;
using platform::cfb::CompoundFileReader;
using platform::cfb::DirEntry;
using platform::cfb::FileHandle;
using platform::cfb::StreamData;

namespace {

constexpr size_t LargeSize = 300000;
constexpr size_t SmallSize = 3000;

struct Piece {
    uint64_t offset;
    ULONG count;
};

struct ReadPlan {
    const char* what;
    std::vector<Piece> pieces; // empty: read on from the start in pieces of step bytes
    ULONG step;
};

const ReadPlan plans[] = {
    { "single bytes", {}, 1 },
    { "one sector less one", {}, 511 },
    { "sectors", {}, 512 },
    { "odd pieces across pages", {}, 4099 },
    { "just below a direct read", {}, 65535 },
    { "direct reads", {}, 65536 },
    { "direct reads over a read-ahead", {}, 131075 },
    { "back and forth",
        { { 200000, 1000 }, { 199000, 5000 }, { 0, 10 }, { 131071, 2 }, { 299990, 100 }, { 300000, 5 },
            { 4095, 70000 }, { 100, 512 } },
        0 },
    { "past the end", { { 2999, 10 }, { 3000, 1 }, { 1000000, 4 } }, 0 },
};

uint32_t U32(const std::vector<uint8_t>& f, size_t at)
{
    return uint32_t(f[at] | f[at + 1] << 8 | f[at + 2] << 16) | uint32_t(f[at + 3]) << 24;
}

void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i)
        f[at + i] = uint8_t(v >> (8 * i));
}

size_t Sector(uint32_t s)
{
    return 512 * (size_t(s) + 1);
}

// Where the FAT entry of a sector lies (the FAT of these files is listed in the header).
size_t FatEntry(const std::vector<uint8_t>& f, uint32_t s)
{
    return Sector(U32(f, 0x4C + 4 * (s / 128))) + 4 * (s % 128);
}

uint32_t StartOf(const std::vector<uint8_t>& f, const std::u16string& name)
{
    for (uint32_t i = 0; i < 8; ++i) {
        size_t at = Sector(U32(f, 0x30)) + 128 * i;
        std::u16string entryName;
        for (size_t k = 0; k < 32 && f[at + 2 * k]; ++k)
            entryName.push_back(char16_t(f[at + 2 * k] | f[at + 2 * k + 1] << 8));
        if (entryName == name)
            return U32(f, at + 0x74);
    }
    ADD_FAILURE() << "no entry";
    return 0;
}

// Swaps the second and third sectors of a stream, moving their bytes and their links.
void ReorderSectors(std::vector<uint8_t>& f, const std::u16string& name)
{
    uint32_t first = StartOf(f, name);
    uint32_t second = U32(f, FatEntry(f, first));
    uint32_t third = U32(f, FatEntry(f, second));
    uint32_t fourth = U32(f, FatEntry(f, third));
    std::swap_ranges(f.begin() + ptrdiff_t(Sector(second)), f.begin() + ptrdiff_t(Sector(second) + 512),
        f.begin() + ptrdiff_t(Sector(third)));
    Put32(f, FatEntry(f, first), third);
    Put32(f, FatEntry(f, third), second);
    Put32(f, FatEntry(f, second), fourth);
}

class ReadPieceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ref<IStorage> root;
        ASSERT_EQ(S_OK,
            StgCreateDocfile(m_dir.Path("pieces.stg").c_str(),
                STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &root));
        ASSERT_EQ(S_OK, PutStream(root.p, u"Large", Pattern(LargeSize, 7)));
        ASSERT_EQ(S_OK, PutStream(root.p, u"Small", Pattern(SmallSize, 8)));
    }

    // Follows each plan on a stream of the file, checking every piece against the stored bytes: through
    // the stream on the mapped file, and through the stream's data with the file read by pread. Pieces
    // that reach past the first `present` bytes, those the file holds, fail and give none.
    void CheckPlans(const std::string& file, const std::u16string& name, const std::vector<uint8_t>& stored,
        uint64_t present = UINT64_MAX)
    {
        Ref<IStorage> root;
        ASSERT_EQ(S_OK, StgOpenStorage(m_dir.Path(file).c_str(), nullptr, 0x10010, nullptr, 0, &root));
        std::shared_ptr<CompoundFileReader> reader;
        ASSERT_EQ(S_OK,
            CompoundFileReader::Open(
                std::make_shared<FileHandle>(::open(m_dir.Host(file).c_str(), O_RDONLY)), reader, false));
        auto entry = std::find_if(reader->Entries().begin(), reader->Entries().end(),
            [&](const DirEntry& e) { return e.name == name; });
        ASSERT_NE(reader->Entries().end(), entry);
        for (bool mapped : { true, false }) {
            SCOPED_TRACE(mapped ? "mapped" : "pread");
            for (const ReadPlan& plan : plans) {
                SCOPED_TRACE(plan.what);
                Ref<IStream> stream;
                ASSERT_EQ(S_OK, root->OpenStream(name.c_str(), nullptr, 0x12, 0, &stream));
                StreamData data(reader, *entry);
                std::vector<Piece> pieces = plan.pieces;
                for (uint64_t at = 0; plan.step && at <= stored.size(); at += plan.step)
                    pieces.push_back({ at, plan.step });
                for (const Piece& piece : pieces) {
                    SCOPED_TRACE(piece.offset);
                    std::vector<uint8_t> bytes(piece.count);
                    size_t got = 0;
                    HRESULT hr;
                    if (mapped) {
                        LARGE_INTEGER move;
                        move.QuadPart = int64_t(piece.offset);
                        ASSERT_EQ(S_OK, stream->Seek(move, STREAM_SEEK_SET, nullptr));
                        ULONG read = 0;
                        hr = stream->Read(bytes.data(), piece.count, &read);
                        got = read;
                    } else {
                        hr = data.Read(piece.offset, bytes.data(), piece.count, got);
                    }
                    size_t begin = size_t(std::min<uint64_t>(piece.offset, stored.size()));
                    size_t end = std::min(stored.size(), begin + piece.count);
                    if (end > present && end > begin) {
                        EXPECT_EQ(STG_E_DOCFILECORRUPT, hr);
                        EXPECT_EQ(0u, got);
                        continue;
                    }
                    ASSERT_EQ(S_OK, hr);
                    ASSERT_EQ(end - begin, got);
                    bytes.resize(got);
                    ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), stored.begin() + ptrdiff_t(begin)));
                }
            }
        }
    }

    ScratchDir m_dir;
};

TEST_F(ReadPieceTest, PiecesOfAStreamInRegularSectors)
{
    CheckPlans("pieces.stg", u"Large", Pattern(LargeSize, 7));
}

TEST_F(ReadPieceTest, PiecesOfAStreamInTheMiniStream)
{
    CheckPlans("pieces.stg", u"Small", Pattern(SmallSize, 8));
}

// A file that ends inside a stream's last sector: with all of the stream's bytes there (a writer
// that did not pad its last sector) the stream reads whole; with some of them missing, the pieces
// that reach them fail and the others read as stored.
TEST_F(ReadPieceTest, PiecesOfAStreamWhoseLastSectorIsShort)
{
    std::vector<uint8_t> file = ReadFileBytes(m_dir.Host("pieces.stg"));
    std::shared_ptr<CompoundFileReader> reader;
    ASSERT_EQ(S_OK,
        CompoundFileReader::Open(
            std::make_shared<FileHandle>(::open(m_dir.Host("pieces.stg").c_str(), O_RDONLY)), reader));
    platform::cfb::StreamExtent extent;
    for (const DirEntry& entry : reader->Entries()) {
        if (entry.name == u"Large") {
            ASSERT_EQ(S_OK, reader->Extent(entry, extent));
        }
    }
    ASSERT_EQ(LargeSize, extent.size);
    const uint64_t lastSector = uint64_t(extent.sectors.back() + 1) * 512;
    const struct {
        const char* what;
        uint64_t present; // the stream's bytes left in the file
    } cuts[] = {
        { "after the stream's last byte", LargeSize },
        { "100 bytes into its last sector", LargeSize / 512 * 512 + 100 },
        { "one byte short", LargeSize - 1 },
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.what);
        std::vector<uint8_t> shortFile = file;
        const uint64_t end = lastSector + cut.present % 512;
        ASSERT_LE(end, file.size());
        shortFile.resize(size_t(end));
        WriteFileBytes(m_dir.Host("short.stg"), shortFile);
        CheckPlans("short.stg", u"Large", Pattern(LargeSize, 7), cut.present);
    }
}

TEST_F(ReadPieceTest, PiecesOfAStreamWhoseSectorsAreOutOfOrder)
{
    std::vector<uint8_t> file = ReadFileBytes(m_dir.Host("pieces.stg"));
    ReorderSectors(file, u"Large");
    WriteFileBytes(m_dir.Host("reordered.stg"), file);
    CheckPlans("reordered.stg", u"Large", Pattern(LargeSize, 7));
}

} // namespace
