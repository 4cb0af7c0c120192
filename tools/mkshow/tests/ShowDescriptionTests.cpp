/*
 * Checks the show builder from text to opened show: descriptions are written to show files, loaded
 * into a TimelineDocument and compared with what the text asked for. Each test has a directory of
 * its own, which holds the shows it writes and also serves as TMPDIR. Fonts, sounds and clips that
 * a test makes or copies must be in that directory before the description naming them is built,
 * because the builder reads them while it runs. Two tests call BuildShow on a document directly,
 * without a file, to look at the built objects and at the errors for mistaken lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "docmodel/AttributeRecord.h"
#include "docmodel/EmbeddedFontList.h"
#include "docmodel/GraphicItem.h"
#include "docmodel/MediaFileItem.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/RectShape.h"
#include "docmodel/RootGroup.h"
#include "docmodel/SoundItem.h"
#include "docmodel/TimelineDocument.h"
#include "docmodel/VisualKind9.h"
#include "media/WaveClip.h"
#include "media/WaveSound.h"
#include "render/DibImage.h"
#include "tools/mkshow/ShowDescription.h"
#include "tools/pfrbuild/PfrDescription.h"

namespace fs = std::filesystem;

namespace {

// A directory of its own for the shows and for the fonts the manager realizes.
class ShowDescriptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/mkshow-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_directory = pattern;
        // The value is copied before setenv changes the environment, since getenv's pointer may
        // not survive that. An unset TMPDIR is kept as an empty string, which TearDown takes as
        // the sign to unset it again.
        const char* old = std::getenv("TMPDIR");
        m_oldTemp = old ? old : "";
        setenv("TMPDIR", m_directory.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_oldTemp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_oldTemp.c_str(), 1);
        fs::remove_all(m_directory);
    }

    std::string Path(const char* name) const { return m_directory + "/" + name; }

    // The test directory is both the search directory and the target, so files that the
    // description names must already be there. The show is only written, not opened; the returned
    // path is for OnOpenDocument. A builder error reaches the test as an exception.
    std::string Write(const char* name, const std::string& description)
    {
        std::istringstream in(description);
        std::string path = Path(name);
        mkshow::WriteShow(in, m_directory, path);
        return path;
    }

    // Makes a font with a single glyph, for code 65 (A): a rectangle from x 100 to 500 and y 0 to
    // 700, with an advance of 600 at a resolution of 1000. The given name becomes both the
    // physical and the logical font name.
    void WriteFont(const char* fileName, const char* physicalName)
    {
        std::istringstream text(std::string("version 3\nphysical ") + physicalName
            + " resolution 1000 box 0 0 600 700\n"
              "glyph 65 600\nouter 100 0\nline 500 0\nline 500 700\nline 100 700\nlogical "
            + physicalName + "\n");
        std::vector<uint8_t> pfr = pfrbuild::BuildPfr(pfrbuild::ParseDescription(text));
        std::ofstream(Path(fileName), std::ios::binary)
            .write(reinterpret_cast<const char*>(pfr.data()), std::streamsize(pfr.size()));
    }

    std::string m_directory;
    std::string m_oldTemp;
};

TEST_F(ShowDescriptionTest, ADescribedShowOpensAsDescribed)
{
    // An option line applies to the object opened last: bounds and times after Square set the
    // image, not the scene, and times after Ticker set that group. The two end lines close Deepest
    // and then Inner, while Ticker may stay open up to the end of the text.
    std::string path = Write("full.shw", R"(
        stage 8000 6000
        settings loop 1 autoadvance 0 cursor 1 penwidth 4 pencolor 0x0000FF
        scene "First scene"
          times 0 36
          bounds -4000 3000 4000 -3000
          picture 16 8 white
          group Inner
            disabled
            group Deepest
            end
          end
        scene Second
          background 8 6 0x336699
          image Square 10 10 0xFF0000
          bounds -1000 1000 1000 -1000
          times 18 54
        show
          group Ticker   # gets the show-wide time step
          times 0 100
        shape 1 10 20 2 7
    )");
    TimelineDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path.c_str()));
    ASSERT_EQ(document.GetSceneCount(), 2);
    auto* first = dynamic_cast<VisualKind9*>(document.GetScene(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetNameText(), "First scene");
    // Scenes are pages sharing the stage's record.
    ASSERT_NE(first->GetPageSizeHolder(), nullptr);
    EXPECT_EQ(first->GetPageSizeHolder()->GetRecord(), document.GetStageHolder()->GetRecord());
    EXPECT_EQ(first->GetStartTime()->GetFrames(), 0);
    EXPECT_EQ(first->GetEndTime()->GetFrames(), 36);
    EXPECT_EQ(first->GetOwnBounds(), CRect(-4000, 3000, 4000, -3000));
    ASSERT_EQ(first->GetChildCount(), 1);
    auto* inner = static_cast<ItemGroup*>(first->ChildAt(0));
    EXPECT_EQ(inner->GetNameText(), "Inner");
    EXPECT_FALSE(inner->IsEnabled());
    ASSERT_EQ(inner->GetChildCount(), 1);
    EXPECT_EQ(inner->ChildAt(0)->GetNameText(), "Deepest");
    auto* second = dynamic_cast<VisualKind9*>(document.GetScene(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetNameText(), "Second");
    ASSERT_NE(second->GetBackground(), nullptr);
    // A background without bounds covers the stage, centred on the origin: 8000 / 2 = 4000 to each
    // side, and 6000 / 2 = 3000 up and down.
    EXPECT_EQ(second->GetBackground()->GetOwnBounds(), CRect(-4000, 3000, 4000, -3000));
    ASSERT_EQ(second->GetChildCount(), 1);
    auto* square = dynamic_cast<GraphicItem*>(second->ChildAt(0));
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->GetNameText(), "Square");
    EXPECT_EQ(square->GetOwnBounds(), CRect(-1000, 1000, 1000, -1000));
    EXPECT_EQ(square->GetStartTime()->GetFrames(), 18);
    auto* pixels = dynamic_cast<DibImage*>(square->GetDrawable());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->GetWidth(), 10);
    EXPECT_EQ(pixels->GetHeight(), 10);

    ASSERT_EQ(document.GetShowGroup()->GetChildCount(), 1);
    EXPECT_EQ(document.GetShowGroup()->ChildAt(0)->GetNameText(), "Ticker");
    EXPECT_EQ(document.GetShowGroup()->ChildAt(0)->GetEndTime()->GetFrames(), 100);

    const PlaySettings* settings = document.GetPlaySettings();
    EXPECT_EQ(settings->m_nLoop, 1);
    EXPECT_EQ(settings->m_nAutoAdvance, 0);
    EXPECT_EQ(settings->m_nShowCursor, 1);
    EXPECT_EQ(settings->m_nPenWidth, 4);
    // The description's number is taken unchanged. A COLORREF keeps red in its low byte, so
    // 0x0000FF is a red pen.
    EXPECT_EQ(settings->m_penColor, COLORREF(0xFF));
    EXPECT_EQ(document.GetStageHolder()->GetSize(), CSize(8000, 6000));

    // The picture stays in its image stream until it is first needed.
    auto* picture = dynamic_cast<DibImage*>(first->GetCachedPicture());
    ASSERT_NE(picture, nullptr);
    // This check must stay before GetBitmap, which loads the pixels and so ends the state tested
    // here.
    EXPECT_FALSE(picture->m_bResident);
    EXPECT_EQ(picture->m_pStorage, document.GetRootStorage());
    ASSERT_NE(picture->GetBitmap(), nullptr);
    EXPECT_EQ(picture->GetWidth(), 16);
    EXPECT_EQ(picture->GetHeight(), 8);
    // Image streams count from 0, and the show has three bitmaps: the first scene's picture, the
    // second's background and Square. They take 0 to 2, so the next free number is 3.
    EXPECT_EQ(document.GetNextImageStream(), 3);

    ASSERT_EQ(document.GetObjectArray(0).GetSize(), 1);
    auto* shape = dynamic_cast<RectShape*>(document.GetObjectArray(0)[0]);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetValue(), 7);
}

TEST_F(ShowDescriptionTest, TheWrittenFileHoldsTheShowStreamsAndOneImageStream)
{
    // The file is read by olefile, apart from the document's own loading code, so a mistake made
    // alike in storing and loading would still show. Without the module the test is skipped, not
    // failed.
    if (std::system("/usr/bin/python3 -c 'import olefile' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-olefile is not installed";
    std::string path = Write("streams.shw", "scene A\npicture 4 4 black\nscene B\n");
    // The names are compared as a whole list, so an extra stream fails as well as a lost one. The
    // backslashes pass through two readers before Python: C++ turns the four into two, and the
    // shell's double quotes turn those into one, which leaves \xff.
    std::string command = "/usr/bin/python3 -c \"import olefile,sys; f=olefile.OleFileIO(sys.argv[1]); "
                          "names=sorted('/'.join(e) for e in f.listdir()); print(names); "
                          "sys.exit(0 if names==['Contents','Image0','SceneList','ShowHeader'] and "
                          "f.openstream('SceneList').read()==bytes([2,0])+b'\\\\xff'*8 else 1)\" "
        + path;
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// A scene's later background replaces the earlier one, which the build still gives its times.
TEST_F(ShowDescriptionTest, ALaterBackgroundReplacesTheEarlierOne)
{
    std::istringstream in("scene A\n  times 0 36\n  background 2 2 0x112233\n  background 4 3 0x336699\n");
    TimelineDocument document;
    mkshow::BuildShow(in, m_directory, document);
    ASSERT_EQ(document.GetSceneCount(), 1);
    auto* scene = dynamic_cast<VisualKind9*>(document.GetScene(0));
    ASSERT_TRUE(scene && scene->GetBackground());
    auto* image = dynamic_cast<DibImage*>(scene->GetBackground()->GetDrawable());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 4);
}

TEST_F(ShowDescriptionTest, MistakesNameTheirLine)
{
    // Not all of these are bad words or numbers. "reference R A" names the very scene that holds
    // it, "tied T T" names itself, bounds and image lines fail when nothing is open to take them,
    // and an image 5000 wide is too large. The missing files are sure to be missing, because this
    // test puts nothing in its directory.
    const char* const mistakes[] = {
        "stage 10\n",
        "scene A\ntimes 0 x\n",
        "bounds 1 2 3 4\n",
        "scene A\nend\n",
        "group G\n",
        "settings loop\n",
        "settings volume 3\n",
        "scene \"A\n",
        "scene A\npicture 0 4 white\n",
        "scene A\npicture 4 4 grey\n",
        "scene A\nimage Big 5000 1 0\n",
        "scene A\ngroup G\nbackground 1 1 0\n",
        "show\nbackground 1 1 0\n",
        "font Missing nothere.pfr\n",
        "\nfly away\n",
        "scene A\nin fly 3\n",
        "scene A\nout wipe 0\n",
        "scene A\nin wipe 3 steps\n",
        "scene A\nposition 0 1 2\n",
        "scene A\nimage I 1 1 0\nscale 0 x 1\n",
        "scene A\nsequence loop 2 0 1\n",
        "scene A\ncels C\nsequence bounce 2 0 1\n",
        "scene A\ndrawing D 4 4\nrect 0 0 1\nend\n",
        "scene A\ndrawing D 4 4\nsparkle\nend\n",
        "scene A\ndrawing D 4 4\n",
        "scene A\ndrawing D 4 4\ntext 0 0 10 0xFFFFFF Font Hi middle\nend\n",
        "scene A\npng P missing.png\n",
        "scene A\nemf P missing.emf\n",
        "scene A\nemf P\n",
        "scene A\nbackground png missing.png\n",
        "scene A\nslot 1 2 3 4\n",
        "scene A\ncontents C third\n",
        "scene A\nreference R Missing\n",
        "scene A\nreference R A\n",
        "scene A\ntied T Other\nend\n",
        "scene A\ntied T T\nend\n",
        // Ties that would hold a group in a ring: to the group it is inside, and to each other.
        "scene A\ntied Outer\ntied Inner Outer\nend\nend\n",
        "scene A\ntied P Q\nend\ntied Q P\nend\n",
        // Mistakes found after the builder made an object for the line: it is freed with the rest.
        "scene A\nshape 1 2 3 x 5\n",
        "image I 1 1 0\n",
        "picture 4 4 white\n",
        "in wipe 3\n",
        "drawing D 4 4\nend\n",
        "tone T 0.1 440\n",
    };
    for (const char* text : mistakes) {
        SCOPED_TRACE(text);
        std::istringstream in(text);
        // Each text gets a new document, since BuildShow wants an empty one and a failed build may
        // leave part of a show behind.
        TimelineDocument document;
        try {
            mkshow::BuildShow(in, m_directory, document);
            // Reached only when BuildShow did not throw. The failure is not fatal, so the loop
            // goes on and one run reports each accepted mistake.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // that the message begins with "line ".
            EXPECT_EQ(std::string(error.what()).rfind("line ", 0), 0u) << error.what();
        }
    }
}

TEST_F(ShowDescriptionTest, FontsTravelWithTheShowAndAreReplacedByTheNextShowsFonts)
{
    WriteFont("alpha.pfr", "Alpha");
    WriteFont("beta.pfr", "Beta");
    // One file is used under two names. The name comes from the font line and not from the file,
    // so the second entry is Twin although the file says Alpha.
    std::string first = Write("first.shw", "font Alpha alpha.pfr\nfont Twin alpha.pfr\nscene A\n");
    std::string second = Write("second.shw", "font Beta beta.pfr\nscene B\n");
    std::string plain = Write("plain.shw", "scene C\n");

    std::string copy = Path("copy.shw");
    {
        TimelineDocument document;
        ASSERT_TRUE(document.OnOpenDocument(first.c_str()));
        EmbeddedFontList* fonts = document.GetFontList();
        ASSERT_NE(fonts, nullptr);
        ASSERT_EQ(fonts->GetCount(), 2);
        EXPECT_EQ(fonts->GetName(1), "Twin");
        for (int i = 0; i < 2; ++i) {
            EXPECT_NE(fonts->GetFontHandle(i), nullptr);
            EXPECT_NE(fonts->GetRealizedHandle(i), nullptr);
        }

        // A show without fonts leaves the list; the next show with fonts replaces it.
        ASSERT_TRUE(document.OnOpenDocument(plain.c_str()));
        EXPECT_EQ(document.GetFontList(), fonts);
        ASSERT_TRUE(document.OnOpenDocument(second.c_str()));
        // The list is fetched again because the second show has replaced the one that fonts points
        // to.
        ASSERT_NE(document.GetFontList(), nullptr);
        ASSERT_EQ(document.GetFontList()->GetCount(), 1);
        EXPECT_EQ(document.GetFontList()->GetName(0), "Beta");
        ASSERT_TRUE(document.OnSaveDocument(copy.c_str()));
    }

    // Saved again, the show keeps its fonts.
    std::string plainCopy = Path("plaincopy.shw");
    {
        TimelineDocument reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(copy.c_str()));
        ASSERT_NE(reopened.GetFontList(), nullptr);
        EXPECT_EQ(reopened.GetFontList()->GetCount(), 1);
        EXPECT_NE(reopened.GetFontList()->GetRealizedHandle(0), nullptr);
        EXPECT_EQ(reopened.GetSceneCount(), 1);

        // A show saved after one without fonts stores none.
        ASSERT_TRUE(reopened.OnOpenDocument(plain.c_str()));
        ASSERT_TRUE(reopened.OnSaveDocument(plainCopy.c_str()));
    }
    // This has to be a fresh document: a used one would still hold the earlier list and hide what
    // the file stores.
    TimelineDocument fontless;
    ASSERT_TRUE(fontless.OnOpenDocument(plainCopy.c_str()));
    EXPECT_EQ(fontless.GetFontList(), nullptr);
}

TEST_F(ShowDescriptionTest, SoundItemsCarryTheirSamplesIntoTheShow)
{
    // A one-second 8-bit mono file beside the description, and a generated chord.
    std::string samples(11025, char(150));
    // The explicit lengths keep the zero bytes, at which a plain literal would end. The header's
    // sizes are written for exactly 11025 sample bytes, so the header and samples must change
    // together.
    std::string wave = std::string("RIFF") + std::string("\x35\x2b\0\0", 4) + "WAVEfmt "
        + std::string("\x10\0\0\0\x01\0\x01\0\x11\x2b\0\0\x11\x2b\0\0\x01\0\x08\0", 20) + "data"
        + std::string("\x11\x2b\0\0", 4) + samples;
    std::ofstream(Path("bell.wav"), std::ios::binary) << wave;
    // Bell sets its own times, 0 to 18, which win over the scene's 0 to 36. Chord is a 2 second
    // tone of three frequencies and belongs to the show group, not to a scene.
    std::string path = Write("sound.shw",
        "scene One\n  times 0 36\n  sound Bell bell.wav\n    times 0 18\nshow\n  tone Chord 2 262 330 392\n");
    TimelineDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path.c_str()));
    auto* bell = dynamic_cast<SoundItem*>(static_cast<ItemGroup*>(document.GetScene(0))->ChildAt(0));
    ASSERT_TRUE(bell && bell->GetSound());
    EXPECT_EQ(bell->GetEndTime()->GetFrames(), 18);
    auto* clip = dynamic_cast<WaveClip*>(bell->GetSound()->GetClip());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->DataBytes(), 11025u);
    EXPECT_EQ(clip->Bits(), 8);
    auto* chord = dynamic_cast<SoundItem*>(document.GetShowGroup()->ChildAt(0));
    ASSERT_TRUE(chord && chord->GetSound());
    auto* tone = dynamic_cast<WaveClip*>(chord->GetSound()->GetClip());
    ASSERT_TRUE(tone);
    // 2 seconds at 22050 samples a second, with 4 bytes for the two channels together, make 176400
    // bytes. The three frequencies share this one clip.
    EXPECT_EQ(tone->DataBytes(), 2u * 22050 * 4);
    EXPECT_EQ(tone->Channels(), 2);
    EXPECT_EQ(tone->Rate(), 22050);
    EXPECT_EQ(SoundObject::FormatAdaptation(), 1) << "the show mixes in its sounds' own quality";
}

TEST_F(ShowDescriptionTest, TheSampleShowOpensWithItsScenes)
{
    std::ifstream in(SAMPLE_SHOW_DESCRIPTION);
    ASSERT_TRUE(in.good());
    std::string path = Path("sample.shw");
    mkshow::WriteShow(in,
        std::vector<std::string> {
            fs::path(SAMPLE_SHOW_DESCRIPTION).parent_path().string(), SAMPLE_SHOW_ASSETS },
        path);
    TimelineDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path.c_str()));
    EXPECT_EQ(document.GetSceneCount(), 7);
    // Scene 3 is disabled, so the loop below leaves it out. These indexes follow the order of
    // scenes in the sample description and shift when a scene is put in between.
    EXPECT_FALSE(document.GetScene(3)->IsEnabled());
    // Every shown scene comes in and goes out with a transition.
    for (int i : { 0, 1, 2, 4, 5, 6 }) {
        EXPECT_NE(document.GetScene(i)->GetInEffect(), nullptr) << i;
        EXPECT_NE(document.GetScene(i)->GetOutEffect(), nullptr) << i;
    }
    ASSERT_NE(document.GetFontList(), nullptr);
    EXPECT_EQ(document.GetFontList()->GetCount(), 1);
    EXPECT_EQ(document.GetPlaySettings()->m_nLoop, 1);
    // The clip was collected beside the show, which plays it from there.
    auto* film = static_cast<ItemGroup*>(document.GetScene(6));
    MediaFileItem* clip = nullptr;
    for (int i = 0; i < film->GetChildCount() && !clip; ++i)
        clip = dynamic_cast<MediaFileItem*>(film->ChildAt(i));
    ASSERT_NE(clip, nullptr);
    // Only the bare file name is stored, so the show and its clip have to stay in the same
    // directory.
    EXPECT_STREQ(clip->GetPath(), "SampleClip.avi");
    EXPECT_TRUE(fs::exists(Path("SampleClip.avi")));
    EXPECT_EQ(clip->GetPlayer()->GetLength(), 100);
}

TEST_F(ShowDescriptionTest, MediaItemsPlayTheirFileOverTheirBounds)
{
    // The clip is copied into the one directory that Write searches. The full path expected in the
    // first case is that of this copy.
    fs::copy_file(std::string(SAMPLE_SHOW_ASSETS) + "/SampleClip.avi", Path("clip.avi"));
    struct Case {
        const char* what;
        const char* description;
        CRect bounds;
        const char* stored; // null: the full path of the file beside the description
    } cases[] = {
        { "a clip's picture at 96 pixels per inch at the stage's centre",
            "scene One\n  times 0 36\n  media Clip clip.avi\n", CRect(-423333, 317500, 423333, -317500),
            nullptr },
        { "placed by bounds, collected with EmbedMedia",
            "settings embedmedia 1\nscene One\n  times 0 36\n  media Clip clip.avi\n    bounds -10 20 30 "
            "-40\n",
            CRect(-10, 20, 30, -40), "clip.avi" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = Write("media.shw", c.description);
        TimelineDocument document;
        ASSERT_TRUE(document.OnOpenDocument(path.c_str()));
        auto* item = dynamic_cast<MediaFileItem*>(static_cast<ItemGroup*>(document.GetScene(0))->ChildAt(0));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetOwnBounds(), c.bounds);
        EXPECT_EQ(std::string(item->GetPath()), c.stored ? c.stored : Path("clip.avi"));
        // The length is the clip's own 100 and does not follow the item's times, which end at 36
        // with the scene.
        EXPECT_EQ(item->GetPlayer()->GetLength(), 100);
        EXPECT_EQ(item->GetEndTime()->GetFrames(), 36);
    }
    // media.shw exists by now but holds a show, so the error comes from its content and not from a
    // missing file.
    std::istringstream notVideo("scene One\n  media Clip media.shw\n");
    EXPECT_THROW(mkshow::WriteShow(notVideo, m_directory, Path("bad.shw")), std::runtime_error);
}

} // namespace
