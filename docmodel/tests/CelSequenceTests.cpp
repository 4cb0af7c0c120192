/*
 * Checks how a list of segments is flattened into a table with one cel number per frame. A segment
 * selects cels and says in which order, at what speed and for how many frames they play, and by
 * default it carries on from the cel on which the previous one ended. Adding a segment marks the
 * table dirty, and the next lookup rebuilds it, while GetCels returns the list as it stands. A
 * table set explicitly is never rebuilt from its segments. The later tests fix the stored bytes
 * and the limits of loading and of table length.
 */
#include <gtest/gtest.h>

#include <memory>

#include "docmodel/FrameToCelTable.h"
#include "modelcore/ModelArithmetic.h"
#include "modelcore/tests/ArchiveBytes.h"

using namespace model_test;

namespace {

TimeValue Frames(LONG frames)
{
    TimeValue time;
    time.SetFrames(frames);
    return time;
}

// The cases fill this by position, so the order of the fields must not change. Trailing fields
// left out take the defaults given here, which is how the default segment case can name a null
// selection and nothing else.
struct SegmentSpec {
    // A null selection makes the segment play cels 0 to 10.
    FrameSelection* selection;
    LONG playMode = PlayLoop;
    LONG stepMode = 1;
    LONG startOffset = SequenceSegment::ContinueFromPrevious;
    LONG speed = 1;
    LONG frames = FramesPerSecond;
};

// Builds a segment on the heap for AppendSegment. The selection pointer is passed on as it is and
// nothing here deletes it, so a spec that names a selection should be turned into a segment once.
SequenceSegment* MakeSegment(const SegmentSpec& spec)
{
    auto* segment = new SequenceSegment(spec.selection);
    segment->SetPlayMode(spec.playMode);
    segment->SetStepMode(spec.stepMode);
    segment->SetStartOffset(spec.startOffset);
    segment->SetSpeed(spec.speed);
    segment->SetDuration(Frames(spec.frames));
    return segment;
}

// The rebuild is needed first, because GetCels on a dirty table returns the old list, or an empty
// one for a fresh copy.
std::vector<LONG> Flatten(FrameToCelTable& table)
{
    table.Rebuild();
    return table.GetCels();
}

// Step mode 1 moves through the selection frame by frame, and step mode 0 stretches it over the
// duration, so 4 cels in 8 frames show twice each. Double speed over 11 cels gives 0, 2, 4, 6, 8,
// 10 and then 12 % 11 = 1. Ping-pong does not repeat its end cels, so 3 cels have a period of 4:
// 0, 1, 2, 1.
TEST(CelSequenceTest, TablesOfEveryPlayMode)
{
    struct Case {
        const char* name;
        // Order matters, as an offset of -1 starts on the previous segment's last cel if the
        // selection has it. After cel 4, the range 3 to 6 plays 4, 5, 6, 3; after cel 1, the range
        // 5 to 6 lacks it and starts at 5. A segment of zero duration adds no frames and leaves
        // the previous cel as it was.
        std::vector<SegmentSpec> segments;
        // An entry of -1 means that no cel is shown, which is what an empty selection gives for
        // the whole of its duration.
        std::vector<LONG> cels;
    } cases[] = {
        { "default segment", { { nullptr } }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 2, 3, 4, 5, 6 } },
        { "reverse over 3", { { new FrameRange(0, 2, TRUE), PlayReverse, 1, -1, 1, 7 } },
            { 2, 1, 0, 2, 1, 0, 2 } },
        { "half speed", { { nullptr, PlayLoop, 1, -1, SequenceSegment::HalfSpeed, 6 } },
            { 0, 0, 1, 1, 2, 2 } },
        { "double speed", { { nullptr, PlayLoop, 1, -1, SequenceSegment::DoubleSpeed, 8 } },
            { 0, 2, 4, 6, 8, 10, 1, 3 } },
        { "unknown speed is normal", { { nullptr, PlayLoop, 1, -1, 7, 3 } }, { 0, 1, 2 } },
        { "ping-pong over 3", { { new FrameRange(0, 2, TRUE), PlayPingPong, 1, -1, 1, 8 } },
            { 0, 1, 2, 1, 0, 1, 2, 1 } },
        { "ping-pong over 4", { { new FrameRange(0, 3, TRUE), PlayPingPong, 1, -1, 1, 8 } },
            { 0, 1, 2, 3, 2, 1, 0, 1 } },
        { "first cel", { { new FrameRange(4, 9, TRUE), PlayFirstCel, 1, -1, 1, 3 } }, { 4, 4, 4 } },
        { "unknown mode plays the first cel", { { new FrameRange(4, 9, TRUE), 9, 1, -1, 1, 2 } }, { 4, 4 } },
        { "start offset", { { new FrameList({ 5, 6, 7 }), PlayLoop, 1, 1, 1, 4 } }, { 6, 7, 5, 6 } },
        { "continues on the previous cel",
            { { nullptr, PlayLoop, 1, -1, 1, 5 }, { new FrameRange(3, 6, TRUE), PlayLoop, 1, -1, 1, 4 } },
            { 0, 1, 2, 3, 4, 4, 5, 6, 3 } },
        { "previous cel outside the selection",
            { { nullptr, PlayLoop, 1, -1, 1, 2 }, { new FrameRange(5, 6, TRUE), PlayLoop, 1, -1, 1, 2 } },
            { 0, 1, 5, 6 } },
        { "zero duration keeps the previous cel",
            { { nullptr, PlayLoop, 1, -1, 1, 3 }, { new FrameRange(8, 9, TRUE), PlayLoop, 1, -1, 1, 0 },
                { new FrameList({ 9, 2, 1 }), PlayLoop, 1, -1, 1, 2 } },
            { 0, 1, 2, 2, 1 } },
        { "stretch loop", { { new FrameRange(0, 3, TRUE), PlayLoop, 0, -1, 1, 8 } },
            { 0, 0, 1, 1, 2, 2, 3, 3 } },
        { "stretch reverse", { { new FrameRange(0, 3, TRUE), PlayReverse, 0, -1, 1, 8 } },
            { 3, 3, 2, 2, 1, 1, 0, 0 } },
        { "stretch ping-pong plays backwards", { { new FrameRange(0, 3, TRUE), PlayPingPong, 0, -1, 1, 4 } },
            { 3, 2, 1, 0 } },
        { "stretch ignores offset and speed",
            { { new FrameRange(0, 1, TRUE), PlayLoop, 0, 5, SequenceSegment::DoubleSpeed, 4 } },
            { 0, 0, 1, 1 } },
        { "no cels to loop over", { { new FrameRange(5, 4, TRUE), PlayLoop, 1, -1, 1, 2 } }, { -1, -1 } },
        { "no cels to ping-pong", { { new FrameList, PlayPingPong, 1, -1, 1, 2 } }, { -1, -1 } },
        { "no cels to stretch", { { new FrameList, PlayReverse, 0, -1, 1, 2 } }, { -1, -1 } },
        { "one-cel ping-pong", { { new FrameRange(7, 7, TRUE), PlayPingPong, 1, -1, 1, 3 } }, { 7, 7, 7 } },
    };
    for (const Case& c : cases) {
        FrameToCelTable table;
        for (const SegmentSpec& spec : c.segments)
            table.AppendSegment(MakeSegment(spec));
        EXPECT_EQ(Flatten(table), c.cels) << c.name;
    }
}

