/*
 * Checks how a root group stores, reloads and looks after its references to items that also lie in
 * its own tree of children. Most tests build a small show, store it to bytes, load it again and
 * compare positions and pointers, since a reference and the matching child must be one object.
 * Others cut or patch the stored bytes so that a reference names a wrong class or an enclosing
 * scene, and expect the load to fail with a set cause. The rest cover undo cells and the clearing
 * of references when an item is removed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ShowFileSupport.h"
#include "docmodel/CelSourceGroup.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/LinkedVisualKind14.h"
#include "docmodel/RootGroup.h"
#include "docmodel/VisualKind13.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"

using namespace model_test;

namespace {

// The parent holds the new group after the insert, so the creator's reference is released here and
// the returned pointer is borrowed: it is good only while the parent keeps the child. New children
// go to the end, which the index checks in the tests rely on.
template <typename Group = ItemGroup> Group* AddGroup(ItemGroup* parent, const char* name)
{
    auto* group = new Group;
    group->SetName(name);
    parent->InsertChild(group, nullptr, TRUE);
    group->Release();
    return group;
}

Ref<RootGroup> LoadRoot(const Bytes& bytes)
{
    // The expectation does not stop the test, so a failed load can return null. Callers check the
    // result before using it.
    RootGroup* root = nullptr;
    EXPECT_EQ(LoadBytes(bytes, [&](CArchive& ar) { ReadRootGroup(ar, root); }), 0u);
    return Ref(root);
}

Bytes StoreRoot(RootGroup* root)
{
    return StoreBytes([&root](CArchive& ar) { ar.WriteObject(root); });
}

TEST(RootGroupTest, WorkGroupsAreStoredEmptyAndKeepTheirChildren)
{
    Ref<RootGroup> root = show_test::NewShowRoot({ "A", "B" });
    for (int i = 0; i < RootGroup::WorkGroupCount; ++i)
        AddGroup(root->GetWorkGroup(i), "Held");
    // The pointer and its reference count are noted before storing, so the test can tell whether
    // writing the work groups as empty disturbs what they hold in memory.
    TimelineItem* held = root->GetWorkGroup(1)->ChildAt(0);
    LONG heldReferences = held->GetRefCount();

    Bytes bytes = StoreRoot(root);
    for (int i = 0; i < RootGroup::WorkGroupCount; ++i) {
        ASSERT_EQ(root->GetWorkGroup(i)->GetChildCount(), 1);
        EXPECT_EQ(root->GetWorkGroup(i)->GetContainer(), root);
        // The scene group and the show group take places 0 and 1, so the three work groups start
        // at 2, which makes five children in all.
        EXPECT_EQ(root->IndexOfChild(root->GetWorkGroup(i)), 2 + i);
    }
    EXPECT_EQ(root->GetChildCount(), 5);
    EXPECT_EQ(root->GetWorkGroup(1)->ChildAt(0), held);
    EXPECT_EQ(held->GetRefCount(), heldReferences);

    Ref<RootGroup> loaded = LoadRoot(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetChildCount(), 5);
    for (int i = 0; i < RootGroup::WorkGroupCount; ++i) {
        ASSERT_NE(loaded->GetWorkGroup(i), nullptr);
        EXPECT_EQ(loaded->GetWorkGroup(i)->GetChildCount(), 0);
        EXPECT_GE(loaded->IndexOfChild(loaded->GetWorkGroup(i)), 0);
    }
    ASSERT_NE(loaded->GetSceneGroup(), nullptr);
    EXPECT_EQ(loaded->GetSceneGroup()->GetChildCount(), 2);
    EXPECT_EQ(loaded->GetShowGroup()->GetNameText(), "Show");
}

TEST(RootGroupTest, ReferencesAreReadInOrderAndSharedWithTheTree)
{
    Ref<RootGroup> root = show_test::NewShowRoot({});
    // The items are added in the order of the getters compared below. Several share a name, so
    // only their position can tell them apart and a swapped pair of references would show.
    root->SetItem308(AddGroup<LinkedVisualKind14>(root, "Layout"));
    root->SetItem312(AddGroup<VisualKind13>(root, "Page"));
    root->SetItem316(AddGroup<VisualKind13>(root, "Page"));
    root->SetItem320(AddGroup<VisualKind13>(root, "Page"));
    root->SetItem324(AddGroup<LinkedVisualKind14>(root, "Layout"));
    root->SetItem328(AddGroup<LinkedVisualKind14>(root, "Layout"));
    for (int i = 0; i < RootGroup::AuxGroupCount; ++i)
        root->SetAuxGroup(i, AddGroup<AuxGroup>(root, "Aux"));

    // The stored work groups take their places at the end of the children.
    Ref<RootGroup> loaded = LoadRoot(StoreRoot(root));
    ASSERT_NE(loaded, nullptr);
    VisualItem* loadedItems[] = { loaded->GetItem308(), loaded->GetItem312(), loaded->GetItem316(),
        loaded->GetItem320(), loaded->GetItem324(), loaded->GetItem328() };
    // After the scene and show groups the six items take places 2 to 7, the auxiliary groups 8 to
    // 14 and the work groups 15 to 17. Equal pointers prove that loading made one object for both
    // the reference and the child.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(loadedItems[i], loaded->ChildAt(2 + i)) << i;
    for (int i = 0; i < RootGroup::AuxGroupCount; ++i)
        EXPECT_EQ(loaded->GetAuxGroup(i), loaded->ChildAt(8 + i)) << i;
    for (int i = 0; i < RootGroup::WorkGroupCount; ++i)
        EXPECT_EQ(loaded->GetWorkGroup(i), loaded->ChildAt(15 + i)) << i;
    EXPECT_EQ(loaded->GetSceneGroup(), loaded->ChildAt(0));
    EXPECT_EQ(loaded->GetShowGroup(), loaded->ChildAt(1));
}

TEST(RootGroupTest, CelSourceGroupsObserveTheSceneGroupOnlyWhenItIsSet)
{
    Ref<RootGroup> root = show_test::NewShowRoot({ "A" });
    CelSourceGroup* sources[2]
        = { AddGroup<CelSourceGroupA>(root, "Cels 1"), AddGroup<CelSourceGroupB>(root, "Cels 2") };
    root->SetCelSourceGroup(0, sources[0]);
    root->SetCelSourceGroup(1, sources[1]);
    EXPECT_TRUE(root->GetSceneGroup()->IsObservedBy(sources[0], FALSE));

    Ref<RootGroup> loaded = LoadRoot(StoreRoot(root));
    ASSERT_NE(loaded, nullptr);
    // The observers must be connected again in the loaded tree, and to its own scene group.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(loaded->GetSceneGroup()->IsObservedBy(loaded->GetCelSourceGroup(i), FALSE));

    // Clearing the reference ends the observation although the group itself remains child 0. The
    // reloaded root likewise connects nothing when the stored reference is null.
    root->SetSceneGroup(nullptr);
    EXPECT_FALSE(root->ChildAt(0)->IsObservedBy(sources[0], FALSE));
    loaded = LoadRoot(StoreRoot(root));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetSceneGroup(), nullptr);
    EXPECT_FALSE(loaded->ChildAt(0)->IsObservedBy(loaded->GetCelSourceGroup(0), FALSE));
}

TEST(RootGroupTest, ASceneGroupOfAnotherClassFailsTheLoad)
{
    auto root = adopt(new RootGroup);
    Bytes bytes = StoreRoot(root);
    root = nullptr;
    // The twenty references are null words at the end; the first is the scene group.
    const size_t references = 2 * 20;
    ASSERT_GT(bytes.size(), references);
    // Cutting all twenty words puts the new class record where the scene group is read. No object
    // data follows it, so the expected cause also shows that the class is checked before any of
    // the object's contents are read.
    bytes.resize(bytes.size() - references);
    AppendNewClass(bytes, "ItemGroup");
    EXPECT_EQ(LoadFailure(bytes,
                  [](CArchive& ar) {
                      RootGroup* loaded = nullptr;
                      ReadRootGroup(ar, loaded);
                  }),
        CArchiveException::badClass);
}

TEST(RootGroupTest, PropertyItemsSwapThroughCells)
{
    auto root = adopt(new RootGroup);
    auto first = adopt(new VisualKind13);
    auto second = adopt(new VisualKind13);
    root->SetItem312(first);
    // The handle leads to a cell holding the item pointer. The test writes another item into the
    // cell and swaps, so the root takes the second item and the cell gets the first one back.
    PropertyHandle cell = root->GetPropertyCopy(RootGroup::PropItem312);
    EXPECT_EQ(PropertyCell<VisualItem*>(cell), first);
    PropertyCell<VisualItem*>(cell) = second;
    root->SwapProperty(RootGroup::PropItem312, &cell);
    EXPECT_EQ(root->GetItem312(), second);
    EXPECT_EQ(PropertyCell<VisualItem*>(cell), first);
    root->FreePropertyCopy(RootGroup::PropItem312, cell);
    // With the cell freed only the test's own reference is left, so neither the root nor the cell
    // has kept one.
    EXPECT_EQ(first->GetRefCount(), 1);

    // Other ids are the item's.
    PropertyHandle name = root->GetPropertyCopy(TimelineItem::PropName);
    EXPECT_NE(name, nullptr);
    root->FreePropertyCopy(TimelineItem::PropName, name);
    first = nullptr;
    second = nullptr;
    root = nullptr;
}

} // namespace

TEST(RootGroupTest, EachReferenceIsReadAsItsOwnClass)
{
    // Position among the twenty references, and a class that does not fit there.
    const struct {
        size_t position;
        const char* wrongClass;
    } cases[] = {
        { 0, "ItemGroup" },
        { 1, "TimelineItem" },
        { 2, "AuxGroup" },
        { 3, "GroupKind7" },
        { 4, "ItemGroup" },
        { 11, "VisualItem" },
        { 12, "LinkedVisualKind14" },
        { 15, "LinkedVisual" },
        { 16, "VisualKind13" },
        { 17, "ItemGroup" },
    };
    for (const auto& c : cases) {
        auto root = adopt(new RootGroup);
        Bytes bytes = StoreRoot(root);
        root = nullptr;
        // This keeps the null words before the tested position and drops the rest. For position 11
        // it removes 18 bytes and leaves 11 null references, so the wrong class is met exactly
        // where that reference is read.
        bytes.resize(bytes.size() - 2 * (20 - c.position));
        AppendNewClass(bytes, c.wrongClass);
        EXPECT_EQ(LoadFailure(bytes,
                      [](CArchive& ar) {
                          RootGroup* loaded = nullptr;
                          ReadRootGroup(ar, loaded);
                      }),
            CArchiveException::badClass)
            << c.position << " " << c.wrongClass;
    }
}

TEST(RootGroupTest, RemovingANamedGroupForgetsEveryReferenceIntoIt)
{
    Ref<RootGroup> root = show_test::NewShowRoot({ "A" });
    auto* layouts = AddGroup<AuxGroup>(root, "Layouts");
    root->SetAuxGroup(0, layouts);
    root->SetItem324(AddGroup<LinkedVisualKind14>(layouts, "Layout"));
    root->SetItem328(AddGroup<LinkedVisualKind14>(layouts, "Layout"));
    auto* pages = AddGroup<AuxGroup>(root, "Pages");
    root->SetItem312(AddGroup<VisualKind13>(pages, "Page"));
    auto* cels = AddGroup<CelSourceGroupA>(root, "Cels");
    root->SetCelSourceGroup(1, cels);
    ItemGroup* sceneGroup = root->GetSceneGroup();
    EXPECT_TRUE(sceneGroup->IsObservedBy(cels, FALSE));

    // Removing the group must clear the reference to it and also those to the two items inside it,
    // while the page in another group keeps its reference.
    EXPECT_TRUE(root->RemoveChild(layouts));
    EXPECT_EQ(root->GetAuxGroup(0), nullptr);
    EXPECT_EQ(root->GetItem324(), nullptr);
    EXPECT_EQ(root->GetItem328(), nullptr);
    EXPECT_NE(root->GetItem312(), nullptr);

    // A page removed from the group it lies in goes too.
    EXPECT_TRUE(pages->RemoveChild(root->GetItem312()));
    EXPECT_EQ(root->GetItem312(), nullptr);

    EXPECT_TRUE(root->RemoveChild(cels));
    EXPECT_EQ(root->GetCelSourceGroup(1), nullptr);
    // Forgetting a cel source group must also end its observation of the scene group, which is
    // still in the tree at this point.
    EXPECT_FALSE(sceneGroup->IsObservedBy(cels, FALSE));

    EXPECT_TRUE(root->RemoveChild(sceneGroup));
    EXPECT_EQ(root->GetSceneGroup(), nullptr);
    EXPECT_NE(root->GetShowGroup(), nullptr);
}

TEST(RootGroupTest, AStoredReferenceThatShowsItselfFailsTheLoad)
{
    // Scenes A, B and C; B holds a reference to A and C one to B, each with a frame to find it by.
    Ref<RootGroup> root = show_test::NewShowRoot({ "A", "B", "C" });
    ItemGroup* scenes = root->GetSceneGroup();
    // Every byte of the two frames is different, so the search below can pick out each one in the
    // stored bytes.
    const CRect marks[2] = { CRect(0x0A0B0C0D, 0x0E0F1011, 0x12131415, 0x16171819),
        CRect(0x21222324, 0x25262728, 0x292A2B2C, 0x2D2E2F30) };
    for (int i = 0; i < 2; ++i) {
        auto reference = adopt(new ImageRefItem);
        reference->SetFrameRect(marks[i]);
        ASSERT_TRUE(reference->SetReference(scenes->ChildAt(i)));
        // The reference goes into the scene after the one it names: the first pass puts a
        // reference to A into B, the second a reference to B into C.
        ASSERT_TRUE(static_cast<ItemGroup*>(scenes->ChildAt(i + 1))->InsertChild(reference, nullptr, TRUE));
    }
    Bytes bytes = StoreRoot(root);
    root = nullptr;
    // The untouched bytes must load without an exception, so that the failure further down can
    // come only from the patched word. The local reference frees the loaded root.
    EXPECT_EQ(LoadFailure(bytes,
                  [](CArchive& ar) {
                      RootGroup* loaded = nullptr;
                      ReadRootGroup(ar, loaded);
                      Ref<RootGroup> held(loaded);
                  }),
        -1);

    // The word before each stored frame names the referenced scene; B's reference is made to name B.
    auto referenceWord = [&bytes](const CRect& mark) {
        Bytes pattern;
        AppendLongs(pattern, { mark.left, mark.top, mark.right, mark.bottom });
        auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
        EXPECT_NE(at, bytes.end());
        return size_t(at - bytes.begin()) - 2;
    };
    const size_t inB = referenceWord(marks[0]);
    const size_t inC = referenceWord(marks[1]);
    // The word in C already names B, so copying its two bytes over the word in B makes B refer to
    // itself without having to work out an archive index.
    bytes[inB] = bytes[inC];
    bytes[inB + 1] = bytes[inC + 1];
    // A reference inside the page that names the page, still being read, fails the load, which
    // frees all it read (the sanitizer build reports what it leaves behind).
    EXPECT_EQ(LoadFailure(bytes,
                  [](CArchive& ar) {
                      RootGroup* loaded = nullptr;
                      ReadRootGroup(ar, loaded);
                  }),
        CArchiveException::badIndex);
}
