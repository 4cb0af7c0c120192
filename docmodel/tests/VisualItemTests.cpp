/*
 * Checks how pages behave in memory: their kinds and default times, cloning, the passing on of
 * commands, fitting children to a new page size, and the links to master and layout. Graphics that
 * write their calls to a PageLog show who was called and in what order, and an answer set to FALSE
 * shows where a command stops. Several tests depend on the split between a setter, which records a
 * new state, and Refresh, which acts on it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PageFakes.h"
#include "docmodel/AttributeRecord.h"
#include "docmodel/AuxGroup.h"
#include "docmodel/ItemSelection.h"
#include "docmodel/VisualKind13.h"
#include "docmodel/VisualKind15.h"
#include "docmodel/VisualKind9.h"
#include "modelcore/PlayCommand.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ScriptedObserver.h"
#include "render/DrawRequest.h"

using namespace model_test;

namespace {

// The group holds the one remaining reference, so the returned pointer is good only while the
// child stays in it. The default bounds have top above bottom, as the other rectangles here do.
FakeGraphic* AddChild(ItemGroup& to, PageLog* log, const char* name, const CRect& bounds = CRect(0, 1, 1, 0))
{
    auto* child = new FakeGraphic(log, name, 0, bounds);
    to.InsertChild(child, nullptr, TRUE);
    child->Release();
    return child;
}

AttributeHolder* NewHolder(LONG width, LONG height, LONG mode)
{
    auto record = adopt(new AttributeRecord);
    record->m_nWidth = width;
    record->m_nHeight = height;
    record->m_nScaleMode = mode;
    auto* holder = new AttributeHolder(record);
    // The holder has taken its own reference by now, so dropping this one leaves it as the
    // record's sole owner. The caller adopts the holder.
    record = nullptr;
    return holder;
}

CRect BoundsOf(TimelineItem* item)
{
    CRect bounds;
    item->GetBounds(bounds, nullptr);
    return bounds;
}

} // namespace

TEST(VisualItemTest, EachPageKindAnswersItsCodeItsKindsAndItsDefaultTimes)
{
    struct Case {
        const char* name;
        Ref<TimelineItem> item;
        int kind;
        std::vector<int> kinds;
        TimeValue end;
    } cases[] = {
        { "page", adopt<TimelineItem>(new VisualItem), 8, { 1, 2, 3, 8 }, TimeValue(0, 0, 10) },
        { "scene", adopt<TimelineItem>(new VisualKind9), 9, { 1, 2, 3, 8, 9 }, TimeValue(0, 0, 5) },
        { "kind 13", adopt<TimelineItem>(new VisualKind13), 13, { 1, 2, 3, 8, 13 }, TimeValue(0, 0, 10) },
        { "kind 15", adopt<TimelineItem>(new VisualKind15), 15, { 1, 2, 3, 8, 15 }, TimeValue(0, 0, 10) },
        { "plain group", adopt<TimelineItem>(new AuxGroup), 3, { 1, 2, 3 }, TimeValue(0, 0, 5) },
    };
    // The loop variable is not const because each item is released at the end of its turn.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, and a clone, of a page whose times were changed takes its class's defaults.
        TimeValue start(0, 0, 2);
        // Times unlike any default are set first, so a clone that copied them would be noticed.
        TimeValue end(0, 0, 40);
        c.item->SetStartTime(&start);
        c.item->SetEndTime(&end);
        Ref<TimelineItem> clone = adopt(c.item->Clone());
        EXPECT_EQ(clone->GetRuntimeClass(), c.item->GetRuntimeClass());
        for (TimelineItem* item : { c.item.Get(), clone.Get() }) {
            EXPECT_EQ(item->GetKind(), c.kind);
            // The range reaches beyond the listed kinds, so a page that claims a kind it should
            // not have fails as well.
            for (int k = 0; k <= 18; ++k) {
                bool expected = std::find(c.kinds.begin(), c.kinds.end(), k) != c.kinds.end();
                EXPECT_EQ(item->IsKind(k), expected) << k;
            }
        }
        // The plain group's clone is checked for its kinds but not for its times or selection.
        if (c.kind != 3) {
            EXPECT_EQ(clone->GetStartTime()->GetFrames(), 0);
            EXPECT_EQ(clone->GetEndTime()->GetFrames(), c.end.GetFrames());
            EXPECT_NE(static_cast<ItemGroup*>(clone.Get())->GetSelection(), nullptr);
        }
        c.item = nullptr;
    }
}

TEST(VisualItemTest, ACopiedPageSharesTheMasterClonesTheBackgroundAndMapsDesignatedChildren)
{
    PageLog log;
    Ref<VisualItem> master = adopt(new VisualItem);
    Ref<VisualKind9> scene = adopt(new VisualKind9);
    Ref<FakeGraphic> companion = adopt(new FakeGraphic);
    scene->SetCompanions(companion.Get(), nullptr);
    scene->SetMaster(master.Get());
    auto* background = new FakeGraphic(&log, "bg", 0, CRect(0, 1, 1, 0));
    scene->SetBackground(background);
    background->Release();
    // This child comes first so that the designated one sits at index 1, which shows that the
    // clone finds its counterpart and does not just take the first child.
    AddChild(*scene, &log, "a");
    FakeGraphic* second = AddChild(*scene, &log, "b");
    scene->SetDesignatedChild(1, second);
    Ref<AttributeHolder> holder = adopt(NewHolder(800, 600, 0));
    scene->SetPageSizeHolder(holder.Get());
    scene->SetNoBackground(TRUE);

    Ref<VisualKind9> copy = adopt(static_cast<VisualKind9*>(scene->Clone()));
    // The master is shared with the original, while the background and the children are new
    // objects.
    EXPECT_EQ(copy->GetMaster(), master.Get());
    ASSERT_NE(copy->GetBackground(), nullptr);
    EXPECT_NE(copy->GetBackground(), background);
    EXPECT_EQ(copy->GetDesignatedChild(0), nullptr);
    // A pointer copied as it stood would still name the original's child; the clone has to name
    // its own.
    EXPECT_EQ(copy->GetDesignatedChild(1), copy->ChildAt(1));
    EXPECT_NE(copy->ChildAt(1), second);
    ASSERT_NE(copy->GetPageSizeHolder(), nullptr);
    // The copy shares the attribute record and takes over the remembered size of 800 by 600.
    EXPECT_EQ(copy->GetPageSizeHolder()->GetRecord(), holder->GetRecord());
    EXPECT_EQ(copy->GetRememberedSize(), CSize(800, 600));
    EXPECT_TRUE(copy->HasNoBackground());
    // The companions stay with the original.
    EXPECT_EQ(copy->GetFirstCompanion(), nullptr);
    EXPECT_EQ(scene->GetFirstCompanion(), companion.Get());
}

TEST(VisualItemTest, APageCommandsItsChildrenThenItsMasterThenItsBackground)
{
    struct Case {
        const char* name;
        bool childFails;
        bool masterFails;
        bool backgroundFails;
        std::vector<std::string> calls;
        BOOL answer;
    } cases[] = {
        { "all answer", false, false, false, { "child:2", "mchild:2", "bg:2" }, TRUE },
        { "a child fails", true, false, false, { "child:2" }, FALSE },
        { "the master fails", false, true, false, { "child:2", "mchild:2" }, FALSE },
        { "the background fails", false, false, true, { "child:2", "mchild:2", "bg:2" }, FALSE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageLog log;
        Ref<VisualItem> page = adopt(new VisualItem);
        Ref<VisualItem> master = adopt(new VisualItem);
        // A FALSE answer ends the round: when the child fails, neither the master's child nor the
        // background is called.
        AddChild(*page, &log, "child")->m_bAnswer = !c.childFails;
        AddChild(*master, &log, "mchild")->m_bAnswer = !c.masterFails;
        Ref<FakeGraphic> background = adopt(new FakeGraphic(&log, "bg", 0, CRect()));
        background->m_bAnswer = !c.backgroundFails;
        page->SetMaster(master.Get());
        page->SetBackground(background.Get());
        DrawRequest request(nullptr);
        // PlayStop shows up in the log as the 2 after each name.
        EXPECT_EQ(page->HandleEvent(PlayStop, &request), c.answer);
        EXPECT_EQ(CallNames(log), c.calls);
    }
}

TEST(VisualItemTest, AKind13PageHandlesCommandsThroughItsBackgroundAndIgnoresReset)
{
    struct Case {
        // Command 7 reaches nobody and still answers TRUE. A failing background is ignored for
        // command 1 but makes 3 and 6 answer FALSE, and even then the children are called.
        int command;
        bool withBackground;
        bool backgroundFails;
        std::vector<std::string> calls;
        BOOL answer;
    } cases[] = {
        { 7, true, false, {}, TRUE },
        { 1, true, true, { "bg:1", "a:1", "b:1" }, TRUE },
        { 1, false, false, { "a:1", "b:1" }, TRUE },
        { 2, true, false, { "bg:2", "a:2", "b:2" }, TRUE },
        { 3, true, true, { "bg:3", "a:3", "b:3" }, FALSE },
        { 6, true, true, { "bg:6", "a:6", "b:6" }, FALSE },
        { 4, false, false, { "a:4", "b:4" }, TRUE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        PageLog log;
        Ref<VisualKind13> page = adopt(new VisualKind13);
        Ref<VisualItem> master = adopt(new VisualItem);
        // This name is in none of the expected lists, so a call that reached the master's child
        // would fail the test.
        AddChild(*master, &log, "mchild");
        page->SetMaster(master.Get());
        // This child refuses each command, yet b is still called after it and the page's answer
        // does not change.
        AddChild(*page, &log, "a")->m_bAnswer = FALSE;
        AddChild(*page, &log, "b");
        if (c.withBackground) {
            auto background = adopt(new FakeGraphic(&log, "bg", 0, CRect()));
            background->m_bAnswer = !c.backgroundFails;
            page->SetBackground(background);
        }
        DrawRequest request(nullptr);
        // Both flags are set beforehand, so that taking one away for the background, and putting
        // it back afterwards, can be seen.
        request.m_dwFlags = DrawFlagRenderMask | DrawFlagBackground;
        EXPECT_EQ(page->HandleEvent(c.command, &request), c.answer);
        EXPECT_EQ(CallNames(log), c.calls);
        EXPECT_EQ(request.m_dwFlags, DWORD(DrawFlagRenderMask | DrawFlagBackground));
        // The background is started without the mask flag, everything else sees the request as it is.
        for (const PageCall& call : log)
            EXPECT_EQ(call.flags & DrawFlagRenderMask, c.command == 1 && call.name == "bg" ? 0u : 0x80000u);
        // The page's own play state is left alone.
        EXPECT_TRUE(page->AreNoticesEnabled());
    }
}

TEST(VisualItemTest, ANewPageSizeRefitsTheChildrenByTheScaleMode)
{
    // The page grows from 100 by 100 to 200 by 300, which gives ratios of 2 and 3. Uniform scaling
    // uses 2 for both axes and turns (10, 20, 30, -10) into (20, 40, 60, -20). Scaling each axis
    // by its own ratio gives (20, 60, 60, -30).
    struct Case {
        const char* name;
        LONG mode;
        CRect fitted;
        bool refitted;
    } cases[] = {
        { "uniform takes the smaller ratio", AttributeRecord::ScaleUniform, CRect(20, 40, 60, -20), true },
        { "each axis by its own", AttributeRecord::ScaleEachAxis, CRect(20, 60, 60, -30), true },
        { "not at all", AttributeRecord::ScaleNone, CRect(10, 20, 30, -10), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<VisualItem> page = adopt(new VisualItem);
        FakeGraphic* free = AddChild(*page, nullptr, "free", CRect(10, 20, 30, -10));
        Ref<TimelineItem> owner = adopt(new TimelineItem);
        FakeGraphic* tied = AddChild(*page, nullptr, "tied", CRect(10, 20, 30, -10));
        // A child with an owner is left out of the fitting, so tied keeps its bounds in each mode.
        tied->SetOwner(owner.Get());
        // Selecting tied beforehand shows whether the fitting replaced the selection or left it
        // alone.
        page->GetSelection()->Select(tied);

        Ref<AttributeHolder> first = adopt(NewHolder(100, 100, c.mode));
        page->SetPageSizeHolder(first.Get());
        // With no earlier size to compare against, the first holder's size is remembered at once.
        EXPECT_EQ(page->GetRememberedSize(), CSize(100, 100));
        page->Refresh();
        EXPECT_EQ(BoundsOf(free), CRect(10, 20, 30, -10)) << "a first holder causes no re-fit";

        Ref<AttributeHolder> second = adopt(NewHolder(200, 300, c.mode));
        page->SetPageSizeHolder(second.Get());
        // A later holder leaves the remembered size as it was. Refresh needs the old value to work
        // out the ratios and updates it only afterwards.
        EXPECT_EQ(page->GetRememberedSize(), CSize(100, 100));
        EXPECT_TRUE(page->Refresh());
        EXPECT_EQ(BoundsOf(free), c.fitted);
        EXPECT_EQ(BoundsOf(tied), CRect(10, 20, 30, -10));
        // The size is brought up to date even when the mode asks for no scaling.
        EXPECT_EQ(page->GetRememberedSize(), CSize(200, 300));
        // The page's selection is made to hold what was fitted.
        EXPECT_EQ(page->GetSelection()->Contains(free), c.refitted);
        EXPECT_EQ(page->GetSelection()->Contains(tied), !c.refitted);
    }
}

TEST(VisualItemTest, RemovingADesignatedChildForgetsItAndAnAttachedGraphicOnlyLosesItsOwner)
{
    Ref<VisualItem> page = adopt(new VisualItem);
    Ref<TimelineItem> owner = adopt(new TimelineItem);
    FakeGraphic* designated = AddChild(*page, nullptr, "designated");
    FakeGraphic* attached = AddChild(*page, nullptr, "attached");
    designated->SetOwner(owner.Get());
    attached->SetOwner(owner.Get());
    page->SetDesignatedChild(0, designated);
    // This graphic is both a child and in an attached slot, and the two links are independent.
    page->SetAttachedGraphic(1, attached);

    EXPECT_TRUE(page->RemoveChild(designated));
    // The page must not go on naming a child it no longer has.
    EXPECT_EQ(page->GetDesignatedChild(0), nullptr);
    EXPECT_TRUE(page->RemoveChild(attached));
    // The slot still holds the graphic after it has left the children, so it can be used on the
    // next line.
    EXPECT_EQ(page->GetAttachedGraphic(1), attached);
    EXPECT_EQ(attached->GetOwner(), nullptr);
    EXPECT_EQ(page->GetChildCount(), 0);
    // Null is answered with FALSE.
    EXPECT_FALSE(page->RemoveChild(nullptr));
}

TEST(VisualItemTest, MastersAndLayoutPagesThatWouldCloseAChainAreRefused)
{
    Ref<VisualItem> a = adopt(new VisualItem);
    Ref<VisualItem> b = adopt(new VisualItem);
    // A page as its own master is the shortest possible chain.
    EXPECT_FALSE(a->SetMaster(a.Get()));
    EXPECT_TRUE(a->SetMaster(b.Get()));
    // Here a already leads to b, so the link back would close a ring. The refusal leaves b without
    // a master.
    EXPECT_FALSE(b->SetMaster(a.Get()));
    EXPECT_EQ(b->GetMaster(), nullptr);
    // Masters and layouts form separate chains, so b may be both for a.
    EXPECT_TRUE(a->SetLayoutVisual(b.Get()));
    EXPECT_FALSE(b->SetLayoutVisual(a.Get()));
    a->SetMaster(nullptr);
    a->SetLayoutVisual(nullptr);
}

TEST(VisualItemTest, TheInheritedStyleIsTheFirstAlongTheLayoutChainAndANewLayoutClearsIt)
{
    Ref<VisualItem> page = adopt(new VisualItem);
    Ref<VisualItem> layout = adopt(new VisualItem);
    Ref<VisualItem> outer = adopt(new VisualItem);
    Ref<DocumentObject> style = adopt(new DocumentObject);
    // Only the far end of the chain has a style, so the page's answer must come through layout and
    // then outer.
    outer->SetInheritedStyle(style.Get());
    layout->SetLayoutVisual(outer.Get());
    page->SetLayoutVisual(layout.Get());
    EXPECT_EQ(page->GetInheritedStyle(), style.Get());
    // The page now has a style of its own, so the null answer below shows that changing the layout
    // cleared it and did not merely cut the chain.
    page->SetInheritedStyle(style.Get());
    page->SetLayoutVisual(nullptr);
    EXPECT_EQ(page->GetInheritedStyle(), nullptr);
    layout->SetLayoutVisual(nullptr);
}

TEST(VisualItemTest, SelectingChildrenInsideARectangleKeepsTheSelection)
{
    // The source has no time to give, yet passing it is enough for children to be selected.
    struct At : PageTimeSource {
        const TimeValue* GetTime() const override { return nullptr; }
    } source;
    Ref<VisualItem> page = adopt(new VisualItem);
    FakeGraphic* inside = AddChild(*page, nullptr, "inside", CRect(10, 20, 20, 10));
    FakeGraphic* outside = AddChild(*page, nullptr, "outside", CRect(100, 200, 120, 150));
    FakeGraphic* kept = AddChild(*page, nullptr, "kept", CRect(100, 200, 120, 150));
    page->GetSelection()->Select(kept);
    // Without a time source the call still answers TRUE but selects nothing.
    EXPECT_TRUE(page->SelectChildrenInside(nullptr, CRect(0, 50, 50, 0)));
    EXPECT_FALSE(page->GetSelection()->Contains(inside));
    EXPECT_TRUE(page->SelectChildrenInside(&source, CRect(0, 50, 50, 0)));
    EXPECT_TRUE(page->GetSelection()->Contains(inside));
    EXPECT_FALSE(page->GetSelection()->Contains(outside));
    // This child has the same bounds as outside, so it is still selected only because the earlier
    // selection was kept.
    EXPECT_TRUE(page->GetSelection()->Contains(kept));
}

namespace {

// A page that remembers the layouts it was asked to apply.
class LayoutRecordingPage : public VisualItem {
public:
    // The layout is noted and not applied, so the tests see just when Refresh asks for it. Null is
    // noted too.
    BOOL ApplyLayout(VisualItem* layout) override
    {
        m_applied.push_back(layout);
        return TRUE;
    }
    std::vector<VisualItem*> m_applied;
};

} // namespace

TEST(VisualItemTest, ARefreshReappliesTheLayoutUnlessThePageKeepsIt)
{
    Ref<LayoutRecordingPage> page = adopt(new LayoutRecordingPage);
    // A page without a layout is still asked to apply one, namely null, which is the first entry
    // expected below.
    EXPECT_TRUE(page->Refresh());
    Ref<VisualItem> layout = adopt(new VisualItem);
    page->SetLayoutVisual(layout.Get());
    EXPECT_TRUE(page->Refresh());
    page->SetKeepLayout(TRUE);
    EXPECT_TRUE(page->Refresh());
    // Three refreshes leave two entries, since the last one ran after the page was told to keep
    // its layout.
    EXPECT_EQ(page->m_applied, (std::vector<VisualItem*> { nullptr, layout.Get() }));
    page->SetLayoutVisual(nullptr);
}