// Both step modes are covered, 60 frames each. The draw happens during the rebuild and is then
// kept, so that asking for the same frame twice gives the same cel.
TEST(CelSequenceTest, RandomCelsStayUntilTheNextRebuild)
{
    FrameToCelTable table;
    table.AppendSegment(MakeSegment({ new FrameRange(2, 5, TRUE), PlayRandom, 1, -1, 1, 60 }));
    table.AppendSegment(MakeSegment({ new FrameRange(2, 5, TRUE), PlayRandom, 0, -1, 1, 60 }));
    std::vector<LONG> first = Flatten(table);
    ASSERT_EQ(first.size(), 120u);
    for (LONG cel : first) {
        EXPECT_GE(cel, 2);
        EXPECT_LE(cel, 5);
    }
    EXPECT_EQ(table.CelAtFrame(7), first[7]);
    EXPECT_EQ(table.GetCels(), first);
    table.MarkDirty();
    // Four cels over 120 frames leave practically no chance that a second draw repeats the first.
    EXPECT_NE(Flatten(table), first);
}

// A table without segments answers -1. Once there are cels, frames past the end stay on the last
// one, so both frame 3 and the largest LONG give cel 2 here.
TEST(CelSequenceTest, LookupsClampToTheTable)
{
    FrameToCelTable table;
    EXPECT_FALSE(table.HasCels());
    EXPECT_EQ(table.CelAtFrame(0), -1);
    table.AppendSegment(MakeSegment({ nullptr, PlayLoop, 1, -1, 1, 3 }));
    EXPECT_TRUE(table.IsDirty());
    // This lookup does the rebuild, which is why the dirty flag is set before it and clear after
    // it.
    EXPECT_EQ(table.CelAtFrame(1), 1);
    EXPECT_FALSE(table.IsDirty());
    EXPECT_EQ(table.CelAtFrame(3), 2);
    EXPECT_EQ(table.CelAtFrame(0x7FFFFFFF), 2);
}

