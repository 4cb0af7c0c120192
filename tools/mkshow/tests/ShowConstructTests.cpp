// The show builder's constructs, each written to a show file and read back: transitions, motion
// keys, cel groups and their sequences, PNG, metafile and drawn pictures, and the times objects
// take from what holds them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "docmodel/CelGroup.h"
#include "docmodel/CelSourceGroup.h"
#include "docmodel/GraphicItem.h"
#include "docmodel/GroupKind7.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/LinkedVisual.h"
#include "docmodel/LinkedVisualKind14.h"
#include "docmodel/PathMotion.h"
#include "docmodel/RootGroup.h"
#include "docmodel/TimelineDocument.h"
#include "docmodel/VisualItem.h"
#include "render/DibImage.h"
#include "render/MaskedImage.h"
#include "render/MetafilePicture.h"
#include "render/TransitionEffect.h"
#include "tools/mkshow/ShowDescription.h"

namespace fs = std::filesystem;

namespace {

// The lookups that use it take a pointer to a TimeValue, so a test needs a named value to point
// at.
TimeValue Frames(LONG frames)
{
    TimeValue t;
    t.SetFrames(frames);
    return t;
}

// Every test gets a fresh directory and document, calls Open with its description and reads the
// result back through m_document and Scene. What it checks has therefore been stored in a show
// file and loaded again.
class ShowConstructTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/mkshow-constructs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_directory = pattern;
    }
    void TearDown() override { fs::remove_all(m_directory); }

    // Writes the description to a show file and opens it again.
    void Open(const std::string& description)
    {
        std::istringstream in("stage 2032000 1524000\n" + description);
        const std::string path = m_directory + "/show.shw";
        // The test's own directory comes first, so a file that a test writes there is found before
        // one of the same name in MKSHOW_TEST_FILES.
        mkshow::WriteShow(in, std::vector<std::string> { m_directory, MKSHOW_TEST_FILES }, path);
        ASSERT_TRUE(m_document.OnOpenDocument(path.c_str()));
    }
    ItemGroup* Scene(int index) { return static_cast<ItemGroup*>(m_document.GetScene(index)); }

    std::string m_directory;
    TimelineDocument m_document;
};

TEST_F(ShowConstructTest, TransitionsKeepTheirKindStepsDurationAndDirection)
{
    // A transition line gives the kind by name or number, then the duration in frames; steps and
    // direction are optional. Without them the steps equal the duration and the direction is 0:
    // "out dissolve 10" comes back as 10 steps over 10 frames, while "in wipe 12 steps 6 direction
    // 1" keeps 6 steps over 12 frames.
    Open(R"(
        scene A
          times 0 36
          in wipe 12 steps 6 direction 1
          out dissolve 10
          image Box 4 4 0xFF0000
            in 21 8
    )");
    struct Case {
        const char* name;
        TransitionEffect* effect;
        LONG kind;
        LONG steps;
        LONG frames;
        LONG direction;
        BOOL inEffect;
    } cases[] = {
        { "the scene's in-effect", Scene(0)->GetInEffect(), 1, 6, 12, 1, TRUE },
        { "the scene's out-effect", Scene(0)->GetOutEffect(), 3, 10, 10, 0, FALSE },
        { "an item's effect by number", Scene(0)->ChildAt(0)->GetInEffect(), 21, 8, 8, 0, TRUE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.effect, nullptr);
        EXPECT_EQ(c.effect->GetEffectKind(), c.kind);
        EXPECT_EQ(c.effect->GetStepCount(), c.steps);
        EXPECT_EQ(c.effect->GetDuration().GetFrames(), c.frames);
        EXPECT_EQ(c.effect->GetDirection(), c.direction);
        EXPECT_EQ(c.effect->IsInEffect(), c.inEffect);
    }
    EXPECT_EQ(Scene(0)->ChildAt(0)->GetOutEffect(), nullptr);
}

