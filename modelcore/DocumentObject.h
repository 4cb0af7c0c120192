// The base of every timeline object, image resource, behaviour and transition effect: a unique
// id, an owner that the object observes and references, and a key map of attributes tied to the
// owner. Also the property operations for the owner, the owner-changed flag and the key map.
#pragma once

#include <vector>

#include "modelcore/ChangeCode.h"
#include "modelcore/ObjectKind.h"
#include "modelcore/Ref.h"
#include "modelcore/UndoableObject.h"

class DrawRequest;
class KeyMap;

class DocumentObject : public UndoableObject {
    DECLARE_SERIAL(DocumentObject)
public:
    static constexpr LONG PropOwner = 84;
    static constexpr LONG PropOwnerChanged = 88;
    static constexpr LONG PropKeyMap = 100;

    DocumentObject();
    // A copy has its own new id and the same owner (one more reference on it).
    DocumentObject(const DocumentObject& other);
    DocumentObject& operator=(const DocumentObject& other);
    ~DocumentObject() override;

    virtual int GetKind() const;
    virtual BOOL IsKind(int kind) const;
    // Defined by the drawable subclasses; answers 0 on failure.
    virtual BOOL Draw(DrawRequest* request);
    virtual BOOL IsBeingStored() const;
    virtual BOOL SetOwner(DocumentObject* owner);
    // An owner read from a stored form. One that is this object or owned by it fails the load
    // (CArchiveException badIndex), as it would hold the object in a ring of references. One still
    // being read, which this object is read inside of, holds it or comes to: it is not taken, and
    // when this object was read as part of that owner's own owner the owner's load fails.
    BOOL SetLoadedOwner(const CArchive& ar, DocumentObject* owner);
    // Refreshes the owner first, then pulls the tied keys when the owner changed.
    virtual BOOL Refresh();
    virtual BOOL OnKeyChanged(LONG key, LONG argument);
    // Called once when the key map is created.
    virtual BOOL InitKeys();
    // Pulls one attribute key from the owner.
    virtual BOOL OnOwnerEvent(LONG key, LONG argument);
    // The key's value, 0 when there is no key map or the key is not in it.
    virtual LONG GetKeyValue(LONG key) const;
    virtual BOOL PrepareDraw(DrawRequest* request);
    virtual BOOL NotifyAllKeys(LONG argument);

    using UndoableObject::OnNotify;
    // From the owner: 1008 detaches, a finished change marks the owner changed. Anything else is
    // relayed with its source while notices are on.
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override;

    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    // Key map, owner changed, owner (null unless it is being stored too), id.
    void Serialize(CArchive& ar) override;

    // Frees a new object read where the owner belongs that is neither a document object nor a
    // notifier (the load then fails). Without one given it is deleted; a layer whose objects hold
    // others they made without owning them (a list) gives one that frees those too.
    using StrayObjectDisposer = void (*)(CObject* object);
    static void SetStrayObjectDisposer(StrayObjectDisposer disposer);

    BOOL SetKey(LONG key, LONG value);
    // Answers 0 when the key is not in the map.
    BOOL ChangeKey(LONG key, LONG value);
    BOOL PullKeysFromOwner(LONG argument);
    BOOL PullKey(LONG key, LONG argument);
    BOOL SetOwnerChanged(BOOL value);
    BOOL CreateKeyMap();
    // Everything but the id.
    void CopyFrom(const DocumentObject& other);

    LONG GetId() const { return m_nId; }
    // 0 for objects made in this run; after loading, the id the object had when it was stored.
    LONG GetStoredId() const { return m_nStoredId; }
    DocumentObject* GetOwner() const { return m_pOwner; }
    BOOL IsOwnerChanged() const { return m_bOwnerChanged; }
    BOOL IsPulling() const { return m_bPulling; }
    const KeyMap* GetKeyMap() const { return m_pKeyMap; }

protected:
    // Marks the object as storing (or loading) for the life of the scope.
    class StoringScope {
    public:
        explicit StoringScope(DocumentObject& object);
        ~StoringScope();
        StoringScope(const StoringScope&) = delete;
        StoringScope& operator=(const StoringScope&) = delete;

    private:
        DocumentObject& m_object;
        BOOL m_bWasStoring;
    };

private:
    // Lets go of the owner without recording anything (the object is going away).
    void DetachOwner();

    LONG m_nId;
    LONG m_nStoredId = 0;
    // The object observes it.
    Ref<DocumentObject> m_pOwner;
    BOOL m_bOwnerChanged = FALSE;
    BOOL m_bPulling = FALSE;
    BOOL m_bStoring = FALSE;
    // Set while the owner is read when something read inside it names this object as its owner.
    BOOL m_bNamedWhileRead = FALSE;
    KeyMap* m_pKeyMap = nullptr;
    // Guards the walk up the owner chain, which a damaged file can close into a ring.
    BOOL m_bRefreshing = FALSE;
    // The sources of the relayed notices passing through this object, so one that comes back
    // round a ring of observers stops here.
    std::vector<ChangeNotifier*> m_relaying;
};
