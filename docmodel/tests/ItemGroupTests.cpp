/*
 * Checks how a group of timeline items passes commands, updates and draws on to its children, when
 * a cached picture stands in for them, and how inserting, fitting, scaling and copying treat them.
 * The tests that send a request put a time, flags or bounds into a DrawRequest on the stack, call
 * the group, and then compare what the fakes recorded. An object made with new starts with one
 * reference. The tests adopt it, or release it after handing it to a group, so that the group
 * holds the last one; effects and pictures are handed over without a Release.
 */
#include <gtest/gtest.h>

#include "AnimationFixtures.h"
#include "ModelFakes.h"
#include "docmodel/ItemGroup.h"
#include "docmodel/ItemSelection.h"
#include "docmodel/PathMotion.h"
#include "modelcore/PlayCommand.h"
#include "modelcore/Ref.h"
#include "modelcore/StyleDescriptor.h"
#include "render/DrawRequest.h"
#include "render/MaskedImage.h"
#include "render/RenderContext.h"

using namespace model_test;

namespace {

// Frames count on from the second, so Seconds(0, 17) is still before Seconds(1) and Seconds(1, 2)
// is two frames after it.
TimeValue Seconds(LONG seconds, LONG frames = 0)
{
    return TimeValue(0, 0, seconds, frames);
}

void SetSpan(TimelineItem& item, const TimeValue& start, const TimeValue& end)
{
    item.SetStartTime(&start);
    item.SetEndTime(&end);
}

// A group of recording children named a, b, c...; the group holds the only reference to each.
struct GroupOfRecorders {
    explicit GroupOfRecorders(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* child = new RecordingItem(log, std::string(1, char('a' + i)));
            group->InsertChild(child, nullptr, TRUE);
            // InsertChild takes a reference of its own, so giving up the one from new leaves the
            // group as the sole owner. The raw pointer stored next stays good for as long as the
            // group holds the child.
            child->Release();
            children.push_back(child);
        }
    }

    // Declared before the group because members are destroyed in reverse order: the children write
    // to this log and must not outlive it.
    std::vector<std::string> log;
    Ref<ItemGroup> group = adopt(new ItemGroup);
    std::vector<RecordingItem*> children;
};

// Returns a borrowed pointer: after the Release the item holds the only reference, so the pointer
// is good until the item gets another controller or dies.
FakeController* GiveController(TimelineItem& item)
{
    auto* controller = new FakeController;
    controller->SetTarget(&item);
    item.SetController(controller, TRUE);
    controller->Release();
    return controller;
}

// Everything of a request that a draw may change and must put back.
struct RequestImage {
    // Copies the rectangle as well as the pointer to it, so that a draw that writes through
    // m_pBounds is noticed even if the pointer itself is put back. A request without bounds gives
    // an empty rectangle.
    explicit RequestImage(const DrawRequest& request)
        : bounds(request.m_pBounds)
        , boundsRect(request.m_pBounds ? CRect(*request.m_pBounds) : CRect())
        , extra(request.m_pExtra)
        , origin(request.m_origin)
        , flags(request.m_dwFlags)
        , stepMask(request.m_pStepMask)
    {
    }
    // Compares member by member: pointers by address, the rectangle and the point by value.
    bool operator==(const RequestImage&) const = default;

    RECT* bounds;
    CRect boundsRect;
    void* extra;
    CPoint origin;
    DWORD flags;
    MaskedImage* stepMask;
};

TEST(ItemGroupTest, PlayCommandsGoToEachChildUntilOneAnswers0)
{
    GroupOfRecorders scene(3);
    DrawRequest request(nullptr);
    EXPECT_TRUE(scene.group->HandleEvent(PlayStart, &request));
    // The number in an entry is the command: 1 for PlayStart, 2 for PlayStop.
    EXPECT_EQ(scene.log, (std::vector<std::string> { "a event 1", "b event 1", "c event 1" }));
    EXPECT_FALSE(scene.group->AreNoticesEnabled());

    scene.log.clear();
    scene.children[1]->m_bAnswer = FALSE;
    EXPECT_FALSE(scene.group->HandleEvent(PlayStop, &request));
    EXPECT_EQ(scene.log, (std::vector<std::string> { "a event 2", "b event 2" }));
    // Stopping turns the notices on again even though b answered FALSE and c was never asked.
    EXPECT_TRUE(scene.group->AreNoticesEnabled());

    auto empty = adopt(new ItemGroup);
    // With no child to refuse the command, the answer is TRUE.
    EXPECT_TRUE(empty->HandleEvent(PlayStart, &request));
}