TEST_F(ShowConstructTest, MotionKeysMoveAndScaleAnItemBetweenThem)
{
    Open(R"(
        scene A
          times 0 40
          image Box 4 4 0xFF0000
            bounds 0 1000 1000 0
            position 0 0 0
            position 20 2000 -4000
            scale 0 1 1
            scale 20 3 0.5
    )");
    PathMotion* motion = Scene(0)->ChildAt(0)->GetController();
    ASSERT_NE(motion, nullptr);
    // Values between two keys are linear, and a scale of 1 is held as 10000000. Frame 10 is half
    // way from 0 to 20, so the position is 1000, -2000 and the scales are 1 + (3 - 1) / 2 = 2 and
    // 1 + (0.5 - 1) / 2 = 0.75, held as 20000000 and 7500000.
    const struct {
        LONG frame;
        POINT position;
        POINT scale;
    } cases[] = {
        { 0, { 0, 0 }, { 10000000, 10000000 } },
        { 10, { 1000, -2000 }, { 20000000, 7500000 } },
        { 20, { 2000, -4000 }, { 30000000, 5000000 } },
        // Past the last key the last values hold.
        { 30, { 2000, -4000 }, { 30000000, 5000000 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const TimeValue t = Frames(c.frame);
        EXPECT_EQ(motion->PositionAt(&t).x, c.position.x);
        EXPECT_EQ(motion->PositionAt(&t).y, c.position.y);
        EXPECT_EQ(motion->ScaleAt(&t).x, c.scale.x);
        EXPECT_EQ(motion->ScaleAt(&t).y, c.scale.y);
    }
}

TEST_F(ShowConstructTest, ACelGroupPlaysItsSequencesOverItsCels)
{
    Open(R"(
        scene A
          times 0 40
          cels Strip
            sequence loop 4 0 1
            sequence first 2 0 2
            image One 2 2 0xFF0000
            image Two 2 2 0x00FF00
            image Three 2 2 0x0000FF
          end
    )");
    auto* cels = dynamic_cast<CelGroup*>(Scene(0)->ChildAt(0));
    ASSERT_NE(cels, nullptr);
    ASSERT_EQ(cels->GetChildCount(), 3);
    EXPECT_NE(cels->GetController(), nullptr);
    // A sequence line gives the mode, the number of frames and the first and last cel, counted
    // from 0; the sequences run one after the other. Loop steps through cels 0 to 1 for 4 frames,
    // giving 0 1 0 1. First then holds the first cel of its range for 2 frames, giving 0 0.
    const LONG expected[] = { 0, 1, 0, 1, 0, 0 };
    for (LONG frame = 0; frame < 6; ++frame) {
        const TimeValue t = Frames(frame);
        EXPECT_EQ(cels->IndexOfChild(cels->CurrentCel(&t)), expected[frame]) << frame;
    }
}

TEST_F(ShowConstructTest, PicturesComeFromPngFilesAndDrawings)
{
    Open(R"(
        scene A
          times 0 40
          png Sprite Sprite.png
          drawing Art 40 20
            gradient 0 0 40 20 0x000000 0xFFFFFF across
            rect 1 1 5 5 0xFF0000
            ellipse 10 2 20 12 0x00FF00
            polygon 0x0000FF 20 0 30 10 20 10
            text 2 2 12 0xFFFFFF "Sample Sans" "Hi"
          end
    )");
    auto* sprite = dynamic_cast<GraphicItem*>(Scene(0)->ChildAt(0));
    ASSERT_NE(sprite, nullptr);
    auto* image = dynamic_cast<DibImage*>(sprite->GetDrawable());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 4);
    EXPECT_EQ(image->GetHeight(), 2);
    // The see-through corner makes a mask; the item is the picture's size at 96 pixels per inch.
    EXPECT_NE(image->GetMask(), nullptr);
    // CRect takes left, top, right, bottom, and y grows upwards here, so top is the larger number.
    // With 2645 units to a pixel, the 4 by 2 picture is 10580 wide and 5290 high.
    EXPECT_EQ(sprite->GetOwnBounds(), CRect(0, 2 * 2645, 4 * 2645, 0));
    auto* art = dynamic_cast<GraphicItem*>(Scene(0)->ChildAt(1));
    ASSERT_NE(art, nullptr);
    auto* picture = dynamic_cast<MetafilePicture*>(art->GetDrawable());
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->GetMetafile(), nullptr);
    EXPECT_EQ(art->GetOwnBounds(), CRect(0, 20 * 2645, 40 * 2645, 0));
}

