/*
 * Checks the list of selected items that a group can own: the order it keeps, the notices it sends
 * to the group at the top of the tree, and how it copies, compares, measures and picks a clipboard
 * format. Most tests build a Stage, change the selection of its scene, and then read the list or
 * the log that the top group filled. A selection holds a reference to each item but does not
 * become its container. Select and Deselect work silently, while Add, Remove and Clear announce a
 * change when asked to, so the tests use the silent calls to prepare a state.
 */
#include <gtest/gtest.h>

#include <functional>

#include "docmodel/ItemSelection.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ScriptedObserver.h"

using namespace model_test;

namespace {

// The group at the top of a tree: logs the notices it is sent directly.
class TopGroup : public ItemGroup {
public:
    explicit TopGroup(NoticeLog& log)
        : m_log(log)
    {
    }
    using ItemGroup::OnNotify;
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override
    {
        // Selection changes are logged wherever they come from. Other notices are logged only if
        // the subject is also the source, which leaves out those that a group in between passes on
        // for something below it.
        if (argument == ChangeSelectionChanged || argument == ChangeSelectionChanging || subject == source)
            m_log.push_back({ this, subject, code, argument, source, true });
        // The notice still goes to the base class, so the tree behaves as it would without the
        // log.
        ItemGroup::OnNotify(subject, code, argument, source);
    }

private:
    NoticeLog& m_log;
};

// A top group holding a scene with a selection and four items in it.
struct Stage {
    Stage()
    {
        top->InsertChild(scene, nullptr, TRUE);
        // From here the top group holds the only reference, and the scene pointer is borrowed from
        // it.
        scene->Release();
        for (int i = 0; i < 4; ++i) {
            items.push_back(new TimelineItem);
            scene->InsertChild(items.back(), nullptr, TRUE);
            items.back()->Release();
        }
    }

    // The selection notices the top group was sent, by their change code.
    std::vector<LONG> SelectionNotices() const
    {
        std::vector<LONG> codes;
        for (const Notice& notice : log) {
            // Drops the notices about items and groups, such as those from building the tree.
            if (notice.subject == selection())
                codes.push_back(notice.argument);
        }
        return codes;
    }
    ItemSelection* selection() const { return scene->GetSelection(); }

