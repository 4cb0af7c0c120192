/*
 * Keeps ordered object pointers in a CObArray and mirrors its size in m_nCount; changes go through
 * InsertAt, RemoveAt and RemoveAll, which keep the two equal. The pointers are borrowed, except
 * during and just after a load, when the list remembers which elements without a reference count
 * its reads made. A failed load, or the disposer registered here for stray objects, frees those
 * through FreeMadeUncounted. ChildList adds marks that stop a group from taking a list twice or
 * while it is being read, and the iterator walks a list by index.
 */
#include "docmodel/ObjectList.h"

#include <vector>

#include "docmodel/LoadedObjects.h"
#include "docmodel/TimelineItem.h"
#include "modelcore/DocumentObject.h"

IMPLEMENT_SERIAL(ObjectList, CObject, 1)
IMPLEMENT_SERIAL(ChildList, ObjectList, 1)
IMPLEMENT_SERIAL(ObjectListHolder, CObject, 1)

namespace {

constexpr int GrowStep = 20;
constexpr int MaxStoredCount = 0xFFFF;

// A list read where an owner belongs goes with what it made that nothing else took.
void DisposeStrayObject(CObject* object)
{
    // Deleting the list alone would only forget its pointers, so what it made must be freed first.
    if (object->IsKindOf(RUNTIME_CLASS(ObjectList)))
        static_cast<ObjectList*>(object)->FreeMadeUncounted();
    delete object;
}

// The variable exists for its initializer, which registers the disposer during static
// initialization, before documents are loaded.
[[maybe_unused]] const bool strayObjectsDisposed
    = (DocumentObject::SetStrayObjectDisposer(&DisposeStrayObject), true);

} // namespace

ObjectList::~ObjectList()
{
    RemoveAll();
}

ObjectList::ObjectList(const ObjectList& other)
    : CObject()
{
    // Inside this constructor the virtual call resolves to ObjectList::Assign, also when a
    // ChildList is being copied. Only the pointers are copied, not the record of what a load made.
    Assign(other);
}

ObjectList& ObjectList::operator=(const ObjectList& other)
{
    Assign(other);
    return *this;
}

void ObjectList::Assign(const ObjectList& other)
{
    // RemoveAll would empty the source as well if a list were assigned to itself.
    if (&other == this)
        return;
    RemoveAll();
    for (int i = 0; i < other.m_nCount; ++i)
        Add(other.GetAt(i));
}

BOOL ObjectList::Equals(const ObjectList& other) const
{
    if (&other == this)
        return TRUE;
    if (other.m_nCount != m_nCount)
        return FALSE;
    for (int i = 0; i < m_nCount; ++i) {
        if (GetAt(i) != other.GetAt(i))
            return FALSE;
    }
    return TRUE;
}

void ObjectList::RemoveList(const ObjectList& other)
{
    // Walking the list while removing from it would skip elements, so the case of the same list is
    // handled apart. Otherwise one occurrence goes per element of other: {A, A, B} without {A}
    // leaves {A, B}.
    if (&other == this) {
        RemoveAll();
        return;
    }
    for (int i = 0; i < other.m_nCount; ++i) {
        int index = IndexOf(other.GetAt(i));
        if (index >= 0)
            RemoveAt(index);
    }
}

ObjectList ObjectList::Intersect(const ObjectList& other) const
{
    ObjectList result;
    if (&other == this) {
        result.Assign(*this);
        return result;
    }
    int insertAt = 0;
    // Duplicates in other are kept: {A, C} intersected with {C, A, C} gives {C, A, C}.
    for (int i = 0; i < other.m_nCount; ++i) {
        CObject* element = other.GetAt(i);
        if (IndexOf(element) >= 0)
            result.InsertAt(insertAt++, element);
    }
    return result;
}

int ObjectList::IndexOf(const CObject* element) const
{
    for (int i = 0; i < m_nCount; ++i) {
        if (m_elements[i] == element)
            return i;
    }
    return -1;
}

CObject* ObjectList::GetAt(int index) const
{
    if (index < 0 || index >= m_nCount)
        return nullptr;
    return m_elements[index];
}

void ObjectList::InsertAt(int index, CObject* element)
{
    if (m_nCount == 0)
        m_elements.SetSize(0, GrowStep);
    // An index past the end makes CObArray fill the gap with nulls, so the count is read back
    // rather than incremented. Inserting at index 3 into a list of 1 gives a count of 4.
    m_elements.InsertAt(index, element);
    m_nCount = m_elements.GetSize();
}

void ObjectList::Add(CObject* element)
{
    InsertAt(m_nCount, element);
}

void ObjectList::RemoveAt(int index)
{
    m_elements.RemoveAt(index);
    m_nCount = m_elements.GetSize();
}

void ObjectList::RemoveAll()
{
    m_elements.RemoveAll();
    m_nCount = 0;
}