TEST_F(ShowConstructTest, PicturesComeFromMetafilesOtherProgramsWrote)
{
    // A picture 2 by 1 inches drawn through a turning transform, saved as a file, then a file that
    // is no picture.
    RECT frame { 0, 0, 5079, 2539 };
    // The frame is in hundredths of a millimetre and includes its edges: 2 inches are 5080, hence
    // 0 to 5079. At 96 pixels per inch this makes 192 by 96 pixels, the size used below.
    HDC recording = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
    // SetWorldTransform fails unless the device context is in advanced graphics mode.
    SetGraphicsMode(recording, GM_ADVANCED);
    // x becomes 0.8x - 0.6y + 60 and y becomes 0.6x + 0.8y + 10, a turn without scaling: the
    // corner (40, 30) lands on (74, 58), and the rectangle keeps its area of 40 * 30 = 1200.
    XFORM turn { 0.8f, 0.6f, -0.6f, 0.8f, 60, 10 };
    SetWorldTransform(recording, &turn);
    SelectObject(recording, GetStockObject(BLACK_BRUSH));
    Rectangle(recording, 0, 0, 40, 30);
    HENHMETAFILE written = CloseEnhMetaFile(recording);
    std::vector<BYTE> bytes(GetEnhMetaFileBits(written, 0, nullptr));
    GetEnhMetaFileBits(written, UINT(bytes.size()), bytes.data());
    // The unnamed stream closes at the end of the statement, so the file is complete before Open
    // reads it.
    std::ofstream(m_directory + "/Chart.emf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    Open(R"(
        scene A
          emf Chart Chart.emf
    )");
    auto* chart = dynamic_cast<GraphicItem*>(Scene(0)->ChildAt(0));
    ASSERT_NE(chart, nullptr);
    auto* picture = dynamic_cast<MetafilePicture*>(chart->GetDrawable());
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetMetafile(), nullptr);
    // The item is the frame's size at 96 pixels per inch.
    EXPECT_EQ(chart->GetOwnBounds(), CRect(0, 96 * 2645, 192 * 2645, 0));
    // The stored picture draws what the file draws.
    auto draw = [](HENHMETAFILE metafile) {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 192, 96);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, 192, 96, WHITENESS);
        RECT all { 0, 0, 192, 96 };
        PlayEnhMetaFile(dc, metafile, &all);
        int black = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 192; ++x)
                black += GetPixel(dc, x, y) == 0;
        // Selecting the old bitmap back returns the drawn one, which cannot be deleted while a
        // context still holds it.
        DeleteObject(SelectObject(dc, old));
        DeleteDC(dc);
        return black;
    };
    int own = draw(written), stored = draw(picture->GetMetafile());
    // Two blank pictures would also agree, so the file's own drawing must first show most of its
    // black pixels. The stored one may then differ by 2 percent, which is 24 pixels in 1200.
    EXPECT_GT(own, 1000);
    EXPECT_NEAR(stored, own, own / 50);
    DeleteEnhMetaFile(written);

    std::ofstream(m_directory + "/Bad.emf") << "no picture";
    // Bad.emf exists but holds no metafile, so the failure comes from its content. WriteShow is
    // called directly because Open expects success.
    std::istringstream in("stage 2032000 1524000\nscene A\nemf Bad Bad.emf\n");
    EXPECT_THROW(mkshow::WriteShow(in, std::vector<std::string> { m_directory }, m_directory + "/bad.shw"),
        std::exception);
}