// A lookup would normally clear the dirty flag by rebuilding. Here the flag stays set and the
// given cels survive, although the table also has a segment that could have replaced them.
TEST(CelSequenceTest, ExplicitTablesAreNeverRebuilt)
{
    FrameToCelTable table;
    table.AppendSegment(MakeSegment({ nullptr }));
    table.SetExplicitCels({ 3, 1, 2 });
    table.MarkDirty();
    EXPECT_EQ(table.CelAtFrame(0), 3);
    EXPECT_EQ(table.CelAtFrame(9), 2);
    EXPECT_TRUE(table.IsDirty());
    EXPECT_EQ(table.GetCels(), (std::vector<LONG> { 3, 1, 2 }));
}

TEST(CelSequenceTest, CopiesOfTablesAndSegments)
{
    FrameToCelTable table;
    table.AppendSegment(MakeSegment({ new FrameList({ 4, 5 }), PlayReverse, 1, -1, 1, 3 }));
    table.Rebuild();
    FrameToCelTable copy(table);
    // A copy takes the segments but not the flattened cels, so it starts dirty and empty even
    // though its source was up to date. Reversing 4, 5 over 3 frames then gives 5, 4, 5.
    EXPECT_TRUE(copy.IsDirty());
    EXPECT_TRUE(copy.GetCels().empty());
    EXPECT_EQ(Flatten(copy), (std::vector<LONG> { 5, 4, 5 }));

    table.SetExplicitCels({ 9, 8 });
    FrameToCelTable explicitCopy(table);
    EXPECT_TRUE(explicitCopy.IsExplicit());
    // Explicit cels cannot be worked out again from the segments, so these are copied.
    EXPECT_EQ(explicitCopy.GetCels(), (std::vector<LONG> { 9, 8 }));

    SequenceSegment segment(new FrameRange(1, 2, FALSE));
    SequenceSegment segmentCopy(segment);
    // The copied segment has a selection of its own. The range 1 to 2 includes both ends, hence a
    // count of 2.
    EXPECT_NE(segmentCopy.GetSelection(), segment.GetSelection());
    EXPECT_EQ(segmentCopy.GetSelection()->Count(), 2);
    EXPECT_TRUE(segmentCopy.GetDuration().IsSameAs(TimeValue(0, 0, 1)));
}

// Fixes the archive layout byte by byte, since documents already stored depend on it.
TEST(CelSequenceTest, StoredForm)
{
    auto table = std::make_unique<FrameToCelTable>();
    table->AppendSegment(new SequenceSegment);
    Bytes stored = StoreBytes([&](CArchive& ar) { ar.WriteObject(table.get()); });
    Bytes expected;
    AppendNewClass(expected, "FrameToCelTable");
    AppendLongs(expected, { 0, 1 });
    // The number of segments, written as a word in front of them.
    AppendWord(expected, 1);
    AppendNewClass(expected, "SequenceSegment");
    AppendLongs(expected, { 0, 0, 1 });
    AppendFloat(expected, 0.0f);
    AppendLongs(expected, { 1, 1, -1, 1 });
    AppendNewClass(expected, "FrameRange");
    AppendLongs(expected, { 0, 10, 1 });
    EXPECT_EQ(stored, expected);

    // An explicit table stores its cels after the segments.
    table->SetExplicitCels({ 2, 0 });
    Bytes explicitStored = StoreBytes([&](CArchive& ar) { ar.WriteObject(table.get()); });
    // Finds the first long after the class header. The header is three words and the 15 letters of
    // the name, 21 bytes in all, and sizeof counts the closing zero too, so 16 + 5 = 21. Longs are
    // stored low byte first, so setting this byte turns the 0 into 1.
    expected[sizeof("FrameToCelTable") + 5] = 1;
    AppendWord(expected, 2);
    AppendLongs(expected, { 2, 0 });
    EXPECT_EQ(explicitStored, expected);
    table = nullptr;

    for (const Bytes& bytes : { stored, explicitStored }) {
        FrameToCelTable* loaded = nullptr;
        EXPECT_EQ(LoadBytes(bytes,
                      [&](CArchive& ar) {
                          loaded
                              = static_cast<FrameToCelTable*>(ar.ReadObject(RUNTIME_CLASS(FrameToCelTable)));
                      }),
            0u);
        // Storing the loaded table again must give the same bytes, so a field that was read
        // wrongly or dropped shows up without being checked by name.
        EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar.WriteObject(loaded); }), bytes);
        delete loaded;
    }
}

