// A file cut short by another process while a storage is open on it: reads of the bytes that are
// gone answer STG_E_READFAULT and the process goes on; the bytes still in the file read as stored.
// A bus error anywhere else still reaches the handler the process had before.
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/mman.h>
#include <unistd.h>

#include "StorageTestSupport.h"
#include "platform/storage/CompoundFileReader.h"
#include "platform/storage/StreamData.h"

using namespace storagetest;
using platform::cfb::CompoundFileReader;
using platform::cfb::DirEntry;
using platform::cfb::FileHandle;
using platform::cfb::StreamData;
using platform::cfb::StreamExtent;

namespace {

constexpr size_t LargeSize = 300000;
constexpr size_t PageBytes = 4096;

struct Piece {
    uint64_t offset;
    ULONG count;
};

struct Cut {
    const char* what;
    double keep; // the part of the file kept, rounded down to a page
    std::vector<Piece> pieces;
};

const Cut cuts[] = {
    { "to nothing", 0, { { 512, 512 }, { 100000, 512 }, { 0, 65536 }, { 200000, 100000 } } },
    { "to its first pages", 0.1, { { 512, 512 }, { 30000, 512 }, { 150000, 4000 }, { 0, 65536 } } },
    { "through the stream", 0.5, { { 1024, 512 }, { 140000, 512 }, { 299000, 512 }, { 100000, 131072 } } },
};

DirEntry Entry(const CompoundFileReader& reader, const std::u16string& name)
{
    for (const DirEntry& entry : reader.Entries())
        if (entry.name == name)
            return entry;
    ADD_FAILURE() << "no entry";
    return DirEntry();
}

// Where each stream byte lies in the file, from the stream's sector chain.
std::vector<uint64_t> FilePositions(const std::string& hostPath, const std::u16string& name)
{
    std::shared_ptr<CompoundFileReader> reader;
    EXPECT_EQ(S_OK,
        CompoundFileReader::Open(std::make_shared<FileHandle>(::open(hostPath.c_str(), O_RDONLY)), reader));
    StreamExtent extent;
    EXPECT_EQ(S_OK, reader->Extent(Entry(*reader, name), extent));
    std::vector<uint64_t> at;
    for (uint64_t i = 0; i < extent.size; ++i)
        at.push_back(uint64_t(extent.sectors[i / 512] + 1) * 512 + i % 512);
    return at;
}

class CutShortFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ref<IStorage> root;
        ASSERT_EQ(S_OK,
            StgCreateDocfile(m_dir.Path("good.stg").c_str(),
                STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &root));
        ASSERT_EQ(S_OK, PutStream(root.p, u"Large", m_stored));
        ASSERT_EQ(S_OK, PutStream(root.p, u"Small", Pattern(3000, 2)));
        root.Reset();
        m_good = ReadFileBytes(m_dir.Host("good.stg"));
        m_positions = FilePositions(m_dir.Host("good.stg"), u"Large");
        ASSERT_EQ(LargeSize, m_positions.size());
    }

    ScratchDir m_dir;
    std::vector<uint8_t> m_stored = Pattern(LargeSize, 1);
    std::vector<uint8_t> m_good;
    std::vector<uint64_t> m_positions;
};

// Reads a piece of the stream "Large" of a file opened before the cut.
using ReadPiece = std::function<HRESULT(uint64_t offset, uint8_t* out, ULONG count, ULONG& got)>;