TEST(ItemGroupTest, ACachedPictureHidesTheGroupContentBitFromTheChildren)
{
    GroupOfRecorders scene(1);
    DrawRequest request(nullptr);
    scene.group->HandleEvent(PlayPause, &request);
    scene.group->SetCache(new FakePicture);
    scene.group->HandleEvent(PlayResume, &request);
    ASSERT_EQ(scene.children[0]->m_flags.size(), 2u);
    // The first entry holds the flags of PlayPause, sent before there was a picture, and the
    // second those of PlayResume, sent with one.
    EXPECT_TRUE(scene.children[0]->m_flags[0] & DrawFlagGroupContent);
    EXPECT_FALSE(scene.children[0]->m_flags[1] & DrawFlagGroupContent);
    // The bit is hidden for the children's calls only; the caller gets its request back with the
    // flags it had.
    EXPECT_EQ(request.m_dwFlags, DrawRequest::DefaultFlags);
}

TEST(ItemGroupTest, StartRestartsEffectsOnlyForPlayback)
{
    struct CountingEffect : FakeEffect {
        BOOL Restart() override { return ++restarts; }
        int restarts = 0;
    };
    // Zero leaves the default flags as they are, which do not count as playback. Either one of the
    // two playback flags is enough for a restart.
    for (DWORD playbackFlag : { DWORD(0), DWORD(DrawFlagPlayback), DWORD(DrawFlagPlaybackAlt) }) {
        auto group = adopt(new ItemGroup);
        auto* in = new CountingEffect;
        auto* out = new CountingEffect;
        group->SetEffects(in, out);
        DrawRequest request(nullptr);
        request.m_dwFlags |= playbackFlag;
        group->HandleEvent(PlayStart, &request);
        // The counters are read through borrowed pointers to effects that the group holds, so the
        // group is let go only after these checks.
        EXPECT_EQ(in->restarts, playbackFlag ? 1 : 0);
        EXPECT_EQ(out->restarts, playbackFlag ? 1 : 0);
        group = nullptr;
    }
}

TEST(ItemGroupTest, ResetDropsTheCachedPicturesUpToTheTop)
{
    auto top = adopt(new ItemGroup);
    auto scene = adopt(new ItemGroup);
    top->InsertChild(scene, nullptr, TRUE);
    bool topDropped = false;
    bool sceneDropped = false;
    top->SetCache(new FakePicture(&topDropped));
    scene->SetCache(new FakePicture(&sceneDropped));
    DrawRequest request(nullptr);
    // The command goes to the inner group alone, yet the picture of the group around it has to go
    // too.
    EXPECT_TRUE(scene->HandleEvent(PlayReset, &request));
    EXPECT_TRUE(sceneDropped);
    EXPECT_TRUE(topDropped);
    // The groups are let go by hand because the two flags were declared after them and would end
    // first at the close of the scope. A picture that was still held would then write to a flag
    // that no longer exists.
    scene = nullptr;
    top = nullptr;
}

TEST(ItemGroupTest, UpdateLendsTheControllerAndKeepsEachChildsOwn)
{
    GroupOfRecorders scene(3);
    FakeController* lent = GiveController(*scene.group);
    FakeController* own = GiveController(*scene.children[1]);
    // The refusal of b ends the update before c. It makes the group leave its loop early, which is
    // where putting the controllers back is easiest to miss.
    scene.children[1]->m_bAnswer = FALSE;
    DrawRequest request(nullptr);
    EXPECT_FALSE(scene.group->Update(&request));
    EXPECT_EQ(scene.log, (std::vector<std::string> { "a update", "b update" }));
    // m_controllers lists the controller a child had while it was being updated. For b this is the
    // lent one, although b has its own before and after.
    EXPECT_EQ(scene.children[0]->m_controllers, std::vector<PathMotion*> { lent });
    EXPECT_EQ(scene.children[1]->m_controllers, std::vector<PathMotion*> { lent });
    EXPECT_EQ(scene.group->GetController(), lent);
    // Lending does not retarget the controller: it still acts on the group and not on the child
    // that was updated last.
    EXPECT_EQ(lent->m_pTarget, scene.group);
    EXPECT_EQ(scene.children[0]->GetController(), nullptr);
    EXPECT_EQ(scene.children[1]->GetController(), own);
    // One reference each shows that lending and putting back are balanced.
    EXPECT_EQ(own->GetRefCount(), 1);
    EXPECT_EQ(lent->GetRefCount(), 1);
}

