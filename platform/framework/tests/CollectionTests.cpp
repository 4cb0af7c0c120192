/*
 * Tests the framework's arrays, lists and maps: their in-memory behaviour and, for arrays and
 * lists, their serialized form. StoreCollection and LoadCollection run a collection through an
 * archive on a memory file, so its image can be compared with literal bytes. Contents and Walk
 * flatten lists and maps into vectors, which makes iteration order part of what is checked.
 * Pointer collections hold small integers made by Ptr. Objects created by a load belong to the
 * test, which deletes them itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ArchiveTestSupport.h"

using namespace archive_test;

namespace {

// Makes a recognisable pointer value from an integer. Such values may be stored and compared but
// not dereferenced.
void* Ptr(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// Takes a non-const reference because Serialize serves both directions. The archive is closed
// before the image is taken, so its buffer has reached the file.
template <typename Collection> Bytes StoreCollection(Collection& collection)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    collection.Serialize(ar);
    ar.Close();
    return ContentsOf(file);
}

// An exception from Serialize passes to the caller, while the archive and file are destroyed on
// the way out.
template <typename Collection> void LoadCollection(Collection& collection, const Bytes& bytes)
{
    CMemFile file;
    Fill(file, bytes);
    CArchive ar(&file, CArchive::load);
    collection.Serialize(ar);
}

TEST(Arrays, SetSizeZeroesNewElementsAndKeepsTheGrowStep)
{
    CDWordArray array;
    array.SetSize(10, 5);
    ASSERT_EQ(array.GetSize(), 10);
    EXPECT_EQ(array.GetUpperBound(), 9);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(array[i], 0u);
    array[3] = 7;
    // Shrinking to 2 and growing again must not bring back the 7 at index 3: elements that
    // reappear are zeroed.
    array.SetSize(2);
    array.SetSize(12);
    EXPECT_EQ(array[3], 0u);
    // Add answers the index of the new element, so the size is now 13. SetAtGrow at 20 then makes
    // it 21, with the gap from 13 to 19 zeroed.
    EXPECT_EQ(array.Add(9), 12);
    array.SetAtGrow(20, 4);
    EXPECT_EQ(array.GetSize(), 21);
    EXPECT_EQ(array[19], 0u);
    EXPECT_EQ(array.GetAt(20), 4u);
    array.RemoveAll();
    EXPECT_TRUE(array.IsEmpty());
}

TEST(Arrays, InsertRemoveAppendCopy)
{
    CPtrArray array;
    array.Add(Ptr(1));
    array.Add(Ptr(4));
    array.InsertAt(1, Ptr(2), 2);
    // The array is 1, 2, 2, 4 at this point; inserting at 6, past the end, fills indexes 4 and 5
    // with null first.
    array.InsertAt(6, Ptr(9));
    std::vector<uintptr_t> values;
    for (int i = 0; i < array.GetSize(); ++i)
        values.push_back(uintptr_t(array[i]));
    EXPECT_EQ(values, (std::vector<uintptr_t> { 1, 2, 2, 4, 0, 0, 9 }));

    // Removes 2, 2, 4 and leaves 1, null, null, 9.
    array.RemoveAt(1, 3);
    EXPECT_EQ(array.GetSize(), 4);
    EXPECT_EQ(array[1], nullptr);
    array.RemoveAt(0);
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array[2], Ptr(9));

    CPtrArray other;
    other.Add(Ptr(5));
    // Append answers the old size, which is the index of the first appended element.
    EXPECT_EQ(other.Append(array), 1);
    EXPECT_EQ(other.GetSize(), 4);
    // Turns 5, 0, 0, 9 into 5, 0, 0, 9, 0, 0, 9, so index 3 holds the last element of the inserted
    // array.
    other.InsertAt(1, &array);
    EXPECT_EQ(other.GetSize(), 7);
    EXPECT_EQ(other[3], Ptr(9));
    array.Copy(other);
    EXPECT_EQ(array.GetSize(), 7);
    EXPECT_EQ(array[0], Ptr(5));
    array.ElementAt(0) = Ptr(6);
    EXPECT_EQ(array.GetData()[0], Ptr(6));
}

TEST(Arrays, StringArraysHoldValues)
{
    CStringArray array;
    array.Add("one");
    array.Add("two");
    array.InsertAt(0, CString("zero"));
    array.RemoveAt(1);
    ASSERT_EQ(array.GetSize(), 2);
    EXPECT_TRUE(array[0] == "zero");
    EXPECT_TRUE(array[1] == "two");
    array.SetSize(3);
    EXPECT_TRUE(array[2].IsEmpty());
}

TEST(Arrays, WordArraysSerializeCountThenLittleEndianValues)
{
    CDWordArray dwords;
    dwords.Add(1);
    dwords.Add(DWORD(-1));
    EXPECT_EQ(StoreCollection(dwords), (Bytes { 2, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF }));
    CWordArray words;
    words.Add(0x0102);
    EXPECT_EQ(StoreCollection(words), (Bytes { 1, 0, 2, 1 }));
    CByteArray bytes;
    bytes.Add(7);
    EXPECT_EQ(StoreCollection(bytes), (Bytes { 1, 0, 7 }));

    CDWordArray loaded;
    // An element already present proves that loading replaces the content: the size must be 3, not
    // 4.
    loaded.Add(99);
    LoadCollection(loaded, { 3, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0 });
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_EQ(loaded[2], 3u);
}

TEST(Arrays, ShortOrHugeCountsFailTheLoad)
{
    // The first image promises three DWORDs and holds one. The second uses the FF FF escape and
    // promises 0x3FFFFFFF elements, almost 4 GB, with four bytes present. Both must end as
    // endOfFile; a failed allocation would not be caught below.
    const Bytes cases[] = {
        { 3, 0, 1, 0, 0, 0 },
        { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F, 1, 2, 3, 4 },
    };
    for (const Bytes& bytes : cases) {
        CDWordArray array;
        try {
            LoadCollection(array, bytes);
            ADD_FAILURE() << "no exception";
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
            e->Delete();
        }
    }
}

TEST(Arrays, ObjectArraysSerializeReferences)
{
    Node node;
    CObArray array;
    array.Add(&node);
    array.Add(nullptr);
    array.Add(&node);
    Bytes bytes = StoreCollection(array);
    // After the count 3 comes the new-class tag FF FF, schema 1 and the name length 4. Following
    // "Node", eight zeros are the LONG value, the null m_pNext and the null second element. The
    // class took index 1 and the object index 2, so the repeated element is just 02 00.
    Bytes expected = { 3, 0, 0xFF, 0xFF, 1, 0, 4, 0 };
    AppendText(expected, "Node");
    Append(expected, { 0, 0, 0, 0, 0, 0, 0, 0, 2, 0 });
    EXPECT_EQ(bytes, expected);

    CObArray loaded;
    LoadCollection(loaded, bytes);
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_TRUE(loaded[0]->IsKindOf(RUNTIME_CLASS(Node)));
    EXPECT_EQ(loaded[1], nullptr);
    EXPECT_EQ(loaded[2], loaded[0]);
    // Elements 0 and 2 are one object, so it is deleted once.
    delete loaded[0];
}

TEST(Arrays, StringArraysSerializeTheStringForm)
{
    CStringArray array;
    array.Add("ab");
    array.Add("");
    // An empty string still takes its one length byte, the final 0.
    EXPECT_EQ(StoreCollection(array), (Bytes { 2, 0, 2, 'a', 'b', 0 }));
    CStringArray loaded;
    LoadCollection(loaded, { 2, 0, 2, 'a', 'b', 0 });
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_TRUE(loaded[0] == "ab");
}

std::vector<uintptr_t> Contents(const CPtrList& list)
{
    std::vector<uintptr_t> values;
    // GetNext returns the current element and moves the position on, which becomes null after the
    // last one.
    for (POSITION position = list.GetHeadPosition(); position;)
        values.push_back(uintptr_t(list.GetNext(position)));
    return values;
}

TEST(Lists, PositionsWalkBothWays)
{
    CPtrList list;
    POSITION two = list.AddTail(Ptr(2));
    list.AddHead(Ptr(1));
    list.AddTail(Ptr(4));
    list.InsertAfter(two, Ptr(3));
    // A null position stands for the end of the list on that side: InsertBefore adds at the head
    // and InsertAfter at the tail.
    list.InsertBefore(nullptr, Ptr(0));
    list.InsertAfter(nullptr, Ptr(5));
    EXPECT_EQ(Contents(list), (std::vector<uintptr_t> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.GetHead(), Ptr(0));
    EXPECT_EQ(list.GetTail(), Ptr(5));

    std::vector<uintptr_t> backwards;
    for (POSITION position = list.GetTailPosition(); position;)
        backwards.push_back(uintptr_t(list.GetPrev(position)));
    EXPECT_EQ(backwards, (std::vector<uintptr_t> { 5, 4, 3, 2, 1, 0 }));

    EXPECT_EQ(list.Find(Ptr(3)), list.FindIndex(3));
    // The search starts after the given position, so the element at that position is not found
    // again.
    EXPECT_EQ(list.Find(Ptr(3), list.FindIndex(3)), nullptr);
    EXPECT_EQ(list.Find(Ptr(9)), nullptr);
    EXPECT_EQ(list.FindIndex(6), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.GetAt(two), Ptr(2));
    list.SetAt(two, Ptr(20));

    list.RemoveAt(two);
    EXPECT_EQ(list.RemoveHead(), Ptr(0));
    EXPECT_EQ(list.RemoveTail(), Ptr(5));
    EXPECT_EQ(Contents(list), (std::vector<uintptr_t> { 1, 3, 4 }));
}

TEST(Lists, NodesAreReusedAndReleasedWhenEmpty)
{
    CPtrList list(2);
    list.AddTail(Ptr(1));
    POSITION second = list.AddTail(Ptr(2));
    list.AddTail(Ptr(3));
    list.RemoveAt(second);
    // The node freed by RemoveAt is handed out for the next element. A POSITION kept after its
    // removal can therefore name a different element later.
    EXPECT_EQ(list.AddTail(Ptr(4)), second);
    while (!list.IsEmpty())
        list.RemoveHead();
    list.AddTail(Ptr(5));
    EXPECT_EQ(Contents(list), (std::vector<uintptr_t> { 5 }));
}

TEST(Lists, AddingWholeListsKeepsOrder)
{
    CPtrList list;
    list.AddTail(Ptr(3));
    CPtrList other;
    other.AddTail(Ptr(1));
    other.AddTail(Ptr(2));
    // The other list goes in front as a block, in its own order: 1, 2 and not 2, 1.
    list.AddHead(&other);
    list.AddTail(&other);
    EXPECT_EQ(Contents(list), (std::vector<uintptr_t> { 1, 2, 3, 1, 2 }));
}

TEST(Lists, StringListsCompareByValue)
{
    CStringList list;
    list.AddTail("a");
    list.AddTail(CString("b"));
    // The search text is a separate buffer from the stored one, so a match shows that characters
    // are compared and not addresses.
    EXPECT_EQ(list.Find("b"), list.GetTailPosition());
    EXPECT_EQ(StoreCollection(list), (Bytes { 2, 0, 1, 'a', 1, 'b' }));
    CStringList loaded;
    LoadCollection(loaded, { 2, 0, 1, 'a', 1, 'b' });
    EXPECT_TRUE(loaded.GetTail() == "b");
}

TEST(Lists, ObjectListsLoadInOrder)
{
    Node a;
    Node b;
    a.m_value = 1;
    b.m_value = 2;
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    Bytes bytes = StoreCollection(list);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0);
    CObList loaded;
    LoadCollection(loaded, bytes);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(static_cast<Node*>(loaded.GetHead())->m_value, 1);
    EXPECT_EQ(static_cast<Node*>(loaded.GetTail())->m_value, 2);
    // The list does not own its objects, so each one is deleted as it is taken out.
    while (!loaded.IsEmpty())
        delete loaded.RemoveHead();
}

// Key and Value cannot be deduced from the map, so callers spell out all three types. GetNextAssoc
// fills both and advances the position, which is null after the last entry.
template <typename Map, typename Key, typename Value> std::vector<std::pair<Key, Value>> Walk(const Map& map)
{
    std::vector<std::pair<Key, Value>> entries;
    for (POSITION position = map.GetStartPosition(); position;) {
        Key key {};
        Value value {};
        map.GetNextAssoc(position, key, value);
        entries.emplace_back(key, value);
    }
    return entries;
}

TEST(Maps, PointerMapsIterateBucketsUpAndNewestFirst)
{
    CMapPtrToPtr map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    // With 17 buckets and key >> 4: 1..15 share bucket 0, 16 is bucket 1, 17 * 16 is bucket 0.
    for (uintptr_t key : { 1, 16, 2, 272, 33, 3 })
        map[Ptr(key)] = Ptr(key * 10);
    using Entry = std::pair<void*, void*>;
    // Bucket 0 received 1, 2, 272 and 3 and gives them back newest first; 16 follows from bucket
    // 1, and 33, as 33 >> 4 = 2, from bucket 2.
    std::vector<Entry> expected = {
        { Ptr(3), Ptr(30) },
        { Ptr(272), Ptr(2720) },
        { Ptr(2), Ptr(20) },
        { Ptr(1), Ptr(10) },
        { Ptr(16), Ptr(160) },
        { Ptr(33), Ptr(330) },
    };
    EXPECT_EQ((Walk<CMapPtrToPtr, void*, void*>(map)), expected);
    EXPECT_EQ(map.HashKey(Ptr(272)) % map.GetHashTableSize(), 0u);

    void* value = nullptr;
    EXPECT_TRUE(map.Lookup(Ptr(272), value));
    EXPECT_EQ(value, Ptr(2720));
    EXPECT_FALSE(map.Lookup(Ptr(4), value));
    // The key exists already, so its value is replaced and the count stays 6.
    map.SetAt(Ptr(2), Ptr(21));
    EXPECT_EQ(map.GetCount(), 6);
    EXPECT_TRUE(map.RemoveKey(Ptr(272)));
    EXPECT_FALSE(map.RemoveKey(Ptr(272)));
    EXPECT_EQ(map.GetCount(), 5);
    EXPECT_EQ((Walk<CMapPtrToPtr, void*, void*>(map)).front(), (Entry { Ptr(3), Ptr(30) }));
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
}

TEST(Maps, HashTableSizeIsSetOnAnEmptyMap)
{
    CMapWordToPtr map;
    map.InitHashTable(3);
    for (WORD key : { 0, 16, 32, 48 })
        map[key] = Ptr(key);
    std::vector<WORD> keys;
    for (auto& entry : Walk<CMapWordToPtr, WORD, void*>(map))
        keys.push_back(entry.first);
    // Shifted right by 4, the keys become 0, 1, 2 and 3. With 3 buckets, 48 lands in bucket 0 with
    // 0 and comes first as the newer entry.
    EXPECT_EQ(keys, (std::vector<WORD> { 48, 0, 16, 32 }));
    // The map is not empty, so this call leaves the table at 3 buckets.
    map.InitHashTable(5);
    EXPECT_EQ(map.GetHashTableSize(), 3u);
}

TEST(Maps, StringKeysHashAsTheFrameworkDoes)
{
    CMapStringToString map;
    EXPECT_EQ(map.HashKey(""), 0u);
    EXPECT_EQ(map.HashKey("a"), 97u);
    EXPECT_EQ(map.HashKey("ab"), 97u * 33 + 98);
    // Characters count as signed: 0xE9 is -23, which wraps when converted to UINT. Hashing it as
    // 233 would change the bucket and thus the iteration order.
    EXPECT_EQ(map.HashKey("\xE9"), UINT(-23));
    map["ab"] = "x"; // (97 * 33 + 98) % 17 = 1
    map["a"] = "y"; // 97 % 17 = 12
    map.SetAt("b", "z"); // 98 % 17 = 13
    std::vector<std::string> order;
    for (auto& entry : Walk<CMapStringToString, CString, CString>(map))
        order.push_back(std::string(LPCSTR(entry.first)) + "=" + LPCSTR(entry.second));
    EXPECT_EQ(order, (std::vector<std::string> { "ab=x", "a=y", "b=z" }));
    CString value;
    EXPECT_TRUE(map.Lookup("b", value));
    EXPECT_TRUE(value == "z");
    EXPECT_FALSE(map.Lookup("B", value));
}

TEST(Maps, StringToObjectAndPointerMaps)
{
    CMapStringToOb objects;
    Node node;
    objects["node"] = &node;
    CObject* found = nullptr;
    EXPECT_TRUE(objects.Lookup("node", found));
    EXPECT_EQ(found, &node);
    CMapStringToPtr pointers(4);
    pointers["p"] = Ptr(1);
    EXPECT_TRUE(pointers.RemoveKey("p"));
    EXPECT_TRUE(pointers.IsEmpty());
    // Adding after the last key was removed checks that an emptied map can be used again.
    pointers["q"] = Ptr(2);
    EXPECT_EQ(pointers.GetCount(), 1);
}

} // namespace
