/*
 * Checks how a MotionPath turns timed position and scale keys into per-frame tables, and how it
 * looks up, edits, copies, stores and loads them. Keys go in by time; a rebuild or a lookup then
 * makes a table with one entry per frame, which the tests compare with values worked out by hand.
 * The archive tests write the expected bytes themselves, so they pin the stored layout as well as
 * the round trip. Damaged and oversized input is built by PathBytes and must either fail with a
 * particular cause or give a table of limited length.
 */
#include <gtest/gtest.h>

#include <memory>

#include "docmodel/MotionPath.h"
#include "modelcore/ModelArithmetic.h"
#include "modelcore/ModelUnits.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"

using namespace model_test;

namespace {

// The scale that leaves a size unchanged; 2 * Unit doubles it.
constexpr LONG Unit = ModelUnitScale;

// POINT has no comparison or stream output, which EXPECT_EQ needs for comparing and for readable
// failures, so results are converted to this type first.
struct Point {
    LONG x;
    LONG y;
    bool operator==(const Point&) const = default;
};

Point Of(POINT p)
{
    return { p.x, p.y };
}

std::ostream& operator<<(std::ostream& out, const Point& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

TimeValue Frames(LONG frames)
{
    TimeValue time;
    time.SetFrames(frames);
    return time;
}

// A time with a fraction that no whole frame gives.
TimeValue WithFraction(LONG seconds, float fraction)
{
    // The archive is the way in: hours, minutes and seconds as longs, then the fraction as a
    // float, in the order TimeValue reads them.
    Bytes bytes;
    AppendLongs(bytes, { 0, 0, seconds });
    AppendFloat(bytes, fraction);
    TimeValue time;
    LoadBytes(bytes, [&](CArchive& ar) { time.Serialize(ar); });
    return time;
}

std::vector<Point> PositionTable(MotionPath& path)
{
    // FrameCount tells the size of the table as it stands and does not build it, so the rebuild
    // has to come first.
    path.Rebuild(MotionPath::PositionChannel);
    std::vector<Point> table;
    for (int f = 0; f < path.FrameCount(MotionPath::PositionChannel); ++f)
        table.push_back(Of(path.PositionAtFrame(f)));
    return table;
}

struct KeyFrame {
    TimeValue time;
    POINT value;
};

// The offset from the earlier key is truncated toward zero, not the finished value. In "falling
// values" y goes from 10 to 7 over two frames: halfway the offset is -3 * 1 / 2 = -1, giving 9,
// where truncating 8.5 would give 8. In "three frames" y is -50 * 1 / 3 = -16 at frame 1.
TEST(MotionPathTest, PositionTablesInterpolateWithTruncation)
{
    // Keys that fall in the same frame leave the later one's value, so the 0.01 second key
    // replaces (0, 0) at frame 0 and frame 1 is halfway from 50 to 100. In "extreme values" the
    // difference is 4294967295, too big for a LONG; half of it truncates to 2147483647, which
    // added to -2147483648 gives -1, and taken from 2147483647 gives 0.
    struct Case {
        const char* name;
        std::vector<KeyFrame> keys;
        std::vector<Point> table;
    } cases[] = {
        { "no keys", {}, {} },
        { "one key", { { Frames(0), { 7, -7 } } }, { { 7, -7 } } },
        { "three frames", { { Frames(0), { 0, 0 } }, { Frames(3), { 100, -50 } } },
            { { 0, 0 }, { 33, -16 }, { 66, -33 }, { 100, -50 } } },
        { "falling values", { { Frames(0), { 10, 10 } }, { Frames(2), { 0, 7 } } },
            { { 10, 10 }, { 5, 9 }, { 0, 7 } } },
        { "keys less than a frame apart",
            { { Frames(0), { 0, 0 } }, { WithFraction(0, 0.01f), { 50, 50 } }, { Frames(2), { 100, 100 } } },
            { { 50, 50 }, { 75, 75 }, { 100, 100 } } },
        { "extreme values",
            { { Frames(0), { -2147483647 - 1, 2147483647 } },
                { Frames(2), { 2147483647, -2147483647 - 1 } } },
            { { -2147483647 - 1, 2147483647 }, { -1, 0 }, { 2147483647, -2147483647 - 1 } } },
    };
    for (const Case& c : cases) {
        auto path = adopt(new MotionPath);
        for (const KeyFrame& key : c.keys)
            path->SetPositionKey(key.time, key.value);
        EXPECT_EQ(PositionTable(*path), c.table) << c.name;
    }
}

TEST(MotionPathTest, LookupsClampAndEmptyChannelsAnswerTheirDefaults)
{
    auto path = adopt(new MotionPath);
    // With no keys the position is no offset and the scale is one, whatever the frame, so a path
    // without keys leaves a rectangle alone.
    for (LONG frame : { 0, 5, 100000 }) {
        EXPECT_EQ(Of(path->PositionAtFrame(frame)), (Point { 0, 0 }));
        EXPECT_EQ(Of(path->ScaleAtFrame(frame)), (Point { Unit, Unit }));
    }
    path->SetPositionKey(Frames(0), { 0, 0 });
    path->SetPositionKey(Frames(3), { 100, -50 });
    path->SetScaleKey(Frames(0), { Unit, Unit });
    path->SetScaleKey(Frames(2), { 3 * Unit, Unit / 2 });
    // One hour, far past the last key of both channels, so the lookups must stay at the last
    // entry.
    TimeValue late(1, 0, 0);
    EXPECT_EQ(Of(path->PositionAt(&late)), (Point { 100, -50 }));
    EXPECT_EQ(Of(path->PositionAtFrame(3)), (Point { 100, -50 }));
    EXPECT_EQ(Of(path->ScaleAt(&late)), (Point { 3 * Unit, Unit / 2 }));
    // Halfway between the keys: x is (1 + 3) / 2 = 2 units and y is (1 + 0.5) / 2 = 0.75 units.
    // With 7500000 for y, a unit is 10000000.
    EXPECT_EQ(Of(path->ScaleAtFrame(1)), (Point { 2 * Unit, 7500000 }));
    // A null time is answered from the start of the path, not from its end.
    EXPECT_EQ(Of(path->PositionAt(nullptr)), (Point { 0, 0 }));
    path = nullptr;
}

TEST(MotionPathTest, SettingKeys)
{
    auto path = adopt(new MotionPath);
    // A first key after the start brings the default key at 0:00:00 with it.
    EXPECT_EQ(path->SetPositionKey(TimeValue(0, 0, 2), { 40, 40 }), 1);
    ASSERT_EQ(path->KeyCount(MotionPath::PositionChannel), 2);
    // The added key takes index 0, which is why the call above answered 1 for the key it was
    // given.
    EXPECT_TRUE(path->KeyTime(0, MotionPath::PositionChannel).IsSameAs(TimeValue()));
    EXPECT_EQ(Of(path->PositionAtFrame(0)), (Point { 0, 0 }));
    EXPECT_EQ(Of(path->PositionAtFrame(2 * FramesPerSecond)), (Point { 40, 40 }));

    // The same time replaces the value; an earlier time goes in before.
    EXPECT_EQ(path->SetPositionKey(TimeValue(0, 0, 2), { 80, 80 }), 1);
    EXPECT_EQ(path->SetPositionKey(TimeValue(0, 0, 1), { 20, 20 }), 1);
    EXPECT_EQ(path->KeyCount(MotionPath::PositionChannel), 3);
    EXPECT_EQ(Of(path->PositionAtFrame(2 * FramesPerSecond)), (Point { 80, 80 }));
    EXPECT_EQ(path->FindKey(TimeValue(0, 0, 1), MotionPath::PositionChannel), 1);
    // FindKey wants the exact time; one that lies just after a key is not found.
    EXPECT_EQ(path->FindKey(TimeValue(0, 0, 1, 1), MotionPath::PositionChannel), -1);

    // A first key at time zero is itself the start, so no default key is added and the count is 1.
    EXPECT_EQ(path->SetScaleKey(TimeValue(), { 2 * Unit, 2 * Unit }), 0);
    EXPECT_EQ(path->KeyCount(MotionPath::ScaleChannel), 1);

    // Three keys have the indexes 0 to 2, so 3 is just past the end; an index out of range answers
    // FALSE and removes nothing.
    EXPECT_FALSE(path->DeleteKey(3, MotionPath::PositionChannel));
    EXPECT_FALSE(path->DeleteKey(-1, MotionPath::PositionChannel));
    EXPECT_TRUE(path->DeleteKey(1, MotionPath::PositionChannel));
    EXPECT_EQ(path->KeyCount(MotionPath::PositionChannel), 2);
    path->ClearKeys();
    EXPECT_EQ(path->KeyCount(MotionPath::PositionChannel), 0);
    EXPECT_EQ(path->KeyCount(MotionPath::ScaleChannel), 0);
    // With its key cleared, the scale channel answers its default again rather than the 2 * Unit
    // set above.
    EXPECT_EQ(Of(path->ScaleAtFrame(0)), (Point { Unit, Unit }));
}

// KeysInForce does not interpolate. It answers the value of the last key at or before the time, so
// frame 3 still has (1, 1) from frame 0, and frame 9 keeps (3, 3) from frame 8.
TEST(MotionPathTest, KeysInForce)
{
    auto path = adopt(new MotionPath);
    path->SetPositionKey(Frames(0), { 1, 1 });
    path->SetPositionKey(Frames(4), { 2, 2 });
    path->SetPositionKey(Frames(8), { 3, 3 });
    struct Case {
        LONG frame;
        Point position;
        LONG keyFrame;
    } cases[] = { { 0, { 1, 1 }, 0 }, { 3, { 1, 1 }, 0 }, { 4, { 2, 2 }, 4 }, { 7, { 2, 2 }, 4 },
        { 9, { 3, 3 }, 8 } };
    for (const Case& c : cases) {
        // Starts at a time no case expects, so an output left unwritten would show.
        TimeValue keyTime(9, 9, 9);
        POINT position;
        POINT scale;
        path->KeysInForce(Frames(c.frame), &keyTime, &position, &scale);
        EXPECT_EQ(Of(position), c.position) << c.frame;
        EXPECT_EQ(Of(scale), (Point { Unit, Unit })) << c.frame;
        EXPECT_EQ(keyTime.GetFrames(), c.keyFrame) << c.frame;
    }
    // With scale keys too, the scale key's time is reported.
    path->SetScaleKey(Frames(6), { 5, 5 });
    TimeValue keyTime;
    POINT position;
    POINT scale;
    // The first scale key, at frame 6, brought a default key at frame 0 with it. At frame 5 that
    // default is in force for the scale, so the time reported is 0 even though the position comes
    // from the key at frame 4.
    path->KeysInForce(Frames(5), &keyTime, &position, &scale);
    EXPECT_EQ(Of(position), (Point { 2, 2 }));
    EXPECT_EQ(Of(scale), (Point { Unit, Unit }));
    EXPECT_EQ(keyTime.GetFrames(), 0);
    path = nullptr;
}

// When the first key is after frame 0, a path with a span repeats that key's value from frame 0
// on, so table indexes are frames from the start: keys at 2 and 4 give five entries. Without a
// span the table begins at the first key and has three entries, with index 0 standing for frame 2.
TEST(MotionPathTest, LeadingFillCountsFromTheStart)
{
    struct Case {
        const char* name;
        bool withStart;
        std::vector<Point> table;
    } cases[] = {
        { "with a start", true, { { 20, 0 }, { 20, 0 }, { 20, 0 }, { 30, 0 }, { 40, 0 } } },
        { "free-standing", false, { { 20, 0 }, { 30, 0 }, { 40, 0 } } },
    };
    for (const Case& c : cases) {
        TimeValue start;
        TimeValue end(0, 0, 5);
        auto path = adopt(new MotionPath);
        if (c.withStart)
            path->SetSpan(&start, &end);
        path->SetPositionKey(Frames(0), { 0, 0 });
        path->SetPositionKey(Frames(2), { 20, 0 });
        path->SetPositionKey(Frames(4), { 40, 0 });
        // Deleting is how the test gets a channel that does not begin at zero, since setting a
        // first key later than zero would add one there.
        path->DeleteKey(0, MotionPath::PositionChannel);
        EXPECT_EQ(PositionTable(*path), c.table) << c.name;
    }
}

// Unlike the position table, the scale table begins at its first key even when the path has a
// span. Index 0 is therefore the key from frame 2, and index 1 is halfway to the key from frame 4.
TEST(MotionPathTest, ScaleTableHasNoLeadingFill)
{
    TimeValue start;
    TimeValue end(0, 0, 5);
    auto path = adopt(new MotionPath);
    path->SetSpan(&start, &end);
    path->SetScaleKey(Frames(0), { Unit, Unit });
    path->SetScaleKey(Frames(2), { 3 * Unit, Unit });
    path->SetScaleKey(Frames(4), { 5 * Unit, Unit });
    path->DeleteKey(0, MotionPath::ScaleChannel);
    EXPECT_EQ(Of(path->ScaleAtFrame(0)), (Point { 3 * Unit, Unit }));
    EXPECT_EQ(Of(path->ScaleAtFrame(1)), (Point { 4 * Unit, Unit }));
    // Asked after the lookups, because they are what builds the table.
    EXPECT_EQ(path->FrameCount(MotionPath::ScaleChannel), 3);
}

TEST(MotionPathTest, ApplyToRectAnchorsAtTheLeftTop)
{
    auto path = adopt(new MotionPath);
    path->SetPositionKey(Frames(0), { 5, -5 });
    path->SetScaleKey(Frames(0), { 2 * Unit, Unit / 2 });
    // The height is negative, 0 - 100 = -100, and its sign must survive the scaling.
    RECT rect = { 10, 100, 110, 0 };
    // Left and top only move: 10 + 5 = 15 and 100 - 5 = 95. The size is scaled from there: 95 - 50
    // = 45 for the bottom, and 15 + 200 = 215 for the right.
    path->ApplyToRect(nullptr, &rect);
    EXPECT_EQ(rect.left, 15);
    EXPECT_EQ(rect.top, 95);
    EXPECT_EQ(rect.right, 215);
    EXPECT_EQ(rect.bottom, 45);
    path = nullptr;
}

TEST(MotionPathTest, AssignCopiesKeysButNotTheSpan)
{
    TimeValue start;
    TimeValue end(0, 0, 5);
    auto path = adopt(new MotionPath);
    path->SetSpan(&start, &end);
    path->SetPositionKey(Frames(0), { 0, 0 });
    path->SetPositionKey(Frames(3), { 30, 30 });
    // As the first scale key it brings the default key at zero, hence the two scale keys expected
    // of the copy.
    path->SetScaleKey(Frames(1), { 2, 2 });
    auto copy = adopt(new MotionPath);
    copy->Assign(*path);
    // Assigning a path to itself must not clear the keys it is about to copy.
    copy->Assign(*copy);
    EXPECT_EQ(copy->GetStart(), nullptr);
    EXPECT_EQ(copy->KeyCount(MotionPath::PositionChannel), 2);
    EXPECT_EQ(copy->KeyCount(MotionPath::ScaleChannel), 2);
    // Both channels begin at frame 0, so there is no leading fill and the missing span makes no
    // difference to the table.
    EXPECT_EQ(PositionTable(*copy), PositionTable(*path));
    // Changing the original afterwards shows that the copy has its own keys and values.
    path->SetPositionKey(Frames(3), { 60, 60 });
    EXPECT_EQ(Of(copy->PositionAtFrame(3)), (Point { 30, 30 }));
    path = nullptr;
}

Bytes StoredPath(MotionPath& path)
{
    return StoreBytes([&](CArchive& ar) { path.Serialize(ar); });
}

TEST(MotionPathTest, StoredForm)
{
    auto path = adopt(new MotionPath);
    path->SetScaleKey(Frames(0), { 3, 4 });
    path->SetPositionKey(Frames(0), { 5, 6 });
    Bytes expected;
    // The two zero words are null object tags, for a path with neither start nor end.
    AppendWord(expected, 0);
    AppendWord(expected, 0);
    AppendLongs(expected, { 1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0 });
    // The scale channel is stored before the position channel. Each has a word with the key count,
    // the key times as objects, a long with the value count, and then the values.
    AppendWord(expected, 1);
    AppendNewClass(expected, "TimeValue");
    AppendLongs(expected, { 0, 0, 0, 0 });
    AppendLongs(expected, { 1, 3, 4 });
    AppendWord(expected, 1);
    // The class was written with the first key, so this key names it by its index in the archive,
    // 1, with the high bit set.
    AppendWord(expected, 0x8001);
    AppendLongs(expected, { 0, 0, 0, 0 });
    AppendLongs(expected, { 1, 5, 6 });
    // Storing rebuilds the position table, so a second store has it clean.
    EXPECT_EQ(StoredPath(*path), expected);
    // Four bytes of null tags and five longs come before the sixth long. Its low byte comes first,
    // so clearing that one byte turns the 1 into 0.
    expected[4 + 5 * 4] = 0;
    EXPECT_EQ(StoredPath(*path), expected);
    path = nullptr;
}

TEST(MotionPathTest, RoundTripKeepsBytesAndBuildsOnlyThePositionTable)
{
    TimeValue start;
    TimeValue end(0, 0, 5);
    auto path = adopt(new MotionPath);
    path->SetSpan(&start, &end);
    path->SetPositionKey(Frames(0), { 0, 0 });
    path->SetPositionKey(Frames(3), { 100, -50 });
    path->SetScaleKey(TimeValue(0, 0, 1), { 2 * Unit, Unit });
    path->Rebuild(MotionPath::PositionChannel);
    // Builds the original's scale table with the same lookup the loaded path gets below; the
    // stored words reflect the state of the tables, so the byte comparison depends on it.
    path->ScaleAtFrame(FramesPerSecond);
    Bytes stored = StoreBytes([&](CArchive& ar) {
        // The times are written ahead of the path so that its start and end become references to
        // them. Loading reads in the same order and so ends with the path pointing at the very
        // objects read first.
        ar.WriteObject(&start);
        ar.WriteObject(&end);
        path->Serialize(ar);
    });

    auto loaded = adopt(new MotionPath);
    std::unique_ptr<TimeValue> loadedStart;
    std::unique_ptr<TimeValue> loadedEnd;
    EXPECT_EQ(LoadBytes(stored,
                  [&](CArchive& ar) {
                      loadedStart.reset(TimeValue::ReadFrom(ar));
                      loadedEnd.reset(TimeValue::ReadFrom(ar));
                      loaded->Serialize(ar);
                  }),
        0u);
    EXPECT_EQ(loaded->GetStart(), loadedStart.get());
    EXPECT_EQ(loaded->GetEnd(), loadedEnd.get());
    EXPECT_EQ(loaded->FrameCount(MotionPath::PositionChannel), 4);
    // Only the position table is built by loading; the scale table waits for a lookup.
    EXPECT_EQ(loaded->FrameCount(MotionPath::ScaleChannel), 0);
    EXPECT_EQ(Of(loaded->ScaleAtFrame(FramesPerSecond)), (Point { 2 * Unit, Unit }));
    Bytes again = StoreBytes([&](CArchive& ar) {
        ar.WriteObject(loadedStart.get());
        ar.WriteObject(loadedEnd.get());
        loaded->Serialize(ar);
    });
    // Both scale tables were built by the same lookup.
    EXPECT_EQ(again, stored);
    // The loaded times are declared after the path and would be destroyed before it at the end of
    // the scope. Dropping the path here lets it go while they still exist.
    loaded = nullptr;
    path = nullptr;
}

// A stored path: no span, the eleven words, then the channels as (key frames, values).
Bytes PathBytes(const std::vector<LONG>& scaleFrames, LONG scaleValues,
    const std::vector<LONG>& positionFrames, LONG positionValues, bool repeatFirstKey = false)
{
    Bytes bytes;
    AppendWord(bytes, 0);
    AppendWord(bytes, 0);
    AppendLongs(bytes, { 1, 0, 0, -1, 1, 0, 0, 1, 0, 0, -1 });
    // Shared by both channels, because the archive numbers classes and objects over the whole
    // stream.
    bool classWritten = false;
    auto keys = [&](const std::vector<LONG>& frames, LONG values) {
        AppendWord(bytes, WORD(frames.size()));
        for (size_t i = 0; i < frames.size(); ++i) {
            // A negative frame stands for a null key, written as a bare zero tag.
            if (frames[i] < 0) {
                AppendWord(bytes, 0);
                continue;
            }
            if (repeatFirstKey && classWritten) {
                // Index 1 is the class and index 2 the first key, so this refers to that same key
                // object again.
                AppendWord(bytes, 2);
                continue;
            }
            if (classWritten) {
                AppendWord(bytes, 0x8001);
            } else {
                AppendNewClass(bytes, "TimeValue");
                classWritten = true;
            }
            TimeValue time;
            time.SetFrames(frames[i]);
            AppendLongs(bytes, { time.GetHours(), time.GetMinutes(), time.GetSeconds() });
            AppendFloat(bytes, float(time.GetFraction()));
        }
        // The value count is given separately from the keys so that the two can disagree. A
        // negative count is written as it is and followed by no values.
        AppendLong(bytes, values);
        for (LONG i = 0; i < values; ++i)
            AppendLongs(bytes, { i, i });
    };
    keys(scaleFrames, scaleValues);
    keys(positionFrames, positionValues);
    return bytes;
}

// A cause of -1 means that the load succeeds, which shows that the builder's bytes are good before
// they are damaged.
TEST(MotionPathTest, DamagedKeysFailTheLoad)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int cause;
    } cases[] = {
        { "sound", PathBytes({ 0 }, 1, { 0, 3 }, 2), -1 },
        { "fewer values than keys", PathBytes({}, 0, { 0, 3 }, 1), CArchiveException::generic },
        { "more values than keys", PathBytes({ 0 }, 2, {}, 0), CArchiveException::generic },
        { "negative value count", PathBytes({}, -1, {}, 0), CArchiveException::generic },
        { "null key", PathBytes({ -1 }, 1, {}, 0), CArchiveException::badIndex },
        { "one key object twice", PathBytes({ 0 }, 1, { 0 }, 1, true), CArchiveException::badIndex },
        { "cut short", PathBytes({}, 0, { 0, 3 }, 2), CArchiveException::endOfFile },
    };
    // The case to cut is found by its position, so it has to stay last in the array.
    Bytes& cutShort = cases[std::size(cases) - 1].bytes;
    // Takes off one long, the y of the last value.
    cutShort.resize(cutShort.size() - 4);
    for (const Case& c : cases) {
        auto path = adopt(new MotionPath);
        EXPECT_EQ(LoadFailure(c.bytes, [&](CArchive& ar) { path->Serialize(ar); }), c.cause) << c.name;
    }
}

TEST(MotionPathTest, HugeKeyTimeBuildsABoundedTable)
{
    // One entry per frame would need about 600 million entries for these two keys, so the table
    // stops at MaxFrameTableLength.
    Bytes bytes = PathBytes({}, 0, { 0, 600000000 }, 2);
    auto path = adopt(new MotionPath);
    EXPECT_EQ(LoadFailure(bytes, [&](CArchive& ar) { path->Serialize(ar); }), -1);
    EXPECT_EQ(path->FrameCount(MotionPath::PositionChannel), MaxFrameTableLength);
    // The largest LONG is far beyond the table and must answer its last entry.
    EXPECT_EQ(Of(path->PositionAtFrame(0x7FFFFFFF)), Of(path->PositionAtFrame(MaxFrameTableLength - 1)));
}

} // namespace
