// The stroking and emboldening filter in outline mode.
#include "fonts/GlyphOutputModule.h"
#include "fonts/tests/EngineFixture.h"
#include "fonts/tests/RecordingModule.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace enginetest;

namespace {

FontFiles Styled(std::vector<uint8_t> program, int styleKind, int thickness)
{
    pfrbuild::PfrDesc desc = SimpleFont({ Char(65, 600, std::move(program)) });
    desc.logicals[0].styleKind = styleKind;
    desc.logicals[0].thickness = thickness;
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(desc));
    EXPECT_EQ(files.Open(), 0);
    EXPECT_EQ(FontEngineSelectFont(files.context, 0), 0);
    return files;
}

// Lines the filter sends behind it for one character.
size_t LinesBehindTheFilter(FontFiles& files)
{
    FontOutputSpec spec = files.Spec(1000);
    EXPECT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    RecordingModule::Install(files.context);
    int32_t x = 0, y = 0;
    EXPECT_EQ(FontEngineMakeChar(files.context, 65, &x, &y), 0);
    return size_t(std::count_if(RecordingModule::calls.begin(), RecordingModule::calls.end(),
        [](const std::string& c) { return c.rfind("line", 0) == 0; }));
}

} // namespace

TEST(OutlineFilter, EmboldenedSquareGrowsByTheHalfWidthAndKeepsItsLeftAndBottom)
{
    FontFiles files = Styled(SquareProgram(100, 0, 500, 700, true), 2, 40);
    int error;
    files.Capture(65, 1000, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(files.recorder.Joined(),
        "vstem 100 540; hstem 0 740; move 540 0; line 540 740; line 100 740; line 100 0; line 540 0; close");
    int32_t x = 0, y = 0;
    ASSERT_EQ(FontEngineMakeChar(files.context, 65, &x, &y), 0);
    EXPECT_EQ(x, 640 << 16); // the escapement grows by the thickness
}

TEST(OutlineFilter, StrokedSquareIsABandBetweenTwoOffsetContours)
{
    FontFiles files = Styled(SquareProgram(100, 0, 500, 700), 1, 40);
    int error;
    files.Capture(65, 1000, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(files.recorder.Joined(),
        "move 540 0; line 540 740; line 100 740; line 100 0; line 540 0; close; "
        "move 500 40; line 140 40; line 140 700; line 500 700; line 500 40; close");
}

TEST(OutlineFilter, StrokedStemsBecomeOneStemPerEdge)
{
    FontFiles files = Styled(SquareProgram(100, 0, 500, 700, true), 1, 40);
    files.Capture(65, 1000);
    std::vector<std::string> stems(files.recorder.calls.begin(), files.recorder.calls.begin() + 4);
    EXPECT_EQ(stems,
        (std::vector<std::string> { "vstem 100 140", "vstem 500 540", "hstem 0 40", "hstem 700 740" }));
}

TEST(OutlineFilter, ZeroLengthSegmentsGiveNoPoint)
{
    pfrbuild::GlyphAssembler a;
    a.Move(true, 100, 0);
    a.Line(500, 0);
    a.Line(500, 0);
    a.Line(500, 700);
    a.Line(100, 700);
    a.Line(100, 0);
    FontFiles doubled = Styled(a.Finish(), 2, 40);
    FontFiles plain = Styled(SquareProgram(100, 0, 500, 700), 2, 40);
    EXPECT_EQ(doubled.Capture(65, 1000), plain.Capture(65, 1000));
}

TEST(OutlineFilter, NearlyStraightCornerIsOnePointAndASpikeIsBevelled)
{
    // A rectangle whose top is bent by 10 degrees at (500, 588): five corners, one point each.
    pfrbuild::GlyphAssembler bent;
    bent.Move(true, 0, 0);
    bent.Line(1000, 0);
    bent.Line(1000, 500);
    bent.Line(500, 588);
    bent.Line(0, 588);
    bent.Line(0, 0);
    FontFiles a = Styled(bent.Finish(), 2, 40);
    EXPECT_EQ(LinesBehindTheFilter(a), 5u) << RecordingModule::Joined();

    // A triangle with a 10-degree spike at (1000, 0): the spike takes two points.
    pfrbuild::GlyphAssembler spike;
    spike.Move(true, 0, 0);
    spike.Line(1000, 0);
    spike.Line(0, 176);
    spike.Line(0, 0);
    FontFiles b = Styled(spike.Finish(), 2, 40);
    EXPECT_EQ(LinesBehindTheFilter(b), 4u) << RecordingModule::Joined();
}

TEST(OutlineFilter, DegenerateMatrixIsRefused)
{
    FontFiles files = Styled(SquareProgram(0, 0, 10, 10), 2, 40);
    FontOutputSpec spec = files.Spec(1000);
    ASSERT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    fontengine::TransformRecord degenerate { { 0x10000, 0, 0x10000, 0 }, 0 };
    EXPECT_EQ(fontengine::OutlineFilterEmboldening.SetTransform(files.context, &degenerate), 0);
    fontengine::TransformRecord sheared { { 0x10000, 0, 0x4000, 0x10000 }, 0 };
    EXPECT_EQ(fontengine::OutlineFilterEmboldening.SetTransform(files.context, &sheared), 1);
    fontengine::TransformRecord rotated { { 0, 0x10000, -0x10000, 0 }, 0 };
    EXPECT_EQ(fontengine::OutlineFilterStroking.SetTransform(files.context, &rotated), 1);
}

TEST(OutlineFilter, ShearedEmboldeningStillGrowsTheOutline)
{
    FontFiles files = Styled(SquareProgram(100, 0, 500, 700), 2, 40);
    int32_t matrix[4] = { 1000 << 16, 0, 200 << 16, 1000 << 16 };
    FontOutputSpec spec = files.Spec(matrix);
    ASSERT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    int32_t x = 0, y = 0;
    files.recorder.calls.clear();
    ASSERT_EQ(FontEngineMakeChar(files.context, 65, &x, &y), 0);
    // Unstyled: (100, 0) (500, 0) (640, 700) (240, 700). The sheared axis gets no position shift, so
    // its edges move out on both sides; the y axis keeps its bottom (to within the rounding of the
    // slanted scale) and grows at the top.
    EXPECT_EQ(
        files.recorder.Joined(), "move 516 1; line 664 741; line 224 741; line 76 1; line 516 1; close");
}

TEST(OutlineFilter, MirroredShearedEmboldeningGrowsAsTheUnmirroredOne)
{
    // Normals taken in outline space are not turned by the mirroring: the outline grows outward
    // as without it, its y coordinates negated (to within a unit of rounding).
    FontFiles files = Styled(SquareProgram(100, 0, 500, 700), 2, 40);
    int32_t matrix[4] = { 1000 << 16, 0, 200 << 16, -(1000 << 16) };
    FontOutputSpec spec = files.Spec(matrix);
    ASSERT_EQ(FontEngineSetOutputSpec(files.context, &spec), 0);
    int32_t x = 0, y = 0;
    files.recorder.calls.clear();
    ASSERT_EQ(FontEngineMakeChar(files.context, 65, &x, &y), 0);
    EXPECT_EQ(
        files.recorder.Joined(), "move 516 0; line 664 -740; line 224 -740; line 76 0; line 516 0; close");
}
