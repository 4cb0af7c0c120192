/*
 * Checks how a cel group picks one of its children for a given time and passes drawing, commands,
 * bounds and hit tests on to it. Without a table the frame number, counted from the group's start,
 * cycles through the children; with one, the table names the child. The chosen cel works under the
 * group's controller, which is lent for the call and then returned, so a group without a
 * controller draws nothing. The fixture's cels write their calls to a shared log, which the tests
 * compare.
 */
#include <gtest/gtest.h>

#include "AnimationFixtures.h"
#include "ModelFakes.h"
#include "docmodel/CelGroup.h"
#include "docmodel/FramePathMotion.h"
#include "docmodel/FrameToCelTable.h"
#include "modelcore/PlayCommand.h"
#include "modelcore/Ref.h"
#include "render/DrawRequest.h"
#include "render/RenderContext.h"

using namespace model_test;

namespace {

// A cel group of recording cels named 0, 1, 2...; the group holds the only reference to each.
struct CelStrip {
    explicit CelStrip(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* cel = new RecordingItem(log, std::to_string(i));
            // The group takes a reference of its own, so the Release below leaves it as sole
            // owner. The pointers kept in cels are therefore valid only while the group holds the
            // children.
            group->InsertChild(cel, nullptr, TRUE);
            cel->Release();
            cels.push_back(cel);
        }
    }

    // Turns the current cel into its position in the group, with -1 when the group has none for
    // that time.
    int CurrentIndex(const TimeValue* t) const
    {
        TimelineItem* cel = group->CurrentCel(t);
        return cel ? group->IndexOfChild(cel) : -1;
    }
    // Gives the group a frame path motion in place of any controller it had. The creator's
    // reference is released, so the returned pointer is borrowed from the group.
    PathMotion* GiveMotion()
    {
        auto* motion = new FramePathMotion(group);
        group->SetController(motion, TRUE);
        motion->Release();
        return motion;
    }

    // Must stay ahead of the group: members are destroyed in reverse order, so the log outlives
    // the cels that write to it.
    std::vector<std::string> log;
    Ref<CelGroup> group = adopt(new CelGroup);
    std::vector<RecordingItem*> cels;
};

TEST(CelGroupTest, TheCurrentCelCyclesOrFollowsTheTable)
{
    CelStrip strip(3);
    EXPECT_EQ(strip.group->GetKind(), KindCelGroup);
    EXPECT_TRUE(strip.group->IsKind(KindItemGroup));
    EXPECT_EQ(strip.CurrentIndex(nullptr), 0);
    // With three cels, frame 3 wraps round to cel 0, as 3 % 3 is 0.
    for (LONG frame : { 0, 1, 2, 3 }) {
        TimeValue t = Frames(frame);
        EXPECT_EQ(strip.CurrentIndex(&t), int(frame % 3)) << frame;
    }
    TimeValue start(0, 0, 1);
    strip.group->SetStartTime(&start);
    // Plain cycling would give cel 1 here, since 4 % 3 is 1, so an answer of 0 shows that the time
    // was held at the start.
    TimeValue early = Frames(4);
    EXPECT_EQ(strip.CurrentIndex(&early), 0) << "before the start counts as the start";

    auto* table = new FrameToCelTable;
    // Entry 5 points past the strip's three cels, so frame 1 has no current cel and gives -1.
    // Frame 40 lies beyond the three entries and stays on the last one, cel 1.
    table->SetExplicitCels({ 2, 5, 1 });
    strip.group->SetCelTable(table);
    struct Case {
        LONG frame;
        int cel;
    } cases[] = { { 0, 2 }, { 1, -1 }, { 2, 1 }, { 40, 1 } };
    for (const Case& c : cases) {
        // Frames are counted from the group's start time, so the start is added to reach the
        // wanted table entry.
        TimeValue t = TimeValue::Add(start, Frames(c.frame));
        EXPECT_EQ(strip.CurrentIndex(&t), c.cel) << c.frame;
    }

    CelGroup empty;
    EXPECT_EQ(empty.CurrentCel(nullptr), nullptr);
}

