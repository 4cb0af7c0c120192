/*
 * Checks ObjectList, its iterator and ChildList: walking, lookup, set-like operations, and storing
 * and loading. The lists hold plain pointers, and the tests compare addresses, so ownership is a
 * matter for each test: most elements are locals or fixture members, and those on the heap are
 * freed explicitly. The stored form has the element count both before and after the elements, and
 * the failure tests make the two disagree or cut the bytes short. They also look at what becomes
 * of the objects made before a load fails.
 */
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/ObjectList.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/TimelineItem.h"
#include "modelcore/KeyMap.h"
#include "modelcore/Ref.h"
#include "modelcore/TimeValue.h"
#include "modelcore/tests/ArchiveBytes.h"

using namespace model_test;

namespace {

// Three distinct elements a, b, c and one more, x.
class ObjectListTest : public testing::Test {
protected:
    ObjectList ListOf(std::initializer_list<CObject*> elements)
    {
        ObjectList list;
        for (CObject* element : elements)
            list.Add(element);
        return list;
    }
    std::vector<CObject*> Walk(const ObjectList* list, BOOL forward)
    {
        std::vector<CObject*> seen;
        ObjectListIterator it(list, forward);
        // The loop cannot tell a null element from the end, so it stops at either.
        for (CObject* element = it.First(); element; element = it.Next())
            seen.push_back(element);
        return seen;
    }
    // Goes by index, so null elements are kept, unlike in Walk.
    static std::vector<CObject*> Elements(const ObjectList& list)
    {
        std::vector<CObject*> elements;
        for (int i = 0; i < list.GetCount(); ++i)
            elements.push_back(list.GetAt(i));
        return elements;
    }

