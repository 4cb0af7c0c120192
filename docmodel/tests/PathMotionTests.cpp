/*
 * Drives a PathMotion aimed at one TimelineItem through queries, edits, invalidation, copying and
 * archive round trips, with FramePathMotion beside it where the two differ. A motion takes its
 * span from its target and combines a base placement with the keys of a MotionPath: positions add
 * up and scales multiply. Item bounds have y upward, so top is the larger value, and sizes are
 * scaled from the left-top corner. Setting a key after the start brings along a key at the start,
 * which the key counts rely on. The fixture makes a new item and motion for each test.
 */
#include <gtest/gtest.h>
#include <limits>

#include "AnimationFixtures.h"
#include "docmodel/FramePathMotion.h"
#include "modelcore/ModelUnits.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"
#include "render/DrawRequest.h"

using namespace model_test;

namespace {

// A scale of one. Placement records carry a position in left and top and a pair of scales in this
// unit in right and bottom.
constexpr LONG Unit = ModelUnitScale;

// Stands in for RECT in expectations, because it can be compared with EXPECT_EQ and printed on
// failure.
struct Box {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
    bool operator==(const Box&) const = default;
};

Box Of(const RECT& r)
{
    return { r.left, r.top, r.right, r.bottom };
}

std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

// The tests write EXPECT_TRUE(a == b) for points, since the templates behind EXPECT_EQ look for
// operators in POINT's global namespace and would not find this one.
bool operator==(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

// An item spanning 0:00:00 to 0:00:05 with bounds (0, 100, 200, 0) and a motion aimed at it.
class PathMotionTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_pItem = adopt(new TimelineItem);
        m_pItem->SetBounds(CRect(0, 100, 200, 0), nullptr);
        m_pMotion = adopt(new PathMotion(m_pItem));
    }

    // Declared before the motion, so the motion is destroyed first.
    Ref<TimelineItem> m_pItem;
    Ref<PathMotion> m_pMotion;
};

TEST_F(PathMotionTest, TargetGivesTheSpan)
{
    EXPECT_EQ(m_pMotion->GetTarget(), m_pItem);
    // Pointers are compared here and in the next line: the motion has to hand out the item's own
    // times, not equal copies.
    EXPECT_EQ(m_pMotion->GetStart(), m_pItem->GetStartTime());
    EXPECT_EQ(m_pMotion->GetEnd(), m_pItem->GetEndTime());
    MotionPath path;
    m_pMotion->GetPath(path);
    EXPECT_EQ(path.GetStart(), nullptr);
    m_pMotion->SetTarget(nullptr);
    EXPECT_EQ(m_pMotion->GetStart(), nullptr);
    TimeValue t;
    EXPECT_FALSE(m_pMotion->IsInForceAt(&t));
    // Without a target there is no span, so the position falls back to the base position.
    EXPECT_TRUE(m_pMotion->PositionAt(&t) == m_pMotion->GetBasePosition());
}

