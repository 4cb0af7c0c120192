/*
 * These tests check how a clip parses WAVE headers, delivers samples from its play range, and
 * survives storing and copying. A clip gets its bytes from a file on drive D:, from WriteHeader
 * and WriteAt, or from an archive; the last two need the running temporary store that the fixture
 * starts. Positions and ranges are mostly compared as file offsets, so they include the header,
 * which is 44 bytes long with a plain fmt chunk. Reading depends on order: header first, then
 * range and looping, then the position.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "media/TempStore.h"
#include "media/WaveClip.h"
#include "media/tests/WaveFixtures.h"
#include "platform/framework/CArchive.h"
#include "platform/framework/CMemFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/testing/Testing.h"
#include "utilities/config.h"

namespace fs = std::filesystem;
using namespace wavefixtures;

namespace {

// A running temporary store in a directory of the test's own; WAVE files go to drive D:.
class WaveClipTest : public ::testing::Test {
protected:
    // The store reads the environment, the drive table and its semaphore name when it starts, so
    // the startup comes last.
    void SetUp() override
    {
        std::string unique = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
            + "-" + std::to_string(::getpid());
        m_root = fs::temp_directory_path() / ("waveclip-" + unique);
        fs::remove_all(m_root);
        fs::create_directories(m_root / "tmp");
        fs::create_directories(m_root / "drive");
        fs::create_directories(m_root / "data/tovik/windows");
        ::setenv("TMPDIR", (m_root / "tmp").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        ::setenv("PLATFORM_REGISTRY", (m_root / "registry.txt").c_str(), 1);
        platform::SetDriveTable("C=/;D=" + (m_root / "drive").string());
        utilities::ForgetConfigLookup();
        playback::SetTempStoreSemaphoreName(("WaveClipTest-" + unique).c_str());
        // The tests cannot go on without a store, so a failed start ends the test here.
        ASSERT_TRUE(TempStoreStartup());
    }
    void TearDown() override
    {
        // The store goes down while its directory still exists.
        TempStoreShutdown();
        utilities::ForgetConfigLookup();
        platform::SetDriveTable("");
        ::unsetenv("TMPDIR");
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("PLATFORM_REGISTRY");
        fs::remove_all(m_root);
    }
    // A clip over the bytes, written as D:\clip.wav.
    void Load(WaveClip& clip, const std::string& bytes)
    {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the clip gets the name.
        std::ofstream(m_root / "drive/clip.wav", std::ios::binary) << bytes;
        clip.SetFileName("D:\\clip.wav");
    }
    std::string DirectoryFiles()
    {
        std::string names;
        for (auto& entry : fs::directory_iterator(m_root / "tmp"))
            names += entry.path().filename().string() + " ";
        return names;
    }

    fs::path m_root;
};

// Returns the exact bytes the clip writes, for comparing or for changing before a load.
std::string Store(WaveClip& clip)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        clip.Serialize(ar);
        // Closing flushes the archive's buffer; the length read below would otherwise be short.
        ar.Close();
    }
    std::string bytes(memory.GetLength(), '\0');
    memory.SeekToBegin();
    memory.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// An exception from the load passes through to the caller, which the test of bad clips relies on.
void LoadFrom(WaveClip& clip, const std::string& bytes)
{
    CMemFile memory;
    memory.Write(bytes.data(), UINT(bytes.size()));
    memory.SeekToBegin();
    CArchive ar(&memory, CArchive::load);
    clip.Serialize(ar);
}

} // namespace

TEST_F(WaveClipTest, HeaderReadsAcceptPcmAndRefuseTheRest)
{
    struct Case {
        const char* what;
        std::string bytes;
        int result;
        LONG error;
    };
    const std::string samples(100, '\x80');
    // Each case gives the expected result and error. "data past the file" is 144 bytes cut to 100,
    // so 56 of the 100 promised samples are there. The two huge sizes fail differently: 0xFFFFFFF0
    // counts as no usable data chunk, 0x7FFFFFFF as a short read.
    const Case cases[] = {
        { "plain", Wave(Fmt(1, 1, 11025, 8), samples), 0, 0 },
        { "fmt of 18 bytes", Wave(Fmt(1, 2, 22050, 16) + std::string(2, '\0'), samples), 0, 0 },
        { "other chunks skipped",
            Riff("WAVE" + Chunk("LIST", "INFOxyz") + Chunk("fmt ", Fmt(1, 1, 8000, 8))
                + Chunk("data", samples)),
            0, 0 },
        { "format tag 3", Wave(Fmt(3, 1, 11025, 16), samples), 1, ClipBadFormat },
        { "no data", Riff("WAVE" + Chunk("fmt ", Fmt(1, 1, 11025, 8))), 1, ClipNotWave },
        { "no fmt", Riff("WAVE" + Chunk("data", samples)), 1, ClipNoFormat },
        { "not WAVE", Riff("AVI " + Chunk("fmt ", Fmt(1, 1, 11025, 8))), 1, ClipNotWave },
        { "short fmt", Riff("WAVE" + Chunk("fmt ", "\1\0\1\0")), 1, ClipShortRead },
        { "no channels", Wave(Fmt(1, 0, 11025, 8), samples), 1, ClipBadFormat },
        { "rate 0", Wave(Fmt(1, 1, 0, 8), samples), 1, ClipBadFormat },
        { "24 bits", Wave(Fmt(1, 1, 11025, 24), samples), 1, ClipBadFormat },
        { "data past the file", Wave(Fmt(1, 1, 11025, 8), samples).substr(0, 100), 1, ClipShortRead },
        { "huge data size",
            Riff("WAVE" + Chunk("fmt ", Fmt(1, 1, 11025, 8))) + "data" + Le32(0xFFFFFFF0) + "ab", 1,
            ClipNotWave },
        { "huge form size",
            "RIFF" + Le32(0xFFFFFFFF) + "WAVE" + Chunk("fmt ", Fmt(1, 1, 11025, 8)) + "data"
                + Le32(0x7FFFFFFF),
            1, ClipShortRead },
        { "empty file", "", 1, ClipNotWave },
    };
    for (const Case& c : cases) {
        // A new clip for each case, so no error or format is left from the one before.
        WaveClip clip;
        Load(clip, c.bytes);
        EXPECT_EQ(clip.ReadHeader(1), c.result) << c.what;
        EXPECT_EQ(clip.LastError(), c.error) << c.what;
    }
    WaveClip stereo;
    Load(stereo, Wave(Fmt(1, 2, 22050, 16) + std::string(2, '\0'), samples));
    ASSERT_EQ(stereo.ReadHeader(1), 0);
    // The RIFF header takes 12 bytes, the fmt chunk 8 + 18 and the data chunk's header 8, which
    // makes 46. The 100 sample bytes then end at 146.
    EXPECT_EQ(stereo.HeaderSize(), 46u);
    EXPECT_EQ(stereo.RangeStart(), 46u);
    EXPECT_EQ(stereo.RangeEnd(), 146u);
    EXPECT_EQ(stereo.Bits(), 16);
    EXPECT_EQ(stereo.Channels(), 2);
    EXPECT_EQ(stereo.Duration(), 1u) << "100 bytes at 88.2 bytes per millisecond";
}

TEST_F(WaveClipTest, ALoopingClipDeliversItsRangeOncePerLoopThenFinishes)
{
    WaveClip clip;
    Load(clip, Wave(Fmt(1, 1, 11025, 8), "abcdefghij"));
    ASSERT_EQ(clip.ReadHeader(1), 0);
    // Offset 2 and length 4, both counted from the first sample.
    clip.SetPlayRange(2, 4); // "cdef"
    // The 2 counts repeats after the first pass, so 3 × 4 = 12 bytes come out in all.
    clip.SetLooping(1, 2);
    clip.SetPosition(0);
    char buffer[32] {};
    // One read runs across the loop's end: two full passes and the first two bytes of the third.
    EXPECT_EQ(clip.ReadData(buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), "cdefcdefcd");
    EXPECT_FALSE(clip.IsFinished(0));
    EXPECT_EQ(clip.ReadData(buffer, 10), 2) << "three passes in all";
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_TRUE(clip.IsFinished(0));
    EXPECT_EQ(clip.ReadData(buffer, 10), 0);

    // A count of 0 loops without end. The 350 bytes read below go far beyond the 4-byte range
    // without a short read.
    clip.SetLooping(1, 0);
    clip.SetPosition(0);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(clip.ReadData(buffer, 7), 7);
    // An endless clip reports a fixed length, one millisecond less than 24 hours, and neither the
    // remaining nor the elapsed time moves with the reads.
    EXPECT_EQ(clip.TotalPlayMs(), 86399999u);
    EXPECT_EQ(clip.RemainingMs(0), 86399999u);
    EXPECT_EQ(clip.ElapsedMs(0), 0u);
}

TEST_F(WaveClipTest, PlayRangesOf16BitSamplesStayOnSampleBoundaries)
{
    WaveClip clip;
    Load(clip, Wave(Fmt(1, 1, 11025, 16), std::string(200, '\0')));
    ASSERT_EQ(clip.ReadHeader(1), 0);
    // The samples lie at 44 to 244. Offset 1 is inside a sample and moves up to 2, hence 46;
    // length 0 means up to the end of the data.
    clip.SetPlayRange(1, 0);
    EXPECT_EQ(clip.RangeStart(), 46u);
    EXPECT_EQ(clip.RangeEnd(), 244u);
    // Offset 4 with length 7 would end at byte 11, inside a sample, so the end goes back to 10,
    // which is 54 in the file.
    clip.SetPlayRange(4, 7);
    EXPECT_EQ(clip.RangeStart(), 48u);
    EXPECT_EQ(clip.RangeEnd(), 54u);
    clip.SetPlayRange(500, 10);
    EXPECT_EQ(clip.RangeStart(), 44u) << "an offset beyond the data starts at the samples";
    // 190 + 100 is beyond the 200 bytes, so the end is held at the end of the data.
    clip.SetPlayRange(190, 100);
    EXPECT_EQ(clip.RangeEnd(), 244u);
    // The second time is an end, not a length: 1 ms is byte 22 and 5 ms is byte 110, which leaves
    // 88 bytes.
    clip.SetPlayRangeMs(1, 5); // 22.05 bytes per millisecond
    EXPECT_EQ(clip.RangeStart(), 44u + 22);
    EXPECT_EQ(clip.RangeEnd(), 44u + 22 + 88);
}

TEST_F(WaveClipTest, WrittenHeadersAndStoredClipsReadBack)
{
    PcmFormat format;
    format.bitsPerSample = 16;
    format.channels = 2;
    format.rate = 22050;
    WaveClip written;
    ASSERT_EQ(written.WriteHeader(format, 8), 0);
    // Eight bytes after the 44 of the header bring the clip to 52 bytes.
    EXPECT_EQ(written.WriteAt("\1\2\3\4\5\6\7\x08", 8), 8);
    // Skips the first four sample bytes, so the range runs from 48 to 52.
    written.SetPlayRange(4, 0);
    written.SetLooping(1, 3);

    std::string stored = Store(written);
    // Builds the expected 44-byte header by hand: 36 bytes up to the end of the fmt chunk, then an
    // empty data chunk. Its sizes leave out the samples, so the form size is 44 - 8 = 36.
    std::string header = Riff("WAVE" + Chunk("fmt ", Fmt(1, 2, 22050, 16))).substr(0, 36) + "data" + Le32(0);
    header.replace(4, 4, Le32(36));
    // Three numbers stand before the clip's 52 bytes. After them come the range, 48 and 52, and at
    // the end the looping values 1 and 3.
    EXPECT_EQ(stored,
        Le32(52) + Le32(0) + Le32(52) + header + "\1\2\3\4\5\6\7\x08" + Le32(48) + Le32(52) + Le32(1)
            + Le32(1) + Le32(3));

    WaveClip loaded;
    LoadFrom(loaded, stored);
    EXPECT_EQ(loaded.LastError(), 0);
    // The loaded clip has its own item, so the two can be changed or destroyed apart.
    EXPECT_NE(loaded.StoreItem(), written.StoreItem());
    EXPECT_EQ(loaded.RangeStart(), 48u);
    EXPECT_EQ(loaded.RangeEnd(), 52u);
    EXPECT_EQ(loaded.Rate(), 22050);
    loaded.SetPosition(0);
    char buffer[4];
    EXPECT_EQ(loaded.ReadData(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "\5\6\7\x08");

    EXPECT_EQ(Store(loaded), stored) << "loading and storing again writes the same";
}

TEST_F(WaveClipTest, StoredClipsWithBadCountsOrRangesAreRefused)
{
    std::string header = Wave(Fmt(1, 1, 11025, 8), "abcd");
    // The whole clip would be 48 bytes: 44 of header and "abcd". The cases promise 48 bytes but
    // bring 20, put the end 0 before the start 10, give 8 where the other count says 48, and end
    // the play range at 60.
    const std::string cases[] = {
        Le32(48) + Le32(0) + Le32(48) + header.substr(0, 20), // truncated
        Le32(48) + Le32(10) + Le32(0) + Le32(44) + Le32(48) + Le32(1) + Le32(0) + Le32(0), // end before start
        Le32(8) + Le32(0) + Le32(48) + header + Le32(44) + Le32(48) + Le32(1) + Le32(0) + Le32(0), // count
        Le32(48) + Le32(0) + Le32(48) + header + Le32(44) + Le32(60) + Le32(1) + Le32(0) + Le32(0), // range
    };
    for (const std::string& bytes : cases) {
        WaveClip clip;
        bool refused = false;
        try {
            LoadFrom(clip, bytes);
        } catch (CException* e) {
            refused = true;
            // Framework exceptions are thrown as pointers, and the handler has to delete them.
            e->Delete();
        }
        EXPECT_TRUE(refused);
    }
}

TEST_F(WaveClipTest, CopiesKeepTheirOwnStoreItem)
{
    PcmFormat format;
    auto original = std::make_unique<WaveClip>();
    ASSERT_EQ(original->WriteHeader(format, 4), 0);
    original->WriteAt("wxyz", 4);
    WaveClip copy;
    copy = *original;
    EXPECT_NE(copy.StoreItem(), original->StoreItem());
    // Destroying the original first shows that the copy does not read from the original's item.
    original.reset();
    copy.SetPosition(0);
    char buffer[4];
    EXPECT_EQ(copy.ReadData(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "wxyz");
}

TEST_F(WaveClipTest, ListedCursorsTakeTheSmallestFreeIdentifierAndFollowTheReads)
{
    WaveClip clip;
    Load(clip, Wave(Fmt(1, 1, 11025, 8), "0123456789"));
    ASSERT_EQ(clip.ReadHeader(1), 0);
    // An empty list and a list without the identifier give different errors, as the second search
    // below shows.
    EXPECT_FALSE(clip.FindCursor(1));
    EXPECT_EQ(clip.LastError(), ClipNoCursor);
    EXPECT_EQ(clip.AddCursor(1), 1);
    // The argument says whether the cursor is enabled; cursor 2 starts disabled.
    EXPECT_EQ(clip.AddCursor(0), 2);
    EXPECT_EQ(clip.AddCursor(1), 3);
    EXPECT_FALSE(clip.FindCursor(7));
    EXPECT_EQ(clip.LastError(), ClipCursorNotFound);

    char buffer[4];
    EXPECT_EQ(clip.ReadData(buffer, 4), 4);
    // Four bytes read and two skipped put the enabled cursors at 44 + 6.
    clip.Skip(2);
    EXPECT_EQ(clip.FindCursor(1)->position, 44u + 6);
    EXPECT_EQ(clip.FindCursor(2)->position, 44u) << "a disabled cursor does not move";
    EXPECT_EQ(clip.ReadPosition(), 44u + 6);

    // Selecting a cursor takes over its position, so reading goes back to the start of the
    // samples.
    EXPECT_EQ(clip.SelectCursor(2), 0);
    EXPECT_EQ(clip.ReadPosition(), 44u);
    EXPECT_EQ(clip.SelectCursor(9), LONG(ClipNoCursor));
    // Without this, cursor 2 would stay at 44 during the skip.
    clip.EnableCursor(2, 1);
    // 20 bytes from 44 would reach 64, but the range ends at 54.
    clip.Skip(20);
    EXPECT_TRUE(clip.IsFinished(1));
    EXPECT_EQ(clip.FindCursor(2)->position, 54u) << "a cursor stops at the range end";
}
