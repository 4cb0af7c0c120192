/*
 * Ties an object to an owner that it references and observes, and brings the attributes named in
 * its key map up to date when that owner changes. A finished change in the owner reaches OnNotify,
 * which only raises the owner-changed flag; the pulling waits for Refresh, which PrepareDraw runs.
 * Refresh brings the owner up to date first, then has OnOwnerEvent called for each key with a
 * non-zero value. The setters call RecordChange before they touch a member, and the property
 * operations copy, swap and free those same members by id.
 */
#include "modelcore/DocumentObject.h"

#include <algorithm>
#include <unordered_set>

#include "modelcore/KeyMap.h"

IMPLEMENT_SERIAL(DocumentObject, UndoableObject, 1)

namespace {

// Ids are unique within one run; the first is 1.
LONG g_nLastId = 0;

LONG NextId()
{
    return ++g_nLastId;
}

// Whether object is owner or one of the owners above it.
bool IsInOwnerChain(const DocumentObject* owner, const DocumentObject* object)
{
    // Ends the walk when the chain closes into a ring that leaves object out: insert answers false
    // at the first owner met twice.
    std::unordered_set<const DocumentObject*> seen;
    for (; owner && seen.insert(owner).second; owner = owner->GetOwner()) {
        if (owner == object)
            return true;
    }
    return false;
}

} // namespace

DocumentObject::StoringScope::StoringScope(DocumentObject& object)
    : m_object(object)
    , m_bWasStoring(object.m_bStoring)
{
    object.m_bStoring = TRUE;
}

DocumentObject::StoringScope::~StoringScope()
{
    // Puts back the earlier value, not FALSE, so a scope nested in another on the same object
    // leaves the flag set until the outer one ends. It also runs when an archive exception leaves
    // the scope.
    m_object.m_bStoring = m_bWasStoring;
}

DocumentObject::DocumentObject()
    : m_nId(NextId())
{
}

DocumentObject::DocumentObject(const DocumentObject& other)
    : UndoableObject(other)
    , m_nId(NextId())
{
    // Virtual calls made from here, such as SetOwner, reach this class's versions and not a
    // subclass's, because the subclass part does not exist yet.
    CopyFrom(other);
}

DocumentObject& DocumentObject::operator=(const DocumentObject& other)
{
    CopyFrom(other);
    return *this;
}

DocumentObject::~DocumentObject()
{
    delete m_pKeyMap;
    m_pKeyMap = nullptr;
    // The Ref member would release the owner by itself but would not take this object off the
    // owner's observers.
    DetachOwner();
}

int DocumentObject::GetKind() const
{
    return KindDocumentObject;
}

BOOL DocumentObject::IsKind(int kind) const
{
    return ObjectKindIncludes(KindDocumentObject, kind);
}

BOOL DocumentObject::Draw(DrawRequest*)
{
    return FALSE;
}

BOOL DocumentObject::IsBeingStored() const
{
    return m_bStoring;
}

BOOL DocumentObject::SetOwner(DocumentObject* owner)
{
    if (owner == m_pOwner)
        return TRUE;
    // Recorded while m_pOwner still holds the old owner, the value that GetPropertyCopy answers.
    RecordChange(PropOwner);
    DetachOwner();
    // Without a new owner the key map stays and the owner-changed flag keeps its value.
    if (!owner)
        return TRUE;
    m_pOwner = Ref(owner);
    owner->AddObserver(this, 0);
    // A new owner counts as changed, so the next Refresh pulls the tied keys from it.
    SetOwnerChanged(TRUE);
    if (!m_pKeyMap) {
        RecordChange(PropKeyMap);
        CreateKeyMap();
    }
    return TRUE;
}

BOOL DocumentObject::SetLoadedOwner(const CArchive& ar, DocumentObject* owner)
{
    if (IsInOwnerChain(owner, this))
        AfxThrowArchiveException(CArchiveException::badIndex);
    if (ar.IsObjectBeingRead(owner)) {
        // The mark is left on the owner because its own Serialize, further up the call stack, is
        // the one that tests it.
        owner->m_bNamedWhileRead = TRUE;
        return SetOwner(nullptr);
    }
    return SetOwner(owner);
}

BOOL DocumentObject::Refresh()
{
    if (m_bRefreshing)
        return TRUE;
    m_bRefreshing = TRUE;
    // Comes before the flag is tested: a change that the owner makes while refreshing can raise
    // the flag through OnNotify, and is then pulled in this same call.
    if (m_pOwner)
        m_pOwner->Refresh();
    if (!m_bPulling && m_bOwnerChanged)
        PullKeysFromOwner(1);
    m_bRefreshing = FALSE;
    return TRUE;
}

BOOL DocumentObject::OnKeyChanged(LONG, LONG)
{
    return TRUE;
}

BOOL DocumentObject::InitKeys()
{
    return SetKey(0, 0);
}