// Each pointer may be listed only once here, because every slot is deleted without a check for
// repeats.
BOOL ObjectList::DeleteAll()
{
    for (int i = 0; i < m_nCount; ++i)
        delete m_elements[i];
    RemoveAll();
    return TRUE;
}

void ObjectList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        // A larger count would be cut to 16 bits by the WORD below and no longer match the
        // elements written.
        if (m_nCount > MaxStoredCount)
            AfxThrowArchiveException(CArchiveException::generic);
        ar << WORD(m_nCount);
        for (int i = 0; i < m_nCount; ++i)
            ar.WriteObject(m_elements[i]);
        ar << LONG(m_nCount);
        return;
    }
    WORD count = 0;
    ar >> count;
    RemoveAll();
    // The objects without a reference count that the list's own reads made: when the load fails, or
    // the list is dropped as a stray, no holder gets them.
    m_madeUncounted.clear();
    try {
        // Read one by one, so a short stream fails before the list grows past what it holds.
        for (WORD i = 0; i < count; ++i) {
            // The loaded count grows only when the read creates an object; a reference to one
            // already loaded leaves it unchanged, and such an element is not this list's to free.
            const size_t known = ar.GetLoadedCount();
            CObject* element = ar.ReadObject(ElementClass());
            if (element && ar.GetLoadedCount() > known && !element->IsKindOf(RUNTIME_CLASS(ChangeNotifier)))
                m_madeUncounted.push_back(element);
            Add(element);
        }
        // The repeated count shows whether the element reads stayed in step with the stream.
        LONG storedCount = 0;
        ar >> storedCount;
        if (storedCount != LONG(count))
            AfxThrowArchiveException(CArchiveException::badIndex);
    } catch (...) {
        // A failed list keeps only its counted elements, which its holder releases as for a whole
        // list; the others it made go now, but for those an object read later took.
        std::vector<CObject*> counted;
        for (int i = 0; i < m_nCount; ++i) {
            if (GetAt(i) && GetAt(i)->IsKindOf(RUNTIME_CLASS(ChangeNotifier)))
                counted.push_back(GetAt(i));
        }
        RemoveAll();
        for (CObject* element : counted)
            Add(element);
        FreeMadeUncounted();
        throw;
    }
}

void ObjectList::FreeMadeUncounted()
{
    for (CObject* element : m_madeUncounted) {
        // A refused claim means something else has taken the object, so it is neither removed nor
        // deleted here.
        if (!ClaimUncountedObject(element))
            continue;
        // The same pointer may stand at several indexes, and all of them must go before the object
        // does.
        for (int at = IndexOf(element); at >= 0; at = IndexOf(element))
            RemoveAt(at);
        delete element;
    }
    m_madeUncounted.clear();
}

void ChildList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ObjectList::Serialize(ar);
        return;
    }
    m_bBeingRead = TRUE;
    try {
        ObjectList::Serialize(ar);
    } catch (...) {
        // The mark is cleared on failure too; left set, it would make TakeForGroup refuse this
        // list from then on.
        m_bBeingRead = FALSE;
        throw;
    }
    m_bBeingRead = FALSE;
}

const CRuntimeClass* ChildList::ElementClass() const
{
    return RUNTIME_CLASS(TimelineItem);
}

void ChildList::Assign(const ObjectList& other)
{
    if (&other == this)
        return;
    // The elements are replaced but the group mark stays, so a list already taken remains taken.
    RemoveAll();
    for (int i = 0; i < other.GetCount(); ++i)
        Add(other.GetAt(i));
}

void ObjectListHolder::Serialize(CArchive& ar)
{
    m_list.Serialize(ar);
}

ObjectListIterator::ObjectListIterator(const ObjectList* list, BOOL forward)
    : m_pList(list)
    , m_bForward(forward)
{
}

CObject* ObjectListIterator::First()
{
    if (!m_pList || m_pList->GetCount() == 0)
        return nullptr;
    // Calling First again in mid-walk does not rewind. After the end the index is -1 again, so
    // First starts a new walk.
    if (m_nIndex == -1)
        m_nIndex = m_bForward ? 0 : m_pList->GetCount() - 1;
    return m_pList->GetAt(m_nIndex);
}

CObject* ObjectListIterator::Next()
{
    if (!m_pList || m_nIndex == -1)
        return nullptr;
    // The count is read anew on each step because the list may change during the walk. If the last
    // of three elements is removed in a backward walk, index 2 with count 2 still steps to 1.
    int count = m_pList->GetCount();
    if (m_bForward)
        m_nIndex = m_nIndex + 1 >= count ? -1 : m_nIndex + 1;
    else
        m_nIndex = m_nIndex <= 0 || m_nIndex > count ? -1 : m_nIndex - 1;
    return m_nIndex == -1 ? nullptr : m_pList->GetAt(m_nIndex);
}

BOOL ChildList::TakeForGroup()
{
    if (m_bTakenByGroup || m_bBeingRead)
        return FALSE;
    m_bTakenByGroup = TRUE;
    return TRUE;
}