TEST_F(PathMotionTest, PlacementsAndBounds)
{
    m_pMotion->SetBasePosition({ 10, -10 });
    m_pMotion->SetBaseScale({ Unit / 2, 2 * Unit });
    // No keys: the item's bounds moved by the base position and sized by the base scale.
    RECT placed;
    TimeValue zero;
    m_pMotion->PlacedBoundsAt(&placed, &zero);
    // The left-top corner (0, 100) moves by (10, -10) to (10, 90). The width 200 is halved to 100,
    // giving right 110, and the height 100 is doubled to 200, giving bottom 90 - 200 = -110.
    EXPECT_EQ(Of(placed), (Box { 10, 90, 110, -110 }));

    m_pMotion->SetPositionKeyAt({ 0, 0 }, &zero);
    TimeValue third = Frames(3);
    m_pMotion->SetPositionKeyAt({ 30, -30 }, &third);
    m_pMotion->SetScaleKeyAt({ Unit, Unit }, &zero);
    m_pMotion->SetScaleKeyAt({ 2 * Unit, Unit / 2 }, &third);

    // At the third frame the base (10, -10) plus the key (30, -30) gives (40, -40), and the base
    // scales 1/2 and 2 times the key scales 2 and 1/2 give one each. The record's own position is
    // added and its own scale multiplied in. A null time reads the path as at the start.
    struct Case {
        const char* name;
        const TimeValue* t;
        Box placement;
        Box composed;
    } cases[] = {
        { "start", &zero, { 1, 2, Unit, Unit }, { 11, -8, Unit / 2, 2 * Unit } },
        { "no time", nullptr, { 1, 2, Unit, Unit }, { 11, -8, Unit / 2, 2 * Unit } },
        { "third frame", &third, { 0, 0, Unit, Unit }, { 40, -40, Unit, Unit } },
        { "scaled record", &third, { 0, 0, 3 * Unit, Unit / 5 }, { 40, -40, 3 * Unit, Unit / 5 } },
    };
    for (const Case& c : cases) {
        RECT record = { c.placement.left, c.placement.top, c.placement.right, c.placement.bottom };
        m_pMotion->ApplyToPlacement(&record, c.t);
        EXPECT_EQ(Of(record), c.composed) << c.name;
    }

    // The path moves the left-top corner and scales about it, then the base placement applies.
    m_pMotion->PlacedBoundsAt(&placed, &third);
    // The path turns the bounds into (30, 70, 430, 20). The base then moves the corner to (40,
    // 60), halves the width 400 to 200 and doubles the height 50 to 100.
    EXPECT_EQ(Of(placed), (Box { 40, 60, 240, -40 }));
    RECT identity = { 0, 0, Unit, Unit };
    // From an identity record this gives the path's step alone, without the base placement: corner
    // (0, 100) + (30, -30), width 200 * 2 and height 100 / 2.
    m_pMotion->MapRectAt(&identity, &third);
    EXPECT_EQ(Of(identity), (Box { 30, 70, 430, 20 }));
    RECT unmoved = { 0, 0, Unit, Unit };
    // Here neither the path nor the base placement shows, although the time has keys of both
    // kinds.
    m_pMotion->BoundsAt(&third, &unmoved, TRUE);
    EXPECT_EQ(Of(unmoved), (Box { 0, 100, 200, 0 }));
}

TEST_F(PathMotionTest, PositionAndScaleOutsideTheSpan)
{
    m_pMotion->SetBasePosition({ 1, 1 });
    TimeValue zero;
    TimeValue end(0, 0, 5);
    m_pMotion->SetPositionKeyAt({ 0, 0 }, &zero);
    m_pMotion->SetPositionKeyAt({ 50, 50 }, &end);
    m_pMotion->SetScaleKeyAt({ 3 * Unit, 3 * Unit }, &zero);
    m_pMotion->SetScaleKeyAt({ 2 * Unit, 2 * Unit }, &end);
    TimeValue after(0, 0, 6);
    // The end still belongs to the span: 50 from the last key plus 1 from the base.
    EXPECT_TRUE(m_pMotion->PositionAt(&end) == (POINT { 51, 51 }));
    // Past the end the two channels part ways. The position drops back to the base alone, while
    // the scale stays at that of the last key.
    EXPECT_TRUE(m_pMotion->PositionAt(&after) == (POINT { 1, 1 }));
    EXPECT_TRUE(m_pMotion->ScaleAt(&after) == (POINT { 2 * Unit, 2 * Unit }));
    EXPECT_TRUE(m_pMotion->ScaleAt(nullptr) == (POINT { 3 * Unit, 3 * Unit }));

    auto frameMotion = adopt(new FramePathMotion(m_pItem));
    MotionPath path;
    m_pMotion->GetPath(path);
    frameMotion->SetPath(path);
    // A FramePathMotion differs past the end: it returns to the first key's scale, or to one when
    // it has no keys.
    EXPECT_TRUE(frameMotion->ScaleAt(&after) == (POINT { 3 * Unit, 3 * Unit }));
    EXPECT_TRUE(frameMotion->ScaleAt(&end) == (POINT { 2 * Unit, 2 * Unit }));
    frameMotion->ClearKeys();
    EXPECT_TRUE(frameMotion->ScaleAt(&after) == (POINT { Unit, Unit }));
    frameMotion = nullptr;
}