TEST(CelGroupTest, TheCelIsDrawnAndCommandedUnderTheGroupsMotionAndKeepsItsOwn)
{
    CelStrip strip(2);
    DrawRequest request(nullptr);
    TimeValue t = Frames(1);
    request.m_pT1 = &t;
    EXPECT_TRUE(strip.group->Draw(&request));
    EXPECT_TRUE(strip.log.empty()) << "without a controller nothing is drawn";
    EXPECT_TRUE(strip.group->HandleEvent(PlayStart, &request));
    EXPECT_TRUE(strip.log.empty());

    PathMotion* motion = strip.GiveMotion();
    // Gives cel 1, the one that frame 1 picks, a controller of its own, to show that it is put
    // aside for the draw and not lost.
    auto* own = new PathMotion(strip.cels[1]);
    strip.cels[1]->SetController(own, TRUE);
    own->Release();
    EXPECT_TRUE(strip.group->Draw(&request));
    EXPECT_EQ(strip.log, std::vector<std::string> { "1 draw" });
    // The cel saw the group's motion while it was drawn. Afterwards both controllers are back in
    // place with a count of 1, and the motion's target is the group again.
    EXPECT_EQ(strip.cels[1]->m_controllers, std::vector<PathMotion*> { motion });
    EXPECT_EQ(strip.group->GetController(), motion);
    EXPECT_EQ(strip.cels[1]->GetController(), own);
    EXPECT_EQ(own->GetRefCount(), 1);
    EXPECT_EQ(motion->GetRefCount(), 1);
    EXPECT_EQ(motion->GetTarget(), strip.group);

    strip.log.clear();
    strip.cels[0]->m_bAnswer = FALSE;
    // The stop command reaches cel 0, although the same request drew cel 1. The cel's FALSE comes
    // back as the group's own answer.
    EXPECT_FALSE(strip.group->HandleEvent(PlayStop, &request));
    EXPECT_EQ(strip.log, std::vector<std::string> { "0 event 2" });
    EXPECT_EQ(strip.cels[0]->m_controllers.back(), motion);
    // This cel had no controller before the command, so it must be left without one and not keep
    // the group's.
    EXPECT_EQ(strip.cels[0]->GetController(), nullptr);
}

TEST(CelGroupTest, UpdateInvalidatesWhenTheCelChanges)
{
    InvalidationWindow window;
    RenderContext context;
    context.BeginCompatible(nullptr);
    // With one cel, frames 0 and 1 show the same picture and nothing needs repainting. With three,
    // the step from cel 0 to cel 1 must invalidate the window.
    for (int count : { 1, 3 }) {
        CelStrip strip(count);
        strip.GiveMotion();
        // The bounds have a top of 50 above a bottom of 20, because y grows upwards in the model.
        // The invalidated area is wrapped in a CRect for the emptiness test.
        for (RecordingItem* cel : strip.cels)
            cel->SetBounds(CRect(10, 50, 60, 20), nullptr);
        DrawRequest request(&context);
        request.m_hWindow = window.Handle();
        TimeValue t0 = Frames(0);
        TimeValue t1 = Frames(1);
        request.m_pT0 = &t0;
        request.m_pT1 = &t1;
        EXPECT_TRUE(strip.group->Update(&request));
        EXPECT_EQ(CRect(window.TakeInvalidated()).IsRectEmpty(), count == 1) << count;
    }
}

TEST(CelGroupTest, TimesBoundsAndHitsFollowTheCels)
{
    CelStrip strip(2);
    strip.cels[0]->SetBounds(CRect(0, 10, 10, 0), nullptr);
    TimeValue end(0, 0, 8);
    strip.group->SetEndTime(&end);
    for (RecordingItem* cel : strip.cels)
        EXPECT_TRUE(cel->GetEndTime()->IsSameAs(end));

    TimeValue t = Frames(0);
    CRect bounds;
    strip.group->GetBounds(bounds, &t);
    EXPECT_EQ(bounds, CRect()) << "no controller to lend";
    EXPECT_EQ(strip.group->FindChildAt({ 5, 5 }, 0, &t), nullptr);

    // An ordinary path motion is enough for the bounds, which need some controller to lend, but
    // hit testing still finds nothing under it.
    auto plain = adopt(new PathMotion(strip.group));
    strip.group->SetController(plain, TRUE);
    plain = nullptr;
    strip.group->GetBounds(bounds, &t);
    EXPECT_EQ(bounds, CRect(0, 10, 10, 0));
    EXPECT_EQ(strip.group->FindChildAt({ 5, 5 }, 0, &t), nullptr) << "only under a frame path motion";
    strip.GiveMotion();
    EXPECT_EQ(strip.group->FindChildAt({ 5, 5 }, 0, &t), strip.cels[0]);
    // The point lies to the right of the cel, which spans x from 0 to 10.
    EXPECT_EQ(strip.group->FindChildAt({ 50, 5 }, 0, &t), nullptr);
    strip.group->SetEnabled(FALSE);
    EXPECT_EQ(strip.group->FindChildAt({ 5, 5 }, 0, &t), nullptr);
}

// A copied group gets a separate table with equal contents, so changing one group's table leaves
// the other alone. Assigning from a group without a table also removes the one the target had.
TEST(CelGroupTest, CopiesTakeTheTableOfTheOriginal)
{
    CelGroup withTable;
    auto* table = new FrameToCelTable;
    table->SetExplicitCels({ 1, 0 });
    withTable.SetCelTable(table);
    CelGroup copy(withTable);
    ASSERT_NE(copy.GetCelTable(), nullptr);
    EXPECT_NE(copy.GetCelTable(), table);
    EXPECT_EQ(copy.GetCelTable()->GetCels(), table->GetCels());

    CelGroup cycling;
    copy = cycling;
    EXPECT_EQ(copy.GetCelTable(), nullptr) << "an assigned group cycles as the original does";
}

} // namespace
