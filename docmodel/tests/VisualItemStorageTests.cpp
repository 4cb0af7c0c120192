/*
 * Checks the stored form of pages and groups by writing them to an archive in memory and reading
 * them back. Store turns an object and what it refers to into bytes, Load rebuilds it for the
 * caller to adopt, and FailureOf reports how a read went wrong. Some tests compare bytes or sizes,
 * some compare the rebuilt objects and their shared references, and others patch or cut the bytes
 * and expect the read to fail.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PageFakes.h"
#include "docmodel/AttributeRecord.h"
#include "docmodel/AuxGroup.h"
#include "docmodel/VisualKind13.h"
#include "docmodel/VisualKind15.h"
#include "docmodel/VisualKind9.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"

using namespace model_test;

namespace {

// WriteObject puts a class tag in front of the object's data, which is why the offsets below start
// by skipping one.
Bytes Store(const CObject* object)
{
    return StoreBytes([object](CArchive& ar) { ar.WriteObject(object); });
}

template <typename T> T* Load(const Bytes& bytes, CRuntimeClass* runtimeClass)
{
    CObject* loaded = nullptr;
    EXPECT_EQ(LoadBytes(bytes, [&](CArchive& ar) { loaded = ar.ReadObject(runtimeClass); }), 0u);
    auto* object = static_cast<T*>(loaded);
    // The reference added here belongs to the caller, who adopts it. A null result is passed on,
    // so callers test it before use.
    if (object)
        object->AddRef();
    return object;
}

int FailureOf(const Bytes& bytes)
{
    // A null runtime class lets the archive accept whatever class the bytes name, so a failure
    // comes from the contents. A result of -1 means that no archive exception was raised.
    return LoadFailure(bytes, [](CArchive& ar) { ar.ReadObject(nullptr); });
}

FakeGraphic* NewGraphic(COLORREF colour)
{
    return new FakeGraphic(nullptr, "", colour, CRect(0, 10, 10, 0));
}

// Offsets in the stored form of a page stored first in its archive.
constexpr size_t ClassTagSize = 2 + 2 + 2 + 10;
// The tag takes 16 bytes and the eight null references take one word each, so the flag starts at
// 32. This holds only while all eight are null, because a stored object would push the flag
// further back.
constexpr size_t NoBackgroundOffset = ClassTagSize + 8 * 2;

void PatchWord(Bytes& bytes, size_t offset, WORD value)
{
    // The low byte goes first, as the archive stores words: 0x100 becomes 00 01.
    bytes[offset] = BYTE(value);
    bytes[offset + 1] = BYTE(value >> 8);
}

} // namespace

TEST(VisualItemStorageTest, APageStoresItsOwnPartBeforeTheGroupPart)
{
    Ref<VisualItem> page = adopt(new VisualItem);
    // The negative height shows that the size is stored with its sign.
    page->SetRememberedSize(640, -480);
    Bytes expected;
    AppendNewClass(expected, "VisualItem");
    // A null object is stored as a single zero word.
    for (int i = 0; i < 8; ++i)
        AppendWord(expected, 0); // master .. page-size holder
    // The two zeros are the flags for no background and for keeping the layout; the remembered
    // size follows.
    AppendLongs(expected, { 0, 0, 640, -480 });
    AppendWord(expected, 0); // cached image
    AppendLongs(expected, { 100, 100 });
    Bytes stored = Store(page.Get());
    // Without this check the slices below could run past the end of the stored bytes.
    ASSERT_GT(stored.size(), expected.size());
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + long(expected.size())), expected);

    // The group part follows as a plain group stores it.
    Ref<ItemGroup> group = adopt(new ItemGroup(TRUE));
    // A page ends at this time by default and a plain group does not, so the group is brought into
    // line before the two are compared.
    TimeValue end(0, 0, 10);
    group->SetEndTime(&end);
    Bytes groupBytes = Store(group.Get());
    // The name ItemGroup has nine letters, which makes this tag 15 bytes long, one less than a
    // page's.
    size_t groupTag = 2 + 2 + 2 + 9;
    // Only the lengths are compared here, not the bytes themselves.
    EXPECT_EQ(
        Bytes(stored.begin() + long(expected.size()), stored.end()).size(), groupBytes.size() - groupTag);
}

TEST(VisualItemStorageTest, ScenesAndTheirMastersComeBackWithSharedReferences)
{
    Ref<AuxGroup> root = adopt(new AuxGroup);
    auto master = adopt(new VisualKind15);
    auto scene = adopt(new VisualKind9);
    // The order of insertion fixes the indexes used after loading: master 0, scene 1, kind 13 page
    // 2.
    root->InsertChild(master, nullptr, TRUE);
    root->InsertChild(scene, nullptr, TRUE);
    scene->SetMaster(master);
    Ref<FakeGraphic> background = adopt(NewGraphic(RGB(1, 2, 3)));
    scene->SetBackground(background.Get());
    FakeGraphic* designated = NewGraphic(RGB(4, 5, 6));
    scene->InsertChild(designated, nullptr, TRUE);
    designated->Release();
    scene->SetDesignatedChild(1, designated);
    Ref<FakeGraphic> attached = adopt(NewGraphic(RGB(7, 8, 9)));
    scene->SetAttachedGraphic(0, attached.Get());
    Ref<AttributeRecord> record = adopt(new AttributeRecord);
    record->m_nWidth = 8000;
    record->m_nHeight = 6000;
    Ref<AttributeHolder> holder = adopt(new AttributeHolder(record.Get()));
    // Each page makes its own holder for the record, so after loading it is the record that has to
    // be shared, not the holder.
    scene->SetPageSizeHolder(holder.Get());
    master->SetPageSizeHolder(holder.Get());
    scene->SetNoBackground(TRUE);
    scene->SetKeepLayout(TRUE);
    auto kind13 = adopt(new VisualKind13);
    root->InsertChild(kind13, nullptr, TRUE);
    // From here on root alone keeps the three pages alive.
    kind13 = nullptr;
    master = nullptr;
    scene = nullptr;

    Ref<AuxGroup> loaded = adopt(Load<AuxGroup>(Store(root.Get()), RUNTIME_CLASS(AuxGroup)));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetChildCount(), 3);
    auto* loadedMaster = static_cast<VisualItem*>(loaded->ChildAt(0));
    auto* loadedScene = static_cast<VisualKind9*>(loaded->ChildAt(1));
    EXPECT_EQ(loadedMaster->GetRuntimeClass(), RUNTIME_CLASS(VisualKind15));
    EXPECT_EQ(loadedScene->GetRuntimeClass(), RUNTIME_CLASS(VisualKind9));
    EXPECT_EQ(loaded->ChildAt(2)->GetRuntimeClass(), RUNTIME_CLASS(VisualKind13));
    EXPECT_EQ(loadedScene->GetMaster(), loadedMaster);
    ASSERT_NE(loadedScene->GetBackground(), nullptr);
    EXPECT_EQ(static_cast<FakeGraphic*>(loadedScene->GetBackground())->m_colour, RGB(1, 2, 3));
    // The designated child is also an ordinary child, and both routes must lead to one object, not
    // to two copies.
    EXPECT_EQ(loadedScene->GetDesignatedChild(1), loadedScene->ChildAt(0));
    ASSERT_NE(loadedScene->GetAttachedGraphic(0), nullptr);
    EXPECT_EQ(static_cast<FakeGraphic*>(loadedScene->GetAttachedGraphic(0))->m_colour, RGB(7, 8, 9));
    ASSERT_NE(loadedScene->GetPageSizeHolder(), nullptr);
    EXPECT_EQ(loadedScene->GetPageSizeHolder()->GetSize(), CSize(8000, 6000));
    EXPECT_EQ(loadedScene->GetPageSizeHolder()->GetRecord(), loadedMaster->GetPageSizeHolder()->GetRecord());
    // The size was never set directly: the first holder given to the scene supplied it.
    EXPECT_EQ(loadedScene->GetRememberedSize(), CSize(8000, 6000));
    EXPECT_TRUE(loadedScene->HasNoBackground());
    EXPECT_TRUE(loadedScene->KeepsLayout());
    EXPECT_EQ(loadedScene->GetStoredValueA(), 100);
    EXPECT_EQ(loadedScene->GetEndTime()->GetFrames(), TimeValue(0, 0, 5).GetFrames());
    // The master observes nothing of the scene, the scene observes its master.
    EXPECT_TRUE(loadedMaster->IsObservedBy(loadedScene, FALSE));
}

TEST(VisualItemStorageTest, TwoPagesSharingOneStoredHolderEachHoldIt)
{
    Ref<AuxGroup> root = adopt(new AuxGroup);
    Ref<AttributeHolder> holder = adopt(new AttributeHolder(adopt(new AttributeRecord).Get()));
    for (int i = 0; i < 2; ++i) {
        auto page = adopt(new VisualItem);
        root->InsertChild(page, nullptr, TRUE);
        // SetPageSizeHolder would wrap the record in a new holder for each page. Exchanging the
        // property puts this very holder into both.
        PropertyHandle cell = NewPropertyCell<Ref<AttributeHolder>>(holder);
        page->SwapProperty(VisualItem::PropPageSizeHolder, &cell);
        page->FreePropertyCopy(VisualItem::PropPageSizeHolder, cell);
        page = nullptr;
    }
    Ref<AuxGroup> loaded = adopt(Load<AuxGroup>(Store(root.Get()), RUNTIME_CLASS(AuxGroup)));
    ASSERT_TRUE(loaded);
    AttributeHolder* shared = static_cast<VisualItem*>(loaded->ChildAt(0))->GetPageSizeHolder();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(static_cast<VisualItem*>(loaded->ChildAt(1))->GetPageSizeHolder(), shared);
    // One reference for each page, so the load has left none over.
    EXPECT_EQ(shared->GetRefCount(), 2);
}

TEST(VisualItemStorageTest, StoredFlagsAreReadAsZeroOrOne)
{
    Ref<VisualItem> page = adopt(new VisualItem);
    Bytes bytes = Store(page.Get());
    PatchWord(bytes, NoBackgroundOffset, 5);
    // The second flag lies four bytes after the first. The low byte of 0x100 is zero, so a read
    // that kept just that byte would lose the flag.
    PatchWord(bytes, NoBackgroundOffset + 4, 0x100);
    Ref<VisualItem> loaded = adopt(Load<VisualItem>(bytes, RUNTIME_CLASS(VisualItem)));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->HasNoBackground(), 1);
    EXPECT_EQ(loaded->KeepsLayout(), 1);
}

TEST(VisualItemStorageTest, CraftedPagesFailWithAnArchiveException)
{
    // Page A (object 2) with master B (object 3), B's master stored first after its class tag.
    auto storedPair = [] {
        Ref<VisualItem> a = adopt(new VisualItem);
        Ref<VisualItem> b = adopt(new VisualItem);
        a->SetMaster(b.Get());
        return Store(a.Get());
    };
    // After the tag of A comes its master field, where B starts with a one-word reference to the
    // class already stored. B's own first field, its master, therefore lies at 16 + 2 = 18.
    const size_t masterOfB = ClassTagSize + 2;
    Bytes fine = storedPair();
    Ref<VisualItem> loaded = adopt(Load<VisualItem>(fine, RUNTIME_CLASS(VisualItem)));
    // The unpatched pair has to load, so that the failures below can be put down to the patched
    // word.
    ASSERT_TRUE(loaded && loaded->GetMaster());

    Bytes ring = storedPair();
    // The archive numbers classes and objects together: the class is 1, A is 2 and B is 3. The
    // word 2 makes A the master of its own master while A is still being read.
    PatchWord(ring, masterOfB, 2);
    EXPECT_EQ(FailureOf(ring), CArchiveException::badIndex);
    Bytes own = storedPair();
    PatchWord(own, masterOfB, 3);
    EXPECT_EQ(FailureOf(own), CArchiveException::badIndex);

    // A page named where a graphic item is stored: the background, then the second attached graphic.
    for (size_t field : { ClassTagSize + 2, ClassTagSize + 6 }) {
        Ref<VisualItem> page = adopt(new VisualItem);
        Bytes bytes = Store(page.Get());
        // The number 2 is the page itself, a known object but of the wrong class, hence badClass
        // and not badIndex.
        PatchWord(bytes, field, 2);
        EXPECT_EQ(FailureOf(bytes), CArchiveException::badClass) << field;
    }
    Ref<VisualItem> page = adopt(new VisualItem);
    Ref<VisualItem> plain = adopt(new VisualItem);
    // The setter accepts a plain page as layout; it is the load that refuses it.
    page->SetLayoutVisual(plain.Get());
    EXPECT_EQ(FailureOf(Store(page.Get())), CArchiveException::badClass) << "a plain page as layout";
    page->SetLayoutVisual(nullptr);
}

TEST(VisualItemStorageTest, APlainGroupIsStoredAsAGroupWithASelectionUnderItsOwnName)
{
    Ref<AuxGroup> aux = adopt(new AuxGroup);
    Ref<ItemGroup> group = adopt(new ItemGroup(TRUE));
    Bytes auxBytes = Store(aux.Get());
    Bytes groupBytes = Store(group.Get());
    Bytes auxTag;
    AppendNewClass(auxTag, "AuxGroup");
    Bytes groupTag;
    AppendNewClass(groupTag, "ItemGroup");
    EXPECT_EQ(Bytes(auxBytes.begin(), auxBytes.begin() + long(auxTag.size())), auxTag);
    // The same fields follow; only the objects' ids differ.
    EXPECT_EQ(auxBytes.size() - auxTag.size(), groupBytes.size() - groupTag.size());
    Ref<AuxGroup> loaded = adopt(Load<AuxGroup>(auxBytes, RUNTIME_CLASS(AuxGroup)));
    ASSERT_TRUE(loaded);
    EXPECT_NE(loaded->GetSelection(), nullptr);
}

// A scene inside a page, taking that page as its master, would hold the page that holds it: the
// load fails, cut anywhere or whole, and frees all it read (the sanitizer build sees a page freed in
// the middle of its own read, or one left behind).
TEST(VisualItemStorageTest, APageWhoseSceneTakesItAsMasterFailsToLoad)
{
    Ref<AuxGroup> root = adopt(new AuxGroup);
    auto page = adopt(new VisualKind15);
    root->InsertChild(page, nullptr, TRUE);
    auto scene = adopt(new VisualKind9);
    page->InsertChild(scene, nullptr, TRUE);
    // The setter accepts this link, so the bytes can be made by storing a real object tree.
    ASSERT_TRUE(scene->SetMaster(page));
    const Bytes whole = Store(root.Get());
    // Page and scene would otherwise hold each other and never be freed.
    scene->SetMaster(nullptr);
    EXPECT_EQ(FailureOf(whole), CArchiveException::badIndex);
    // Each shorter beginning, the empty one included, has to end in an archive exception.
    for (size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_NE(FailureOf(Bytes(whole.begin(), whole.begin() + long(cut))), -1) << cut;
}
