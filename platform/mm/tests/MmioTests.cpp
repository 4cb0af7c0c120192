/*
 * Exercises the mmio calls in three ways: reading RIFF files built byte by byte, writing one
 * through the API and comparing it with the hand-built form, and routing I/O through an installed
 * procedure. The fixture maps drive D: to a scratch directory, so a file put there through the C++
 * streams is the one mmioOpen sees as D:\test.wav, and the reverse. Chunk sizes and offsets are
 * worked out by hand in the expectations, so a change to the sample form means recalculating them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/kernel/HostPath.h"
#include "platform/kernel/TestHooks.h"
#include "platform/mm/Mmio.h"

namespace {

// Gives the four bytes lowest first, so 18 becomes 12 00 00 00 in hex. The braces pick the
// character-list constructor, which keeps zero bytes that a C string would end at.
std::string Le32(DWORD v)
{
    return { char(v), char(v >> 8), char(v >> 16), char(v >> 24) };
}

// Takes the size field separately from the data, so that a test can build a chunk whose header
// claims more or less than it holds. The pad byte follows the real length of the data, not the
// claimed size.
std::string Chunk(const std::string& id, const std::string& data, DWORD size)
{
    return id + Le32(size) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}

std::string Chunk(const std::string& id, const std::string& data)
{
    // The size leaves out the pad byte: "abc" gives a size of 3 but takes 12 bytes in the file, 8
    // of header, 3 of data and 1 of padding.
    return Chunk(id, data, DWORD(data.size()));
}

class MmioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        m_root = std::filesystem::temp_directory_path() / ("mmio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root);
        platform::SetDriveTable("C=/;D=" + m_root.string());
    }
    void TearDown() override
    {
        platform::SetDriveTable("");
        std::filesystem::remove_all(m_root);
    }
    void Write(const std::string& contents)
    {
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before a test opens the file. Binary mode keeps them unchanged.
        std::ofstream(m_root / "test.wav", std::ios::binary) << contents;
    }
    std::string Read()
    {
        std::ifstream in(m_root / "test.wav", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    HMMIO Open(DWORD flags) { return mmioOpen(m_name, nullptr, flags); }

    std::filesystem::path m_root;
    // A writable array, because mmioOpen takes a non-const name.
    char m_name[16] = "D:\\test.wav";
};

// A RIFF WAVE form: an 18-byte "fmt ", an odd-sized chunk with its pad byte, a LIST and "data".
std::string SampleForm()
{
    // Data offsets in the finished file: RIFF 8, "fmt " 20, "junk" 46, LIST 58 and "data" 82. The
    // three bytes of "junk" end at 49 and the pad byte moves the LIST header to 50. The file is 90
    // bytes long, which makes the RIFF size 82.
    std::string body = "WAVE" + Chunk("fmt ", std::string(18, 'f')) + Chunk("junk", "abc")
        + Chunk("LIST", "INFO" + Chunk("ISFT", "tool")) + Chunk("data", "12345678");
    return Chunk("RIFF", body);
}

} // namespace

TEST_F(MmioTest, DescendWalksTheChunksOfAForm)
{
    Write(SampleForm());
    struct Step {
        const char* id;
        const char* type;
        UINT flags;
        bool inForm;
        MMRESULT result;
        DWORD size, dataOffset;
    };
    // Each step starts from the form's data; offsets are from the file's start.
    const Step steps[] = {
        { "RIFF", "WAVE", MMIO_FINDRIFF, false, 0, 82, 8 },
        { "fmt ", "", MMIO_FINDCHUNK, true, 0, 18, 20 },
        { "data", "", MMIO_FINDCHUNK, true, 0, 8, 82 },
        { "LIST", "INFO", MMIO_FINDLIST, true, 0, 16, 58 },
        { "", "", 0, true, 0, 18, 20 },
        { "none", "", MMIO_FINDCHUNK, true, MMIOERR_CHUNKNOTFOUND, 0, 0 },
        { "RIFF", "AVI ", MMIO_FINDRIFF, false, MMIOERR_CHUNKNOTFOUND, 0, 0 },
    };
    HMMIO file = Open(MMIO_READ);
    ASSERT_TRUE(file);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        MMCKINFO form { FOURCC_RIFF, 0, mmioFOURCC('W', 'A', 'V', 'E'), 0, 0 };
        // One handle serves all the steps, so each one must undo the position left by the step
        // before.
        ASSERT_EQ(mmioSeek(file, 0, SEEK_SET), 0);
        if (step.inForm) {
            // Leaves the position after the form type, at 12, where the first chunk inside the
            // form begins.
            ASSERT_EQ(mmioDescend(file, &form, nullptr, MMIO_FINDRIFF), MMRESULT(0));
        }
        MMCKINFO chunk {};
        // Pads short or empty table entries with blanks, so that four characters can be indexed
        // whatever the row holds.
        std::string id = std::string(step.id) + "    ", type = std::string(step.type) + "    ";
        chunk.ckid = mmioFOURCC(id[0], id[1], id[2], id[3]);
        chunk.fccType = mmioFOURCC(type[0], type[1], type[2], type[3]);
        ASSERT_EQ(mmioDescend(file, &chunk, step.inForm ? &form : nullptr, step.flags), step.result);
        if (step.result == 0) {
            EXPECT_EQ(chunk.cksize, step.size);
            EXPECT_EQ(chunk.dwDataOffset, step.dataOffset);
            // Descending into a RIFF or LIST chunk also reads its four-byte type, while
            // dwDataOffset still points at that type. For the LIST row the data offset is 58 and
            // the position 62.
            LONG expectedPosition
                = LONG(step.dataOffset) + (chunk.ckid == FOURCC_RIFF || chunk.ckid == FOURCC_LIST ? 4 : 0);
            EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), expectedPosition);
            ASSERT_EQ(mmioAscend(file, &chunk, 0), MMRESULT(0));
            // Ascending goes to the end of the data rounded up to an even offset, wherever the
            // position was inside the chunk. The LIST row ends at 58 + 16 = 74, the header of
            // "data".
            EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), LONG(step.dataOffset + step.size + (step.size & 1)));
        }
    }
    mmioClose(file, 0);
}

TEST_F(MmioTest, ChunksThatRunPastTheirFormOrTheFileAreNotFound)
{
    // The first size wraps 32-bit arithmetic: 20 + 0xFFFFFFF0 gives 4, which would send the search
    // backwards. The second passes the signed limit, as 20 + 0x7FFFFFF0 is 0x80000004. The third
    // form claims 100 bytes, but the file stops three bytes into a chunk header. The fourth form
    // ends at offset 14, so the "data" chunk at 22 lies outside it although the file holds it
    // whole.
    const std::string cases[] = {
        Chunk("RIFF", "WAVE" + Chunk("fmt ", "x", 0xFFFFFFF0) + Chunk("data", "ab")),
        Chunk("RIFF", "WAVE" + Chunk("fmt ", "x", 0x7FFFFFF0) + Chunk("data", "ab")),
        Chunk("RIFF", "WAVE" + Chunk("fmt ", "xy"), 100).substr(0, 22) + "dat",
        Chunk("RIFF", "WAVE" + Chunk("fmt ", "xy"), 6) + Chunk("data", "ab"),
    };
    for (const std::string& contents : cases) {
        Write(contents);
        HMMIO file = Open(MMIO_READ);
        ASSERT_TRUE(file);
        MMCKINFO form { 0, 0, mmioFOURCC('W', 'A', 'V', 'E'), 0, 0 };
        // The damage is inside or after the form, so finding the form itself must still succeed.
        ASSERT_EQ(mmioDescend(file, &form, nullptr, MMIO_FINDRIFF), MMRESULT(0));
        MMCKINFO data { mmioFOURCC('d', 'a', 't', 'a'), 0, 0, 0, 0 };
        EXPECT_EQ(mmioDescend(file, &data, &form, MMIO_FINDCHUNK), MMRESULT(MMIOERR_CHUNKNOTFOUND));
        mmioClose(file, 0);
    }
}

TEST_F(MmioTest, CreatedChunksAreSizedAndPaddedOnAscend)
{
    HMMIO file = Open(MMIO_CREATE | MMIO_READWRITE | MMIO_ALLOCBUF);
    ASSERT_TRUE(file);
    // The size starts at 0 and is filled in by mmioAscend. Inner chunks have to be ascended before
    // the form, because their sizes and padding count towards its own.
    MMCKINFO form { 0, 0, mmioFOURCC('W', 'A', 'V', 'E'), 0, 0 };
    ASSERT_EQ(mmioCreateChunk(file, &form, MMIO_CREATERIFF), MMRESULT(0));
    MMCKINFO format { mmioFOURCC('f', 'm', 't', ' '), 16, 0, 0, 0 };
    ASSERT_EQ(mmioCreateChunk(file, &format, 0), MMRESULT(0));
    ASSERT_EQ(mmioWrite(file, std::string(16, 'f').data(), 16), 16);
    ASSERT_EQ(mmioAscend(file, &format, 0), MMRESULT(0));
    MMCKINFO data { mmioFOURCC('d', 'a', 't', 'a'), 0, 0, 0, 0 };
    ASSERT_EQ(mmioCreateChunk(file, &data, 0), MMRESULT(0));
    ASSERT_EQ(mmioWrite(file, "abc", 3), 3);
    ASSERT_EQ(mmioAscend(file, &data, 0), MMRESULT(0));
    EXPECT_EQ(data.cksize, 3u);
    ASSERT_EQ(mmioAscend(file, &form, 0), MMRESULT(0));
    // 4 for the form type, 8 + 16 for "fmt ", and 8 + 3 + 1 for "data" with its pad byte.
    EXPECT_EQ(form.cksize, 40u);
    // The file is buffered, so it has to be closed before its bytes are read back through the
    // stream.
    EXPECT_EQ(mmioClose(file, 0), MMRESULT(0));
    EXPECT_EQ(Read(), Chunk("RIFF", "WAVE" + Chunk("fmt ", std::string(16, 'f')) + Chunk("data", "abc")));
}

namespace {

// An I/O procedure over a string, to show what reaches a procedure.
std::string g_memory;
// Keeps the file position in lDiskOffset, which every transfer advances and a seek sets, while the
// contents live in g_memory. Messages without a case, closing among them, are answered with 0 for
// success.
LRESULT CALLBACK MemoryProc(LPSTR infoBytes, UINT message, LPARAM param1, LPARAM param2)
{
    auto* info = reinterpret_cast<MMIOINFO*>(infoBytes);
    switch (message) {
    case MMIOM_OPEN:
        // The value the caller put into adwInfo before mmioOpen arrives here, and the answer
        // decides whether the open succeeds.
        return info->adwInfo[1] == 42 ? 0 : MMIOERR_CANNOTOPEN;
    case MMIOM_READ: {
        // A read near the end is cut short: at offset 6 of 10 bytes, a request for 8 gives 4.
        LONG n = std::min<LONG>(LONG(param2), LONG(g_memory.size()) - info->lDiskOffset);
        std::copy_n(g_memory.data() + info->lDiskOffset, n, reinterpret_cast<char*>(param1));
        info->lDiskOffset += n;
        return n;
    }
    case MMIOM_WRITE:
        // Overwrites in place, and the string grows if the data runs past its end.
        g_memory.replace(
            size_t(info->lDiskOffset), size_t(param2), reinterpret_cast<const char*>(param1), size_t(param2));
        info->lDiskOffset += LONG(param2);
        return param2;
    case MMIOM_SEEK:
        info->lDiskOffset = LONG(param2 == SEEK_SET ? param1
                : param2 == SEEK_CUR                ? info->lDiskOffset + param1
                                                    : LONG(g_memory.size()) + param1);
        return info->lDiskOffset;
    default:
        return 0;
    }
}

} // namespace

TEST_F(MmioTest, InstalledProceduresServeTheFilesOpenedWithTheirCode)
{
    const FOURCC code = mmioFOURCC('M', 'E', 'M', ' ');
    ASSERT_EQ(mmioInstallIOProc(code, MemoryProc, MMIO_INSTALLPROC | MMIO_GLOBALPROC), MemoryProc);
    g_memory = "0123456789";
    MMIOINFO info {};
    // The code in the structure picks the procedure, so the name need not be a path that exists.
    info.fccIOProc = code;
    info.adwInfo[1] = 42;
    char name[] = "anything";
    HMMIO file = mmioOpen(name, &info, MMIO_READWRITE);
    ASSERT_TRUE(file);
    EXPECT_EQ(mmioSeek(file, 4, SEEK_SET), 4);
    EXPECT_EQ(mmioWrite(file, "ab", 2), 2);
    // Zeroed so that the four bytes read are followed by a terminator for the string comparison.
    char buffer[8] {};
    EXPECT_EQ(mmioRead(file, buffer, 8), 4);
    EXPECT_STREQ(buffer, "6789");
    EXPECT_EQ(g_memory, "0123ab6789");
    mmioClose(file, 0);

    info.adwInfo[1] = 0;
    EXPECT_FALSE(mmioOpen(name, &info, MMIO_READ));
    EXPECT_EQ(info.wErrorRet, UINT(MMIOERR_CANNOTOPEN)) << "the procedure's answer to the open";
    EXPECT_EQ(mmioInstallIOProc(code, nullptr, MMIO_REMOVEPROC), MemoryProc);
    EXPECT_EQ(mmioInstallIOProc(code, nullptr, MMIO_FINDPROC), nullptr);
    // Puts back the value the procedure accepts, so that this open can fail for one reason alone:
    // the procedure has been removed.
    info.adwInfo[1] = 42;
    EXPECT_FALSE(mmioOpen(name, &info, MMIO_READ));
}

TEST_F(MmioTest, StandardFilesOpenCreateAndDelete)
{
    MMIOINFO info {};
    EXPECT_FALSE(mmioOpen(m_name, &info, MMIO_READ));
    EXPECT_EQ(info.wErrorRet, UINT(MMIOERR_FILENOTFOUND));
    HMMIO file = Open(MMIO_CREATE | MMIO_WRITE);
    ASSERT_TRUE(file);
    EXPECT_EQ(mmioWrite(file, "hello", 5), 5);
    char buffer[4];
    EXPECT_EQ(mmioRead(file, buffer, 4), -1) << "opened for writing only";
    EXPECT_EQ(mmioClose(file, 0), MMRESULT(0));
    EXPECT_EQ(mmioClose(file, 0), MMRESULT(MMSYSERR_INVALHANDLE));
    EXPECT_EQ(Read(), "hello");
    // With MMIO_DELETE the result tells success or failure and is not a handle, so there is
    // nothing to close.
    EXPECT_TRUE(mmioOpen(m_name, nullptr, MMIO_DELETE));
    EXPECT_FALSE(std::filesystem::exists(m_root / "test.wav"));
    EXPECT_FALSE(mmioOpen(m_name, nullptr, MMIO_DELETE));
}