TEST(CelSequenceTest, ObjectsNamedTwiceLoadAsCopies)
{
    // Three segments: the second names the first one's selection, the third is the first again.
    Bytes bytes;
    AppendNewClass(bytes, "FrameToCelTable");
    AppendLongs(bytes, { 0, 1 });
    AppendWord(bytes, 3);
    AppendNewClass(bytes, "SequenceSegment");
    // The fourth value stands where the stored form has a float. Zero has the same four bytes
    // either way, so a plain long will do.
    AppendLongs(bytes, { 0, 0, 1, 0, 1, 1, -1, 1 });
    AppendNewClass(bytes, "FrameRange");
    AppendLongs(bytes, { 0, 3, 1 });
    // The archive numbers classes and objects together from 1: table class 1, table 2, segment
    // class 3, first segment 4, range class 5, range 6. The high bit marks a class already seen,
    // so 0x8003 begins another object of class 3.
    AppendWord(bytes, 0x8003);
    AppendLongs(bytes, { 0, 0, 1, 0, 1, 1, -1, 1 });
    // Names object 6, the first segment's range, in place of a new selection.
    AppendWord(bytes, 6);
    // Names object 4, the first segment, as the third entry of the list.
    AppendWord(bytes, 4);
    std::unique_ptr<FrameToCelTable> table;
    EXPECT_EQ(LoadBytes(bytes,
                  [&](CArchive& ar) {
                      table.reset(
                          static_cast<FrameToCelTable*>(ar.ReadObject(RUNTIME_CLASS(FrameToCelTable))));
                  }),
        0u);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Flatten(*table).size(), size_t(3 * FramesPerSecond));
    // One segment lasts 18 frames and the range has cels 0 to 3, so frame 17 shows 17 % 4 = 1. The
    // second segment goes on from that cel, giving 1 at frame 18 and 2 at frame 19.
    EXPECT_EQ(table->CelAtFrame(FramesPerSecond - 1), 1);
    EXPECT_EQ(table->CelAtFrame(FramesPerSecond), 1);
    EXPECT_EQ(table->CelAtFrame(FramesPerSecond + 1), 2);
}

TEST(CelSequenceTest, SegmentWithoutSelectionFailsTheLoad)
{
    Bytes bytes;
    AppendLongs(bytes, { 0, 0, 1, 0, 1, 1, -1, 1 });
    // A zero word is a null object reference, which is not accepted as a selection.
    AppendWord(bytes, 0);
    SequenceSegment segment;
    EXPECT_EQ(LoadFailure(bytes, [&](CArchive& ar) { segment.Serialize(ar); }), CArchiveException::badIndex);
    // The failed load leaves the default selection of 11 cels in place, so the segment still has
    // one to work with.
    EXPECT_EQ(segment.GetSelection()->Count(), 11);
}

// The length is capped at MaxFrameTableLength, whatever the segments ask for. The first segment
// fills the table, so cels 20 and 21 never appear and the last entry is still a step of the cycle
// over 11 cels.
TEST(CelSequenceTest, HugeDurationBuildsABoundedTable)
{
    FrameToCelTable table;
    table.AppendSegment(MakeSegment({ nullptr, PlayLoop, 1, -1, 1, 0x7FFFFFFF }));
    table.AppendSegment(MakeSegment({ new FrameRange(20, 21, TRUE), PlayLoop, 1, -1, 1, 5 }));
    EXPECT_EQ(table.CelAtFrame(0x7FFFFFFF), (MaxFrameTableLength - 1) % 11);
    EXPECT_EQ(table.GetCels().size(), size_t(MaxFrameTableLength));
}

} // namespace
