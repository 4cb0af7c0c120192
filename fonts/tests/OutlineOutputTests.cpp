// The outline output module: rounding, contour reversal by orientation bits, reversal in pieces.
#include "fonts/EngineContext.h"
#include "fonts/tests/EngineFixture.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// The outline module is tested here by drawing small glyphs and comparing the recorded callbacks
// as one string. CaptureWith builds a one-character font around a program, applies the recorder's
// orientation bits, its curve setting and the point capacity, and returns that string. Most tests
// vary one of these settings and check that contours are reversed, or handed over in pieces,
// without changing their shape or starting point. Triangle is the simplest closed contour for
// this, with three different corners so that its direction shows.
std::vector<uint8_t> Triangle()
{
    pfrbuild::GlyphAssembler a;
    a.Move(true, 0, 0);
    a.Line(100, 0);
    a.Line(0, 100);
    a.Line(0, 0);
    return a.Finish();
}

std::string CaptureWith(
    std::vector<uint8_t> program, uint16_t orientation, int16_t pointCapacity = 0, bool curves = true)
{
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(SimpleFont({ Char(65, 600, std::move(program)) })));
    // The capacity must be set before Open, which sizes the work area from it.
    files.pointCapacity = pointCapacity;
    files.recorder.orientation = orientation;
    files.recorder.withCurves = curves;
    EXPECT_EQ(files.Open(), 0);
    EXPECT_EQ(FontEngineSelectFont(files.context, 0), 0);
    int error;
    // At 1000 units per em the font's units come out one to one, so expected strings use the
    // program's own coordinates.
    files.Capture(65, 1000, &error);
    EXPECT_EQ(error, 0);
    return files.recorder.Joined();
}

} // namespace

TEST(OutlineOutput, ContoursGoStraightThroughWithoutOrientationFlags)
{
    // The outer contour runs counterclockwise and the inner one clockwise, with y pointing up.
    EXPECT_EQ(CaptureWith(RingProgram(0, 300, 100, 200), 0),
        "move 0 0; line 300 0; line 300 300; line 0 300; line 0 0; close; "
        "move 100 100; line 100 200; line 200 200; line 200 100; line 100 100; close");
}

TEST(OutlineOutput, ReversedTriangle)
{
    // Reversal keeps the starting point and visits the other corners in the opposite order.
    EXPECT_EQ(CaptureWith(Triangle(), 1), "move 0 0; line 0 100; line 100 0; line 0 0; close");
}

TEST(OutlineOutput, ReversedCurve)
{
    pfrbuild::GlyphAssembler a;
    a.Move(true, 0, 0);
    // This curve ends where it starts, so reversing it only swaps its two controls.
    a.Curve(10, 100, 90, 100, 0, 0);
    EXPECT_EQ(CaptureWith(a.Finish(), 1), "move 0 0; curve 90 100 10 100 0 0; close");
    pfrbuild::GlyphAssembler b;
    b.Move(true, 0, 0);
    // This one ends at (100, 0), away from the start. The closing edge back to (0, 0) is implied,
    // and reversed it has to come first, as a line.
    b.Curve(10, 100, 90, 100, 100, 0);
    EXPECT_EQ(CaptureWith(b.Finish(), 1), "move 0 0; line 100 0; curve 90 100 10 100 0 0; close");
}

TEST(OutlineOutput, OrientationBitsChooseTheContoursToReverse)
{
    const char* outer = "move 0 0; line 300 0; line 300 300; line 0 300; line 0 0; close";
    const char* outerReversed = "move 0 0; line 0 300; line 300 300; line 300 0; line 0 0; close";
    const char* inner = "move 100 100; line 100 200; line 200 200; line 200 100; line 100 100; close";
    const char* innerReversed = "move 100 100; line 200 100; line 200 200; line 100 200; line 100 100; close";
    // Bit 0 reverses both contours and bit 1 flips the inner one once more, so with 3 the inner
    // contour ends up as drawn.
    struct Case {
        uint16_t bits;
        const char* first;
        const char* second;
    } cases[] = { { 0, outer, inner }, { 1, outerReversed, innerReversed }, { 2, outer, innerReversed },
        { 3, outerReversed, inner } };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureWith(RingProgram(0, 300, 100, 200), c.bits), std::string(c.first) + "; " + c.second)
            << c.bits;
}

TEST(OutlineOutput, LongReversedContourIsHandedOverInPieces)
{
    pfrbuild::GlyphAssembler a;
    a.Move(true, 0, 0);
    // The start and 119 lines give 120 points, the last at (1190, 169), before the curve returns
    // to the start.
    const int points = 120;
    for (int i = 1; i < points; ++i)
        a.Line(i * 10, (i % 2) * 50 + i);
    a.Curve(300, -50, 100, -50, 0, 0);
    std::vector<uint8_t> program = a.Finish();
    std::string whole = CaptureWith(program, 1);
    // A capacity of 1 shrinks the work area so that the contour cannot be held at once. The joined
    // calls must show no seam between pieces.
    std::string pieces = CaptureWith(program, 1, 1);
    EXPECT_EQ(pieces, whole);
    // Equality alone would miss an error common to both runs, so the beginning is also checked:
    // the last segment comes first, with its controls swapped.
    EXPECT_EQ(whole.rfind("move 0 0; curve 100 -50 300 -50 1190 169; line 1180 118", 0), 0u) << whole;
    // Flattened curves through the small buffer too.
    EXPECT_EQ(CaptureWith(program, 1, 1, false), CaptureWith(program, 1, 0, false));
}

// The test of reversal in pieces relies on this bound. With a larger work area it would still
// pass, but no longer split the contour.
TEST(OutlineOutput, SmallPointCapacityGivesASmallWorkArea)
{
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(SimpleFont({ Char(65, 600, Triangle()) })));
    files.pointCapacity = 1;
    ASSERT_EQ(files.Open(), 0);
    EXPECT_LT(files.context->m_workCount, 120 / 3); // the long contour above takes at least three pieces
}

TEST(OutlineOutput, CoordinatesAreRoundedToWholeUnits)
{
    FontFiles files;
    // The three nonzero coordinates all scale to exact halves and must go up. Truncation would
    // give 0, 1 and 2, and rounding halves to even 0, 2 and 2.
    files.files.push_back(pfrbuild::BuildPfr(SimpleFont({ Char(65, 600, SquareProgram(1, 0, 3, 5)) })));
    ASSERT_EQ(files.Open(), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    files.Capture(65, 500); // half a unit per outline unit: 1 -> 0.5 -> 1, 3 -> 1.5 -> 2, 5 -> 2.5 -> 3
    EXPECT_EQ(files.recorder.Joined(), "move 1 0; line 2 0; line 2 3; line 1 3; line 1 0; close");
}