BOOL DocumentObject::OnOwnerEvent(LONG, LONG)
{
    return TRUE;
}

LONG DocumentObject::GetKeyValue(LONG key) const
{
    LONG value = 0;
    if (!m_pKeyMap || !m_pKeyMap->GetValue(key, value))
        return 0;
    return value;
}

BOOL DocumentObject::PrepareDraw(DrawRequest*)
{
    Refresh();
    return TRUE;
}

BOOL DocumentObject::NotifyAllKeys(LONG argument)
{
    if (!m_pKeyMap)
        return TRUE;
    // Entries gives a snapshot, so an OnKeyChanged that sets keys does not disturb the loop.
    for (const auto& entry : m_pKeyMap->Entries())
        OnKeyChanged(entry.first, argument);
    return TRUE;
}

void DocumentObject::OnNotify(ChangeNotifier*, int code, LONG argument, ChangeNotifier* source)
{
    // Notices that the owner itself is the source of end here. One that it merely relays has
    // another source and goes on to the relay below.
    if (m_pOwner && source == m_pOwner) {
        if (argument == ChangeDrawableDetaching)
            SetOwner(nullptr);
        else if (!m_bOwnerChanged && code == NotifyAfterChange)
            SetOwnerChanged(TRUE);
        return;
    }
    if (!AreNoticesEnabled())
        return;
    if (std::find(m_relaying.begin(), m_relaying.end(), source) != m_relaying.end())
        return;
    m_relaying.push_back(source);
    try {
        Notify(code, argument, source);
    } catch (...) {
        // The source must come off on this way out too, or its later notices would be taken for
        // ones coming back round and dropped.
        m_relaying.pop_back();
        throw;
    }
    m_relaying.pop_back();
}

PropertyHandle DocumentObject::GetPropertyCopy(LONG id)
{
    switch (id) {
    case PropOwner:
        return NewPropertyCell<DocumentObject*>(m_pOwner);
    case PropOwnerChanged:
        return NewPropertyCell<BOOL>(m_bOwnerChanged);
    case PropKeyMap:
        // A full copy, so later edits of the live map do not reach it; a null handle stands for
        // having no map.
        return m_pKeyMap ? new KeyMap(*m_pKeyMap) : nullptr;
    default:
        return UndoableObject::GetPropertyCopy(id);
    }
}

void DocumentObject::SwapProperty(LONG id, PropertyHandle* value)
{
    switch (id) {
    case PropOwner: {
        DocumentObject* previous = m_pOwner;
        // Goes through SetOwner so that the reference and the observing move along with the
        // pointer.
        SetOwner(PropertyCell<DocumentObject*>(*value));
        PropertyCell<DocumentObject*>(*value) = previous;
        return;
    }
    case PropOwnerChanged: {
        BOOL previous = m_bOwnerChanged;
        if (AreNoticesEnabled())
            Notify(NotifyBeforeChange, ChangeProperty);
        m_bOwnerChanged = PropertyCell<BOOL>(*value);
        if (AreNoticesEnabled())
            Notify(NotifyAfterChange, ChangeProperty);
        PropertyCell<BOOL>(*value) = previous;
        return;
    }
    case PropKeyMap: {
        KeyMap* previous = m_pKeyMap;
        if (AreNoticesEnabled())
            Notify(NotifyBeforeChange, ChangeBaseProperty);
        // The maps change hands by pointer: this object now owns the one from the handle, and the
        // handle carries the old one until FreePropertyCopy deletes it.
        m_pKeyMap = static_cast<KeyMap*>(*value);
        if (AreNoticesEnabled())
            Notify(NotifyAfterChange, ChangeBaseProperty);
        *value = previous;
        return;
    }
    default:
        UndoableObject::SwapProperty(id, value);
    }
}

void DocumentObject::FreePropertyCopy(LONG id, PropertyHandle value)
{
    // Each id must be freed as the type that GetPropertyCopy allocated for it, since the handle
    // itself carries no type.
    switch (id) {
    case PropOwner:
        FreePropertyCell<DocumentObject*>(value);
        return;
    case PropOwnerChanged:
        FreePropertyCell<BOOL>(value);
        return;
    case PropKeyMap:
        delete static_cast<KeyMap*>(value);
        return;
    default:
        UndoableObject::FreePropertyCopy(id, value);
    }
}

namespace {

DocumentObject::StrayObjectDisposer s_strayObjectDisposer = nullptr;

} // namespace

void DocumentObject::SetStrayObjectDisposer(StrayObjectDisposer disposer)
{
    s_strayObjectDisposer = disposer;
}