    // Declared first so that it is destroyed last: the top group writes to it for as long as it
    // lives.
    NoticeLog log;
    Ref<TopGroup> top = adopt(new TopGroup(log));
    ItemGroup* scene = new ItemGroup(TRUE);
    std::vector<TimelineItem*> items;
};

std::vector<TimelineItem*> Selected(const ItemSelection& selection)
{
    std::vector<TimelineItem*> selected;
    for (int i = 0; i < selection.GetChildCount(); ++i)
        selected.push_back(selection.ChildAt(i));
    return selected;
}

TEST(ItemSelectionTest, ItemsAreListedInTheirContainersOrder)
{
    Stage stage;
    ItemSelection& selection = *stage.selection();
    // Selected in the order 3, 1, 2 to show that the list follows the scene and not the calls.
    selection.Select(stage.items[3]);
    selection.Select(stage.items[1]);
    selection.Select(stage.items[2]);
    EXPECT_EQ(
        Selected(selection), (std::vector<TimelineItem*> { stage.items[1], stage.items[2], stage.items[3] }));
    EXPECT_EQ(stage.items[1]->GetContainer(), stage.scene) << "the selection leaves the container alone";
    // One reference from the scene and one from the selection.
    EXPECT_EQ(stage.items[1]->GetRefCount(), 2);

    // The flags after the item are, in order: keep what is selected, send notices, and append
    // without ordering.
    selection.Add(stage.items[0], TRUE, FALSE, TRUE);
    EXPECT_EQ(selection.LastChild(), stage.items[0]) << "unordered goes to the end";
    // The item is found to be selected before anything is cleared, so the others stay even though
    // keep is FALSE.
    selection.Add(stage.items[2], FALSE, FALSE, FALSE);
    EXPECT_EQ(selection.GetChildCount(), 4) << "already selected: nothing changes";
    selection.Deselect(stage.items[2]);
    // The same call now meets an unselected item and clears the other three first.
    selection.Add(stage.items[2], FALSE, FALSE, FALSE);
    EXPECT_EQ(Selected(selection), std::vector<TimelineItem*> { stage.items[2] }) << "without keep";
    EXPECT_EQ(stage.items[1]->GetRefCount(), 1);
}

TEST(ItemSelectionTest, ChangesAreAnnouncedToTheTopGroupBeforeAndAfter)
{
    Stage stage;
    ItemSelection& selection = *stage.selection();
    selection.Add(stage.items[0], TRUE, TRUE, FALSE);
    // The item is already selected, so this call sends nothing: three calls give two pairs of
    // notices.
    selection.Add(stage.items[0], TRUE, TRUE, FALSE);
    selection.Add(stage.items[1], TRUE, TRUE, FALSE);
    EXPECT_EQ(stage.SelectionNotices(),
        (std::vector<LONG> { ChangeSelectionChanging, ChangeSelectionChanged, ChangeSelectionChanging,
            ChangeSelectionChanged }));
    ASSERT_FALSE(stage.log.empty());
    // Both notices of a pair are sent with the code NotifyAfterChange; only the argument tells the
    // one before the change from the one after it.
    EXPECT_EQ(stage.log[0],
        (Notice { stage.top, &selection, NotifyAfterChange, ChangeSelectionChanging, &selection, true }));

    // Each case starts from what the one before left. The selection begins with items 0 and 1, the
    // second case takes out 1 and the third takes out 0, which is why the fourth finds it empty.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<LONG> notices;
    } cases[] = {
        { "remove one that is not selected", [&] { selection.Remove(stage.items[3], TRUE); }, {} },
        { "remove without notices", [&] { selection.Deselect(stage.items[1]); }, {} },
        { "remove the last one", [&] { selection.Remove(stage.items[0], TRUE); },
            { ChangeSelectionChanging, ChangeSelectionChanged } },
        { "clear an empty selection", [&] { selection.Clear(TRUE); }, {} },
        { "clear",
            [&] {
                selection.Select(stage.items[2]);
                selection.Clear(TRUE);
            },
            { ChangeSelectionChanging, ChangeSelectionChanged } },
        { "replace",
            [&] {
                selection.Select(stage.items[2]);
                // Dropping item 2 and adding item 3 count as one change and are announced by a
                // single pair.
                selection.Add(stage.items[3], FALSE, TRUE, FALSE);
            },
            { ChangeSelectionChanging, ChangeSelectionChanged } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage.log.clear();
        c.change();
        EXPECT_EQ(stage.SelectionNotices(), c.notices);
    }
    EXPECT_EQ(Selected(selection), std::vector<TimelineItem*> { stage.items[3] });
}

TEST(ItemSelectionTest, InvalidateTellsTheTopGroupOnceEvenFromItsOwnNotice)
{
    struct CountingItem : TimelineItem {
        BOOL Invalidate() override { return ++invalidations; }
        int invalidations = 0;
    };
    Stage stage;
    auto* item = new CountingItem;
    stage.scene->InsertChild(item, nullptr, TRUE);
    item->Release();
    ItemSelection& selection = *stage.selection();
    // An empty selection reports success without telling the top group.
    EXPECT_TRUE(selection.Invalidate()) << "nothing selected";
    EXPECT_TRUE(stage.SelectionNotices().empty());

    selection.Select(item);
    stage.log.clear();
    EXPECT_TRUE(selection.Invalidate());
    EXPECT_EQ(stage.SelectionNotices(), std::vector<LONG> { ChangeProperty });
    EXPECT_EQ(item->invalidations, 1);

    // A top group that invalidates the selection again from the notice.
    struct Reentrant : ItemGroup {
        using ItemGroup::OnNotify;
        void OnNotify(ChangeNotifier* subject, int, LONG argument, ChangeNotifier* source) override
        {
            // The pointer is null until the tree is complete, so notices from building it are
            // ignored.
            if (argument == ChangeProperty && subject == source && selection) {
                ++*count;
                // This call arrives while the outer Invalidate is still sending its notice. It has
                // to return without sending another, or the two would call each other without end.
                selection->Invalidate();
            }
        }
        ItemSelection* selection = nullptr;
        int* count = nullptr;
    };
    // Declared before the top group, which counts into it through a pointer, so that it outlives
    // that group.
    int reentered = 0;
    auto top = adopt(new Reentrant);
    auto scene = adopt(new ItemGroup(TRUE));
    auto other = adopt(new CountingItem);
    top->InsertChild(scene, nullptr, TRUE);
    scene->InsertChild(other, nullptr, TRUE);
    top->selection = scene->GetSelection();
    top->count = &reentered;
    scene->GetSelection()->Select(other);
    scene->GetSelection()->Invalidate();
    EXPECT_EQ(reentered, 1);
    // The nested call did not reach the item a second time either.
    EXPECT_EQ(other->invalidations, 1);
}

TEST(ItemSelectionTest, CopiesBoundsAndEquality)
{
    Stage stage;
    stage.items[0]->SetBounds(CRect(0, 10, 10, 0), nullptr);
    // Sorted, this is left 20, top 5, right 40, bottom -20. Joined with (0, 10, 10, 0) it gives
    // (0, 10, 40, -20).
    stage.items[2]->SetBounds(CRect(40, -20, 20, 5), nullptr);
    ItemSelection& selection = *stage.selection();
    CRect bounds;
    selection.GetBounds(bounds, nullptr);
    EXPECT_EQ(bounds, CRect()) << "nothing selected";
    selection.Select(stage.items[2]);
    selection.Select(stage.items[0]);
    selection.GetBounds(bounds, nullptr);
    EXPECT_EQ(bounds, CRect(0, 10, 40, -20));

    auto clone = adopt(selection.Clone());
    auto* copy = static_cast<ItemSelection*>(clone.Get());
    EXPECT_TRUE(copy->Equals(selection));
    EXPECT_EQ(copy->FirstChild(), stage.items[0]);
    ItemSelection reversed;
    reversed.Add(stage.items[2], TRUE, FALSE, TRUE);
    reversed.Add(stage.items[0], TRUE, FALSE, TRUE);
    // The same two items in another order are not equal.
    EXPECT_FALSE(reversed.Equals(selection));
    reversed.SelectAll(stage.scene);
    // The two items that were already listed are not entered twice.
    EXPECT_EQ(reversed.GetChildCount(), 4);
    reversed.Clear();
    clone = nullptr;
}

TEST(ItemSelectionTest, ClipboardFormatOfTheFirstVisualItem)
{
    struct KindItem : TimelineItem {
        explicit KindItem(int itemKind)
            : kind(itemKind)
        {
        }
        int GetKind() const override { return kind; }
        // Answers for the wider kinds that its kind belongs to as well, not only for an exact
        // match.
        BOOL IsKind(int asked) const override { return ObjectKindIncludes(kind, asked); }
        int kind;
    };
    // The first visual item decides and later ones are ignored: kind 12 before kind 9 gives
    // FormatF. Items that are not visual are passed over, and without a visual item the result is
    // FormatA.
    struct Case {
        std::vector<int> kinds;
        SelectionClipboardFormat format;
    } cases[] = {
        { {}, SelectionClipboardFormat::FormatA },
        { { KindSoundItem, KindSoundItem }, SelectionClipboardFormat::FormatA },
        { { KindTimelineItem, KindVisualKind9 }, SelectionClipboardFormat::FormatB },
        { { KindLinkedVisualKind12, KindVisualKind9 }, SelectionClipboardFormat::FormatF },
        { { KindLinkedVisualKind11 }, SelectionClipboardFormat::FormatE },
        { { KindVisualKind13 }, SelectionClipboardFormat::FormatC },
    };
    for (const Case& c : cases) {
        ItemSelection selection;
        for (int kind : c.kinds) {
            auto item = adopt(new KindItem(kind));
            // The items are in no container that could order them, so they are appended as listed.
            // The selection's reference keeps each alive after the local one ends.
            selection.Add(item, TRUE, FALSE, TRUE);
        }
        EXPECT_EQ(selection.GetClipboardFormat(), c.format) << c.kinds.size();
    }
}

} // namespace
