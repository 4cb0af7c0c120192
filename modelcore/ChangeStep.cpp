/*
 * Maps each changed object to a heap-allocated PropertyValueMap that the step owns. Undo, Redo and
 * the destructor first copy the keys with Objects and then call into the objects, so an entry
 * removed through RemoveValues meanwhile does not upset the walk. The objects do the actual work
 * on the values; the step picks them and records the direction in m_bUndone.
 */
#include "modelcore/ChangeStep.h"

#include "modelcore/UndoableObject.h"

IMPLEMENT_SERIAL(ChangeStep, CMapPtrToPtr, 1)

namespace {

// Ids serve as pointer-sized keys that are never dereferenced; Entries turns them back into LONG.
void* IdKey(LONG id)
{
    return reinterpret_cast<void*>(LONG_PTR(id));
}

} // namespace

BOOL PropertyValueMap::Lookup(LONG id, PropertyHandle& value) const
{
    return CMapPtrToPtr::Lookup(IdKey(id), value);
}

void PropertyValueMap::SetValue(LONG id, PropertyHandle value)
{
    SetAt(IdKey(id), value);
}

std::vector<std::pair<LONG, PropertyHandle>> PropertyValueMap::Entries() const
{
    std::vector<std::pair<LONG, PropertyHandle>> entries;
    POSITION position = GetStartPosition();
    while (position) {
        void* key = nullptr;
        void* value = nullptr;
        GetNextAssoc(position, key, value);
        entries.emplace_back(LONG(reinterpret_cast<LONG_PTR>(key)), value);
    }
    return entries;
}

ChangeStep::~ChangeStep()
{
    for (UndoableObject* object : Objects()) {
        // True means the step's reference to the object must go too; Release may delete the
        // object, so it comes last.
        if (object && object->FreeSavedValues(this))
            object->Release();
    }
    // Maps of objects that were null keys, or left by an object that kept them.
    POSITION position = GetStartPosition();
    while (position) {
        void* key = nullptr;
        void* value = nullptr;
        GetNextAssoc(position, key, value);
        delete static_cast<PropertyValueMap*>(value);
    }
    RemoveAll();
}

void ChangeStep::Undo()
{
    for (UndoableObject* object : Objects())
        object->ApplyUndo(this);
    m_bUndone = TRUE;
}

void ChangeStep::Redo()
{
    for (UndoableObject* object : Objects())
        object->ApplyRedo(this);
    m_bUndone = FALSE;
}

PropertyValueMap* ChangeStep::FindValues(const UndoableObject* object) const
{
    void* values = nullptr;
    if (!Lookup(const_cast<UndoableObject*>(object), values))
        return nullptr;
    return static_cast<PropertyValueMap*>(values);
}

// Only for an object that has no map here yet: SetAt would replace an existing one without
// deleting it.
PropertyValueMap* ChangeStep::AddValues(UndoableObject* object)
{
    auto* values = new PropertyValueMap;
    SetAt(object, values);
    return values;
}

void ChangeStep::RemoveValues(UndoableObject* object)
{
    PropertyValueMap* values = FindValues(object);
    if (!values)
        return;
    RemoveKey(object);
    delete values;
}

void ChangeStep::Serialize(CArchive& ar)
{
    // m_bUndone is left out, so a newly loaded step starts as not undone.
    if (ar.IsStoring())
        ar << m_nTag << m_bClosed;
    else
        ar >> m_nTag >> m_bClosed;
}

std::vector<UndoableObject*> ChangeStep::Objects() const
{
    std::vector<UndoableObject*> objects;
    POSITION position = GetStartPosition();
    while (position) {
        void* key = nullptr;
        void* value = nullptr;
        GetNextAssoc(position, key, value);
        // Null keys are skipped because Undo and Redo call through these pointers unchecked; the
        // destructor's second loop frees their maps.
        if (key)
            objects.push_back(static_cast<UndoableObject*>(key));
    }
    return objects;
}