TEST_F(PathMotionTest, HitTestsThePlacedBoundsInForce)
{
    TimeValue inside(0, 0, 1);
    TimeValue after(0, 0, 6);
    EXPECT_TRUE(m_pMotion->HitTest(&inside, { 100, 50 }));
    EXPECT_FALSE(m_pMotion->HitTest(&inside, { 100, 150 }));
    EXPECT_FALSE(m_pMotion->HitTest(&after, { 100, 50 }));
    // A null time reads as the start in ScaleAt and ApplyToPlacement, but a hit test without a
    // time finds nothing.
    EXPECT_FALSE(m_pMotion->HitTest(nullptr, { 100, 50 }));
}

TEST_F(PathMotionTest, TransformsBecomeKeys)
{
    TimeValue t = Frames(4);
    AffineTransform move;
    move.Translate(5, -7);
    PathMotion::PriorKey position;
    PathMotion::PriorKey scale;
    m_pMotion->ApplyTransform(move, &t, &position, &scale);
    EXPECT_TRUE(position.changed);
    EXPECT_FALSE(position.existed);
    // What is reported is the state before the change: no key at this time, and the position in
    // effect there, (0, 0).
    EXPECT_TRUE(position.value == (POINT { 0, 0 }));
    EXPECT_FALSE(scale.changed);
    MotionPath path;
    m_pMotion->GetPath(path);
    // The new key at frame 4 and the one brought along at the start. A pure move adds nothing to
    // the scale channel.
    EXPECT_EQ(path.KeyCount(MotionPath::PositionChannel), 2);
    EXPECT_EQ(path.KeyCount(MotionPath::ScaleChannel), 0);
    EXPECT_TRUE(m_pMotion->PositionAt(&t) == (POINT { 5, -7 }));

    AffineTransform grow;
    // (5, 93) is the item's left-top corner after the move, (0, 100) + (5, -7). Scaling about that
    // point leaves the corner in place, so no position key is written.
    grow.ScaleAbout(2.0f, 3.0f, 5, 93);
    m_pMotion->ApplyTransform(grow, &t, &position, &scale);
    EXPECT_FALSE(position.changed);
    EXPECT_TRUE(scale.changed);
    EXPECT_FALSE(scale.existed);
    EXPECT_TRUE(m_pMotion->ScaleAt(&t) == (POINT { 2 * Unit, 3 * Unit }));
    RECT placed;
    m_pMotion->PlacedBoundsAt(&placed, &t);
    // The corner stays at (5, 93); the width grows to 200 * 2 = 400 and the height to 100 * 3 =
    // 300.
    EXPECT_EQ(Of(placed), (Box { 5, 93, 405, -207 }));

    // Putting back what was reported undoes the scale key and then the position key.
    m_pMotion->RestoreKeys(&t, PathMotion::PriorKey(), scale);
    // The second transform overwrote the first report in position, so it is written out again
    // here: changed, no key before. A default PriorKey leaves its channel alone.
    m_pMotion->RestoreKeys(&t, { TRUE, FALSE, {} }, PathMotion::PriorKey());
    m_pMotion->GetPath(path);
    // Restoring takes away the keys at frame 4, but the keys brought along at the start remain in
    // both channels.
    EXPECT_EQ(path.KeyCount(MotionPath::PositionChannel), 1);
    EXPECT_EQ(path.KeyCount(MotionPath::ScaleChannel), 1);
    EXPECT_TRUE(m_pMotion->PositionAt(&t) == (POINT { 0, 0 }));

    // Without a time the base placement changes.
    m_pMotion->ClearKeys();
    m_pMotion->ApplyTransform(grow, nullptr);
    // The corner (0, 100) scaled about (5, 93) lands at x = 5 - 5 * 2 = -5 and y = 93 + 7 * 3 =
    // 114, which is (-5, 14) away from where it was.
    EXPECT_TRUE(m_pMotion->GetBasePosition() == (POINT { -5, 14 }));
    EXPECT_TRUE(m_pMotion->GetBaseScale() == (POINT { 2 * Unit, 3 * Unit }));
}

