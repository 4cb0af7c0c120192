/*
 * Exercises a reference-counted attribute record and the holders that forward to it, through
 * stored bytes, notices and reference counts. A change goes through a property cell: the test
 * fills the cell, a swap puts the new value into the record and leaves the old one in the cell,
 * and the cell is then freed under the same property id. Holders built on one record share its
 * values and its observers, whereas a copied holder gets a record of its own. Objects made with
 * new start at a count of 1, which adopt takes over without adding to it, so clearing a Ref gives
 * up that reference.
 */
#include <gtest/gtest.h>

#include <memory>

#include "docmodel/AttributeRecord.h"
#include "docmodel/IntPair.h"
#include "docmodel/OwnedObjectList.h"
#include "modelcore/ChangeCode.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"
#include "modelcore/tests/ScriptedObserver.h"

using namespace model_test;

namespace {

// Compares the whole byte stream, so a change to a default, to the number of stored fields or to
// their order fails here. The stored form is ten longs, with nothing in front of them because
// Serialize is called directly and not through WriteObject.
TEST(AttributeRecordTest, NewRecordStoresItsDefaultsAfterTheBase)
{
    auto record = adopt(new AttributeRecord);
    Bytes expected;
    AppendLongs(expected, { 0, 0, 254000, 254000, 254000, 254000, 0, 1, 4, 0 });
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { record->Serialize(ar); }), expected);

    // These fields are moved off their defaults first, so that a copy which merely kept the
    // defaults would store different bytes.
    record->m_nWidth = 300;
    record->m_nValue108 = 8;
    record->m_nScaleMode = AttributeRecord::ScaleNone;
    auto copy = adopt(new AttributeRecord(*record));
    EXPECT_EQ(copy->GetRefCount(), 1);
    // The copy carries a mark of 1, yet its stored bytes must still equal those of the source.
    EXPECT_EQ(copy->m_nCopyMark, 1);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { copy->Serialize(ar); }),
        StoreBytes([&](CArchive& ar) { record->Serialize(ar); }));
    copy = nullptr;
    record = nullptr;
}