TEST_F(CutShortFileTest, ReadsOfTheBytesCutAwayFailAndTheOthersReadAsStored)
{
    std::string host = m_dir.Host("cut.stg");
    for (const Cut& cut : cuts) {
        for (bool mapped : { true, false }) {
            SCOPED_TRACE(cut.what);
            SCOPED_TRACE(
                mapped ? "through a stream on the mapped file" : "through the stream's data, with pread");
            WriteFileBytes(host, m_good);
            size_t keep = size_t(double(m_good.size()) * cut.keep) / PageBytes * PageBytes;
            // The stream is open and read (its end, which none of the pieces reads) before the cut.
            Ref<IStorage> root;
            Ref<IStream> stream;
            std::shared_ptr<CompoundFileReader> reader;
            StreamData data;
            ReadPiece read;
            if (mapped) {
                ASSERT_EQ(S_OK, StgOpenStorage(Utf16(host).c_str(), nullptr, 0x10010, nullptr, 0, &root));
                ASSERT_EQ(S_OK, root->OpenStream(u"Large", nullptr, 0x12, 0, &stream));
                read = [&](uint64_t offset, uint8_t* out, ULONG count, ULONG& got) {
                    LARGE_INTEGER move;
                    move.QuadPart = int64_t(offset);
                    HRESULT hr = stream->Seek(move, STREAM_SEEK_SET, nullptr);
                    return FAILED(hr) ? hr : stream->Read(out, count, &got);
                };
            } else {
                ASSERT_EQ(S_OK,
                    CompoundFileReader::Open(
                        std::make_shared<FileHandle>(::open(host.c_str(), O_RDONLY)), reader, false));
                data = StreamData(reader, Entry(*reader, u"Large"));
                read = [&](uint64_t offset, uint8_t* out, ULONG count, ULONG& got) {
                    size_t done = 0;
                    HRESULT hr = data.Read(offset, out, count, done);
                    got = ULONG(done);
                    return hr;
                };
            }
            std::vector<uint8_t> bytes(512);
            ULONG got = 0;
            ASSERT_EQ(S_OK, read(LargeSize - 512, bytes.data(), 512, got));
            ASSERT_EQ(0, ::truncate(host.c_str(), off_t(keep)));
            for (const Piece& piece : cut.pieces) {
                SCOPED_TRACE(piece.offset);
                bool kept = true;
                for (uint64_t i = piece.offset; i < piece.offset + piece.count; ++i)
                    kept = kept && m_positions[i] < keep;
                bytes.assign(piece.count, 0);
                got = 1;
                HRESULT hr = read(piece.offset, bytes.data(), piece.count, got);
                if (kept) {
                    ASSERT_EQ(S_OK, hr);
                    ASSERT_EQ(piece.count, got);
                    EXPECT_TRUE(
                        std::equal(bytes.begin(), bytes.end(), m_stored.begin() + ptrdiff_t(piece.offset)));
                } else {
                    EXPECT_EQ(STG_E_READFAULT, hr);
                    EXPECT_EQ(0u, got);
                }
            }
            // The mini stream is read at the first read of a small stream.
            if (mapped && keep == 0) {
                HRESULT hr = S_OK;
                EXPECT_TRUE(GetStream(root.p, u"Small", &hr).empty());
                EXPECT_EQ(STG_E_READFAULT, hr);
            }
        }
    }
}

TEST_F(CutShortFileTest, ABusErrorOutsideAStreamReadReachesThePreviousHandler)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string host = m_dir.Host("good.stg");
    std::string other = m_dir.Host("other.bin");
    EXPECT_EXIT(
        {
            struct sigaction own { };
            own.sa_handler = [](int) { ::_exit(42); };
            sigemptyset(&own.sa_mask);
            ::sigaction(SIGBUS, &own, nullptr);
            // A storage read installs its handler over ours.
            Ref<IStorage> root;
            StgOpenStorage(Utf16(host).c_str(), nullptr, 0x10010, nullptr, 0, &root);
            GetStream(root.p, u"Large");
            // A mapping of a file cut short faults outside any stream read.
            int fd = ::open(other.c_str(), O_RDWR | O_CREAT, 0600);
            if (fd < 0 || ::ftruncate(fd, PageBytes) != 0)
                ::_exit(1);
            auto* page
                = static_cast<volatile uint8_t*>(::mmap(nullptr, PageBytes, PROT_READ, MAP_SHARED, fd, 0));
            if (page == MAP_FAILED || ::ftruncate(fd, 0) != 0)
                ::_exit(1);
            (void)page[0];
            ::_exit(0);
        },
        ::testing::ExitedWithCode(42), "");
}

} // namespace