TEST_F(PathMotionTest, TransformOfAFlatItemKeepsTheScale)
{
    m_pItem->SetBounds(CRect(0, 0, 200, 0), nullptr);
    TimeValue t = Frames(2);
    AffineTransform grow;
    grow.ScaleAbout(2.0f, 2.0f, 0, 0);
    PathMotion::PriorKey position;
    PathMotion::PriorKey scale;
    m_pMotion->ApplyTransform(grow, &t, &position, &scale);
    // With a height of zero before and after, no vertical ratio can be formed, so that scale stays
    // at one while the width still doubles.
    EXPECT_TRUE(m_pMotion->ScaleAt(&t) == (POINT { 2 * Unit, Unit }));
}

struct Step {
    const char* name;
    const TimeValue* t0;
    const TimeValue* t1;
    Box invalidated;
};

TEST_F(PathMotionTest, TimeStepsInvalidateWhatMoves)
{
    InvalidationWindow window;
    DrawRequest request(nullptr);
    request.m_hWindow = window.Handle();
    m_pItem->SetBounds(CRect(10, 50, 40, 20), nullptr);
    TimeValue late(0, 0, 1);
    m_pItem->SetStartTime(&late);
    TimeValue before;
    TimeValue second = TimeValue::Add(late, Frames(1));
    TimeValue third = TimeValue::Add(late, Frames(2));
    TimeValue fourth = TimeValue::Add(late, Frames(3));
    m_pMotion->SetPositionKeyAt({ 0, 0 }, &late);
    m_pMotion->SetPositionKeyAt({ 0, 0 }, &second);
    m_pMotion->SetPositionKeyAt({ 100, 0 }, &fourth);
    TimeValue after(0, 0, 6);
    // Each rectangle is grown by 8 on all sides: (10, 50, 40, 20) becomes 2 to 48 across and 12 to
    // 58 down. The third time lies halfway between the keys at x offsets 0 and 100, so moving
    // there covers both 10 to 40 and 60 to 90, grown to 2 to 98. A step in force at neither time,
    // or without movement, invalidates nothing.
    Step steps[] = {
        { "coming into force", &before, &late, { 2, 12, 48, 58 } },
        { "standing still", &late, &second, {} },
        { "moving", &second, &third, { 2, 12, 98, 58 } },
        { "leaving", &fourth, &after, { 102, 12, 148, 58 } },
        { "outside", &after, &after, {} },
        { "no times", nullptr, nullptr, {} },
    };
    for (const Step& step : steps) {
        request.m_pT0 = step.t0;
        request.m_pT1 = step.t1;
        // Update answers TRUE even for the steps that leave the window untouched.
        EXPECT_TRUE(m_pMotion->Update(&request, TRUE, 0, 0));
        EXPECT_EQ(Of(window.TakeInvalidated()), step.invalidated) << step.name;
    }
    // The grown rectangle of one time, in a request without a window nothing happens.
    m_pMotion->Invalidate(&request, TRUE, { 0, 0 }, &third);
    EXPECT_EQ(Of(window.TakeInvalidated()), (Box { 52, 12, 98, 58 }));
    request.m_hWindow = nullptr;
    m_pMotion->Invalidate(&request, TRUE, { 0, 0 }, &third);
    EXPECT_EQ(Of(window.TakeInvalidated()), (Box {}));
}

// An item reaching to an end of the coordinate range: the area made to be drawn again widens up to
// it instead of wrapping around to the other side, so the window's part of it is still invalidated.
TEST_F(PathMotionTest, InvalidatedAreaStopsAtTheCoordinateRangesEnds)
{
    constexpr LONG Most = std::numeric_limits<LONG>::max(), Least = std::numeric_limits<LONG>::min();
    struct Case {
        const char* name;
        CRect bounds;
        // The margin of 8 would carry Least + 2 and Most - 2 past the range. In the first case the
        // other edges end at -10 + 8 = -2, still outside the window. In the second, 20 - 8 and 30
        // - 8 give 12 and 22, and the window's own edges at 400 cut off the rest.
        Box invalidated;
    } cases[] = {
        { "at the near end, outside the window", CRect(Least + 2, -10, -10, Least + 2), {} },
        { "to the far end", CRect(20, Most - 2, Most - 2, 30), { 12, 22, 400, 400 } },
    };
    InvalidationWindow window;
    DrawRequest request(nullptr);
    request.m_hWindow = window.Handle();
    TimeValue t = Frames(2);
    for (const Case& c : cases) {
        m_pItem->SetBounds(c.bounds, nullptr);
        m_pMotion->Invalidate(&request, TRUE, { 0, 0 }, &t);
        EXPECT_EQ(Of(window.TakeInvalidated()), c.invalidated) << c.name;
    }
}