TEST(ItemGroupTest, AGroupWithAPictureInvalidatesOnlyOnAChangeOfActivityOrStep)
{
    InvalidationWindow window;
    RenderContext context;
    context.BeginCompatible(nullptr);
    auto group = adopt(new ItemGroup);
    SetSpan(*group, Seconds(1), Seconds(3));
    // Given with the top above the bottom, 50 over 20, as model coordinates grow upward.
    group->SetBounds(CRect(10, 50, 60, 20), nullptr);
    group->SetCache(new FakePicture);
    auto* in = new TransitionEffect;
    // Two steps over one second give half a second to each, counted from the group's start at
    // second 1. Frames 1 and 2 after that start therefore share the first step, and by second 2
    // the effect is over.
    in->SetStepCount(2);
    in->SetDuration(Seconds(1));
    group->SetEffects(in, nullptr);
    // Each case is the move from the time t0 to the time t1. The group still counts as active at
    // its exact end, so it goes out of view between Seconds(3) and the frame after it.
    struct Case {
        const char* name;
        TimeValue t0;
        TimeValue t1;
        bool invalidated;
    } cases[] = {
        { "before the group", Seconds(0), Seconds(0, 1), false },
        { "comes into view", Seconds(0, 17), Seconds(1), true },
        { "same step", Seconds(1, 1), Seconds(1, 2), false },
        { "the effect ends", Seconds(1, 2), Seconds(2, 1), true },
        { "after the effect", Seconds(2, 2), Seconds(2, 3), false },
        { "goes out of view", Seconds(3), Seconds(3, 1), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawRequest request(&context);
        request.m_hWindow = window.Handle();
        request.m_pT0 = &c.t0;
        request.m_pT1 = &c.t1;
        EXPECT_TRUE(group->Update(&request));
        RECT invalidated = window.TakeInvalidated();
        // The window reports the same area with the smaller y as its top: bounds of (10, 50, 60,
        // 20) come back as (10, 20, 60, 50). The other cases must leave nothing invalidated.
        EXPECT_EQ(CRect(invalidated), c.invalidated ? CRect(10, 20, 60, 50) : CRect());
    }
}

TEST(ItemGroupTest, DrawDrawsTheEnabledChildrenAndCountsFailures)
{
    GroupOfRecorders scene(3);
    scene.children[0]->m_bAnswer = FALSE;
    scene.children[1]->SetEnabled(FALSE);
    DrawRequest request(nullptr);
    // Unlike a command or an update, a draw goes on after a child fails: c is still drawn, and the
    // failure of a shows only in the result.
    EXPECT_FALSE(scene.group->Draw(&request));
    EXPECT_EQ(scene.log, (std::vector<std::string> { "a draw", "c draw" }));

    scene.log.clear();
    TimeValue late = Seconds(6);
    request.m_pT1 = &late;
    // Child a would still answer FALSE, so the TRUE here shows that at six seconds no child was
    // asked to draw.
    EXPECT_TRUE(scene.group->Draw(&request));
    EXPECT_TRUE(scene.log.empty());
}

TEST(ItemGroupTest, DrawPutsBackEveryRequestMemberOnEveryPath)
{
    GroupOfRecorders scene(1);
    SetSpan(*scene.group, Seconds(0), Seconds(4));
    scene.group->SetBounds(CRect(0, 40, 80, 0), nullptr);
    MaskedImage mask;
    // The effect covers the first two seconds of the group, so the draw at second 1 falls inside
    // it.
    auto* in = new FakeEffect(Seconds(2), TRUE);
    in->m_pStep = &mask;
    scene.group->SetEffects(in, nullptr);
    TimeValue t = Seconds(1);
    // Left and top hold an offset, right and bottom hold scale factors in ModelUnitScale, here 2
    // and 1. The scale stretches the size and not the corners: the left edge goes from -2 to -2 +
    // 5 = 3 and the width from 4 to 8, so the right edge is 11. The top goes from 2 to 2 + 7 = 9,
    // and the height of 4 puts the bottom at 5.
    RECT placement = { 5, 7, ModelUnitScale * 2, ModelUnitScale };
    int marker = 0;

    // The cases share one scene and depend on their order: the effect frame in the third is placed
    // by what the child draws of the first two left behind.
    struct Case {
        const char* name;
        bool picture;
        bool controller;
        bool bounds;
        // Bits taken out of the request's default flags; 0 keeps them all.
        DWORD flagsCleared;
        int pictureDraws;
        int childDraws;
        // Where the picture was drawn.
        CRect drawnAt;
    } cases[] = {
        { "children", false, false, false, 0, 0, 1, {} },
        { "children with a controller", false, true, false, 0, 0, 1, {} },
        // The placed bounds that drawing the children left, (-2, 2, 2, -2); the placement
        // doubles their width and moves them by (5, 7).
        { "effect frame", true, false, true, 0, 1, 0, { 3, 9, 11, 5 } },
        // Under a motion the placed bounds are the moved bounds.
        { "effect frame unscaled", true, true, true, DrawFlagScaleBounds, 1, 0, { 0, 40, 80, 0 } },
        { "picture without effects", true, false, true, DrawFlagEffects, 1, 0, { 0, 40, 80, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.log.clear();
        auto* picture = c.picture ? new FakePicture : nullptr;
        if (picture)
            picture->m_bounds = CRect(0, 0, 80, 40);
        // A null picture clears the cache, which sends the draw to the children.
        scene.group->SetCache(picture);
        // Takes away the motion of the case before, which would otherwise move this one too.
        scene.group->SetController(nullptr, TRUE);
        if (c.controller) {
            // A real motion composes its offset into the placement it is given.
            auto motion = adopt(new PathMotion(scene.group));
            motion->SetBasePosition({ 9, 9 });
            // The local reference ends with this block, and from then on the group keeps the
            // motion alive.
            scene.group->SetController(motion, TRUE);
        }
        DrawRequest request(nullptr);
        request.m_pT1 = &t;
        request.m_pBounds = c.bounds ? &placement : nullptr;
        request.m_pExtra = &marker;
        request.m_origin = { 3, 4 };
        request.m_dwFlags &= ~c.flagsCleared;
        // Taken once every member has been set, so that any difference afterwards comes from the
        // draw.
        RequestImage before(request);
        EXPECT_TRUE(scene.group->Draw(&request));
        EXPECT_EQ(RequestImage(request), before);
        EXPECT_EQ(int(scene.log.size()), c.childDraws);
        if (picture) {
            // Must stop the test on a mismatch, since the first rectangle is read next.
            ASSERT_EQ(int(picture->m_drawnRects.size()), c.pictureDraws);
            const CRect& drawn = picture->m_drawnRects[0];
            EXPECT_TRUE(drawn == c.drawnAt)
                << drawn.left << " " << drawn.top << " " << drawn.right << " " << drawn.bottom;
        }
    }
    scene.group->SetCache(nullptr);
}

TEST(ItemGroupTest, EffectFramesDrawTheCachedPictureThroughTheStepMask)
{
    auto group = adopt(new ItemGroup);
    // With two seconds for each effect, the in-effect runs from 0 to 2 and the out-effect from 4
    // to 6, and between them neither is active.
    SetSpan(*group, Seconds(0), Seconds(6));
    auto* picture = new FakePicture;
    picture->m_bounds = CRect(0, 0, 80, 40);
    group->SetCache(picture);
    MaskedImage mask;
    auto* in = new FakeEffect(Seconds(2), TRUE);
    in->m_pStep = &mask;
    auto* out = new FakeEffect(Seconds(2), FALSE);
    out->m_pStep = &mask;
    group->SetEffects(in, out);
    DrawRequest request(nullptr);

    TimeValue inside = Seconds(1);
    request.m_pT1 = &inside;
    group->Draw(&request);
    TimeValue middle = Seconds(3);
    request.m_pT1 = &middle;
    group->Draw(&request);
    ASSERT_EQ(picture->m_drawnMasks.size(), 2u);
    EXPECT_EQ(picture->m_drawnMasks[0], &mask) << "the in-effect's step";
    EXPECT_EQ(picture->m_drawnMasks[1], nullptr) << "past both effects the picture draws whole";
    // The out-effect was not asked for a step in either draw, and the in-effect only at second 1.
    EXPECT_EQ(in->m_stepFrames.size(), 1u);
    EXPECT_EQ(out->m_stepFrames.size(), 0u);
    EXPECT_EQ(picture->m_drawnRects[1], CRect(-2, 2, 2, -2)) << "at the group's bounds";
    // The effects point at the mask, a local declared after the group, so the group is let go
    // while the mask still exists.
    group = nullptr;
}

TEST(ItemGroupTest, InsertAndRemoveKeepReferencesAndContainers)
{
    auto outer = adopt(new ItemGroup);
    auto inner = adopt(new ItemGroup);
    auto first = adopt(new TimelineItem);
    auto second = adopt(new TimelineItem);
    EXPECT_TRUE(outer->InsertChild(inner, nullptr, TRUE));
    EXPECT_TRUE(inner->InsertChild(second, nullptr, TRUE));
    // The second argument is the child to insert in front of, and null appends. That is how first
    // comes to stand at index 0 although it was added later.
    EXPECT_TRUE(inner->InsertChild(first, second, TRUE));
    EXPECT_EQ(inner->ChildAt(0), first);
    EXPECT_EQ(inner->LastChild(), second);
    EXPECT_EQ(first->GetContainer(), inner);
    // One reference is the test's own and one is the group's.
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_FALSE(inner->InsertChild(inner, nullptr, TRUE));
    // The outer group already holds the inner one, so this would close a circle in which each
    // group keeps the other alive.
    EXPECT_FALSE(inner->InsertChild(outer, nullptr, FALSE)) << "a group inside itself";
    EXPECT_EQ(inner->ChildAt(5), nullptr);

    EXPECT_TRUE(inner->RemoveChild(first));
    EXPECT_FALSE(inner->RemoveChild(first));
    EXPECT_EQ(first->GetContainer(), nullptr);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(inner->IndexOfChild(second), 0);
    first = nullptr;
}

TEST(ItemGroupTest, FitsToTheChildrenWithTopAboveBottom)
{
    auto group = adopt(new ItemGroup);
    auto a = adopt(new TimelineItem);
    auto b = adopt(new TimelineItem);
    a->SetBounds(CRect(0, 10, 20, 0), nullptr);
    // This one is given upside down and right to left. Sorted, it is left 15, top 5, right 30,
    // bottom -5, and together with the first child it gives (0, 10, 30, -5).
    b->SetBounds(CRect(30, -5, 15, 5), nullptr);
    group->InsertChild(a, nullptr, TRUE);
    group->InsertChild(b, nullptr, TRUE);
    EXPECT_TRUE(group->FitToChildren(nullptr));
    EXPECT_EQ(group->GetOwnBounds(), CRect(0, 10, 30, -5));
    EXPECT_FALSE(group->IsRelayoutNeeded());
    group->FitPlacedBounds(nullptr);
    EXPECT_EQ(group->GetOwnPlacedBounds(), CRect(0, 10, 30, -5));
    a = nullptr;
}

TEST(ItemGroupTest, RescalingKeepsChildrenInTheirPlaceInTheGroup)
{
    struct Case {
        // A child's time keeps its share of the group's span. In the third case 12 lies 2 seconds
        // into a group of 10, which becomes 20 seconds long from 30 on, so it moves to 30 + 2 * 20
        // / 10 = 34.
        LONG groupStart, groupEnd, newStart, newEnd;
        LONG childStart, childEnd;
        LONG expectedStart, expectedEnd;
    } cases[] = {
        { 0, 10, 0, 5, 4, 6, 2, 3 },
        { 10, 20, 10, 15, 12, 14, 11, 12 },
        { 10, 20, 30, 50, 12, 14, 34, 38 },
        // Nothing to stretch: the children stay.
        { 5, 5, 0, 10, 5, 5, 5, 5 },
    };
    for (const Case& c : cases) {
        auto group = adopt(new ItemGroup);
        SetSpan(*group, Seconds(c.groupStart), Seconds(c.groupEnd));
        auto child = adopt(new TimelineItem);
        SetSpan(*child, Seconds(c.childStart), Seconds(c.childEnd));
        auto* effect = new FakeEffect(Seconds(2), TRUE);
        child->SetEffects(effect, nullptr);
        group->InsertChild(child, nullptr, TRUE);
        EXPECT_TRUE(group->RescaleChildTimes(Seconds(c.newStart), Seconds(c.newEnd)));
        EXPECT_TRUE(group->GetEndTime()->IsSameAs(Seconds(c.newEnd)));
        EXPECT_TRUE(child->GetStartTime()->IsSameAs(Seconds(c.expectedStart))) << c.groupStart;
        EXPECT_TRUE(child->GetEndTime()->IsSameAs(Seconds(c.expectedEnd))) << c.groupStart;
        LONG oldDuration = c.groupEnd - c.groupStart;
        // Effects stretch by the same factor as their item. Multiplying first keeps the whole
        // seconds exact, 2 * 5 / 10 = 1, and a group without duration leaves the effect at 2
        // seconds instead of dividing by zero.
        LONG expectedEffect = oldDuration ? 2 * (c.newEnd - c.newStart) / oldDuration : 2;
        EXPECT_TRUE(effect->GetDuration().IsSameAs(Seconds(expectedEffect)));
        child = nullptr;
        group = nullptr;
    }
}

TEST(ItemGroupTest, ScaleToMapsTheChildrenOntoTheNewRectangle)
{
    auto group = adopt(new ItemGroup);
    group->SetBounds(CRect(0, 100, 100, 0), nullptr);
    auto child = adopt(new TimelineItem);
    child->SetBounds(CRect(50, 100, 100, 50), nullptr);
    group->InsertChild(child, nullptr, TRUE);
    EXPECT_TRUE(group->ScaleTo(CRect(10, 210, 210, 10), nullptr));
    EXPECT_EQ(group->GetOwnBounds(), CRect(10, 210, 210, 10));
    // The size doubles and the origin moves by 10, so a child edge at 50 lands on 50 * 2 + 10 =
    // 110 and one at 100 on 210.
    EXPECT_EQ(child->GetOwnBounds(), CRect(110, 210, 210, 110));
}

TEST(ItemGroupTest, DescriptorsReachEveryChildAsItsOwnCopy)
{
    struct CountingChild : TimelineItem {
        BOOL SetStyleDescriptor(StyleDescriptor* descriptor) override
        {
            received.push_back(descriptor);
            return TimelineItem::SetStyleDescriptor(descriptor);
        }
        // Only the addresses are kept and compared; the descriptors are not read through them.
        std::vector<StyleDescriptor*> received;
    };
    auto group = adopt(new ItemGroup);
    auto a = adopt(new CountingChild);
    auto b = adopt(new CountingChild);
    group->InsertChild(a, nullptr, TRUE);
    group->InsertChild(b, nullptr, TRUE);
    auto* descriptor = new StyleDescriptor;
    EXPECT_TRUE(group->SetStyleDescriptor(descriptor));
    ASSERT_EQ(a->received.size(), 1u);
    EXPECT_NE(a->received[0], nullptr);
    EXPECT_NE(a->received[0], descriptor);
    EXPECT_NE(b->received[0], nullptr);
    group->SetStyleDescriptor(nullptr);
    // Null is passed on as null, so that clearing the group's descriptor clears the children's as
    // well.
    EXPECT_EQ(b->received.back(), nullptr);
    a = nullptr;
}

TEST(ItemGroupTest, CopiesCloneTheChildrenAndStartAnEmptySelection)
{
    // TRUE gives the group a selection of its own.
    auto group = adopt(new ItemGroup(TRUE));
    auto child = adopt(new TimelineItem);
    child->SetName("Cel");
    group->InsertChild(child, nullptr, TRUE);
    group->GetSelection()->Select(child);
    group->SetValues(1, 2, 3);
    auto copy = adopt(group->Clone());
    auto* copied = static_cast<ItemGroup*>(copy.Get());
    ASSERT_EQ(copied->GetChildCount(), 1);
    EXPECT_NE(copied->FirstChild(), child);
    EXPECT_EQ(copied->FirstChild()->GetNameText(), "Cel");
    EXPECT_EQ(copied->FirstChild()->GetContainer(), copied);
    // The clone of the child belongs to the copied group alone; the copy shares neither the child
    // nor a reference to it.
    EXPECT_EQ(copied->FirstChild()->GetRefCount(), 1);
    ASSERT_NE(copied->GetSelection(), nullptr);
    // The child selected in the original does not carry over, not even as its clone.
    EXPECT_EQ(copied->GetSelection()->GetChildCount(), 0);
    EXPECT_EQ(copied->GetValueH(), 2);
    copy = nullptr;
}

} // namespace
