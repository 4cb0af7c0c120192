/*
 * Checks how a graphic item and its drawable stay in step: kind, place, owner, notices, property
 * exchange, cloning and storage. Most tests attach a fake drawable, act on one of the pair and
 * look at the other through logs, reference counts and bounds. The archive tests store items, load
 * them back and in some cases alter the bytes to provoke a failure. Attaching hands the drawable's
 * reference to the item, so a test that still needs a drawable after its replacement adds one of
 * its own. Owner links hold references too and are cut by hand where they would form a ring.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GraphicItemFixtures.h"
#include "docmodel/GraphicItem.h"
#include "docmodel/ItemGroup.h"
#include "modelcore/Ref.h"
#include "modelcore/StyleDescriptor.h"
#include "modelcore/tests/ArchiveBytes.h"
#include "modelcore/tests/ScriptedObserver.h"
#include "platform/framework/CDocument.h"
#include "render/DibImage.h"
#include "render/MetafilePicture.h"

using namespace model_test;

namespace {

DibImage* NewDib(int width, int height)
{
    auto* image = new DibImage;
    image->CreateBitmap(width, height, 1, 32);
    return image;
}

MetafilePicture* NewPicture()
{
    auto* picture = new MetafilePicture;
    // The small black square gives the metafile some content. Recording has to end before the
    // picture can be played or stored.
    picture->BeginRecording(0, 0, 100, 100)->PatBlt(0, 0, 4, 4, BLACKNESS);
    picture->EndRecording();
    return picture;
}

// Picks one sender's notices in the order they came, so that notices of other objects do not
// disturb a comparison.
std::vector<std::pair<int, LONG>> Notices(const NoticeLog& log, const ChangeNotifier* source)
{
    std::vector<std::pair<int, LONG>> notices;
    for (const Notice& notice : log)
        if (notice.source == source)
            notices.emplace_back(notice.code, notice.argument);
    return notices;
}

const double* Matrix(const AffineTransform& transform)
{
    return transform.GetMatrix();
}

} // namespace

TEST(GraphicItemTest, TheItemTakesTheKindOfItsDrawable)
{
    struct Case {
        const char* name;
        // Made along with the table; the item built for the case takes over the reference.
        ImageResource* drawable;
        int kind;
        std::vector<int> accepted;
        std::vector<int> refused;
    } cases[] = {
        { "none", nullptr, 4, { 1, 2, 4 }, { 3, 18, 31 } },
        { "a DIB image", NewDib(2, 2), 31, { 31, 18, 4, 2, 1 }, { 3, 8 } },
        { "a metafile picture", NewPicture(), 18, { 18, 4, 2, 1 }, { 31, 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = adopt(new GraphicItem);
        item->AttachDrawable(c.drawable);
        // The item answers its drawable's kind, or 4 when it has none. It also accepts the more
        // general kinds below the drawable's, but not just any smaller number: 3 is refused in all
        // three cases.
        EXPECT_EQ(item->GetKind(), c.kind);
        for (int kind : c.accepted)
            EXPECT_TRUE(item->IsKind(kind)) << kind;
        for (int kind : c.refused)
            EXPECT_FALSE(item->IsKind(kind)) << kind;
    }
}

TEST(GraphicItemTest, AttachingFitsTheDrawableOntoTheItem)
{
    auto item = adopt(new GraphicItem);
    item->SetBounds(CRect(10, 220, 110, 20), nullptr);
    // Half the item's size in both directions and at another place, so that fitting needs both a
    // move and a scaling.
    auto* drawable = new FakeDrawable(CRect(0, 100, 50, 0));
    item->AttachDrawable(drawable);
    ASSERT_EQ(drawable->m_transforms.size(), 2u);
    // The move comes first and brings the top left corner (0, 100) to (10, 220), by 10 and 120.
    // The matrix holds two rows, each with the factors of x and y and then the offset.
    const double translation[6] = { 1, 0, 10, 0, 1, 120 };
    // Scaling by 2 about (10, 220): x' = 2x - 10, y' = 2y - 220.
    const double scale[6] = { 2, 0, -10, 0, 2, -220 };
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(Matrix(drawable->m_transforms[0])[i], translation[i]) << i;
        EXPECT_DOUBLE_EQ(Matrix(drawable->m_transforms[1])[i], scale[i]) << i;
    }
    // Traced for the right bottom corner: (50, 0) moves to (60, 120), and scaling gives 2 * 60 -
    // 10 = 110 and 2 * 120 - 220 = 20.
    EXPECT_EQ(drawable->m_bounds, CRect(10, 220, 110, 20));
    // The single reference is the item's, taken over from the test. Observing the drawable adds
    // none.
    EXPECT_EQ(drawable->GetRefCount(), 1);
    EXPECT_TRUE(drawable->IsObservedBy(item, FALSE));

    // A drawable of the item's size at its place is left alone.
    auto* fitting = new FakeDrawable(CRect(10, 220, 110, 20));
    item->AttachDrawable(fitting);
    EXPECT_TRUE(fitting->m_transforms.empty());
}

// The observer sits on the item, so what it logs of the drawables has been passed on by the item.
TEST(GraphicItemTest, AttachingAndDetachingSendTheDrawableNotices)
{
    NoticeLog log;
    auto observer = adopt(new ScriptedObserver(log));
    auto item = adopt(new GraphicItem);
    item->AddObserver(observer);
    log.clear();

    auto* first = new FakeDrawable(CRect(-2, 2, 2, -2));
    item->AttachDrawable(first);
    EXPECT_EQ(Notices(log, first), (std::vector<std::pair<int, LONG>> { { 2, 1007 } }));

    // The same drawable again: nothing happens, and the reference handed over is not kept.
    log.clear();
    // Attaching uses up one reference even when nothing changes, so the test first adds the one it
    // hands over.
    first->AddRef();
    item->AttachDrawable(first);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(first->GetRefCount(), 1);

    auto* second = new FakeDrawable(CRect(-2, 2, 2, -2));
    // Keeps the old drawable alive after its replacement, so that its count and observers can
    // still be examined.
    first->AddRef();
    item->AttachDrawable(second);
    EXPECT_EQ(Notices(log, first), (std::vector<std::pair<int, LONG>> { { 1, 1008 } }));
    EXPECT_EQ(Notices(log, second), (std::vector<std::pair<int, LONG>> { { 2, 1007 } }));
    // The remaining reference is the test's own: the item has let go and no longer observes the
    // drawable.
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_FALSE(first->IsObservedBy(item, FALSE));
    first->Release();

    // Detaching sends notice 1 only.
    log.clear();
    item->AttachDrawable(nullptr);
    EXPECT_EQ(Notices(log, second), (std::vector<std::pair<int, LONG>> { { 1, 1008 } }));
    // Counts the notices of all senders, so the detaching caused no other.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(item->GetKind(), 4);
}

TEST(GraphicItemTest, TheNewDrawableTakesTheOldOnesOwner)
{
    auto* owner = new ImageResource;
    auto item = adopt(new GraphicItem);
    auto* first = new FakeDrawable;
    first->SetOwner(owner);
    // Attaching replaces the new drawable's owner with that of the old one, or with none if there
    // was no old one.
    item->AttachDrawable(first);
    // The first drawable had no predecessor: its owner went.
    EXPECT_EQ(first->GetOwner(), nullptr);
    first->SetOwner(owner);
    // From here on the drawable's owner link is all that keeps the owner alive.
    owner->Release();
    auto* second = new FakeDrawable;
    // The old drawable held the last reference on the owner.
    item->AttachDrawable(second);
    EXPECT_EQ(second->GetOwner(), owner);
    EXPECT_EQ(owner->GetRefCount(), 1);
}

TEST(GraphicItemTest, HooksAndQueriesGoOnToTheDrawable)
{
    FakeDrawable* drawable = nullptr;
    auto item = adopt(MakeGraphic(CRect(0, 10, 10, 0), &drawable));
    drawable->SetKey(7, 1);
    // The key was set on the drawable alone, so the answer shows that the item passed the question
    // on.
    EXPECT_EQ(item->GetKeyValue(7), 1);
    EXPECT_EQ(item->GetKeyValue(8), 0);

    // The item's hook deletes the descriptor; the drawable still gets one, and turns dirty.
    EXPECT_TRUE(item->SetStyleDescriptor(new StyleDescriptor));
    EXPECT_EQ(drawable->m_styleDescriptors, std::vector<bool> { true });
    EXPECT_TRUE(drawable->IsDirty());
    item->SetStyleDescriptor(nullptr);
    EXPECT_EQ(drawable->m_styleDescriptors, (std::vector<bool> { true, false }));

    // Starts away from zero, so that the zero below is known to have been written by the call.
    SIZE size = { 5, 5 };
    item->GetSize(size);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(item->GetStyleDescriptor(), nullptr);
    EXPECT_TRUE(item->SetDocument(nullptr));

    auto empty = adopt(new GraphicItem);
    // The same call answered TRUE with a drawable. An item without one has nobody to pass it to
    // and answers FALSE.
    EXPECT_FALSE(empty->SetDocument(nullptr));
    EXPECT_FALSE(empty->TransformBy(AffineTransform(), nullptr));
    empty = nullptr;

    // Under another graphic item the drawable is owned by that item's drawable.
    auto parent = adopt(MakeGraphic(CRect(0, 10, 10, 0)));
    item->SetOwner(parent);
    // The two owner links run side by side: item to parent item, drawable to parent drawable.
    EXPECT_EQ(drawable->GetOwner(), parent->GetDrawable());
    EXPECT_EQ(item->GetOwner(), parent);
    // The owner links are cut before the parent is released, as they would keep it and its
    // drawable alive.
    item->SetOwner(nullptr);
    parent = nullptr;
    item = nullptr;
}

// The drawable reports its own moves to the item. The item must not answer such a report with a
// second move, so the number of transforms is checked as well as the result.
TEST(GraphicItemTest, TransformsAndNewBoundsMoveTheDrawableOnce)
{
    FakeDrawable* drawable = nullptr;
    auto item = adopt(MakeGraphic(CRect(0, 20, 10, 0), &drawable));
    AffineTransform move;
    move.Translate(5, 7);
    // Without a time the transform applies to the item itself, and all edges shift by 5 and 7.
    EXPECT_TRUE(item->TransformBy(move, nullptr));
    EXPECT_EQ(drawable->m_transforms.size(), 1u);
    EXPECT_EQ(drawable->m_bounds, CRect(5, 27, 15, 7));
    CRect bounds;
    item->GetBounds(bounds, nullptr);
    EXPECT_EQ(bounds, CRect(5, 27, 15, 7));

    drawable->m_transforms.clear();
    // Doubling the size and moving arrive as one combined transform, where attaching used two.
    EXPECT_TRUE(item->SetBounds(CRect(0, 60, 20, 20), nullptr));
    EXPECT_EQ(drawable->m_transforms.size(), 1u);
    EXPECT_EQ(drawable->m_bounds, CRect(0, 60, 20, 20));

    // A transform at a time becomes keys of a new motion; the drawable stays.
    drawable->m_transforms.clear();
    TimeValue t(0, 0, 1);
    EXPECT_TRUE(item->TransformBy(move, &t));
    EXPECT_NE(item->GetController(), nullptr);
    EXPECT_TRUE(drawable->m_transforms.empty());
    item = nullptr;
}

TEST(GraphicItemTest, HitTestsAskTheDrawableWhereTheMotionPutsIt)
{
    FakeDrawable* drawable = nullptr;
    auto item = adopt(MakeGraphic(CRect(0, 20, 10, 0), &drawable));
    EXPECT_TRUE(item->HitTestPoint(CPoint(5, 5), 0, nullptr));
    EXPECT_EQ(drawable->m_hitBounds, std::vector<CRect> { CRect(0, 20, 10, 0) });
    // The point misses the item's bounds, so the drawable is not even asked and its log keeps one
    // entry.
    EXPECT_FALSE(item->HitTestPoint(CPoint(50, 5), 0, nullptr));
    EXPECT_EQ(drawable->m_hitBounds.size(), 1u);

    // Under a motion of (3, 4) at twice the size the drawable is placed for the test and put back.
    AffineTransform move;
    move.Translate(3, 4);
    TimeValue t(0, 0, 1);
    item->TransformBy(move, &t);
    AffineTransform scale;
    // After the move the item stands at (3, 24, 13, 4). Doubling it about its corner (3, 24) gives
    // right 3 + 20 = 23 and bottom 24 - 40 = -16.
    scale.ScaleAbout(2.0f, 2.0f, 3, 24);
    item->TransformBy(scale, &t);
    // Cleared after the motion is built, so that the log holds just the transforms of the hit
    // test.
    drawable->m_transforms.clear();
    drawable->m_hitBounds.clear();
    EXPECT_TRUE(item->HitTestPoint(CPoint(5, 5), 0, &t));
    ASSERT_EQ(drawable->m_hitBounds.size(), 1u);
    EXPECT_EQ(drawable->m_hitBounds[0], CRect(3, 24, 23, -16));
    // One transform places the drawable for the test and the other brings it back, so its bounds
    // end where they began.
    EXPECT_EQ(drawable->m_transforms.size(), 2u);
    EXPECT_EQ(drawable->m_bounds, CRect(0, 20, 10, 0));
    item = nullptr;
}

TEST(GraphicItemTest, GeometryNoticesOfTheDrawableMoveTheItem)
{
    FakeDrawable* drawable = nullptr;
    auto item = adopt(MakeGraphic(CRect(0, 20, 10, 0), &drawable));
    NoticeLog log;
    auto observer = adopt(new ScriptedObserver(log));
    item->AddObserver(observer);
    // The cases build on each other: "unchanged" repeats the bounds that "moved" left. A mere move
    // keeps the cached picture because its content still fits. A new size or another finished
    // change drops it, while notice 1, sent before a change, does not.
    struct Case {
        const char* name;
        CRect newBounds;
        int code;
        LONG change;
        bool keepsCache;
        CRect itemBounds;
    } cases[] = {
        { "moved", CRect(5, 25, 15, 5), 2, 3, true, CRect(5, 25, 15, 5) },
        { "unchanged", CRect(5, 25, 15, 5), 2, 3, true, CRect(5, 25, 15, 5) },
        { "resized", CRect(5, 45, 25, 5), 2, 3, false, CRect(5, 45, 25, 5) },
        { "about to change", CRect(5, 45, 25, 5), 1, 1006, true, CRect(5, 45, 25, 5) },
        { "changed otherwise", CRect(5, 45, 25, 5), 2, 1006, false, CRect(5, 45, 25, 5) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh cache, as an earlier one may have dropped it. It is set before
        // the log is cleared so that its notices do not count.
        item->SetCache(new ImageResource);
        // Written directly, past any transform, so the notice below is the item's sole hint of the
        // new bounds.
        drawable->m_bounds = c.newBounds;
        log.clear();
        drawable->Notify(c.code, c.change, drawable);
        EXPECT_EQ(item->GetCachedPicture() != nullptr, c.keepsCache);
        CRect bounds;
        item->GetBounds(bounds, nullptr);
        EXPECT_EQ(bounds, c.itemBounds);
        bool relayed = false;
        // Looks for the item's own change notice, not the drawable's that started it. It is due in
        // every case but the one where the bounds stay the same.
        for (const Notice& notice : log)
            relayed |= notice.source == item && notice.argument == 1006;
        EXPECT_EQ(relayed, std::string(c.name) != "unchanged");
    }
    item = nullptr;
}

TEST(GraphicItemTest, TheDrawablePropertyExchangesReferences)
{
    FakeDrawable* drawable = nullptr;
    auto item = adopt(MakeGraphic(CRect(0, 20, 10, 0), &drawable));
    // The copy of this property is the same drawable with one more reference, not a clone.
    PropertyHandle copy = item->GetPropertyCopy(GraphicItem::PropDrawable);
    EXPECT_EQ(copy, drawable);
    EXPECT_EQ(drawable->GetRefCount(), 2);

    NoticeLog log;
    auto observer = adopt(new ScriptedObserver(log));
    item->AddObserver(observer);
    log.clear();
    PropertyHandle value = new FakeDrawable(CRect(0, 20, 10, 0));
    auto* incoming = static_cast<FakeDrawable*>(value);
    // Nothing is counted up or down in the exchange: the item takes the reference in the handle
    // and puts its own old one there.
    item->SwapProperty(GraphicItem::PropDrawable, &value);
    EXPECT_EQ(item->GetDrawable(), incoming);
    EXPECT_EQ(value, drawable);
    ASSERT_GE(log.size(), 2u);
    // A notice 1 before the exchange and a notice 2 after it, both with argument 0, come ahead of
    // whatever else is sent.
    EXPECT_EQ(log[0].code, 1);
    EXPECT_EQ(log[0].argument, 0);
    EXPECT_EQ(log[1].code, 2);
    EXPECT_EQ(log[1].argument, 0);
    EXPECT_EQ(incoming->GetRefCount(), 1);
    // The handed back drawable holds its extra reference and the copy's.
    EXPECT_EQ(drawable->GetRefCount(), 2);
    // Each call gives back one reference, and the second frees the old drawable. The item no
    // longer holds it.
    item->FreePropertyCopy(GraphicItem::PropDrawable, value);
    item->FreePropertyCopy(GraphicItem::PropDrawable, copy);
    item = nullptr;
    observer = nullptr;
}

TEST(GraphicItemTest, CopiesCloneTheDrawableWhenItIsCloned)
{
    FakeDrawable* drawable = nullptr;
    auto item = adopt(MakeGraphic(CRect(0, 20, 10, 0), &drawable));
    item->SetName("graphic");
    auto* copy = static_cast<GraphicItem*>(item->Clone());
    EXPECT_EQ(copy->GetNameText(), CString("graphic"));
    // The fake drawable can clone itself, so the copy gets one of its own with a single reference.
    ASSERT_NE(copy->GetDrawable(), nullptr);
    EXPECT_NE(copy->GetDrawable(), drawable);
    EXPECT_EQ(copy->GetDrawable()->GetRefCount(), 1);
    copy->Release();

    item->AttachDrawable(NewPicture());
    copy = static_cast<GraphicItem*>(item->Clone());
    // A metafile picture yields no clone here. The copy then has no drawable at all and does not
    // share the original's.
    EXPECT_EQ(copy->GetDrawable(), nullptr);
    copy->Release();
    item = nullptr;
}

namespace {

// Counts the objects of each class an archive holds (new objects only).
int CountNewObjects(const Bytes& bytes, const char* className)
{
    std::string text(bytes.begin(), bytes.end());
    int count = 0;
    // An archive writes a class name only with the first object of that class. A count of 1
    // therefore says that the class occurs, and 0 that it does not. The search goes on one byte
    // further, so matches may overlap.
    for (size_t at = text.find(className); at != std::string::npos; at = text.find(className, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(GraphicItemTest, StoredItemsComeBackWithTheirDrawableAndItsOwner)
{
    auto group = adopt(new ItemGroup);
    auto item = adopt(new GraphicItem);
    item->SetBounds(CRect(0, 100, 100, 0), nullptr);
    MetafilePicture* picture = NewPicture();
    item->AttachDrawable(picture);
    auto pictureOwner = adopt(new ImageResource);
    picture->SetOwner(pictureOwner);
    pictureOwner = nullptr;
    group->InsertChild(item, nullptr, TRUE);
    // The group holds the item as a child and the item holds the group as its owner. This ring
    // keeps both alive until the test cuts it at the end.
    item->SetOwner(group);

    Bytes bytes = StoreBytes([&](CArchive& ar) { ar.WriteObject(group); });
    EXPECT_EQ(CountNewObjects(bytes, "MetafilePicture"), 1);

    Ref<ItemGroup> loadedGroup;
    LoadBytes(bytes,
        [&](CArchive& ar) { loadedGroup = Ref<ItemGroup>(static_cast<ItemGroup*>(ar.ReadObject(nullptr))); });
    ASSERT_NE(loadedGroup, nullptr);
    auto* loaded = static_cast<GraphicItem*>(loadedGroup->ChildAt(0));
    ASSERT_NE(loaded, nullptr);
    auto* loadedPicture = dynamic_cast<MetafilePicture*>(loaded->GetDrawable());
    ASSERT_NE(loadedPicture, nullptr);
    // The owner and observer links are restored without leaving an extra reference on the picture.
    EXPECT_EQ(loadedPicture->GetRefCount(), 1);
    EXPECT_TRUE(loadedPicture->IsObservedBy(loaded, FALSE));
    EXPECT_NE(loadedPicture->GetMetafile(), nullptr);
    EXPECT_NE(loadedPicture->GetOwner(), nullptr);

    // An item whose owner is not stored with it writes no owner for its drawable.
    auto alone = adopt(new GraphicItem);
    alone->AttachDrawable(NewPicture());
    alone->GetDrawable()->SetOwner(group);
    Bytes aloneBytes = StoreBytes([&](CArchive& ar) { ar.WriteObject(alone); });
    // The group is the drawable's owner but not the item's, so storing the item must not pull it
    // into the archive.
    EXPECT_EQ(CountNewObjects(aloneBytes, "ItemGroup"), 0);
    alone->GetDrawable()->SetOwner(nullptr);
    alone = nullptr;

    // The loaded pair forms the same ring as the stored one, so both owner links have to go before
    // the references do.
    item->SetOwner(nullptr);
    loaded->SetOwner(nullptr);
    loadedGroup = nullptr;
    item = nullptr;
    group = nullptr;
}

// A drawable stored as owned by its own item would hold the item that holds it: the load fails and
// frees what it read (the sanitizer build sees the item freed twice without the check).
TEST(GraphicItemTest, ADrawableOwnedByItsOwnItemFailsToLoad)
{
    auto group = adopt(new ItemGroup);
    auto item = adopt(new GraphicItem);
    item->AttachDrawable(NewPicture());
    group->InsertChild(item, nullptr, TRUE);
    item->SetOwner(group);
    item->GetDrawable()->SetOwner(item);
    Bytes bytes = StoreBytes([&](CArchive& ar) { ar.WriteObject(group); });
    // The ring is needed only while the bytes are written. It is cut here so that the originals
    // are freed.
    item->GetDrawable()->SetOwner(nullptr);
    item->SetOwner(nullptr);

    EXPECT_EQ(LoadFailure(bytes, [](CArchive& ar) { ar.ReadObject(nullptr); }), CArchiveException::badIndex);
}

// An archive with a document attached stores an item with a single picture for showing it, instead
// of the drawable together with its cache.
TEST(GraphicItemTest, AShowStoredForPlaybackKeepsOnePictureForEachItem)
{
    CDocument document;
    auto store = [&](GraphicItem* item) {
        return StoreBytes([&](CArchive& ar) {
            // Set on both sides, storing and loading, since it decides which form the item writes
            // and expects.
            ar.m_pDocument = &document;
            ar.WriteObject(item);
        });
    };
    auto load = [&](const Bytes& bytes) {
        GraphicItem* loaded = nullptr;
        LoadBytes(bytes, [&](CArchive& ar) {
            ar.m_pDocument = &document;
            loaded = static_cast<GraphicItem*>(ar.ReadObject(RUNTIME_CLASS(GraphicItem)));
        });
        return Ref<GraphicItem>(loaded);
    };

    // The cached picture is stored in the drawable's place.
    auto item = adopt(new GraphicItem);
    item->AttachDrawable(NewDib(3, 2));
    // The cache differs in class from the drawable, so the class names in the bytes tell which of
    // them was stored.
    item->SetCache(NewPicture());
    Bytes bytes = store(item);
    EXPECT_EQ(CountNewObjects(bytes, "MetafilePicture"), 1);
    EXPECT_EQ(CountNewObjects(bytes, "DibImage"), 0);
    Ref<GraphicItem> loaded = load(bytes);
    EXPECT_NE(dynamic_cast<MetafilePicture*>(loaded->GetDrawable()), nullptr);
    // The stored picture has become the drawable, and the cache starts empty.
    EXPECT_EQ(loaded->GetCachedPicture(), nullptr);

    // Without one, a picture is stored as itself and any other drawable as a bare resource.
    item->SetCache(nullptr);
    item->AttachDrawable(NewPicture());
    loaded = load(store(item));
    EXPECT_NE(dynamic_cast<MetafilePicture*>(loaded->GetDrawable()), nullptr);

    // Neither a picture nor a DIB image, so a plain resource stands in for it in the archive.
    item->AttachDrawable(new FakeDrawable);
    Bytes bare = store(item);
    EXPECT_EQ(CountNewObjects(bare, "ImageResource"), 1);
    loaded = load(bare);
    ASSERT_NE(loaded->GetDrawable(), nullptr);
    EXPECT_EQ(loaded->GetDrawable()->GetRuntimeClass(), RUNTIME_CLASS(ImageResource));
    EXPECT_EQ(loaded->GetKind(), 18);
    loaded = nullptr;
    // The stand-in is written again, not made anew.
    EXPECT_EQ(store(item), bare);
    item = nullptr;
}

TEST(GraphicItemTest, ADrawableOfAnotherClassFailsTheLoad)
{
    auto item = adopt(new GraphicItem);
    Bytes bytes = StoreBytes([&](CArchive& ar) { ar.WriteObject(item); });
    item = nullptr;
    // The item's own part comes first: its drawable's null reference follows the class record.
    const size_t drawableAt = 6 + 11;
    ASSERT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 17), "GraphicItem");
    ASSERT_EQ(bytes[drawableAt], 0);
    Bytes forged(bytes.begin(), bytes.begin() + drawableAt);
    AppendNewClass(forged, "TimelineItem");
    // Skips the two bytes of the null reference, which the forged object replaces. The rest of the
    // item follows unchanged.
    forged.insert(forged.end(), bytes.begin() + drawableAt + 2, bytes.end());
    EXPECT_EQ(LoadFailure(forged, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(GraphicItem)); }),
        CArchiveException::badClass);
}

// A graphic item answers its drawable's kind, but is no picture: named as an item's thumbnail (here
// its own, in place of its drawable) it fails the load.
TEST(GraphicItemTest, AGraphicItemNamedAsAThumbnailFailsTheLoad)
{
    auto item = adopt(new GraphicItem);
    DibImage* image = NewDib(2, 2);
    item->AttachDrawable(image);
    // With the drawable as its own thumbnail, the second mention is stored as a reference to an
    // object already written, and that is what gets altered below.
    item->SetThumbnail(image);
    // The item is object 2; storing the drawable again at the end gives its reference.
    Bytes bytes = StoreBytes([&](CArchive& ar) {
        ar.WriteObject(item);
        ar.WriteObject(image);
    });
    const Bytes reference(bytes.end() - 2, bytes.end());
    // The extra reference served only to learn its two bytes. Without it the archive holds just
    // the item.
    bytes.resize(bytes.size() - 2);
    item->SetThumbnail(nullptr);
    item = nullptr;
    Ref<GraphicItem> loaded;
    // The unaltered bytes must load completely first, so that the later failure can be put down to
    // the alteration.
    EXPECT_EQ(LoadBytes(bytes,
                  [&](CArchive& ar) {
                      loaded = Ref(static_cast<GraphicItem*>(ar.ReadObject(RUNTIME_CLASS(GraphicItem))));
                  }),
        0u);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetThumbnail(), loaded->GetDrawable());
    // The thumbnail is taken off before the item goes, on the loaded item as on the stored one.
    loaded->SetThumbnail(nullptr);
    loaded = nullptr;
    // Takes the last match, because the same two bytes might also occur earlier in the image's
    // data.
    auto at = std::find_end(bytes.begin(), bytes.end(), reference.begin(), reference.end());
    ASSERT_NE(at, bytes.end());
    // Object number 2 as a little-endian word, which makes the thumbnail name the item itself.
    at[0] = 2;
    at[1] = 0;
    EXPECT_EQ(LoadFailure(bytes, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(GraphicItem)); }),
        CArchiveException::badClass);
}