// The log is compared as a whole, so the number of notices, their order and their arguments all
// count. The first is an after-change notice that names the record again and carries true, and
// then comes a before and after pair with a null argument and false.
TEST(AttributeRecordTest, SwapOfLengthsSendsThreeNotices)
{
    NoticeLog log;
    auto observer = adopt(new ScriptedObserver(log));
    auto record = adopt(new AttributeRecord);
    record->AddObserver(observer);
    // Drops whatever adding the observer may have logged, so that the expected list covers the
    // swap alone.
    log.clear();

    PropertyHandle cell = NewPropertyCell(AttributeRecord::LengthsCell { 1, 2, 3, 4 });
    record->SwapProperty(AttributeRecord::PropLengths, &cell);
    const NoticeLog expected = {
        { observer, record, NotifyAfterChange, ChangeAttributeRecord, record, true },
        { observer, record, NotifyBeforeChange, ChangeAttributeRecord, nullptr, false },
        { observer, record, NotifyAfterChange, ChangeAttributeRecord, nullptr, false },
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(record->m_lengths, (AttributeRecord::LengthsCell { 1, 2, 3, 4 }));
    // The swap exchanges values: the record now has 1, 2, 3, 4 and the cell has the former
    // default, 254000.
    EXPECT_EQ(PropertyCell<AttributeRecord::LengthsCell>(cell)[0], 254000);
    // After the swap the cell still belongs to the test. It is freed under the id it was made for,
    // since the id tells the record which type of value the cell holds.
    record->FreePropertyCopy(AttributeRecord::PropLengths, cell);

    // With notices off nothing is sent, but the values still change.
    log.clear();
    record->EnableNotices(FALSE);
    // Starts from a copy of the current size and overwrites it, the other way to get a cell
    // besides NewPropertyCell. Writing to the copy leaves the record as it is until the swap.
    PropertyHandle size = record->GetPropertyCopy(AttributeRecord::PropSize);
    PropertyCell<AttributeRecord::SizeCell>(size) = { 10, 20 };
    record->SwapProperty(AttributeRecord::PropSize, &size);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(record->GetSize(), CSize(10, 20));
    record->FreePropertyCopy(AttributeRecord::PropSize, size);
    record = nullptr;
    observer = nullptr;
}

// Runs the same copy, swap and free cycle over the properties that hold one LONG, pairing each id
// with a member pointer so that an id wired to the wrong field is noticed.
TEST(AttributeRecordTest, SingleValuePropertiesSwapTheirField)
{
    auto record = adopt(new AttributeRecord);
    struct Case {
        LONG id;
        LONG AttributeRecord::*field;
    };
    const Case cases[] = { { AttributeRecord::PropValue100, &AttributeRecord::m_nValue100 },
        { AttributeRecord::PropValue104, &AttributeRecord::m_nValue104 },
        { AttributeRecord::PropValue108, &AttributeRecord::m_nValue108 },
        { AttributeRecord::PropScaleMode, &AttributeRecord::m_nScaleMode } };
    for (const Case& c : cases) {
        // Read before the swap, because the same number is expected twice: in the fresh copy, and
        // again in the cell once 42 has moved into the field.
        LONG before = record->*c.field;
        PropertyHandle cell = record->GetPropertyCopy(c.id);
        // An ASSERT, since the next line reads through the cell and a null one would end the whole
        // test run.
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(PropertyCell<LONG>(cell), before);
        PropertyCell<LONG>(cell) = 42;
        record->SwapProperty(c.id, &cell);
        EXPECT_EQ(record->*c.field, 42);
        EXPECT_EQ(PropertyCell<LONG>(cell), before);
        record->FreePropertyCopy(c.id, cell);
    }
}

TEST(AttributeHolderTest, SharedRecordCarriesChangesAndObservers)
{
    NoticeLog log;
    auto observer = adopt(new ScriptedObserver(log));
    // A plain pointer, because the holders are to own the record. It stays usable as long as one
    // of them lives.
    auto* record = new AttributeRecord;
    auto first = adopt(new AttributeHolder(record));
    auto second = adopt(new AttributeHolder(record));
    // The record starts at 1 and each holder adds one, which makes 3. Giving up the creator's
    // reference leaves 2.
    record->Release();
    EXPECT_EQ(record->GetRefCount(), 2);
    // The observer is added through the second holder and the change is made through the first.
    // Three notices can arrive only if the observer is registered where both holders reach it.
    second->AddObserver(observer);
    log.clear();

    PropertyHandle size = NewPropertyCell(AttributeRecord::SizeCell { 800, 600 });
    first->SwapProperty(AttributeRecord::PropSize, &size);
    first->FreePropertyCopy(AttributeRecord::PropSize, size);
    EXPECT_EQ(second->GetSize(), CSize(800, 600));
    EXPECT_EQ(log.size(), 3u);

    // A copy owns a new record.
    auto* copy = new AttributeHolder(*first);
    ASSERT_NE(copy->GetRecord(), record);
    // Writes straight to the copy's record. The first holder keeps its width of 800, while the
    // copied height of 600 shows that the values were taken over when the copy was made.
    copy->GetRecord()->m_nWidth = 1;
    EXPECT_EQ(first->GetWidth(), 800);
    EXPECT_EQ(copy->GetHeight(), 600);

    // Removal works through the shared record as well, so a later swap made through the first
    // holder reaches nobody.
    second->RemoveObserver(observer);
    log.clear();
    size = NewPropertyCell(AttributeRecord::SizeCell { 1, 1 });
    first->SwapProperty(AttributeRecord::PropSize, &size);
    first->FreePropertyCopy(AttributeRecord::PropSize, size);
    EXPECT_TRUE(log.empty());

    // The copy was never adopted, so this call is what gives it up. The shared record must not be
    // affected, which the count below confirms.
    copy->ReleaseWithRecord();
    first = nullptr;
    EXPECT_EQ(record->GetRefCount(), 1);
    // The second holder has the last reference to the record, so the record pointer must not be
    // used after this.
    second = nullptr;
    observer = nullptr;
}

// Both holders go into one archive, because an archive recognises an object it has already written
// only within the same stream. With two archives the loaded holders would get separate records.
TEST(AttributeHolderTest, SharedRecordsStaySharedAcrossARoundTrip)
{
    auto record = adopt(new AttributeRecord);
    record->m_nHeight = 77;
    auto first = adopt(new AttributeHolder(record));
    auto second = adopt(new AttributeHolder(record));
    // Leaves the holders as the sole owners of the record, so that clearing them below gives up
    // the original before anything is loaded.
    record = nullptr;
    Bytes stored = StoreBytes([&](CArchive& ar) {
        ar.WriteObject(first);
        ar.WriteObject(second);
    });
    first = nullptr;
    second = nullptr;

    AttributeHolder* loadedFirst = nullptr;
    AttributeHolder* loadedSecond = nullptr;
    EXPECT_EQ(LoadBytes(stored,
                  [&](CArchive& ar) {
                      ReadAttributeHolder(ar, loadedFirst);
                      ReadAttributeHolder(ar, loadedSecond);
                  }),
        0u);
    // Both pointers are put into Refs before the first ASSERT, since a failing ASSERT returns from
    // the test at once.
    Ref<AttributeHolder> heldFirst(loadedFirst);
    Ref<AttributeHolder> heldSecond(loadedSecond);
    ASSERT_NE(loadedFirst, nullptr);
    ASSERT_NE(loadedSecond, nullptr);
    ASSERT_NE(loadedFirst->GetRecord(), nullptr);
    EXPECT_EQ(loadedFirst->GetRecord(), loadedSecond->GetRecord());
    // One reference for each loaded holder. A higher count would mean that loading left a
    // reference behind.
    EXPECT_EQ(loadedFirst->GetRecord()->GetRefCount(), 2);
    EXPECT_EQ(loadedFirst->GetHeight(), 77);
}

// Without a record the getters answer zero and the property copy is null, so callers must be ready
// for a null cell.
TEST(AttributeHolderTest, HolderWithoutRecordAnswersZeroAndRoundTrips)
{
    auto empty = adopt(new AttributeHolder);
    EXPECT_EQ(empty->GetSize(), CSize(0, 0));
    EXPECT_EQ(empty->GetScaleMode(), 0);
    EXPECT_EQ(empty->GetPropertyCopy(AttributeRecord::PropSize), nullptr);
    auto copy = adopt(new AttributeHolder(*empty));
    EXPECT_EQ(copy->GetRecord(), nullptr);
    Bytes stored = StoreBytes([&](CArchive& ar) { empty->Serialize(ar); });
    // The two zero bytes are the archive's tag for a null object, so a missing record is stored as
    // an empty reference and not skipped.
    EXPECT_EQ(stored, (Bytes { 0, 0 }));
    EXPECT_EQ(LoadBytes(stored, [&](CArchive& ar) { copy->Serialize(ar); }), 0u);
    EXPECT_EQ(copy->GetRecord(), nullptr);

    // A holder whose record reference names another class fails to load.
    CObList other;
    // The bytes name CObList, a class that can be serialized but is not the record's, so reading
    // fails on the class check and not on damaged data.
    Bytes wrong = StoreBytes([&](CArchive& ar) { ar.WriteObject(&other); });
    EXPECT_EQ(LoadFailure(wrong, [&](CArchive& ar) { copy->Serialize(ar); }), CArchiveException::badClass);
    copy = nullptr;
    empty = nullptr;
}

TEST(AttributeHolderTest, SmallClassesOfTheModule)
{
    // Creates the objects through their runtime class, as an archive does when it loads them. That
    // works only while the classes keep their dynamic creation support and a default constructor.
    std::unique_ptr<IntPair> pair(static_cast<IntPair*>(RUNTIME_CLASS(IntPair)->CreateObject()));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->m_nFirst, 0);
    EXPECT_EQ(pair->m_nSecond, 0);
    std::unique_ptr<OwnedObjectList> list(
        static_cast<OwnedObjectList*>(RUNTIME_CLASS(OwnedObjectList)->CreateObject()));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsKindOf(RUNTIME_CLASS(ObjectList)));
}

} // namespace
