/*
 * Stores groups in an archive, loads them back and checks both the bytes and the rebuilt objects.
 * Store and Load wrap one object's trip each way, and the tests compare the start, end or size of
 * the bytes, then children, containers and reference counts. The last two tests feed in streams
 * that must not load: a group naming a list that is still being read, a cycle of groups, and
 * nesting beyond the limit. These expect a particular archive exception code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "docmodel/CelGroup.h"
#include "docmodel/FrameToCelTable.h"
#include "docmodel/ItemSelection.h"
#include "docmodel/ObjectList.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"

using namespace model_test;

namespace {

// T has to match runtimeClass, since the cast itself checks nothing. A failed load is recorded
// without stopping the test and can leave the result null, so callers check the pointer before
// using it.
template <typename T> T* Load(const Bytes& bytes, CRuntimeClass* runtimeClass)
{
    T* loaded = nullptr;
    EXPECT_EQ(
        LoadBytes(bytes, [&](CArchive& ar) { loaded = static_cast<T*>(ar.ReadObject(runtimeClass)); }), 0u);
    return loaded;
}

Bytes Store(const CObject* object)
{
    return StoreBytes([object](CArchive& ar) { ar.WriteObject(object); });
}

bool EndsWith(const Bytes& bytes, const Bytes& tail)
{
    // The size test comes first because stepping back further than the vector is long would form
    // an iterator before its beginning.
    return bytes.size() >= tail.size()
        && std::equal(tail.begin(), tail.end(), bytes.end() - long(tail.size()));
}

// Groups nested depth deep, each the only child of the one above.
ItemGroup* Nest(int depth)
{
    // The top group counts as the first level, so a depth of 3 runs the loop twice and puts two
    // groups below it. The caller receives the creation reference of the top and has to adopt it.
    auto* top = new ItemGroup;
    ItemGroup* inner = top;
    for (int i = 1; i < depth; ++i) {
        auto* group = new ItemGroup;
        inner->InsertChild(group, nullptr, TRUE);
        // The parent took its own reference on insertion. Releasing the creation reference leaves
        // the parent as sole holder, so freeing the top frees the whole chain, and the raw pointer
        // stays usable for the next round.
        group->Release();
        inner = group;
    }
    return top;
}

TEST(GroupStorageTest, AGroupStoresItsChildrenSelectionAndValuesAfterTheItem)
{
    auto empty = adopt(new ItemGroup);
    empty->SetValues(7, 8, 9);
    Bytes tail;
    AppendNewClass(tail, "ChildList");
    // An empty list is a word for the number of elements, followed by the list's own stored count
    // as a long.
    AppendWord(tail, 0);
    AppendLong(tail, 0);
    AppendWord(tail, 0); // no selection
    AppendLongs(tail, { 7, 8, 9 });
    EXPECT_TRUE(EndsWith(Store(empty), tail));
    empty = nullptr;

    // Passing TRUE gives the group a selection of its own, which is used below and has to survive
    // the trip.
    auto group = adopt(new ItemGroup(TRUE));
    auto item = adopt(new TimelineItem);
    item->SetName("Title");
    auto inner = adopt(new ItemGroup);
    group->InsertChild(item, nullptr, TRUE);
    group->InsertChild(inner, nullptr, TRUE);
    group->GetSelection()->Select(inner);
    group->SetValues(1, -2, 3);
    Bytes bytes = Store(group);

    Ref<ItemGroup> loaded(Load<ItemGroup>(bytes, RUNTIME_CLASS(ItemGroup)));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetChildCount(), 2);
    TimelineItem* loadedItem = loaded->ChildAt(0);
    TimelineItem* loadedInner = loaded->ChildAt(1);
    EXPECT_EQ(loadedItem->GetNameText(), "Title");
    EXPECT_EQ(loadedItem->GetContainer(), loaded);
    // This item isn't selected, so its group is the only holder.
    EXPECT_EQ(loadedItem->GetRefCount(), 1);
    EXPECT_TRUE(loadedInner->IsKindOf(RUNTIME_CLASS(ItemGroup)));
    EXPECT_EQ(loadedInner->GetRefCount(), 2) << "its group and the selection";
    ASSERT_NE(loaded->GetSelection(), nullptr);
    EXPECT_EQ(loaded->GetSelection()->FirstChild(), loadedInner);
    EXPECT_EQ(loaded->GetSelection()->GetRefCount(), 1);
    EXPECT_EQ(loadedInner->GetContainer(), loaded) << "the selection leaves the container alone";
    EXPECT_EQ(loaded->GetValueH(), -2);
    EXPECT_TRUE(loaded->IsRelayoutNeeded());
    // The same record again, but for the ids the objects got in this run.
    EXPECT_EQ(Store(loaded).size(), bytes.size());
    // The three values close the record, so they can be checked at its end without knowing the ids
    // stored earlier.
    Bytes values;
    AppendLongs(values, { 1, -2, 3 });
    EXPECT_TRUE(EndsWith(Store(loaded), values));
    loaded = nullptr;
    inner = nullptr;
    item = nullptr;
    group = nullptr;
}

TEST(GroupStorageTest, ACelGroupStoresItsTableFirst)
{
    // The table's class record directly after the group's own shows that the table is written
    // ahead of the item and child data.
    auto group = adopt(new CelGroup);
    auto* table = new FrameToCelTable;
    table->AppendSegment(new SequenceSegment);
    group->SetCelTable(table);
    auto cel = adopt(new TimelineItem);
    group->InsertChild(cel, nullptr, TRUE);
    cel = nullptr;
    Bytes bytes = Store(group);
    Bytes head;
    AppendNewClass(head, "CelGroup");
    AppendNewClass(head, "FrameToCelTable");
    // Guards the comparison below, which reads as many bytes as head holds.
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));

    Ref<CelGroup> loaded(Load<CelGroup>(bytes, RUNTIME_CLASS(CelGroup)));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetCelTable(), nullptr);
    EXPECT_TRUE(loaded->GetCelTable()->IsDirty());
    EXPECT_EQ(loaded->GetCelTable()->GetRefCount(), 1);
    EXPECT_EQ(loaded->CurrentCel(nullptr), loaded->FirstChild());
    TimeValue t;
    loaded->CurrentCel(&t);
    EXPECT_FALSE(loaded->GetCelTable()->IsDirty()) << "rebuilt at the first lookup";
    EXPECT_EQ(Store(loaded).size(), bytes.size());
    loaded = nullptr;

    // A group without a table is stored too, and must come back with none rather than an empty
    // one.
    group->SetCelTable(nullptr);
    Ref<CelGroup> cycling(Load<CelGroup>(Store(group), RUNTIME_CLASS(CelGroup)));
    ASSERT_NE(cycling, nullptr);
    EXPECT_EQ(cycling->GetCelTable(), nullptr);
    cycling = nullptr;
    group = nullptr;
}

TEST(GroupStorageTest, ASelectionStoresLikeAGroup)
{
    auto scene = adopt(new ItemGroup);
    auto item = adopt(new TimelineItem);
    scene->InsertChild(item, nullptr, TRUE);
    auto selection = adopt(new ItemSelection);
    selection->Select(item);
    // Scene and selection share an item, so they go into one archive through one holder. The
    // archive writes the item once and refers back to it the second time, which is why both loaded
    // groups end up with the same pointer.
    auto holder = std::make_unique<ObjectListHolder>();
    holder->m_list.Add(scene);
    holder->m_list.Add(selection);
    Bytes bytes = Store(holder.get());

    std::unique_ptr<ObjectListHolder> loaded(Load<ObjectListHolder>(bytes, RUNTIME_CLASS(ObjectListHolder)));
    ASSERT_NE(loaded, nullptr);
    Ref<ItemGroup> loadedScene(static_cast<ItemGroup*>(loaded->m_list.GetAt(0)));
    Ref<ItemSelection> loadedSelection(static_cast<ItemSelection*>(loaded->m_list.GetAt(1)));
    EXPECT_FALSE(loadedSelection->AttachesChildren());
    EXPECT_EQ(loadedSelection->FirstChild(), loadedScene->FirstChild());
    // The selection is read after the scene and doesn't attach its children, so the container is
    // still the scene.
    EXPECT_EQ(loadedScene->FirstChild()->GetContainer(), loadedScene);
    loadedSelection = nullptr;
    loadedScene = nullptr;
    loaded = nullptr;
    holder = nullptr;
    selection = nullptr;
    item = nullptr;
    scene = nullptr;
}

// A group inside a list that names that list, still being read, as its own children: the load
// fails and frees the group without it keeping the list the failed read deletes.
TEST(GroupStorageTest, AGroupNamingTheListBeingReadAsItsChildrenFailsTheLoad)
{
    auto outer = adopt(new ItemGroup);
    auto inner = adopt(new ItemGroup);
    ASSERT_TRUE(outer->InsertChild(inner, nullptr, TRUE));
    Bytes bytes = Store(outer);
    inner = nullptr;
    outer = nullptr;
    // The inner group's empty list: a reference to the list class (whose index is one less than
    // that of the outer list, stored right after it), no elements, a stored count of 0.
    std::vector<size_t> empties;
    // Looks for eight bytes: a two-byte class reference, a two-byte element count and a four-byte
    // stored count. A class reference has the top bit of its second byte set, and 0xFF is excluded
    // there because 0xFFFF announces a new class instead.
    for (size_t i = 0; i + 8 <= bytes.size(); ++i)
        if ((bytes[i + 1] & 0x80) && bytes[i + 1] != 0xFF
            && std::all_of(
                bytes.begin() + long(i) + 2, bytes.begin() + long(i) + 8, [](BYTE b) { return b == 0; }))
            empties.push_back(i);
    ASSERT_FALSE(empties.empty());
    const size_t at = empties.back();
    // The low byte comes first, and masking the top bit leaves the class index. Bytes 05 80 give
    // 0x8005, so class 5, and the outer list object is then number 6.
    const WORD listClass = WORD((bytes[at] | bytes[at + 1] << 8) & 0x7FFF);
    Bytes named(bytes.begin(), bytes.begin() + long(at));
    // Without the top bit the word refers to an object already numbered. It takes the place of all
    // eight bytes of the inner list, so the rest of the stream still lines up.
    AppendWord(named, WORD(listClass + 1));
    named.insert(named.end(), bytes.begin() + long(at) + 8, bytes.end());
    EXPECT_EQ(LoadFailure(named, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(ItemGroup)); }),
        CArchiveException::badIndex);
}

TEST(GroupStorageTest, ACycleOfGroupsOrTooDeepANestingFailsTheLoad)
{
    // Without attaching, the two lists can name each other.
    auto a = adopt(new ItemGroup);
    auto b = adopt(new ItemGroup);
    ASSERT_TRUE(b->InsertChild(a, nullptr, FALSE));
    ASSERT_TRUE(a->InsertChild(b, nullptr, FALSE));
    Bytes cycle = Store(a);
    // Each list holds a reference to the other group, so dropping the two local references alone
    // would never free them. Removing one link breaks the cycle.
    a->RemoveChild(b);
    b = nullptr;
    a = nullptr;
    EXPECT_EQ(LoadFailure(cycle, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(ItemGroup)); }),
        CArchiveException::badIndex);

    // The limit is tested from both sides: one level more fails with a generic exception, while
    // exactly MaxStoredNesting levels load.
    auto deep = adopt(Nest(ItemGroup::MaxStoredNesting + 1));
    Bytes tooDeep = Store(deep);
    deep = nullptr;
    EXPECT_EQ(LoadFailure(tooDeep, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(ItemGroup)); }),
        CArchiveException::generic);

    auto deepest = adopt(Nest(ItemGroup::MaxStoredNesting));
    Ref<ItemGroup> loaded(Load<ItemGroup>(Store(deepest), RUNTIME_CLASS(ItemGroup)));
    ASSERT_NE(loaded, nullptr);
    loaded = nullptr;
    deepest = nullptr;
}

} // namespace
