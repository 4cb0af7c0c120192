/*
 * Exercises document objects through ownership, key maps, relayed notices, property swaps and
 * archive round trips. An object both references and observes its owner, so the tests check counts
 * and observer lists together, and notices from the owner make the object detach or mark its owner
 * as changed. The archive tests write byte images by hand in the order key map, owner-changed
 * flag, owner, id, and compare them with a store or feed them to a load. A successfully loaded
 * object has no references, so a test adds and releases one to destroy it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ArchiveBytes.h"
#include "ScriptedObserver.h"
#include "modelcore/ChangeHistoryList.h"
#include "modelcore/ChangeStep.h"
#include "modelcore/DocumentObject.h"
#include "modelcore/KeyMap.h"
#include "modelcore/Ref.h"

using namespace model_test;

namespace {

// Remembers the keys it is asked to pull from its owner.
class KeyPuller : public DocumentObject {
public:
    // Refresh calls this for a key it wants pulled. Recording each call shows both which keys were
    // chosen and how often.
    BOOL OnOwnerEvent(LONG key, LONG) override
    {
        pulled.push_back(key);
        return TRUE;
    }
    std::vector<LONG> pulled;
};

TEST(ObjectKindTest, KindListsOfTheModel)
{
    struct Case {
        int kind;
        std::vector<int> accepted;
    } cases[] = {
        { KindDocumentObject, { 1 } },
        { KindTimelineItem, { 1, 2 } },
        { KindGraphicItem, { 1, 2, 4 } },
        { KindCelGroup, { 1, 2, 3, 6 } },
        { KindVisualKind13, { 1, 2, 3, 8, 13 } },
        { KindLinkedVisualKind11, { 1, 2, 3, 8, 10, 11 } },
        { KindLinkedVisualKind14, { 1, 2, 3, 8, 14 } },
        { KindImageResource, { 1, 18 } },
        { KindDibImage, { 1, 18, 31 } },
    };
    for (const Case& c : cases) {
        // Asking every number from 0 to 32 checks the refusals as well: KindCelGroup accepts 1, 2,
        // 3 and 6, so 4 must answer FALSE.
        for (int asked = 0; asked <= 32; ++asked) {
            bool expected = std::find(c.accepted.begin(), c.accepted.end(), asked) != c.accepted.end();
            EXPECT_EQ(ObjectKindIncludes(c.kind, asked) != FALSE, expected) << c.kind << " asked " << asked;
        }
    }
}

TEST(DocumentObjectTest, IdsAreFreshForEveryObjectAndCopy)
{
    auto first = adopt(new DocumentObject);
    auto second = adopt(new DocumentObject);
    auto copy = adopt(new DocumentObject(*first));
    // Ids come from one running counter and a copy draws a new one too, so these sums hold only
    // while no other document object is made between the three lines above.
    EXPECT_EQ(second->GetId(), first->GetId() + 1);
    EXPECT_EQ(copy->GetId(), second->GetId() + 1);
    EXPECT_EQ(first->GetStoredId(), 0);
    EXPECT_EQ(first->GetKind(), KindDocumentObject);
    EXPECT_TRUE(first->IsKind(1));
    EXPECT_FALSE(first->IsKind(2));
}

TEST(DocumentObjectTest, OwnerIsObservedAndReferenced)
{
    auto owner = adopt(new DocumentObject);
    auto other = adopt(new DocumentObject);
    auto object = adopt(new DocumentObject);
    EXPECT_TRUE(object->SetOwner(owner));
    // One reference is the test's, the other the object's. Changing the owner or destroying the
    // object must give back both the reference and the place in the observer list.
    EXPECT_EQ(owner->GetRefCount(), 2);
    EXPECT_TRUE(owner->IsObservedBy(object, FALSE));
    EXPECT_TRUE(object->IsOwnerChanged());
    ASSERT_NE(object->GetKeyMap(), nullptr);
    // Taking an owner leaves the object with a key map holding the single pair 0 and 0, which
    // turns up again in the stored images below.
    EXPECT_EQ(object->GetKeyMap()->Entries(), (std::vector<std::pair<LONG, LONG>> { { 0, 0 } }));

    EXPECT_TRUE(object->SetOwner(other));
    EXPECT_EQ(owner->GetRefCount(), 1);
    EXPECT_FALSE(owner->IsObservedBy(object, FALSE));
    EXPECT_EQ(other->GetRefCount(), 2);
    EXPECT_TRUE(other->IsObservedBy(object, FALSE));

    object = nullptr;
    EXPECT_EQ(other->GetRefCount(), 1);
    EXPECT_FALSE(other->HasObservers());
    owner = nullptr;
}

TEST(DocumentObjectTest, SameOwnerTwiceRecordsNothing)
{
    auto history = std::make_unique<ChangeHistoryList>();
    history->AddTail(new ChangeStep);
    auto owner = adopt(new DocumentObject);
    auto object = adopt(new DocumentObject);
    // The owner is set before the undo context, so this first change stays out of the history and
    // the count below is a clean base for the repeated call.
    object->SetOwner(owner);
    object->SetUndoContext(history.get());
    auto* step = static_cast<ChangeStep*>(history->GetTail());
    int entriesBefore = step->FindValues(object)->GetCount();
    EXPECT_TRUE(object->SetOwner(owner));
    EXPECT_EQ(step->FindValues(object)->GetCount(), entriesBefore);
    EXPECT_EQ(owner->GetRefCount(), 2);
    // The context's own reference on the object outlives the history.
    history = nullptr;
    object->Release();
}

TEST(DocumentObjectTest, OwnerAnnouncingADetachLetsGoOfEveryOwnedObject)
{
    auto owner = adopt(new DocumentObject);
    auto first = adopt(new DocumentObject);
    auto second = adopt(new DocumentObject);
    first->SetOwner(owner);
    second->SetOwner(owner);
    // The owner stands at three references here. Each object drops out of the list during the
    // walk, and the second must still get its turn after the first has gone.
    owner->Notify(NotifyBeforeChange, ChangeDrawableDetaching, owner);
    EXPECT_EQ(first->GetOwner(), nullptr);
    EXPECT_EQ(second->GetOwner(), nullptr);
    EXPECT_EQ(owner->GetRefCount(), 1);
    EXPECT_FALSE(owner->HasObservers());
}

TEST(DocumentObjectTest, OwnerReleasedByADetachInItsOwnWalkLivesToTheEnd)
{
    NoticeLog log;
    // Held by the object once the test lets go of it.
    auto* owner = new DocumentObject;
    auto object = adopt(new DocumentObject);
    auto watcher = adopt(new ScriptedObserver(log));
    object->SetOwner(owner);
    // The object joined the list when it took its owner, so the watcher comes second and its turn
    // falls after the owner's last reference has gone.
    owner->AddObserver(watcher, 0);
    owner->Release();
    log.clear();
    // The object holds the last reference; its detach releases the owner mid-walk, and the owner
    // still finishes the walk: the watcher hears the release, then the rest of the notice.
    owner->Notify(NotifyBeforeChange, ChangeDrawableDetaching, owner);
    EXPECT_EQ(object->GetOwner(), nullptr);
    EXPECT_EQ(log,
        NoticeLog({ { watcher, owner, NotifyReleased, 0, nullptr, false },
            { watcher, owner, NotifyBeforeChange, ChangeDrawableDetaching, owner, true } }));
    EXPECT_FALSE(watcher->IsObservedBy(object, TRUE));
    object = nullptr;
}

TEST(DocumentObjectTest, FinishedOwnerChangeMarksTheOwnerChanged)
{
    auto owner = adopt(new DocumentObject);
    auto object = adopt(new KeyPuller);
    object->SetOwner(owner);
    object->SetKey(7, 1);
    object->SetKey(8, 0);
    // Taking the owner raised the owner-changed flag and a refresh clears it. Only keys with a
    // nonzero value are pulled: 7 holds 1 and is, while 8 and the initial key 0 hold 0 and are
    // not.
    EXPECT_TRUE(object->Refresh());
    EXPECT_EQ(object->pulled, (std::vector<LONG> { 7 }));
    EXPECT_FALSE(object->IsOwnerChanged());

    // The notice before a change leaves the flag alone; the one after it raises the flag again.
    owner->Notify(NotifyBeforeChange, ChangeProperty, owner);
    EXPECT_FALSE(object->IsOwnerChanged());
    owner->Notify(NotifyAfterChange, ChangeProperty, owner);
    EXPECT_TRUE(object->IsOwnerChanged());
}

TEST(DocumentObjectTest, RelaysOtherSourcesOnlyWithNoticesOn)
{
    NoticeLog log;
    auto origin = adopt(new DocumentObject);
    auto relay = adopt(new DocumentObject);
    auto watcher = adopt(new ScriptedObserver(log));
    origin->AddObserver(relay, 0);
    relay->AddObserver(watcher, 0);
    log.clear();
    origin->Notify(NotifyAfterChange, ChangeProperty, origin);
    // The watcher does not observe the origin. The relay passes the notice on in its own name and
    // keeps the origin as the source.
    EXPECT_EQ(log, NoticeLog({ { watcher, relay, NotifyAfterChange, ChangeProperty, origin, true } }));

    log.clear();
    // This switches off the relay's own notices only. The origin still notifies the relay, which
    // then passes nothing on.
    relay->EnableNotices(FALSE);
    origin->Notify(NotifyAfterChange, ChangeProperty, origin);
    EXPECT_TRUE(log.empty());
    origin = nullptr;
    relay = nullptr;
}

TEST(DocumentObjectTest, RelayRingPassesANoticeOnOnce)
{
    NoticeLog log;
    auto a = adopt(new DocumentObject);
    auto b = adopt(new DocumentObject);
    auto origin = adopt(new ScriptedObserver(log));
    auto watcher = adopt(new ScriptedObserver(log));
    a->AddObserver(b, 0);
    b->AddObserver(a, 0);
    b->AddObserver(watcher, 0);
    log.clear();
    // Called directly, as if the origin had notified a. The notice goes from a to b and from b to
    // both a and the watcher; back at a it goes no further, so the watcher logs it once.
    a->OnNotify(origin, NotifyAfterChange, ChangeProperty, origin);
    EXPECT_EQ(log, NoticeLog({ { watcher, b, NotifyAfterChange, ChangeProperty, origin, true } }));
}

TEST(DocumentObjectTest, RefreshEndsOnARingOfOwners)
{
    auto a = adopt(new KeyPuller);
    auto b = adopt(new KeyPuller);
    a->SetOwner(b);
    b->SetOwner(a);
    a->SetKey(3, 1);
    b->SetKey(3, 1);
    EXPECT_TRUE(a->Refresh());
    EXPECT_EQ(a->pulled, (std::vector<LONG> { 3 }));
    EXPECT_EQ(b->pulled, (std::vector<LONG> { 3 }));
    // Each object holds a reference on the other as its owner. Unless one link is cut, neither
    // count can reach zero when the holders go.
    b->SetOwner(nullptr);
    a = nullptr;
}

TEST(DocumentObjectTest, KeysAndTheirMap)
{
    auto object = adopt(new DocumentObject);
    // A missing key reads as 0, exactly like a key set to 0, so the value alone cannot tell them
    // apart. ChangeKey can: it answers FALSE for a key that is not in the map, where SetKey adds
    // it.
    EXPECT_EQ(object->GetKeyValue(1), 0);
    EXPECT_FALSE(object->ChangeKey(1, 5));
    EXPECT_TRUE(object->SetKey(1, 5));
    EXPECT_EQ(object->GetKeyValue(1), 5);
    EXPECT_EQ(object->GetKeyValue(0), 0);
    EXPECT_TRUE(object->ChangeKey(1, 6));
    EXPECT_EQ(object->GetKeyValue(1), 6);
    EXPECT_FALSE(object->ChangeKey(2, 6));
}

TEST(DocumentObjectTest, CopyTakesOwnerAndAKeyMapOfItsOwn)
{
    auto owner = adopt(new DocumentObject);
    auto object = adopt(new DocumentObject);
    object->SetOwner(owner);
    object->SetKey(9, 4);
    auto copy = adopt(new DocumentObject(*object));
    EXPECT_EQ(copy->GetOwner(), owner);
    // The test, the object and the copy each hold one reference.
    EXPECT_EQ(owner->GetRefCount(), 3);
    EXPECT_NE(copy->GetKeyMap(), object->GetKeyMap());
    EXPECT_EQ(copy->GetKeyValue(9), 4);
    object->ChangeKey(9, 1);
    EXPECT_EQ(copy->GetKeyValue(9), 4);
    *copy = *copy;
    // Assigning an object to itself must not lose the map it is about to copy from.
    EXPECT_EQ(copy->GetKeyValue(9), 4);
}

TEST(DocumentObjectTest, PropertySwapsExchangeWithNotices)
{
    NoticeLog log;
    auto owner = adopt(new DocumentObject);
    auto object = adopt(new DocumentObject);
    auto watcher = adopt(new ScriptedObserver(log));
    object->AddObserver(watcher, 0);
    log.clear();

    PropertyHandle flag = object->GetPropertyCopy(DocumentObject::PropOwnerChanged);
    // The cell starts with the current value, FALSE. Writing TRUE into it and swapping leaves TRUE
    // in the object and hands FALSE back in the cell, which is what lets the same swap undo and
    // redo a change.
    PropertyCell<BOOL>(flag) = TRUE;
    object->SwapProperty(DocumentObject::PropOwnerChanged, &flag);
    EXPECT_TRUE(object->IsOwnerChanged());
    EXPECT_EQ(PropertyCell<BOOL>(flag), FALSE);
    EXPECT_EQ(log,
        NoticeLog({ { watcher, object, 1, ChangeProperty, nullptr, false },
            { watcher, object, 2, ChangeProperty, nullptr, false } }));
    object->FreePropertyCopy(DocumentObject::PropOwnerChanged, flag);

    PropertyHandle ownerCell = object->GetPropertyCopy(DocumentObject::PropOwner);
    PropertyCell<DocumentObject*>(ownerCell) = owner;
    object->SwapProperty(DocumentObject::PropOwner, &ownerCell);
    EXPECT_EQ(object->GetOwner(), owner);
    EXPECT_EQ(PropertyCell<DocumentObject*>(ownerCell), nullptr);
    object->FreePropertyCopy(DocumentObject::PropOwner, ownerCell);

    object->SetKey(4, 4);
    log.clear();
    // The copy is a snapshot with 4 at key 4. The object then moves on to 5, and the swap brings 4
    // back while the handle ends up with the map holding 5.
    PropertyHandle map = object->GetPropertyCopy(DocumentObject::PropKeyMap);
    object->SetKey(4, 5);
    object->SwapProperty(DocumentObject::PropKeyMap, &map);
    EXPECT_EQ(object->GetKeyValue(4), 4);
    LONG saved = 0;
    EXPECT_TRUE(static_cast<KeyMap*>(map)->GetValue(4, saved));
    EXPECT_EQ(saved, 5);
    // Both entries come from the swap, since SetKey sends no notice. The key map is announced as
    // ChangeBaseProperty, unlike the flag above.
    EXPECT_EQ(log,
        NoticeLog({ { watcher, object, 1, ChangeBaseProperty, nullptr, false },
            { watcher, object, 2, ChangeBaseProperty, nullptr, false } }));
    object->FreePropertyCopy(DocumentObject::PropKeyMap, map);
    EXPECT_EQ(object->GetPropertyCopy(12345), nullptr);

    // For the reference count the handle is the number itself and not a pointer to a cell, so it
    // is cast and read directly.
    PropertyHandle count = object->GetPropertyCopy(UndoableObject::PropRefCount);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(count), 1);
}

TEST(KeyMapTest, StoredFormAndLoad)
{
    KeyMap map;
    map.SetValue(1, 1);
    map.SetValue(40, -2);
    Bytes expected;
    AppendWord(expected, 2);
    // Bucket 0 holds key 1, bucket 2 key 40.
    AppendLongs(expected, { 1, 1, 40, -2 });
    EXPECT_EQ(StoreBytes([&map](CArchive& ar) { map.Serialize(ar); }), expected);

    // The count says two pairs and both name key 5. The later pair wins, leaving one entry with 9
    // and no bytes unread.
    Bytes repeated;
    AppendWord(repeated, 2);
    AppendLongs(repeated, { 5, 1, 5, 9 });
    KeyMap loaded;
    EXPECT_EQ(LoadBytes(repeated, [&loaded](CArchive& ar) { loaded.Serialize(ar); }), 0u);
    EXPECT_EQ(loaded.Entries(), (std::vector<std::pair<LONG, LONG>> { { 5, 9 } }));

    Bytes cut;
    // Three pairs are promised and one follows, so reading the second runs off the end of the
    // bytes.
    AppendWord(cut, 3);
    AppendLongs(cut, { 5, 1 });
    EXPECT_EQ(
        LoadFailure(cut, [&loaded](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::endOfFile);
}

TEST(KeyMapTest, ALoadedMapKeepsItsOrderAndStoresTheSameBytesAgain)
{
    // Keys in the order they are set; small keys share the first bucket, 272 lands in it too.
    const std::vector<std::vector<LONG>> cases = {
        { 1, 2, 0 },
        { 0, 1, 2 },
        { 5, 40, 17, 300, 3 },
        { 272, 0, 16, 288, 1 },
        { -1, 7, -16 },
    };
    for (const auto& keys : cases) {
        KeyMap map;
        // The values alternate between 0 and 1 by position. A load that turned round the keys
        // within a bucket would still hold the same pairs, so the entries are compared in order
        // and the bytes once more.
        for (size_t i = 0; i < keys.size(); ++i)
            map.SetValue(keys[i], LONG(i % 2));
        Bytes bytes = StoreBytes([&map](CArchive& ar) { map.Serialize(ar); });
        KeyMap loaded;
        ASSERT_EQ(LoadBytes(bytes, [&loaded](CArchive& ar) { loaded.Serialize(ar); }), 0u);
        EXPECT_EQ(loaded.Entries(), map.Entries()) << keys.front();
        EXPECT_EQ(StoreBytes([&loaded](CArchive& ar) { loaded.Serialize(ar); }), bytes) << keys.front();
    }
}

// The object part: key map, owner changed, owner, id.
TEST(DocumentObjectTest, StoredFormLeavesOutAnOwnerThatIsNotStored)
{
    auto owner = adopt(new DocumentObject);
    auto object = adopt(new DocumentObject);
    object->SetOwner(owner);
    Bytes bytes = StoreBytes([&object](CArchive& ar) { object->Serialize(ar); });
    Bytes expected;
    AppendNewClass(expected, "KeyMap");
    AppendWord(expected, 1);
    AppendLongs(expected, { 0, 0 });
    // The flag is 1 because taking the owner raised it.
    AppendLong(expected, 1);
    // A zero tag is how an MFC archive writes a null object. The owner is not itself being stored
    // here, so it is left out and not pulled into the stream.
    AppendWord(expected, 0);
    AppendLong(expected, object->GetId());
    EXPECT_EQ(bytes, expected);

    auto* loaded = new DocumentObject;
    LoadBytes(bytes, [&loaded](CArchive& ar) { loaded->Serialize(ar); });
    EXPECT_EQ(loaded->GetRefCount(), 0);
    // The id from the stream is kept apart as the stored id; the object's own id stays the fresh
    // one it was created with.
    EXPECT_EQ(loaded->GetStoredId(), object->GetId());
    EXPECT_NE(loaded->GetId(), object->GetId());
    EXPECT_EQ(loaded->GetOwner(), nullptr);
    EXPECT_EQ(loaded->GetKeyValue(0), 0);
    EXPECT_TRUE(loaded->IsOwnerChanged());
    loaded->AddRef();
    loaded->Release();
    object = nullptr;
    owner = nullptr;
}

TEST(DocumentObjectTest, OwnerStoredInTheSameStreamIsReferenced)
{
    // An owner whose own record holds the object: it is being stored while the object's runs.
    class Container : public DocumentObject {
    public:
        DocumentObject* m_pChild = nullptr;
        void Serialize(CArchive& ar) override
        {
            // Marks the container as being stored for as long as its record is written. The child
            // can then write its owner as a reference back and not as null.
            StoringScope storing(*this);
            ar.WriteObject(m_pChild);
        }
    };
    auto container = adopt(new Container);
    auto object = adopt(new DocumentObject);
    object->SetOwner(container);
    container->m_pChild = object;
    Bytes bytes = StoreBytes([&container](CArchive& ar) { ar.WriteObject(container); });
    Bytes expected;
    // The local class declares no runtime class of its own, so the archive names its base. Classes
    // and objects share one numbering: this class is 1 and the container 2. The 0x8001 that
    // follows is the class flag with index 1, a new object of a class already named.
    AppendNewClass(expected, "DocumentObject");
    AppendWord(expected, 0x8001);
    AppendNewClass(expected, "KeyMap");
    AppendWord(expected, 1);
    AppendLongs(expected, { 0, 0, 1 });
    // The container is object 2 of the stream.
    AppendWord(expected, 2);
    AppendLong(expected, object->GetId());
    EXPECT_EQ(bytes, expected);
    object = nullptr;
    container = nullptr;
}

TEST(DocumentObjectTest, OwnerOfAnotherClassLoadsAsNone)
{
    CObArray stranger;
    Bytes bytes = StoreBytes([&stranger](CArchive& ar) { ar.WriteObject(&stranger); });
    AppendWord(bytes, 0);
    AppendLong(bytes, 0);
    // A reference back to the array.
    AppendWord(bytes, 2);
    AppendLong(bytes, 77);
    auto* loaded = new DocumentObject;
    CObject* strangerLoaded = nullptr;
    LoadBytes(bytes, [&loaded, &strangerLoaded](CArchive& ar) {
        // The array has to be read first so that it becomes object 2 of this archive, after its
        // class at 1. The owner tag 2 then leads to it, the mismatch gives a null owner, and the
        // load still goes on to read the id 77.
        strangerLoaded = ar.ReadObject(nullptr);
        loaded->Serialize(ar);
    });
    EXPECT_EQ(loaded->GetOwner(), nullptr);
    EXPECT_EQ(loaded->GetStoredId(), 77);
    delete strangerLoaded;
    loaded->AddRef();
    loaded->Release();
}

TEST(DocumentObjectTest, KeyMapHandedToTwoObjectsFailsTheLoad)
{
    auto first = adopt(new DocumentObject);
    first->SetKey(1, 1);
    Bytes bytes = StoreBytes([&first](CArchive& ar) { first->Serialize(ar); });
    // A second object part whose key map names the first one's.
    AppendWord(bytes, 2);
    AppendLong(bytes, 0);
    AppendWord(bytes, 0);
    AppendLong(bytes, 0);
    auto* loadedFirst = new DocumentObject;
    auto* loadedSecond = new DocumentObject;
    EXPECT_EQ(LoadFailure(bytes,
                  [loadedFirst, loadedSecond](CArchive& ar) {
                      loadedFirst->Serialize(ar);
                      loadedSecond->Serialize(ar);
                  }),
        CArchiveException::badIndex);
    EXPECT_EQ(loadedFirst->GetKeyValue(1), 1);
    EXPECT_EQ(loadedSecond->GetKeyMap(), nullptr);
    for (DocumentObject* object : { first.Get(), loadedFirst, loadedSecond }) {
        object->AddRef();
        object->Release();
    }
    first = nullptr;
}

TEST(DocumentObjectTest, StoredOwnerRingFailsTheLoadAndFreesItsObjects)
{
    // Object 2 of the stream, then its owner.
    const auto objectOwnedBy = [](const std::function<void(Bytes&)>& owner) {
        Bytes bytes;
        // The class takes number 1 and the object 2. A null key map and a zero flag follow, then
        // whatever the case writes as owner, then the id 1.
        AppendNewClass(bytes, "DocumentObject");
        AppendWord(bytes, 0);
        AppendLong(bytes, 0);
        owner(bytes);
        AppendLong(bytes, 1);
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        { "owned by itself", objectOwnedBy([](Bytes& bytes) { AppendWord(bytes, 2); }) },
        { "owned by a new object it owns", objectOwnedBy([](Bytes& bytes) {
             // A new object of class 1, which becomes object 3: no key map, flag 0, owner 2, id 2.
             // Objects 2 and 3 would thus hold references on each other and never be freed.
             AppendWord(bytes, 0x8001);
             AppendWord(bytes, 0);
             AppendLong(bytes, 0);
             AppendWord(bytes, 2);
             AppendLong(bytes, 2);
         }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The read throws before it returns a pointer, so the test has nothing to free and the
        // clean-up falls to the load.
        EXPECT_EQ(
            LoadFailure(c.bytes, [](CArchive& ar) { ar.ReadObject(nullptr); }), CArchiveException::badIndex);
    }
}

TEST(DocumentObjectTest, NewOwnerOfAnotherClassFailsTheLoadAndIsFreed)
{
    CObArray stranger;
    Bytes bytes;
    AppendNewClass(bytes, "DocumentObject");
    AppendWord(bytes, 0);
    AppendLong(bytes, 0);
    Bytes strangerBytes = StoreBytes([&stranger](CArchive& ar) { ar.WriteObject(&stranger); });
    // The array's image was stored on its own, but it can be spliced in as the owner because its
    // tag spells out the class name and uses no number. A new object of the wrong class fails the
    // load, whereas a reference back to one merely loads as no owner.
    bytes.insert(bytes.end(), strangerBytes.begin(), strangerBytes.end());
    AppendLong(bytes, 77);
    EXPECT_EQ(LoadFailure(bytes, [](CArchive& ar) { ar.ReadObject(nullptr); }), CArchiveException::badClass);
}

TEST(DocumentObjectTest, KeyMapOfAnotherClassFailsTheLoad)
{
    CObArray stranger;
    Bytes bytes = StoreBytes([&stranger](CArchive& ar) { ar.WriteObject(&stranger); });
    auto loaded = adopt(new DocumentObject);
    EXPECT_EQ(
        LoadFailure(bytes, [&loaded](CArchive& ar) { loaded->Serialize(ar); }), CArchiveException::badClass);
    // The exception must not leave the object marked as being stored, or a later store could take
    // it for one already under way.
    EXPECT_FALSE(loaded->IsBeingStored());
}

} // namespace
