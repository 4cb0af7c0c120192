// The open dialog's reader of show files: settings and thumbnails of shows made by the show
// builder, shows of the other kind, streams that are missing or damaged, and a show another
// document holds open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "docmodel/PlaySettings.h"
#include "docmodel/TimelineDocument.h"
#include "modelcore/Ref.h"
#include "platform/storage/StgFunctions.h"
#include "platform/storage/StorageTypes.h"
#include "platform/testing/Testing.h"
#include "player/PreviewReader.h"
#include "render/DibImage.h"
#include "tools/mkshow/ShowDescription.h"

namespace fs = std::filesystem;

namespace {

// Three scenes; the first and the last carry thumbnails (red 40 by 30, blue 20 by 10).
constexpr const char* ThreeScenes = R"(stage 2032000 1524000
settings loop 1 autoadvance 0 cursor 0 penwidth 6 pencolor 0x00FF00
scene "One"
  times 0 18
  background 8 6 0x203060
  thumbnail 40 30 0xFF0000
scene "Two"
  times 0 18
  background 8 6 0x306030
scene "Three"
  times 0 18
  background 8 6 0x000000
  thumbnail 20 10 0x0000FF
)";

// Gives each test a show directory of its own. Write builds an intact show there, Rewrite damages
// one stream of it, and Failure and Centre boil an open or an image down to one value a test can
// compare.
class PreviewReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/preview-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_directory = pattern;
        setenv("TMPDIR", m_directory.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("TMPDIR");
        fs::remove_all(m_directory);
    }

    std::string Write(const char* name, const std::string& description)
    {
        std::istringstream in(description);
        std::string path = m_directory + "/" + name;
        mkshow::WriteShow(in, m_directory, path);
        return path;
    }

    // Replaces a stream of the show file with the bytes.
    static void Rewrite(const std::string& path, const char* stream, const std::string& bytes)
    {
        std::u16string file = platform::WideFromAnsi(path);
        IStorage* opened = nullptr;
        // A failed ASSERT returns from the function it stands in, which is why this helper is
        // void. Opening for writing with exclusive sharing needs a file nobody else has open.
        ASSERT_EQ(StgOpenStorage(reinterpret_cast<const WCHAR*>(file.c_str()), nullptr,
                      STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &opened),
            S_OK);
        Ref<IStorage> storage = adopt(opened);
        std::u16string name = platform::WideFromAnsi(stream);
        IStream* created = nullptr;
        // STGM_CREATE replaces the stream the show already has; without it, creating a stream
        // under a name in use fails.
        ASSERT_EQ(storage->CreateStream(reinterpret_cast<const WCHAR*>(name.c_str()),
                      STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, 0, &created),
            S_OK);
        Ref<IStream> data = adopt(created);
        ULONG written = 0;
        data->Write(bytes.data(), ULONG(bytes.size()), &written);
        // The stream is let go before the commit, so it is no longer open when the storage is
        // written out.
        data = nullptr;
        storage->Commit(0);
    }

    // What Open threw: "ole", "file", "user", "archive", "other" or "" for nothing.
    static std::string Failure(const std::string& path, BOOL frames)
    {
        PreviewReader reader;
        // The handlers are tried in order and CException is the base of the other four, so it has
        // to come last or it would swallow them all. MFC throws these by pointer, and whoever
        // catches one must Delete it.
        try {
            reader.Open(path.c_str(), frames);
        } catch (COleException* e) {
            e->Delete();
            return "ole";
        } catch (CFileException* e) {
            e->Delete();
            return "file";
        } catch (CUserException* e) {
            e->Delete();
            return "user";
        } catch (CArchiveException* e) {
            e->Delete();
            return "archive";
        } catch (CException* e) {
            e->Delete();
            return "other";
        }
        return "";
    }

    // Pixels are read through a device context, so the bitmap is selected into a temporary one.
    // For the 40 by 30 thumbnail the pixel read is (20, 15).
    static COLORREF Centre(DibImage* image)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, image->GetBitmap()->GetSafeHandle());
        COLORREF colour = GetPixel(dc, image->GetWidth() / 2, image->GetHeight() / 2);
        // The bitmap belongs to the image, so it is taken out of the context again before the
        // context is deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
        return colour;
    }

    std::string m_directory;
};