    TimeValue a, b, c, x;
};

TEST_F(ObjectListTest, WalksBothWays)
{
    ObjectList list = ListOf({ &a, &b, &c });
    EXPECT_EQ(Walk(&list, TRUE), (std::vector<CObject*> { &a, &b, &c }));
    EXPECT_EQ(Walk(&list, FALSE), (std::vector<CObject*> { &c, &b, &a }));
    ObjectList empty;
    EXPECT_TRUE(Walk(&empty, TRUE).empty());
    EXPECT_TRUE(Walk(&empty, FALSE).empty());
    // An iterator over no list at all is allowed and ends at once.
    EXPECT_TRUE(Walk(nullptr, TRUE).empty());
    // A null element ends a walk like the end of the list.
    ObjectList holed = ListOf({ &a, nullptr, &c });
    EXPECT_EQ(Walk(&holed, TRUE), (std::vector<CObject*> { &a }));
}

TEST_F(ObjectListTest, FirstInTheMiddleOfAWalkAnswersTheCurrentElement)
{
    ObjectList list = ListOf({ &a, &b, &c });
    ObjectListIterator it(&list, TRUE);
    EXPECT_EQ(it.First(), &a);
    EXPECT_EQ(it.Next(), &b);
    EXPECT_EQ(it.First(), &b);
    EXPECT_EQ(it.Next(), &c);
    EXPECT_EQ(it.Next(), nullptr);
    // Asking again after the end keeps answering null; Next does not wrap round to the beginning.
    EXPECT_EQ(it.Next(), nullptr);
    // A finished walk starts over.
    EXPECT_EQ(it.First(), &a);
}

TEST_F(ObjectListTest, LookupsAndComparisons)
{
    ObjectList list = ListOf({ &a, &b, &a });
    EXPECT_EQ(list.IndexOf(&a), 0);
    // The four fixture times hold equal values, so 1 here shows that elements are matched by
    // address; matching by value would find the first one at 0.
    EXPECT_EQ(list.IndexOf(&b), 1);
    EXPECT_EQ(list.IndexOf(&x), -1);
    EXPECT_EQ(ObjectList().IndexOf(&a), -1);
    // An index out of range answers null, so GetAt alone cannot tell it from a null element.
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_TRUE(list.Equals(list));
    EXPECT_TRUE(list.Equals(ListOf({ &a, &b, &a })));
    // The same elements in another order, and then a shorter list, both count as different.
    EXPECT_FALSE(list.Equals(ListOf({ &b, &a, &a })));
    EXPECT_FALSE(list.Equals(ListOf({ &a, &b })));
}

TEST_F(ObjectListTest, RemoveAssignAndIntersect)
{
    // Intersect follows the order of the other list: {a, b, c} with {c, x, a} gives {c, a}.
    // RemoveList takes out one occurrence for each element of the other list, the earliest, so {a,
    // b, a} without {a} leaves {b, a}.
    struct Case {
        std::vector<CObject*> list;
        std::vector<CObject*> other;
        std::vector<CObject*> removed;
        std::vector<CObject*> intersection;
    } cases[] = {
        { { &a, &b, &c }, { &c, &x, &a }, { &b }, { &c, &a } },
        { { &a, &b, &a }, { &a }, { &b, &a }, { &a } },
        { { &a }, {}, { &a }, {} },
        { {}, { &a }, {}, {} },
    };
    for (const Case& k : cases) {
        ObjectList list;
        for (CObject* element : k.list)
            list.Add(element);
        ObjectList other;
        for (CObject* element : k.other)
            other.Add(element);
        EXPECT_EQ(Elements(list.Intersect(other)), k.intersection);
        // RemoveList changes the list it is called on, so it works on a copy.
        ObjectList copy;
        copy.Assign(list);
        copy.RemoveList(other);
        EXPECT_EQ(Elements(copy), k.removed);
        EXPECT_EQ(copy.GetCount(), int(k.removed.size()));
    }
    // Each operation is also given the list itself. Assign must not empty its own source, and
    // RemoveList must cope with the list it reads from getting shorter as it goes.
    ObjectList list = ListOf({ &a, &b });
    EXPECT_EQ(Elements(list.Intersect(list)), (std::vector<CObject*> { &a, &b }));
    list.Assign(list);
    EXPECT_EQ(list.GetCount(), 2);
    list.RemoveList(list);
    EXPECT_EQ(list.GetCount(), 0);

    ChildList children;
    children.Assign(ListOf({ &c, &a }));
    EXPECT_EQ(Elements(children), (std::vector<CObject*> { &c, &a }));
}

TEST_F(ObjectListTest, DeleteAllDestroysTheElements)
{
    ObjectList list;
    // On the heap because DeleteAll deletes what it holds; the null between the two must be passed
    // over.
    list.Add(new TimeValue);
    list.Add(nullptr);
    list.Add(new TimeValue(0, 0, 1));
    EXPECT_TRUE(list.DeleteAll());
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ObjectListTest, StoredFormKeepsNullElements)
{
    TimeValue first(0, 0, 1);
    ObjectList list = ListOf({ &first, nullptr, &first });
    Bytes bytes = StoreBytes([&list](CArchive& ar) { list.Serialize(ar); });
    Bytes expected;
    // The count as a word, then the elements. Class and first object take the indexes 1 and 2, a
    // null is a zero tag, and the repeated element is a reference to 2. The count follows once
    // more as a long.
    AppendWord(expected, 3);
    AppendNewClass(expected, "TimeValue");
    AppendLongs(expected, { 0, 0, 1, 0 });
    AppendWord(expected, 0);
    AppendWord(expected, 2);
    AppendLong(expected, 3);
    EXPECT_EQ(bytes, expected);

    ObjectList loaded;
    EXPECT_EQ(LoadBytes(bytes, [&loaded](CArchive& ar) { loaded.Serialize(ar); }), 0u);
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(loaded.GetAt(1), nullptr);
    EXPECT_EQ(loaded.GetAt(0), loaded.GetAt(2));
    // Slots 0 and 2 hold the same object, so it is deleted once, and the test does it because the
    // list will not.
    delete loaded.GetAt(0);

    ObjectListHolder holder;
    holder.m_list.Add(nullptr);
    Bytes held = StoreBytes([&holder](CArchive& ar) { ar.WriteObject(&holder); });
    Bytes heldExpected;
    // Written as an object, the holder is its class tag followed by the list's own form, with
    // nothing added.
    AppendNewClass(heldExpected, "ObjectListHolder");
    AppendWord(heldExpected, 1);
    AppendWord(heldExpected, 0);
    AppendLong(heldExpected, 1);
    EXPECT_EQ(held, heldExpected);
}

TEST_F(ObjectListTest, CountsThatDisagreeFailTheLoad)
{
    Bytes bytes;
    AppendWord(bytes, 2);
    AppendWord(bytes, 0);
    AppendWord(bytes, 0);
    // The closing count says 7 where 2 elements were read.
    AppendLong(bytes, 7);
    ObjectList loaded;
    EXPECT_EQ(
        LoadFailure(bytes, [&loaded](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::badIndex);
    EXPECT_EQ(loaded.GetCount(), 0);

    Bytes cut;
    // Promises 60000 elements but holds one null, so the load runs out of bytes instead of
    // reaching the closing count.
    AppendWord(cut, 60000);
    AppendWord(cut, 0);
    EXPECT_EQ(
        LoadFailure(cut, [&loaded](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::endOfFile);
}

// A list that fails to load is left empty and frees the objects without a reference count that its
// own reads made, but not one that an object read after it took (the sanitizer build checks that
// each is freed once).
TEST_F(ObjectListTest, AFailedLoadFreesTheUncountedObjectsItMade)
{
    auto item = adopt(new TimelineItem);
    item->SetKey(1, 2);
    TimeValue alone(0, 0, 2);
    PlaySettings settings;
    struct Case {
        const char* name;
        std::vector<CObject*> elements;
        bool cut;
    };
    const Case cases[] = {
        { "times only, counts that disagree", { &alone, nullptr, &alone }, false },
        { "times only, cut short", { &alone, &alone, item }, true },
        { "settings", { &settings, &alone }, false },
        { "a time and a key map an item takes",
            { item->GetStartTime(), const_cast<KeyMap*>(item->GetKeyMap()), item, &alone }, false },
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        ObjectList list;
        for (CObject* element : one.elements)
            list.Add(element);
        // Written as an object, so that the archive also creates the list when reading and is left
        // with it when the load fails.
        Bytes bytes = StoreBytes([&list](CArchive& ar) { ar.WriteObject(&list); });
        if (one.cut)
            bytes.resize(bytes.size() - 8);
        else
            bytes.back() = 9;
        // Forgets the pointers without deleting anything; the elements belong to the test and are
        // used again by later cases.
        list.RemoveAll();
        EXPECT_EQ(LoadFailure(bytes, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(ObjectList)); }),
            one.cut ? CArchiveException::endOfFile : CArchiveException::badIndex);
    }

    // Read in place, each element is a load of its own: the item read whole stays for the holder,
    // which releases it as it would a whole list's.
    ObjectList list;
    list.Add(item);
    list.Add(&alone);
    Bytes bytes = StoreBytes([&list](CArchive& ar) { list.Serialize(ar); });
    bytes.back() = 9;
    ObjectList loaded;
    EXPECT_EQ(
        LoadFailure(bytes, [&loaded](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::badIndex);
    // Only the item is left: the time read after it was freed when the load failed.
    ASSERT_EQ(loaded.GetCount(), 1);
    ASSERT_TRUE(loaded.GetAt(0)->IsKindOf(RUNTIME_CLASS(TimelineItem)));
    auto* kept = static_cast<TimelineItem*>(loaded.GetAt(0));
    // The list holds no reference of its own, so the test takes one and gives it back to let the
    // loaded item go.
    kept->AddRef();
    kept->Release();
    item = nullptr;
}

// A group's children are timeline items: an element of another class fails the load before it is
// made, so no element is left that nothing holds.
TEST_F(ObjectListTest, ChildListsRefuseElementsOfAnotherClass)
{
    Bytes bytes;
    // The bytes are otherwise sound, with both counts 1, so the element's class is the only thing
    // to refuse.
    AppendWord(bytes, 1);
    AppendNewClass(bytes, "TimeValue");
    AppendLongs(bytes, { 0, 0, 1, 0 });
    AppendLong(bytes, 1);
    ChildList children;
    EXPECT_EQ(LoadFailure(bytes, [&children](CArchive& ar) { children.Serialize(ar); }),
        CArchiveException::badClass);
    EXPECT_EQ(children.GetCount(), 0);
}

// A list read where an object's owner belongs fails the load, and takes with it the objects it made
// that nothing holds (the sanitizer build's leak check sees them otherwise).
TEST_F(ObjectListTest, ListReadAsAnOwnerGoesWithWhatItMade)
{
    Bytes bytes;
    // Indexes are given out in order of appearance: this class 1, its object 2, the ObjectList
    // class 3, the list 4, the TimeValue class 5 and the time 6.
    AppendNewClass(bytes, "DocumentObject");
    AppendWord(bytes, 0);
    AppendLong(bytes, 0);
    AppendNewClass(bytes, "ObjectList");
    AppendWord(bytes, 2);
    AppendNewClass(bytes, "TimeValue");
    AppendLongs(bytes, { 0, 0, 1, 0 });
    AppendWord(bytes, 6); // the same time again, by reference
    // Agrees with the count in front, so the list itself loads fully and fails only for being the
    // wrong class of owner.
    AppendLong(bytes, 2);
    AppendLong(bytes, 77);
    EXPECT_EQ(LoadFailure(bytes, [](CArchive& ar) { ar.ReadObject(nullptr); }), CArchiveException::badClass);
}

} // namespace
