/*
 * Drives change notices through items, their owners and their groups, and checks who hears them
 * and what state is left behind. An owner's notice reaches the items it owns, and each item
 * decides whether to pass it on to its observers and its group. Two probes record the outcome: an
 * observer on the item, and a top group that logs notices sent by a selection below it. Both logs
 * are cleared between steps, so an expectation covers just the step before it.
 */
#include <gtest/gtest.h>

#include "docmodel/ItemSelection.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ScriptedObserver.h"

using namespace model_test;

namespace {

// The group at the top of a tree: logs the selection notices it is sent.
class TopGroup : public ItemGroup {
public:
    explicit TopGroup(std::vector<LONG>& log)
        : m_log(log)
    {
    }
    using ItemGroup::OnNotify;
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override
    {
        // Notices also arrive from other subjects, so the class test keeps the log to those sent
        // by a selection. The base call follows whatever the subject, so the group's own handling
        // still runs.
        if (subject->IsKindOf(RUNTIME_CLASS(ItemSelection)))
            m_log.push_back(argument);
        ItemGroup::OnNotify(subject, code, argument, source);
    }

private:
    // Held by reference, so the vector must outlive the group. The tests declare it first for that
    // reason.
    std::vector<LONG>& m_log;
};

// An item whose pass-on hook and query can be set.
class DrawableItem : public TimelineItem {
public:
    BOOL PassOnHook(LONG) override { return m_bHook; }
    LONG PassOnQuery() override { return m_nQuery; }

    BOOL m_bHook = TRUE;
    LONG m_nQuery = 0;
};

TEST(ItemNoticeTest, AnOwnersDetachOrDisablingIsPassedOn)
{
    // A notice is held back in just one combination: the hook returns FALSE and the query is
    // nonzero. Either a willing hook or a zero query is enough to let it through.
    struct Case {
        const char* name;
        BOOL hook;
        LONG query;
        bool passed;
    } cases[] = {
        { "defaults", TRUE, 0, true },
        { "hook refuses, no content", FALSE, 0, true },
        { "hook accepts, content", TRUE, 1, true },
        { "hook refuses with content", FALSE, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = adopt(new TimelineItem);
        auto item = adopt(new DrawableItem);
        item->m_bHook = c.hook;
        item->m_nQuery = c.query;
        item->SetOwner(owner);
        NoticeLog log;
        ScriptedObserver observer(log);
        item->AddObserver(&observer);
        // Drops whatever the setup logged, so the comparison below starts from an empty log.
        log.clear();

        // Disabling the owner announces a detach to the item but leaves the ownership in place.
        // The property change that follows comes from the item itself and is logged even when the
        // detach is held back.
        owner->SetEnabled(FALSE);
        NoticeLog expected;
        if (c.passed)
            expected.push_back({ &observer, item, NotifyBeforeChange, ChangeDrawableDetaching, owner, true });
        expected.push_back({ &observer, item, NotifyAfterChange, ChangeProperty, item, true });
        EXPECT_EQ(log, expected);
        EXPECT_EQ(item->GetOwner(), owner);

        log.clear();
        // A real detach notice clears the owner in all four cases, including the one where nothing
        // is passed on. Letting go doesn't depend on the hook or the query.
        owner->Notify(NotifyBeforeChange, ChangeDrawableDetaching, owner);
        EXPECT_EQ(log.size(), c.passed ? 1u : 0u);
        EXPECT_EQ(item->GetOwner(), nullptr) << "the item lets go of the owner";
        // The observer is a local declared after the item, so it is destroyed first and must be
        // unhooked while it still exists.
        item->RemoveObserver(&observer);
        item = nullptr;
        owner = nullptr;
    }
}

TEST(ItemNoticeTest, TheGroupKeepsItsSelectionInStepWithItsChildren)
{
    std::vector<LONG> notices;
    auto top = adopt(new TopGroup(notices));
    auto scene = adopt(new ItemGroup(TRUE));
    top->InsertChild(scene, nullptr, TRUE);
    auto a = adopt(new TimelineItem);
    auto b = adopt(new TimelineItem);
    scene->InsertChild(a, nullptr, TRUE);
    scene->InsertChild(b, nullptr, TRUE);
    ItemSelection* selection = scene->GetSelection();

    // An attached drawable selects the item, in order.
    b->Notify(NotifyAfterChange, ChangeDrawableAttached, b);
    a->Notify(NotifyAfterChange, ChangeDrawableAttached, a);
    ASSERT_EQ(selection->GetChildCount(), 2);
    // The item b was announced first, yet a leads: the selection follows the order of the group's
    // children, not the order of arrival.
    EXPECT_EQ(selection->FirstChild(), a);
    EXPECT_EQ(notices,
        (std::vector<LONG> { ChangeSelectionChanging, ChangeSelectionChanged, ChangeSelectionChanging,
            ChangeSelectionChanged }));

    notices.clear();
    a->SetEnabled(FALSE);
    EXPECT_FALSE(selection->Contains(a)) << "a disabled item leaves the selection";
    EXPECT_EQ(notices, (std::vector<LONG> { ChangeSelectionChanging, ChangeSelectionChanged }));
    // The same notice that selected a earlier is now ignored, because the enabled state is checked
    // again when it arrives.
    a->Notify(NotifyAfterChange, ChangeDrawableAttached, a);
    EXPECT_FALSE(selection->Contains(a)) << "a disabled item is not selected";

    b->Notify(NotifyBeforeChange, ChangeDrawableDetaching, b);
    EXPECT_EQ(selection->GetChildCount(), 0);

    // A notice about something outside the group changes nothing.
    auto stranger = adopt(new TimelineItem);
    scene->OnNotify(stranger, NotifyAfterChange, ChangeDrawableAttached, stranger);
    EXPECT_EQ(selection->GetChildCount(), 0);
    stranger = nullptr;

    a = nullptr;
}

TEST(ItemNoticeTest, AChildWhoseOwnerGoesIsAnnouncedAsASelectionChange)
{
    std::vector<LONG> notices;
    auto top = adopt(new TopGroup(notices));
    auto scene = adopt(new ItemGroup);
    top->InsertChild(scene, nullptr, TRUE);
    auto owner = adopt(new TimelineItem);
    auto child = adopt(new DrawableItem);
    scene->InsertChild(child, nullptr, TRUE);
    child->SetOwner(owner);

    owner->Notify(NotifyBeforeChange, ChangeDrawableDetaching, owner);
    EXPECT_EQ(notices, (std::vector<LONG> { ChangeSelectionChanging, ChangeSelectionChanged }));
    // The two references left are the test's own and the scene's.
    EXPECT_EQ(child->GetRefCount(), 2) << "the passing selection let go of the child";
    EXPECT_EQ(child->GetOwner(), nullptr);

    notices.clear();
    child->m_bHook = FALSE;
    child->m_nQuery = 1;
    // The first detach cleared the owner, so it has to be set again before the refusing case can
    // be tried.
    child->SetOwner(owner);
    owner->Notify(NotifyBeforeChange, ChangeDrawableDetaching, owner);
    EXPECT_TRUE(notices.empty());
}

} // namespace