void DocumentObject::Serialize(CArchive& ar)
{
    // Held through the nested writes, so an object written inside this one finds IsBeingStored
    // true and can name this one as its owner.
    StoringScope storing(*this);
    SerializeBase(ar);
    if (ar.IsStoring()) {
        ar.WriteObject(m_pKeyMap);
        ar << m_bOwnerChanged;
        // An owner outside this stream is never dragged into it.
        ar.WriteObject(m_pOwner && m_pOwner->IsBeingStored() ? m_pOwner.Get() : nullptr);
        ar << m_nId;
        return;
    }
    // Read before the old map is deleted, so a throw in here leaves the object with a valid map
    // pointer.
    KeyMap* keyMap = KeyMap::ReadOwned(ar);
    delete m_pKeyMap;
    m_pKeyMap = keyMap;
    ar >> m_bOwnerChanged;
    // Tells a newly made object from a reference to one loaded earlier; an earlier one of another
    // class is not freed but simply counts as no owner.
    const size_t known = ar.GetLoadedCount();
    // Drops a mark left while the base part was read, so that only objects read inside the next
    // ReadObject can fail the load.
    m_bNamedWhileRead = FALSE;
    CObject* read = ar.ReadObject(nullptr);
    // The owner's read holds an object that names this one as owner: the two would hold each other.
    if (m_bNamedWhileRead)
        AfxThrowArchiveException(CArchiveException::badIndex);
    if (read && !read->IsKindOf(RUNTIME_CLASS(DocumentObject)) && ar.GetLoadedCount() > known) {
        // A new object of another class, which no stored form writes here and nothing holds: the
        // load fails, and a notifier goes with the rest of what it made.
        if (!read->IsKindOf(RUNTIME_CLASS(ChangeNotifier))) {
            if (s_strayObjectDisposer)
                s_strayObjectDisposer(read);
            else
                delete read;
        }
        AfxThrowArchiveException(CArchiveException::badClass);
    }
    // Linking a new owner raises the owner-changed flag over the value just read, so the first
    // Refresh after a load pulls the keys.
    SetLoadedOwner(ar,
        read && read->IsKindOf(RUNTIME_CLASS(DocumentObject)) ? static_cast<DocumentObject*>(read) : nullptr);
    // Kept apart from m_nId, which stays the number given at construction and so cannot clash with
    // other objects of this run.
    ar >> m_nStoredId;
}

BOOL DocumentObject::SetKey(LONG key, LONG value)
{
    // Comes before CreateKeyMap so that the state recorded is still the one without a map.
    RecordChange(PropKeyMap);
    if (!m_pKeyMap && !CreateKeyMap())
        return FALSE;
    m_pKeyMap->SetValue(key, value);
    return TRUE;
}

BOOL DocumentObject::ChangeKey(LONG key, LONG value)
{
    LONG current = 0;
    // Tested before recording, so a missing key leaves neither a change record nor a new entry.
    if (!m_pKeyMap || !m_pKeyMap->GetValue(key, current))
        return FALSE;
    RecordChange(PropKeyMap);
    m_pKeyMap->SetValue(key, value);
    return TRUE;
}

BOOL DocumentObject::PullKeysFromOwner(LONG argument)
{
    if (!m_pKeyMap)
        return TRUE;
    // The value is only a switch here: with entries 1 to 0 and 2 to 5, key 2 alone is pulled, and
    // the 5 is not passed on.
    for (const auto& [key, value] : m_pKeyMap->Entries()) {
        if (value != 0)
            PullKey(key, argument);
    }
    SetOwnerChanged(FALSE);
    return TRUE;
}

BOOL DocumentObject::PullKey(LONG key, LONG argument)
{
    if (!m_pOwner)
        return TRUE;
    // Keeps a Refresh called from within OnOwnerEvent from starting another pull.
    m_bPulling = TRUE;
    OnOwnerEvent(key, argument);
    m_bPulling = FALSE;
    return TRUE;
}

BOOL DocumentObject::SetOwnerChanged(BOOL value)
{
    RecordChange(PropOwnerChanged);
    m_bOwnerChanged = value;
    return TRUE;
}

BOOL DocumentObject::CreateKeyMap()
{
    if (m_pKeyMap)
        return TRUE;
    // The map must be in place before InitKeys, whose SetKey would otherwise call back here
    // without end.
    m_pKeyMap = new KeyMap;
    return InitKeys();
}

void DocumentObject::CopyFrom(const DocumentObject& other)
{
    if (&other == this)
        return;
    // Must come first: it can raise the owner-changed flag and create a key map, and the lines
    // below replace both with the other object's state.
    SetOwner(other.m_pOwner);
    m_bOwnerChanged = other.m_bOwnerChanged;
    m_bPulling = other.m_bPulling;
    m_bStoring = other.m_bStoring;
    delete m_pKeyMap;
    m_pKeyMap = other.m_pKeyMap ? new KeyMap(*other.m_pKeyMap) : nullptr;
}

void DocumentObject::DetachOwner()
{
    // Moved out first, so a notice sent during the removal or the release already finds m_pOwner
    // empty. The local reference keeps the owner alive until RemoveObserver has returned.
    Ref<DocumentObject> owner = std::move(m_pOwner);
    if (owner)
        owner->RemoveObserver(this);
}