TEST_F(PathMotionTest, CopiesAndClones)
{
    m_pMotion->SetBasePosition({ 3, 4 });
    m_pMotion->SetBaseScale({ 5, 6 });
    m_pMotion->SetTagWord(77);
    TimeValue third = Frames(3);
    m_pMotion->SetPositionKeyAt({ 30, 30 }, &third);

    auto clone = adopt(m_pMotion->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetRuntimeClass(), RUNTIME_CLASS(PathMotion));
    EXPECT_EQ(clone->GetTarget(), m_pItem);
    EXPECT_EQ(clone->GetStart(), m_pItem->GetStartTime());
    EXPECT_TRUE(clone->GetBasePosition() == (POINT { 3, 4 }));
    EXPECT_TRUE(clone->GetBaseScale() == (POINT { 5, 6 }));
    EXPECT_EQ(clone->GetTagWord(), 77);
    EXPECT_TRUE(clone->PositionAt(&third) == (POINT { 33, 34 }));
    clone = nullptr;

    auto frameMotion = adopt(new FramePathMotion);
    EXPECT_FALSE(frameMotion->CopyFrom(nullptr));
    EXPECT_TRUE(frameMotion->CopyFrom(m_pMotion));
    // CopyFrom leaves the tag word behind, unlike Clone, which carried the 77 over above.
    EXPECT_EQ(frameMotion->GetTagWord(), 0);
    auto frameClone = adopt(frameMotion->Clone());
    // Clone has to be overridden in each class, or a copy would come back as a plain PathMotion.
    EXPECT_EQ(frameClone->GetRuntimeClass(), RUNTIME_CLASS(FramePathMotion));
    frameClone = nullptr;
}

TEST_F(PathMotionTest, PathPropertySwapsAndKeepsTheOldPath)
{
    TimeValue third = Frames(3);
    m_pMotion->SetPositionKeyAt({ 30, 30 }, &third);
    PropertyHandle saved = m_pMotion->GetPropertyCopy(PathMotion::PropPath);
    m_pMotion->ClearKeys();
    m_pMotion->SwapProperty(PathMotion::PropPath, &saved);
    EXPECT_TRUE(m_pMotion->PositionAt(&third) == (POINT { 30, 30 }));
    // For PropPath the handle points to a MotionPath. After the swap it is the cleared path, and
    // that one is freed below.
    EXPECT_EQ(static_cast<MotionPath*>(saved)->KeyCount(MotionPath::PositionChannel), 0);
    m_pMotion->FreePropertyCopy(PathMotion::PropPath, saved);
    EXPECT_EQ(m_pMotion->GetPropertyCopy(999), nullptr);
}

