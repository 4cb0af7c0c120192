/*
 * Checks TimelineItem against fake effects, pictures, controllers and observers: its times, hit
 * tests, notices, placement, copying, undo, effect drawing and archive form. An item comes from
 * new with one reference, which adopt hands to a Ref. An effect given to an item brings its
 * reference along, while the item takes an extra one on a controller, so several tests also settle
 * who holds what. Rectangles are written left, top, right, bottom with the larger y as top. The
 * archive tests share a hand-written byte image, and the damage cases patch it at fixed offsets,
 * so a change to the stored layout touches both.
 */
#include <gtest/gtest.h>

#include "ModelFakes.h"
#include "docmodel/FramePathMotion.h"
#include "docmodel/ItemGroup.h"
#include "docmodel/TimelineItem.h"
#include "modelcore/ChangeHistoryList.h"
#include "modelcore/ChangeStep.h"
#include "modelcore/KeyMap.h"
#include "modelcore/PlayCommand.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"
#include "modelcore/tests/ScriptedObserver.h"
#include "render/DrawRequest.h"

using namespace model_test;

namespace {

// Leaves the first two parts of the time at zero. The frames part reaches between whole seconds:
// Seconds(5, 1) is one frame past five seconds.
TimeValue Seconds(LONG seconds, LONG frames = 0)
{
    return TimeValue(0, 0, seconds, frames);
}

// Returns a raw item whose single reference belongs to the caller, who passes it to adopt. The
// times are locals that end with the call, so this depends on the setters copying the values
// instead of keeping the pointers.
TimelineItem* ItemSpanning(LONG start, LONG end)
{
    auto* item = new TimelineItem;
    TimeValue s = Seconds(start);
    TimeValue e = Seconds(end);
    item->SetStartTime(&s);
    item->SetEndTime(&e);
    return item;
}

// PlainItemPart writes these same defaults as bytes, the span of zero to five seconds and the
// bounds -2, 2, 2, -2, so a changed default has to be carried over there too.
TEST(TimelineItemTest, NewItemDefaults)
{
    auto item = adopt(new TimelineItem);
    EXPECT_TRUE(item->GetStartTime()->IsSameAs(TimeValue()));
    EXPECT_TRUE(item->GetEndTime()->IsSameAs(Seconds(5)));
    EXPECT_EQ(item->GetOwnBounds(), CRect(-2, 2, 2, -2));
    EXPECT_TRUE(item->IsEnabled());
    EXPECT_TRUE(item->GetFlagD());
    EXPECT_EQ(item->GetKind(), KindTimelineItem);
    EXPECT_TRUE(item->IsKind(1));
    EXPECT_FALSE(item->IsKind(3));
}

// The span includes both of its ends: with the default of zero to five seconds, five seconds
// exactly is active and one frame more is not. Without a time the item counts as active.
TEST(TimelineItemTest, ActiveAtBothEnds)
{
    auto item = adopt(new TimelineItem);
    struct Case {
        TimeValue time;
        BOOL active;
    } cases[] = {
        { TimeValue(), TRUE },
        { Seconds(2, 7), TRUE },
        { Seconds(5), TRUE },
        { Seconds(5, 1), FALSE },
        { TimeValue(1, 0, 0), FALSE },
    };
    for (const Case& c : cases)
        EXPECT_EQ(item->IsActiveAt(&c.time), c.active) << c.time.GetFrames();
    EXPECT_TRUE(item->IsActiveAt(nullptr));
}

TEST(TimelineItemTest, SettersNotifyWithTheItemAsSource)
{
    NoticeLog log;
    auto item = adopt(new TimelineItem);
    auto watcher = adopt(new ScriptedObserver(log));
    item->AddObserver(watcher, 0);
    // Drops anything logged while the observer was attached, so that the comparison covers the
    // setters alone.
    log.clear();
    item->SetName("Intro");
    TimeValue end = Seconds(9);
    item->SetEndTime(&end);
    // A null start is answered with FALSE. The list below is compared entry for entry, with five
    // notices for the four calls.
    EXPECT_FALSE(item->SetStartTime(nullptr));
    item->SetEnabled(FALSE);
    EXPECT_EQ(log,
        NoticeLog({ { watcher, item, 1, ChangeProperty, item, true },
            { watcher, item, 2, ChangeProperty, item, true },
            { watcher, item, 2, ChangeProperty, item, true },
            { watcher, item, 1, ChangeProperty, item, true },
            { watcher, item, 2, ChangeProperty, item, true } }));
    EXPECT_EQ(item->GetNameText(), "Intro");
    EXPECT_TRUE(item->GetEndTime()->IsSameAs(end));

    log.clear();
    item->EnableNotices(FALSE);
    item->SetName("Quiet");
    EXPECT_TRUE(log.empty());
    // The item goes before its observer, the reverse of what leaving the scope would do. The log
    // is declared first and so outlives both.
    item = nullptr;
    watcher = nullptr;
}

// An unnamed item is shown as the given word and number joined by a space; a name of its own
// replaces both.
TEST(TimelineItemTest, DisplayName)
{
    auto item = adopt(new TimelineItem);
    CString name;
    item->GetDisplayName(name, "Scene", 3);
    EXPECT_EQ(name, "Scene 3");
    item->SetName("Finale");
    item->GetDisplayName(name, "Scene", 3);
    EXPECT_EQ(name, "Finale");
    item = nullptr;
}

// An item outside the range takes the range's whole span, here 20 to 30, and one already inside is
// left alone with its effects. The effects are fitted to the item's old duration, not the new one:
// for 10 to 14 that is 4 seconds, so two effects of 3 make 6 and are cut to 2 each, although both
// would fit into the new 10 seconds.
TEST(TimelineItemTest, RefitTimes)
{
    // Values are whole seconds, and -1 means that the item has no such effect or no controller. A
    // lone effect is cut to the full duration, as 5 becomes 4 for 10 to 14, while a pair gets half
    // each. An odd duration of 5 gives 2 and 2, so the halves are whole seconds.
    struct Case {
        const char* name;
        LONG start, end;
        LONG inEffect, outEffect;
        LONG firstPhase, secondPhase;
        LONG expectedIn, expectedOut, expectedFirst, expectedSecond;
        LONG expectedStart, expectedEnd;
    } cases[] = {
        { "inside the range", 22, 26, 3, 3, -1, -1, 3, 3, -1, -1, 22, 26 },
        { "both effects too long", 10, 14, 3, 3, -1, -1, 2, 2, -1, -1, 20, 30 },
        { "both effects fit", 10, 14, 2, 2, -1, -1, 2, 2, -1, -1, 20, 30 },
        { "in-effect too long", 10, 14, 5, -1, -1, -1, 4, -1, -1, -1, 20, 30 },
        { "out-effect fits", 10, 14, -1, 4, -1, -1, -1, 4, -1, -1, 20, 30 },
        { "out-effect too long", 10, 15, -1, 6, -1, -1, -1, 5, -1, -1, 20, 30 },
        { "phases too long", 10, 14, 3, 3, 3, 3, 2, 2, 2, 2, 20, 30 },
        // Phases that fit end the refit before the effects.
        { "phases fit", 10, 14, 3, 3, 1, 2, 3, 3, 1, 2, 20, 30 },
        { "odd duration", 10, 15, 3, 3, -1, -1, 2, 2, -1, -1, 20, 30 },
    };
    auto range = adopt(ItemSpanning(20, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = adopt(ItemSpanning(c.start, c.end));
        FakeEffect* in = c.inEffect >= 0 ? new FakeEffect(Seconds(c.inEffect), TRUE) : nullptr;
        FakeEffect* out = c.outEffect >= 0 ? new FakeEffect(Seconds(c.outEffect), FALSE) : nullptr;
        // Hands over the reference each effect was created with. The pointers in and out are only
        // borrowed from here on and stay usable until the item is let go at the end of the round.
        item->SetEffects(in, out);
        Ref<FakeController> controller;
        // The first phase alone decides whether there is a controller, so a case has to give both
        // phases or neither.
        if (c.firstPhase >= 0) {
            controller = adopt(new FakeController);
            controller->m_first = Seconds(c.firstPhase);
            controller->m_second = Seconds(c.secondPhase);
            item->SetController(controller, TRUE);
        }
        EXPECT_TRUE(item->RefitTimes(range));
        EXPECT_EQ(item->GetStartTime()->GetFrames(), Seconds(c.expectedStart).GetFrames());
        EXPECT_EQ(item->GetEndTime()->GetFrames(), Seconds(c.expectedEnd).GetFrames());
        if (in) {
            EXPECT_EQ(in->m_duration.GetFrames(), Seconds(c.expectedIn).GetFrames());
        }
        if (out) {
            EXPECT_EQ(out->m_duration.GetFrames(), Seconds(c.expectedOut).GetFrames());
        }
        if (controller) {
            EXPECT_EQ(controller->m_first.GetFrames(), Seconds(c.expectedFirst).GetFrames());
            EXPECT_EQ(controller->m_second.GetFrames(), Seconds(c.expectedSecond).GetFrames());
        }
        controller = nullptr;
        item = nullptr;
    }
    auto item = adopt(new TimelineItem);
    // Without a range there is nothing to fit to, and the call fails instead of reading through
    // the pointer.
    EXPECT_FALSE(item->RefitTimes(nullptr));
    item = nullptr;
    range = nullptr;
}

// The left and bottom edges belong to the item, but its far corner does not: 0,0 hits and 10,10
// misses. A margin of 3 moves the edges outwards, so x = 12 falls below 13 and x = -3 lies just on
// the left edge.
TEST(TimelineItemTest, DisabledItemIsNeverHit)
{
    auto item = adopt(new TimelineItem);
    item->SetBounds(CRect(0, 10, 10, 0), nullptr);
    struct Case {
        POINT point;
        LONG margin;
        BOOL hit;
    } cases[] = {
        { { 5, 5 }, 0, TRUE },
        { { 0, 0 }, 0, TRUE },
        { { 10, 10 }, 0, FALSE },
        { { 12, 5 }, 0, FALSE },
        { { 12, 5 }, 3, TRUE },
        { { -3, 5 }, 3, TRUE },
    };
    for (const Case& c : cases)
        EXPECT_EQ(item->HitTestPoint(c.point, c.margin, nullptr), c.hit) << c.point.x << "," << c.point.y;
    EXPECT_TRUE(item->IntersectsRect(CRect(8, 20, 30, 8), nullptr));
    // This rectangle meets the item at the corner 10,10 alone, and touching is not intersecting.
    // The one before overlaps it from 8 to 10 both ways.
    EXPECT_FALSE(item->IntersectsRect(CRect(10, 20, 30, 10), nullptr));
    EXPECT_TRUE(item->IsInsideRect(CRect(-1, 11, 11, -1), nullptr));
    // A rectangle equal to the bounds still contains them; moving its left side in by one is
    // enough to lose them.
    EXPECT_TRUE(item->IsInsideRect(CRect(0, 10, 10, 0), nullptr));
    EXPECT_FALSE(item->IsInsideRect(CRect(1, 10, 10, 0), nullptr));

    // The large rectangles below would hold the item easily, so the FALSE answers can come only
    // from the disabled state.
    item->SetEnabled(FALSE);
    EXPECT_FALSE(item->HitTestPoint({ 5, 5 }, 0, nullptr));
    EXPECT_FALSE(item->IntersectsRect(CRect(-100, 100, 100, -100), nullptr));
    EXPECT_FALSE(item->IsInsideRect(CRect(-100, 100, 100, -100), nullptr));
}

// With left and right both at 5 the item has no width, and it is treated as reaching from 5 to 6.
// A rectangle ending at 6 therefore contains it, and one ending at 5 does not.
TEST(TimelineItemTest, FlatItemIsInsideARectOnceWidened)
{
    auto item = adopt(new TimelineItem);
    item->SetBounds(CRect(5, 5, 5, 0), nullptr);
    EXPECT_TRUE(item->IsInsideRect(CRect(0, 10, 6, 0), nullptr));
    EXPECT_FALSE(item->IsInsideRect(CRect(0, 10, 5, 0), nullptr));
}

TEST(TimelineItemTest, BoundsChangeMarksTheGroupAndCachesDropUpwards)
{
    auto outer = adopt(new ItemGroup);
    auto inner = adopt(new ItemGroup);
    auto item = adopt(new TimelineItem);
    // Setting the container also makes the group an observer of the child, which is how a change
    // in the child gets to it. IsInside climbs through every level, so the item is inside outer by
    // way of inner.
    inner->SetContainer(outer);
    item->SetContainer(inner);
    EXPECT_TRUE(inner->IsObservedBy(outer, FALSE));
    EXPECT_TRUE(item->IsObservedBy(inner, FALSE));
    EXPECT_TRUE(item->IsInside(outer));
    EXPECT_FALSE(outer->IsInside(item->GetContainer()));

    // Putting the item into the group may have set this mark already; clearing it leaves the
    // bounds change as the only cause.
    inner->SetRelayoutNeeded(FALSE);
    item->SetBounds(CRect(0, 4, 4, 0), nullptr);
    EXPECT_TRUE(inner->IsRelayoutNeeded());

    bool innerDropped = false;
    bool outerDropped = false;
    // Each fake picture sets its flag when it is dropped, so the flags must live as long as the
    // pictures do.
    inner->SetCache(new FakePicture(&innerDropped));
    outer->SetCache(new FakePicture(&outerDropped));
    auto* picture = new FakePicture;
    // A new picture for the item clears the caches of both groups above it, while the item keeps
    // the picture it was just given.
    item->SetCache(picture);
    EXPECT_EQ(item->GetCachedPicture(), picture);
    EXPECT_TRUE(innerDropped);
    EXPECT_TRUE(outerDropped);
    EXPECT_EQ(inner->GetCachedPicture(), nullptr);

    // Leaving the group also ends the observing, so the group hears nothing more from this item.
    item->SetContainer(nullptr);
    EXPECT_FALSE(item->IsObservedBy(inner, FALSE));
    item = nullptr;
    inner->SetContainer(nullptr);
}

TEST(TimelineItemTest, ControllerTakesBoundsChangesAsKeys)
{
    auto item = adopt(new TimelineItem);
    item->SetBounds(CRect(0, 10, 20, 0), nullptr);
    auto controller = adopt(new FakeController);
    EXPECT_TRUE(item->SetController(controller, FALSE));
    // Setting the same controller again changes nothing and adds no reference: the count of 2 is
    // the test's own and the item's.
    EXPECT_FALSE(item->SetController(controller, FALSE));
    EXPECT_EQ(controller->GetRefCount(), 2);
    TimeValue at = Seconds(1);
    // With a controller and a time the change turns into keys and the own bounds stay as they
    // were. The size goes from 20 by 10 to 40 by 20, a factor of 2 stored as 20000000, so 10000000
    // stands for the unchanged size. The position is the shift of left and top: 5 - 0 = 5 and 30 -
    // 10 = 20.
    item->SetBounds(CRect(5, 30, 45, 10), &at);
    ASSERT_EQ(controller->m_scaleKeys.size(), 1u);
    EXPECT_EQ(controller->m_scaleKeys[0].x, 20000000);
    EXPECT_EQ(controller->m_scaleKeys[0].y, 20000000);
    ASSERT_EQ(controller->m_positionKeys.size(), 1u);
    EXPECT_EQ(controller->m_positionKeys[0].x, 5);
    EXPECT_EQ(controller->m_positionKeys[0].y, 20);
    EXPECT_EQ(item->GetOwnBounds(), CRect(0, 10, 20, 0));

    // Placed bounds come from the controller at a time.
    controller->m_placedBounds = CRect(1, 2, 3, 4);
    item->SetPlacedBounds(CRect(7, 7, 9, 9), FALSE);
    CRect placed;
    item->GetPlacedBounds(placed, &at);
    EXPECT_EQ(placed, CRect(1, 2, 3, 4));
    item->GetPlacedBounds(placed, nullptr);
    EXPECT_EQ(placed, CRect(7, 7, 9, 9));
    // With TRUE the call succeeds but leaves the item's own placed bounds at 7, 7, 9, 9. The
    // invalid rectangle at a time likewise follows the controller's placement and not the stored
    // one.
    EXPECT_TRUE(item->SetPlacedBounds(CRect(0, 0, 1, 1), TRUE));
    EXPECT_EQ(item->GetOwnPlacedBounds(), CRect(7, 7, 9, 9));
    CRect invalid;
    item->GetInvalidRect(invalid, &at);
    EXPECT_EQ(invalid, CRect(1, 2, 3, 4));

    // The item passes on the controller's answer to Update. Without a controller the answer is
    // TRUE, as PlayCommands checks.
    controller->m_bUpdateAnswer = FALSE;
    EXPECT_FALSE(item->Update(nullptr));
    item = nullptr;
    EXPECT_EQ(controller->GetRefCount(), 1);
    controller = nullptr;
}

// Notices are off once the first four commands have run and come back with PlayStop. All six
// commands succeed, yet the controller's list ends with a single entry.
TEST(TimelineItemTest, PlayCommands)
{
    auto item = adopt(new TimelineItem);
    EXPECT_TRUE(item->Update(nullptr));
    auto* controller = new FakeController;
    item->SetController(controller, TRUE);
    // Gives up the creation reference. The item's own reference keeps the pointer valid for the
    // check at the end.
    controller->Release();
    for (int command : { PlayStart, PlayPause, PlayResume, PlayReset })
        EXPECT_TRUE(item->HandleEvent(command, nullptr));
    EXPECT_FALSE(item->AreNoticesEnabled());
    EXPECT_TRUE(item->HandleEvent(PlayStop, nullptr));
    EXPECT_TRUE(item->AreNoticesEnabled());
    EXPECT_TRUE(item->HandleEvent(PlayRefresh, nullptr));
    EXPECT_EQ(controller->m_commands, std::vector<int> { 1 });
}

// A plain move shifts the bounds by 5 and -3 and keeps the cached picture, since the size is the
// same. Doubling about 5,-3 leaves left and bottom in place, takes the top to -3 + 2 * 10 = 17 and
// the right to 5 + 2 * 10 = 25, and drops the picture.
TEST(TimelineItemTest, TransformWithoutTimeMovesTheBounds)
{
    auto item = adopt(new TimelineItem);
    item->SetBounds(CRect(0, 10, 10, 0), nullptr);
    bool dropped = false;
    item->SetCache(new FakePicture(&dropped));
    AffineTransform move;
    move.Translate(5, -3);
    EXPECT_TRUE(item->TransformBy(move, nullptr));
    EXPECT_EQ(item->GetOwnBounds(), CRect(5, 7, 15, -3));
    EXPECT_FALSE(dropped);

    AffineTransform grow;
    grow.ScaleAbout(2.0f, 2.0f, 5, -3);
    EXPECT_TRUE(item->TransformBy(grow, nullptr));
    EXPECT_EQ(item->GetOwnBounds(), CRect(5, 17, 25, -3));
    EXPECT_TRUE(dropped);

    // At a time the item makes a motion of its own, and the move becomes a key of its path.
    TimeValue at = Seconds(1);
    EXPECT_TRUE(item->TransformBy(move, &at));
    ASSERT_NE(item->GetController(), nullptr);
    EXPECT_TRUE(item->GetController()->IsKindOf(RUNTIME_CLASS(FramePathMotion)));
    EXPECT_EQ(item->GetController()->GetTarget(), item);
    // The own bounds do not take part in the timed move. Asked at one second, the item lies 5 to
    // the right and 3 lower: 10, 14, 30, -6.
    EXPECT_EQ(item->GetOwnBounds(), CRect(5, 17, 25, -3));
    CRect moved;
    item->GetInvalidRect(moved, &at);
    EXPECT_EQ(moved, CRect(10, 14, 30, -6));

    auto* controller = new FakeController;
    // Replaces the motion the item made for itself. From now on a timed transform goes to this
    // controller, which counts it.
    item->SetController(controller, TRUE);
    controller->Release();
    EXPECT_TRUE(item->TransformBy(move, &at));
    EXPECT_EQ(controller->m_nTransforms, 1);
    item = nullptr;
}

TEST(TimelineItemTest, OwnerItemGivesItsSizeAndTiesKeys)
{
    auto owner = adopt(new TimelineItem);
    owner->SetBounds(CRect(0, 30, 40, 0), nullptr);
    auto item = adopt(new TimelineItem);
    item->SetOwner(owner);
    // The size is right minus left and bottom minus top, so the height comes out negative while
    // top is the larger y: 0 - 30 = -30.
    EXPECT_EQ(item->GetOwnerSize(), CSize(40, -30));
    EXPECT_EQ(item->GetOwnerAngle(), 0);
    // Having an owner sets the position and size keys to 1. They are two of the three entries in
    // the item's key map.
    EXPECT_EQ(item->GetKeyValue(TimelineItem::KeyPosition), 1);
    EXPECT_EQ(item->GetKeyValue(TimelineItem::KeySize), 1);
    EXPECT_EQ(item->GetKeyMap()->GetCount(), 3);
}

// The item takes over the caller's reference without adding one. The first effect starts at 1,
// AddRef makes it 2, and being replaced by the second takes the item's share away again, leaving
// the test's 1.
TEST(TimelineItemTest, EffectsAreHeldByOneReference)
{
    auto item = adopt(new TimelineItem);
    auto* first = new FakeEffect;
    first->AddRef();
    item->SetEffects(first, nullptr);
    auto* second = new FakeEffect;
    item->SetEffects(second, nullptr);
    EXPECT_EQ(first->GetRefCount(), 1);
    first->Release();
}

// A clone keeps the owner, name, bounds and times but gets a new id, no container and empty placed
// bounds. Times, effect and controller are objects of its own, so changing the clone leaves the
// source alone.
TEST(TimelineItemTest, CopyTakesWhatTheItemIsAndNotWhereItIs)
{
    auto group = adopt(new ItemGroup);
    auto owner = adopt(new TimelineItem);
    auto item = adopt(ItemSpanning(3, 8));
    item->SetContainer(group);
    item->SetOwner(owner);
    item->SetName("Title");
    item->SetBounds(CRect(1, 2, 3, 4), nullptr);
    item->SetPlacedBounds(CRect(9, 9, 9, 9), FALSE);
    auto* in = new FakeEffect(Seconds(1), TRUE);
    item->SetEffects(in, nullptr);
    auto* controller = new FakeController;
    item->SetController(controller, TRUE);
    controller->Release();

    auto copy = adopt(item->Clone());
    EXPECT_NE(copy->GetId(), item->GetId());
    EXPECT_EQ(copy->GetOwner(), owner);
    EXPECT_EQ(copy->GetContainer(), nullptr);
    EXPECT_EQ(copy->GetNameText(), "Title");
    EXPECT_EQ(copy->GetOwnBounds(), CRect(1, 2, 3, 4));
    EXPECT_TRUE(copy->GetOwnPlacedBounds().IsRectNull());
    EXPECT_TRUE(copy->GetStartTime()->IsSameAs(Seconds(3)));
    EXPECT_NE(copy->GetStartTime(), item->GetStartTime());
    ASSERT_NE(copy->GetInEffect(), nullptr);
    EXPECT_NE(copy->GetInEffect(), in);
    ASSERT_NE(copy->GetController(), nullptr);
    EXPECT_NE(copy->GetController(), controller);
    // The cloned controller has to point at the clone, or it would go on steering the source item.
    // The clone holds the only reference on it.
    EXPECT_EQ(static_cast<FakeController*>(copy->GetController())->m_pTarget, copy);
    EXPECT_EQ(copy->GetController()->GetRefCount(), 1);

    auto other = adopt(new TimelineItem);
    *other = *item;
    EXPECT_EQ(other->GetNameText(), "Title");
    *other = *other;
    EXPECT_EQ(other->GetNameText(), "Title");
    copy = nullptr;
    other = nullptr;
    item = nullptr;
}

TEST(TimelineItemTest, UndoRestoresItemProperties)
{
    auto* history = new ChangeHistoryList;
    auto* step = new ChangeStep;
    // The step belongs to the history from here on and is freed with it.
    history->AddTail(step);
    auto* item = new TimelineItem;
    item->SetUndoContext(history);
    // Kept to show that undo writes the old value back into the same time object, so pointers from
    // GetStartTime stay good.
    TimeValue* start = item->GetStartTime();
    TimeValue later = Seconds(2);
    item->SetName("One");
    // Both names fall into one step. Undo goes back to the state before the first of them, the
    // empty name, and redo goes to the last, so One does not come back either way.
    item->SetName("Two");
    item->SetStartTime(&later);
    item->SetEnabled(FALSE);
    auto* effect = new FakeEffect;
    effect->AddRef();
    // The slot is recorded before it is changed; recorded afterwards, the old value would already
    // be the new effect.
    item->RecordChange(TimelineItem::PropInEffect);
    item->SetEffects(effect, nullptr);

    step->Undo();
    EXPECT_EQ(item->GetNameText(), "");
    EXPECT_TRUE(item->GetStartTime()->IsSameAs(TimeValue()));
    EXPECT_EQ(item->GetStartTime(), start);
    EXPECT_TRUE(item->IsEnabled());
    EXPECT_EQ(item->GetInEffect(), nullptr);
    step->Redo();
    EXPECT_EQ(item->GetNameText(), "Two");
    EXPECT_TRUE(item->GetStartTime()->IsSameAs(later));
    EXPECT_FALSE(item->IsEnabled());
    EXPECT_EQ(item->GetInEffect(), effect);

    // The history goes while the item is still alive. After both are gone the effect is back to a
    // count of 1, the test's own, so neither kept a reference.
    delete history;
    // The context's own reference on the item outlives the history.
    while (item->GetRefCount() > 1)
        item->Release();
    item->Release();
    EXPECT_EQ(effect->GetRefCount(), 1);
    effect->Release();
}

// The item runs from 2 to 7 seconds and the effect lasts 2. An in-effect counts from the start, so
// 2 seconds and 9 frames is step 9. An out-effect counts from the end less its duration, 7 - 2 =
// 5, so 6 seconds is one second in.
TEST(TimelineItemTest, EffectFramesRunFromZeroToTheDuration)
{
    // Never drawn into: only passed along in the request.
    BYTE maskStandIn = 0;
    auto* mask = reinterpret_cast<MaskedImage*>(&maskStandIn);
    // A stepFrames of -1 means that the effect is not asked for a step at all. In the last case it
    // is asked, at one second in, but has nothing to give, so the answer is FALSE and nothing is
    // drawn.
    struct Case {
        const char* name;
        BOOL inEffect;
        TimeValue t;
        bool hasStep;
        BOOL answer;
        LONG stepFrames;
    } cases[] = {
        { "in-effect under way", TRUE, Seconds(2, 9), true, TRUE, 9 },
        { "in-effect over", TRUE, Seconds(5), true, FALSE, -1 },
        { "in-effect at time zero", TRUE, TimeValue(), true, TRUE, -1 },
        { "out-effect under way", FALSE, Seconds(6), true, TRUE, 1 * FramesPerSecond },
        { "out-effect at the end", FALSE, Seconds(7), true, TRUE, -1 },
        { "no step to draw", TRUE, Seconds(3), false, FALSE, 1 * FramesPerSecond },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = adopt(ItemSpanning(2, 7));
        auto* picture = new FakePicture;
        picture->m_bounds = CRect(0, 0, 40, 30);
        item->SetCache(picture);
        auto effect = adopt(new FakeEffect(Seconds(2), c.inEffect));
        effect->m_pStep = c.hasStep ? mask : nullptr;
        DrawRequest request(nullptr);
        CRect outer;
        // Set to a known address to see that drawing, which uses fields of the request on the way,
        // puts them back.
        request.m_pBounds = &outer;
        CRect rect(1, 2, 3, 4);
        int extra = 0;
        EXPECT_EQ(item->DrawEffectFrame(picture, effect, &request, &c.t, &rect, &extra), c.answer);
        if (c.stepFrames >= 0) {
            ASSERT_EQ(effect->m_stepFrames.size(), 1u);
            EXPECT_EQ(effect->m_stepFrames[0], c.stepFrames);
            // The step is made for the picture's own 40 by 30 bounds. The rectangle passed in
            // matters only for drawing, where the picture gets that very pointer.
            EXPECT_EQ(effect->m_stepRect, CRect(0, 0, 40, 30));
        } else {
            EXPECT_TRUE(effect->m_stepFrames.empty());
        }
        if (c.hasStep && c.stepFrames >= 0) {
            ASSERT_EQ(picture->m_drawnMasks.size(), 1u);
            EXPECT_EQ(picture->m_drawnMasks[0], mask);
            EXPECT_EQ(picture->m_drawnBounds[0], &rect);
        } else {
            EXPECT_TRUE(picture->m_drawnMasks.empty());
        }
        EXPECT_EQ(request.m_pBounds, &outer);
        EXPECT_EQ(request.m_pExtra, nullptr);
        EXPECT_EQ(request.m_pStepMask, nullptr);
        effect = nullptr;
        item = nullptr;
    }
    auto item = adopt(new TimelineItem);
    DrawRequest request(nullptr);
    TimeValue t;
    EXPECT_FALSE(item->DrawEffectFrame(nullptr, nullptr, &request, &t, nullptr, nullptr));
    item = nullptr;
}

// The stored part of a plain item with the name "Ab", whose time class gets the given index.
Bytes PlainItemPart(LONG id, WORD timeClassIndex)
{
    // The two bytes of the group reference lie at offset 12, after 2 + 4 + 2 + 4 bytes. The
    // counted text follows, then eleven longs, and the start time begins at 61.
    // DamagedRecordsFailTheLoad relies on these offsets.
    Bytes bytes;
    AppendWord(bytes, 0);
    AppendLong(bytes, 0);
    AppendWord(bytes, 0);
    AppendLong(bytes, id);
    AppendWord(bytes, 0);
    bytes.push_back(2);
    AppendText(bytes, "Ab");
    AppendLongs(bytes, { 1, 1, -2, 2, 2, -2, -2, 2, 2, -2, 0 });
    // The first time brings its class along: six bytes of header, nine letters and four longs make
    // 31 bytes.
    AppendNewClass(bytes, "TimeValue");
    AppendLongs(bytes, { 0, 0, 0, 0 });
    // The archive numbers classes and objects in one sequence from 1, and a word with the top bit
    // set names a class already written. The index thus depends on what stands before the item.
    AppendWord(bytes, WORD(0x8000 | timeClassIndex));
    AppendLongs(bytes, { 0, 0, 5, 0 });
    AppendWord(bytes, 0);
    AppendWord(bytes, 0);
    AppendWord(bytes, 0);
    AppendLongs(bytes, { 0, 0, 0, 0, 0 });
    AppendWord(bytes, 0);
    AppendLongs(bytes, { 1, 0 });
    return bytes;
}

Bytes PlainItemRecord(LONG id)
{
    Bytes bytes;
    AppendNewClass(bytes, "TimelineItem");
    // The class TimelineItem takes number 1 and the item 2, which leaves 3 for TimeValue.
    Bytes part = PlainItemPart(id, 3);
    bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

TEST(TimelineItemTest, StoredFormRoundTrips)
{
    auto item = adopt(new TimelineItem);
    item->SetName("Ab");
    Bytes bytes = StoreBytes([&item](CArchive& ar) { ar.WriteObject(item); });
    EXPECT_EQ(bytes, PlainItemRecord(item->GetId()));

    Ref<TimelineItem> loaded;
    EXPECT_EQ(LoadBytes(bytes,
                  [&loaded](CArchive& ar) {
                      loaded = Ref<TimelineItem>(
                          static_cast<TimelineItem*>(ar.ReadObject(RUNTIME_CLASS(TimelineItem))));
                  }),
        0u);
    ASSERT_NE(loaded, nullptr);
    // A loaded object starts without references: this one holds the test's only.
    EXPECT_EQ(loaded->GetRefCount(), 1);
    // The id in the record is kept apart as the stored id. The loaded item has an id of its own,
    // and that is what it writes when it is stored again.
    EXPECT_EQ(loaded->GetStoredId(), item->GetId());
    // A loaded item has its placed bounds equal to its own bounds, because the rectangle stands
    // twice in the record.
    EXPECT_EQ(loaded->GetOwnPlacedBounds(), loaded->GetOwnBounds());
    EXPECT_TRUE(loaded->GetEndTime()->IsSameAs(Seconds(5)));
    EXPECT_FALSE(loaded->IsBeingStored());
    EXPECT_EQ(
        StoreBytes([loaded](CArchive& ar) { ar.WriteObject(loaded); }), PlainItemRecord(loaded->GetId()));
    loaded = nullptr;
    item = nullptr;
}

TEST(TimelineItemTest, LoadedEffectsAreTakenOncePerHolder)
{
    auto item = adopt(new TimelineItem);
    // One reference for each slot.
    auto* effect = new FakeEffect(Seconds(1), TRUE);
    effect->AddRef();
    item->SetEffects(effect, effect);
    Bytes bytes = StoreBytes([&item](CArchive& ar) { ar.WriteObject(item); });
    // The source is gone before loading, so what the slots hold afterwards can come only from the
    // bytes.
    item = nullptr;

    Ref<TimelineItem> loaded;
    LoadBytes(bytes, [&loaded](CArchive& ar) {
        loaded = Ref<TimelineItem>(static_cast<TimelineItem*>(ar.ReadObject(RUNTIME_CLASS(TimelineItem))));
    });
    ASSERT_NE(loaded->GetInEffect(), nullptr);
    // The archive writes a shared object once and then refers to it by number, so both slots load
    // the same effect. Each slot must add its own reference, or releasing the item would free the
    // effect too early.
    EXPECT_EQ(loaded->GetInEffect(), loaded->GetOutEffect());
    EXPECT_EQ(loaded->GetInEffect()->GetRefCount(), 2);
    EXPECT_TRUE(loaded->GetInEffect()->GetDuration().IsSameAs(Seconds(1)));
    loaded = nullptr;
}

TEST(TimelineItemTest, DamagedRecordsFailTheLoad)
{
    // An array stored ahead of the item, so that its group reference can name it.
    CObArray stranger;
    // The array's class takes number 1 and the array 2. The item is serialized directly and takes
    // no number, so TimeValue is again 3 and the start time is 4.
    Bytes prefix = StoreBytes([&stranger](CArchive& ar) { ar.WriteObject(&stranger); });
    Bytes good = prefix;
    Bytes part = PlainItemPart(1, 3);
    good.insert(good.end(), part.begin(), part.end());
    const size_t groupAt = prefix.size() + 12;
    const size_t startAt = prefix.size() + 61;
    const size_t endAt = startAt + 31;
    struct Case {
        const char* name;
        size_t offset;
        Bytes replacement;
        // How much of the good record is used. The last case changes no byte but stops two bytes
        // before the start time, in the middle of a long.
        size_t length;
        int cause;
    } cases[] = {
        { "group of another class", groupAt, { 0x02, 0x00 }, good.size(), CArchiveException::badClass },
        { "start missing", startAt, { 0x00, 0x00 }, good.size(), CArchiveException::badIndex },
        // The end names the start's object: two owners of one time.
        { "end is the start", endAt, { 0x04, 0x00 }, good.size(), CArchiveException::badIndex },
        { "cut short", 0, {}, startAt - 2, CArchiveException::endOfFile },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes(good.begin(), good.begin() + long(c.length));
        std::copy(c.replacement.begin(), c.replacement.end(), bytes.begin() + long(c.offset));
        auto item = adopt(new TimelineItem);
        CObject* array = nullptr;
        EXPECT_EQ(LoadFailure(bytes,
                      [&item, &array](CArchive& ar) {
                          // Has to be read first: it uses up the prefix and gives the array the
                          // number 2 that the bad group reference names.
                          array = ar.ReadObject(nullptr);
                          item->Serialize(ar);
                      }),
            c.cause);
        // A failed load must still end the storing state, because the item lives on after the
        // exception.
        EXPECT_FALSE(item->IsBeingStored());
        delete array;
    }
    // A group reference that makes a new object of another class: it is refused before it is made.
    Bytes made = prefix;
    // The first 12 bytes stay, a whole new array record takes the place of the two-byte group
    // reference, and the rest goes on at 14.
    made.insert(made.end(), part.begin(), part.begin() + 12);
    made.insert(made.end(), prefix.begin(), prefix.end());
    made.insert(made.end(), part.begin() + 14, part.end());
    auto item = adopt(new TimelineItem);
    CObject* array = nullptr;
    EXPECT_EQ(LoadFailure(made,
                  [&item, &array](CArchive& ar) {
                      array = ar.ReadObject(nullptr);
                      item->Serialize(ar);
                  }),
        CArchiveException::badClass);
    delete array;
}

} // namespace