TEST_F(PreviewReaderTest, ReadsTheSettingsAndTheThumbnailsOfTheScenesThatHaveOne)
{
    const std::string path = Write("three.shw", ThreeScenes);
    PreviewReader reader;
    reader.Open(path.c_str(), TRUE);
    ASSERT_NE(reader.GetSettings(), nullptr);
    EXPECT_EQ(reader.GetSettings()->m_nLoop, 1);
    EXPECT_EQ(reader.GetSettings()->m_nAutoAdvance, 0);
    EXPECT_EQ(reader.GetSettings()->m_nShowCursor, 0);
    EXPECT_EQ(reader.GetSettings()->m_nPenWidth, 6);
    // Scene "Two" has no thumbnail and takes up no index: frame 0 is scene "One" and frame 1 is
    // scene "Three".
    ASSERT_EQ(reader.GetFrameCount(), 2);
    EXPECT_EQ(reader.GetFrame(0)->GetWidth(), 40);
    EXPECT_EQ(reader.GetFrame(1)->GetHeight(), 10);
    EXPECT_EQ(Centre(reader.GetFrame(0)), RGB(255, 0, 0));
    EXPECT_EQ(Centre(reader.GetFrame(1)), RGB(0, 0, 255));
    // With two frames the valid indexes are 0 and 1; an index on either side gives null and does
    // not throw.
    EXPECT_EQ(reader.GetFrame(2), nullptr);
    EXPECT_EQ(reader.GetFrame(-1), nullptr);

    PreviewReader settingsOnly;
    settingsOnly.Open(path.c_str(), FALSE);
    EXPECT_NE(settingsOnly.GetSettings(), nullptr);
    EXPECT_EQ(settingsOnly.GetFrame(0), nullptr);
}

TEST_F(PreviewReaderTest, AShowThatADocumentHoldsOpenCanBePreviewed)
{
    const std::string path = Write("held.shw", ThreeScenes);
    // The document lives to the end of the test, so it still has the file open when Failure reads
    // it.
    TimelineDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path.c_str()));
    EXPECT_EQ(Failure(path, TRUE), "");
}

TEST_F(PreviewReaderTest, FilesThatAreNoPlayableShowFailTheOpen)
{
    const std::string show = Write("show.shw", ThreeScenes);
    // Each kind of damage goes into its own copy, so one case can't affect another. The names must
    // differ, because copy_file throws when the target exists.
    auto copy = [&](const char* name) {
        std::string path = m_directory + "/" + name;
        fs::copy_file(show, path);
        return path;
    };
    const std::string otherKind = copy("kind.shw");
    // The length is passed because a string built from the pointer alone would end at the first
    // zero byte and be empty.
    Rewrite(otherKind, ShowHeaderStreamName, std::string("\0\0\0\0", 4));
    const std::string missingImage = copy("list.shw");
    // One entry naming image stream 99, which the file lacks.
    Rewrite(missingImage, ShowListStreamName, std::string("\x01\x00\x63\x00\x00\x00", 6));
    const std::string truncatedList = copy("short.shw");
    // The list starts with a two-byte count, low byte first. This one promises five entries and
    // ends one byte into the first, so reading it runs off the end of the stream.
    Rewrite(truncatedList, ShowListStreamName, std::string("\x05\x00\x01", 3));
    const std::string damagedImage = copy("image.shw");
    // The list is cut down to a single entry for image stream 0, the stream damaged next, so that
    // opening with frames has to read it.
    Rewrite(damagedImage, ShowListStreamName, std::string("\x01\x00\x00\x00\x00\x00", 6));
    Rewrite(damagedImage, ShowImageStreamName(0), std::string("\x01\x00\x00\x00\x18", 5));
    const std::string random = m_directory + "/random.shw";
    // The temporary stream closes at the end of this statement, so all 3000 bytes are in the file
    // before a case opens it.
    std::ofstream(random, std::ios::binary) << std::string(3000, 'Z');

    // The show with the missing image appears twice: it fails with frames and opens without them,
    // since the image list matters only when thumbnails are asked for. The show of the other kind
    // is refused even without frames.
    struct Case {
        std::string path;
        BOOL frames;
        const char* failure;
    } cases[] = {
        { m_directory + "/missing.shw", FALSE, "ole" },
        { random, FALSE, "ole" },
        { otherKind, FALSE, "user" },
        { missingImage, TRUE, "file" },
        { missingImage, FALSE, "" },
        { truncatedList, TRUE, "archive" },
        { damagedImage, TRUE, "archive" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.frames ? " with frames" : ""));
        EXPECT_EQ(Failure(c.path, c.frames), c.failure);
    }
}

} // namespace