TEST_F(ShowConstructTest, ObjectsWithoutTimesTakeTheTimesOfWhatHoldsThem)
{
    // The background stands before the scene's times line and still gets 0 to 200, so the order of
    // the lines does not matter. An object takes its times from the nearest holder that has them:
    // Inner gets 10 to 20 from Timed, not 0 to 200 from the scene.
    Open(R"(
        scene Long
          background 8 6 0x203060
          times 0 200
          image Free 2 2 0xFF0000
          group Timed
            times 10 20
            image Inner 2 2 0x00FF00
          end
    )");
    auto* scene = dynamic_cast<VisualItem*>(Scene(0));
    ASSERT_NE(scene, nullptr);
    struct Case {
        const char* name;
        TimelineItem* item;
        LONG start;
        LONG end;
    } cases[] = {
        { "background", scene->GetBackground(), 0, 200 },
        { "item", scene->ChildAt(0), 0, 200 },
        { "timed group", scene->ChildAt(1), 10, 20 },
        { "item in the timed group", static_cast<ItemGroup*>(scene->ChildAt(1))->ChildAt(0), 10, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.item, nullptr);
        EXPECT_EQ(c.item->GetStartTime()->GetFrames(), c.start);
        EXPECT_EQ(c.item->GetEndTime()->GetFrames(), c.end);
    }
}

TEST_F(ShowConstructTest, ReferencesAndContentsPagesShowTheScenesTheyName)
{
    Open(R"(
        scene A
        scene B
        scene C
        scene D
          tied Frames
            image F 1 1 0xFFFFFF
            image F 1 1 0xFFFFFF
          end
          tied Shadows Frames
            image S 1 1 0
          end
          contents Scenes
            slot -100 100 0 0
            slot 0 100 100 0
          end
          contents Others second
            slot -100 0 0 -100
          end
          reference Last C
            bounds 0 0 400 -300
    )");
    ItemGroup* scene = Scene(3);
    ASSERT_EQ(scene->GetChildCount(), 5);
    // A tie works by position: Shadows is owned by Frames, and its first image by the first image
    // of Frames. Frames may have more children than the group tied to it.
    auto* frames = dynamic_cast<GroupKind7A*>(scene->ChildAt(0));
    auto* shadows = dynamic_cast<GroupKind7A*>(scene->ChildAt(1));
    ASSERT_TRUE(frames && shadows);
    EXPECT_EQ(shadows->GetOwner(), frames);
    EXPECT_EQ(shadows->ChildAt(0)->GetOwner(), frames->ChildAt(0));

    // Each page takes its slots from its layout page and the scenes in order from its group.
    RootGroup* root = m_document.GetRootGroup();
    auto* first = dynamic_cast<CelSourceGroupA*>(scene->ChildAt(2));
    auto* second = dynamic_cast<CelSourceGroupB*>(scene->ChildAt(3));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(root->GetCelSourceGroup(0), first);
    EXPECT_EQ(root->GetCelSourceGroup(1), second);
    ASSERT_NE(root->GetItem328(), nullptr);
    EXPECT_EQ(root->GetItem328()->GetPairCount(), 2);
    EXPECT_EQ(root->GetItem324()->GetPairCount(), 1);
    EXPECT_EQ(root->GetAuxGroup(0), root->GetItem328()->GetContainer());
    auto* page = dynamic_cast<LinkedVisualKind11*>(first->ChildAt(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetLayoutVisual(), root->GetItem328());
    ASSERT_EQ(page->GetPairCount(), 2);
    // Slot i shows scene i, and its item is owned by the item in the same slot of the layout page,
    // so both pages must keep their pairs in the same order.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(page->GetPairAt(i)->m_pFirst, page->ChildAt(i));
        EXPECT_EQ(page->GetPairAt(i)->m_pFirst->GetReference(), Scene(i)) << i;
        EXPECT_EQ(page->GetPairAt(i)->m_pFirst->GetOwner(), root->GetItem328()->GetPairAt(i)->m_pFirst);
    }
    auto* other = static_cast<LinkedVisual*>(second->ChildAt(0));
    // The second contents group starts again from the first scene instead of going on where the
    // first group stopped.
    EXPECT_EQ(other->GetPairAt(0)->m_pFirst->GetReference(), Scene(0));
    auto* last = dynamic_cast<ImageRefKind17*>(scene->ChildAt(4));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetReference(), Scene(2));
    CRect frame;
    last->GetFrameRect(frame);
    // The frame is the stage's size centred on the origin, 2032000 / 2 and 1524000 / 2 to each
    // side, not the 400 by 300 that the item's bounds line gives.
    EXPECT_EQ(frame, CRect(-1016000, 762000, 1016000, -762000));
}

} // namespace
