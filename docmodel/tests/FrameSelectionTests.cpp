/*
 * Checks the mapping between positions and cel numbers in the frame selections, how a selection is
 * fitted to the cels there are, and how it is cloned and archived. The two tables pair a selection
 * with its expected answers, and the archive test compares the exact bytes before loading them
 * back through the base class. An answer of -1 means that a position or cel is not in a range or
 * list.
 */
#include <gtest/gtest.h>

#include "docmodel/FrameSelection.h"
#include "docmodel/ObjectList.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"

using namespace model_test;

namespace {

// The entries are null because fitting is tested against the number of cels, not their content.
ObjectList CelsOf(int count)
{
    ObjectList cels;
    for (int i = 0; i < count; ++i)
        cels.Add(nullptr);
    return cels;
}

TEST(FrameSelectionTest, RangesAndLists)
{
    // A range counts last - first + 1, so 5..3 gives -1. The widest range would count 4294967296
    // and is held at 2147483647, as is the index of its last cel. Its position 2147483647 gives -1
    // as a real cel number: -2147483648 + 2147483647. In the list { 4, 2, 4, 9 } cel 4 is found at
    // its first position, 0.
    struct Case {
        const char* name;
        FrameSelection* selection;
        LONG count;
        std::vector<std::pair<LONG, LONG>> celAt;
        std::vector<std::pair<LONG, LONG>> indexOf;
    } cases[] = {
        { "range", new FrameRange(0, 10, TRUE), 11, { { 0, 0 }, { 10, 10 }, { 11, -1 }, { -1, -1 } },
            { { 5, 5 }, { 11, -1 }, { -1, -1 } } },
        { "offset range", new FrameRange(3, 6, FALSE), 4, { { 0, 3 }, { 3, 6 }, { 4, -1 } },
            { { 3, 0 }, { 6, 3 }, { 2, -1 } } },
        { "inverted range", new FrameRange(5, 3, TRUE), -1, { { 0, -1 } }, { { 4, -1 } } },
        { "widest range", new FrameRange(-2147483647 - 1, 2147483647, TRUE), 2147483647,
            { { 0, -2147483647 - 1 }, { 2147483647, -1 } }, { { 2147483647, 2147483647 } } },
        { "list", new FrameList({ 4, 2, 4, 9 }), 4, { { 0, 4 }, { 3, 9 }, { 4, -1 }, { -1, -1 } },
            { { 4, 0 }, { 9, 3 }, { 2, 1 }, { 5, -1 } } },
        { "empty list", new FrameList, 0, { { 0, -1 } }, { { 0, -1 } } },
        { "base", new FrameSelection, 0, { { 0, 0 } }, { { 3, 0 } } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.selection->Count(), c.count) << c.name;
        for (auto [index, cel] : c.celAt)
            EXPECT_EQ(c.selection->CelAt(index), cel) << c.name << " index " << index;
        for (auto [cel, index] : c.indexOf)
            EXPECT_EQ(c.selection->IndexOf(cel), index) << c.name << " cel " << cel;
        delete c.selection;
    }
}

TEST(FrameSelectionTest, FitLimitsToTheCels)
{
    // With 5 cels the last valid number is 4, so 7..10 shrinks to 4..4. Following the end also
    // stretches a range: 0..2 becomes 0..4. Without cels both ends become -1.
    struct Case {
        LONG first;
        LONG last;
        BOOL followEnd;
        int cels;
        LONG fittedFirst;
        LONG fittedLast;
    } cases[] = {
        { 2, 10, TRUE, 5, 2, 4 },
        { 7, 10, FALSE, 5, 4, 4 },
        { 0, 2, FALSE, 5, 0, 2 },
        { 0, 2, TRUE, 5, 0, 4 },
        { 1, 3, TRUE, 0, -1, -1 },
    };
    for (const Case& c : cases) {
        FrameRange range(c.first, c.last, c.followEnd);
        range.Fit(CelsOf(c.cels));
        EXPECT_EQ(range.GetFirst(), c.fittedFirst) << c.first << ".." << c.last;
        EXPECT_EQ(range.GetLast(), c.fittedLast) << c.first << ".." << c.last;
    }
    // Entries past the end are moved to the last cel rather than dropped, so the list keeps its
    // length and may gain duplicates.
    FrameList list({ 0, 6, 3, 9 });
    list.Fit(CelsOf(5));
    EXPECT_EQ(list.GetCels(), (std::vector<LONG> { 0, 4, 3, 4 }));
}

TEST(FrameSelectionTest, ClonesCopyTheContent)
{
    FrameRange range(2, 8, FALSE);
    // Clone hands over a reference and adopt takes it without adding another, hence the count of 1
    // below.
    auto rangeClone = adopt(range.Clone());
    ASSERT_TRUE(rangeClone->IsKindOf(RUNTIME_CLASS(FrameRange)));
    EXPECT_EQ(static_cast<FrameRange*>(rangeClone.Get())->GetFirst(), 2);
    EXPECT_EQ(rangeClone->Count(), 7);
    EXPECT_EQ(rangeClone->GetRefCount(), 1);
    FrameList list({ 1, 1, 2 });
    auto listClone = adopt(list.Clone());
    ASSERT_TRUE(listClone->IsKindOf(RUNTIME_CLASS(FrameList)));
    EXPECT_EQ(static_cast<FrameList*>(listClone.Get())->GetCels(), list.GetCels());
    EXPECT_EQ(FrameSelection().Clone(), nullptr);
}

TEST(FrameSelectionTest, StoredForms)
{
    FrameRange range(2, 8, FALSE);
    FrameList list({ 1, -1, 7 });
    Bytes stored = StoreBytes([&](CArchive& ar) {
        ar.WriteObject(&range);
        ar.WriteObject(&list);
    });
    // A range is stored as three longs, the last being its follow-the-end flag. A list is stored
    // as a word count and its entries, with -1 kept as it is.
    Bytes expected;
    AppendNewClass(expected, "FrameRange");
    AppendLongs(expected, { 2, 8, 0 });
    AppendNewClass(expected, "FrameList");
    AppendWord(expected, 3);
    AppendLongs(expected, { 1, -1, 7 });
    EXPECT_EQ(stored, expected);

    CObject* loadedRange = nullptr;
    CObject* loadedList = nullptr;
    EXPECT_EQ(LoadBytes(stored,
                  [&](CArchive& ar) {
                      loadedRange = ar.ReadObject(RUNTIME_CLASS(FrameSelection));
                      loadedList = ar.ReadObject(RUNTIME_CLASS(FrameSelection));
                  }),
        0u);
    // Loaded without references; the test holds one on each.
    EXPECT_EQ(static_cast<FrameSelection*>(loadedRange)->GetRefCount(), 0);
    EXPECT_EQ(static_cast<FrameSelection*>(loadedList)->GetRefCount(), 0);
    // Unlike adopt, constructing a Ref adds a reference, which the loaded objects need because
    // they arrive with a count of 0.
    Ref<FrameRange> rangeBack(static_cast<FrameRange*>(loadedRange));
    Ref<FrameList> listBack(static_cast<FrameList*>(loadedList));
    Bytes again = StoreBytes([&](CArchive& ar) {
        ar.WriteObject(rangeBack);
        ar.WriteObject(listBack);
    });
    EXPECT_EQ(again, stored);
}

} // namespace