TEST_F(PathMotionTest, StoredWithItsItem)
{
    m_pMotion->SetBasePosition({ 3, -4 });
    m_pMotion->SetBaseScale({ Unit, 2 * Unit });
    m_pMotion->SetTagWord(9);
    TimeValue third = Frames(3);
    m_pMotion->SetPositionKeyAt({ 30, 30 }, &third);
    m_pItem->SetController(m_pMotion, TRUE);
    // Tables built and looked up as a load leaves them.
    m_pMotion->PositionAt(&third);
    m_pMotion->ScaleAt(nullptr);
    Bytes stored = StoreBytes([&](CArchive& ar) { ar.WriteObject(m_pItem); });

    Ref<TimelineItem> loaded;
    EXPECT_EQ(LoadBytes(stored,
                  [&](CArchive& ar) {
                      loaded = Ref<TimelineItem>(
                          static_cast<TimelineItem*>(ar.ReadObject(RUNTIME_CLASS(TimelineItem))));
                  }),
        0u);
    PathMotion* motion = loaded->GetController();
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->GetRuntimeClass(), RUNTIME_CLASS(PathMotion));
    EXPECT_EQ(motion->GetTarget(), loaded);
    EXPECT_EQ(motion->GetStart(), loaded->GetStartTime());
    EXPECT_EQ(motion->GetEnd(), loaded->GetEndTime());
    EXPECT_TRUE(motion->GetBasePosition() == (POINT { 3, -4 }));
    EXPECT_TRUE(motion->GetBaseScale() == (POINT { Unit, 2 * Unit }));
    EXPECT_EQ(motion->GetTagWord(), 9);
    // Repeats the lookup made before the first store, so that both motions are stored in the same
    // state.
    motion->ScaleAt(nullptr);
    // Equal but for the item's id of this run, the word after its class record and first fields.
    Bytes again = StoreBytes([&](CArchive& ar) { ar.WriteObject(loaded); });
    const size_t idOffset = 26;
    ASSERT_EQ(again.size(), stored.size());
    std::copy_n(stored.begin() + idOffset, 4, again.begin() + idOffset);
    EXPECT_EQ(again, stored);
    // The key (30, 30) plus the stored base (3, -4).
    EXPECT_TRUE(motion->PositionAt(&third) == (POINT { 33, 26 }));
    loaded = nullptr;
    m_pItem->SetController(nullptr, TRUE);
}

TEST_F(PathMotionTest, ASharedMotionOutlivingItsTargetKeepsNoTimes)
{
    auto other = adopt(new TimelineItem);
    m_pItem->SetController(m_pMotion, TRUE);
    other->SetController(m_pMotion, TRUE);
    // The assignment releases the first item, which was the motion's target. The other item holds
    // the motion too, but that does not make it the target, so none is left.
    m_pItem = adopt(new TimelineItem);
    EXPECT_EQ(m_pMotion->GetTarget(), nullptr);
    EXPECT_EQ(m_pMotion->GetStart(), nullptr);
    TimeValue t(0, 0, 1);
    RECT rect;
    // The other item now relies on a motion without times; it has to get an empty rectangle and
    // must not reach for those of the destroyed item.
    other->GetInvalidRect(rect, &t);
    EXPECT_EQ(Of(rect), (Box {}));
    EXPECT_FALSE(m_pMotion->IsInForceAt(&t));
    other = nullptr;
}

TEST_F(PathMotionTest, ALoadedMotionActsOnTheItemThatHoldsIt)
{
    auto stranger = adopt(new TimelineItem);
    TimeValue strangerStart(0, 0, 3);
    stranger->SetStartTime(&strangerStart);
    m_pItem->SetController(m_pMotion, TRUE);
    // The motion is stored while aimed at stranger but held by m_pItem. On loading the holder has
    // to win over the stored target.
    m_pMotion->SetTarget(stranger);
    Bytes stored = StoreBytes([&](CArchive& ar) {
        ar.WriteObject(stranger);
        ar.WriteObject(m_pItem);
    });
    // Aimed at the living item again before stranger is released.
    m_pMotion->SetTarget(m_pItem);
    stranger = nullptr;

    Ref<TimelineItem> loadedStranger;
    Ref<TimelineItem> loaded;
    EXPECT_EQ(LoadBytes(stored,
                  [&](CArchive& ar) {
                      // Objects are read in the order they were written, stranger first.
                      loadedStranger = Ref<TimelineItem>(
                          static_cast<TimelineItem*>(ar.ReadObject(RUNTIME_CLASS(TimelineItem))));
                      loaded = Ref<TimelineItem>(
                          static_cast<TimelineItem*>(ar.ReadObject(RUNTIME_CLASS(TimelineItem))));
                  }),
        0u);
    PathMotion* motion = loaded->GetController();
    EXPECT_EQ(motion->GetTarget(), loaded);
    EXPECT_EQ(motion->GetStart(), loaded->GetStartTime());
    EXPECT_EQ(motion->GetEnd(), loaded->GetEndTime());
    loaded = nullptr;
    loadedStranger = nullptr;
    m_pItem->SetController(nullptr, TRUE);
}

} // namespace
