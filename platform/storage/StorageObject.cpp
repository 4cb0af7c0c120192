/*
 * Carries out IStorage calls on a tree of Elements that the objects of one file share through
 * their Docfile. Calls that name a child go through Find, which checks that this object is still
 * usable and the name valid; CreateChild and OpenChild then apply CheckChildMode and settle on an
 * element, and NewChildObject wraps it. Changes to the child list end in ChildrenChanged, which
 * tells the Docfile. An element's openCount ties the two sides together: while it is above zero,
 * OpenChild refuses the element.
 */
#include "platform/storage/StorageObject.h"

#include <new>

#include "platform/storage/ElementEnumerator.h"
#include "platform/storage/StreamObject.h"

namespace platform::cfb {

namespace {

    // STGM_TRANSACTED is let through here so that CheckChildMode can answer it with
    // STG_E_INVALIDFUNCTION and not STG_E_INVALIDFLAG.
    constexpr DWORD ChildModeBits = 3 | 0x70 | STGM_TRANSACTED | STGM_CREATE;

    // The checks a call answering an interface makes first: the pointer it fills in (cleared
    // here) must be given, and its reserved values must be none.
    template <class Interface> HRESULT CheckOutAndReserved(Interface** out, bool reserved)
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return reserved ? STG_E_INVALIDPARAMETER : S_OK;
    }

} // namespace

// The mode is read through the member, as the parameter has been moved from by then; this relies
// on m_docfile being declared before m_mode.
StorageObject::StorageObject(std::shared_ptr<Docfile> docfile)
    : m_docfile(std::move(docfile))
    , m_mode(m_docfile->Mode())
    , m_root(true)
{
}

StorageObject::StorageObject(
    std::shared_ptr<Docfile> docfile, std::shared_ptr<Element> element, DWORD grfMode)
    : m_docfile(std::move(docfile))
    , m_element(std::move(element))
    , m_mode(grfMode)
    , m_root(false)
{
    // The last Release takes this back; losing either half would leave the element refused for
    // good or open twice.
    ++m_element->openCount;
}

HRESULT StorageObject::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IStorage)) {
        *ppvObject = static_cast<IStorage*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

// The root's last reference closes the Docfile even while child storages live on: they keep it in
// memory through their shared_ptr, but once it is closed Reverted() holds and their storage calls
// answer STG_E_REVERTED.
ULONG StorageObject::Release()
{
    ULONG refs = --m_refs;
    if (refs == 0) {
        if (m_root)
            m_docfile->Close();
        else
            --m_element->openCount;
        delete this;
    }
    return refs;
}

HRESULT StorageObject::CheckChildMode(DWORD grfMode, bool creating) const
{
    if ((grfMode & ~ChildModeBits) || (grfMode & 3) == 3)
        return STG_E_INVALIDFLAG;
    if ((grfMode & 0x70) != STGM_SHARE_EXCLUSIVE || (!creating && (grfMode & STGM_CREATE)))
        return STG_E_INVALIDFLAG;
    if (grfMode & STGM_TRANSACTED)
        return STG_E_INVALIDFUNCTION;
    if (creating && !CanWrite())
        return STG_E_ACCESSDENIED;
    // Under a transacted root a read-only parent may still open a child for writing:
    // STGM_READWRITE with STGM_SHARE_EXCLUSIVE passes there and gives STG_E_ACCESSDENIED in direct
    // mode. Creating gets no such leave.
    if ((grfMode & 3) != STGM_READ && !CanWrite() && !m_docfile->Transacted())
        return STG_E_ACCESSDENIED;
    return S_OK;
}

// S_OK says only that the object and the name are good; found may be children.end(), which callers
// must test before using it.
HRESULT StorageObject::Find(const OLECHAR* pwcsName, std::u16string& name, ElementMap::iterator& found)
{
    if (Reverted())
        return STG_E_REVERTED;
    HRESULT hr = TakeElementName(pwcsName, name);
    if (FAILED(hr))
        return hr;
    found = Node().children.find(name);
    return S_OK;
}

void StorageObject::ChildrenChanged()
{
    Node().mtime = CurrentFileTime();
    m_docfile->Changed();
}

HRESULT StorageObject::CreateChild(
    const OLECHAR* pwcsName, DWORD grfMode, bool storage, std::shared_ptr<Element>& created)
{
    std::u16string name;
    ElementMap::iterator found;
    HRESULT hr = Find(pwcsName, name, found);
    if (FAILED(hr) || FAILED(hr = CheckChildMode(grfMode, true)))
        return hr;
    try {
        ElementMap& children = Node().children;
        // Under STGM_CREATE the old child gives way whatever its kind, so a new stream can replace
        // a whole storage, unless InUse() holds for it.
        if (found != children.end()) {
            if (!(grfMode & STGM_CREATE))
                return STG_E_FILEALREADYEXISTS;
            if (found->second->InUse())
                return STG_E_ACCESSDENIED;
            RevertTree(found->second);
            children.erase(found);
        }
        created = storage ? Element::NewStorage(name) : Element::NewStream(name);
        children.emplace(name, created);
        ChildrenChanged();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StorageObject::OpenChild(
    const OLECHAR* pwcsName, DWORD grfMode, bool storage, std::shared_ptr<Element>& opened)
{
    std::u16string name;
    ElementMap::iterator found;
    HRESULT hr = Find(pwcsName, name, found);
    if (FAILED(hr) || FAILED(hr = CheckChildMode(grfMode, false)))
        return hr;
    // A child of the other kind counts as missing: OpenStream on a storage's name gives
    // STG_E_FILENOTFOUND.
    if (found == Node().children.end() || found->second->isStorage != storage)
        return STG_E_FILENOTFOUND;
    if (found->second->openCount > 0)
        return STG_E_ACCESSDENIED;
    opened = found->second;
    return S_OK;
}

// The object is born with one reference, handed to the caller. On failure *out keeps the null that
// CheckOutAndReserved put there.
template <class Object, class Interface>
HRESULT StorageObject::NewChildObject(const std::shared_ptr<Element>& element, DWORD grfMode, Interface** out)
{
    try {
        *out = new Object(m_docfile, element, grfMode);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StorageObject::CreateStream(
    const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2, IStream** ppstm)
{
    if (HRESULT checked = CheckOutAndReserved(ppstm, reserved1 || reserved2); FAILED(checked))
        return checked;
    std::shared_ptr<Element> element;
    HRESULT hr = CreateChild(pwcsName, grfMode, false, element);
    return FAILED(hr) ? hr : NewChildObject<StreamObject>(element, grfMode, ppstm);
}

HRESULT StorageObject::OpenStream(
    const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2, IStream** ppstm)
{
    if (HRESULT checked = CheckOutAndReserved(ppstm, reserved1 || reserved2); FAILED(checked))
        return checked;
    std::shared_ptr<Element> element;
    HRESULT hr = OpenChild(pwcsName, grfMode, false, element);
    // Locating the stream's data now makes a broken chain fail here and not at the first read; for
    // data already in memory Prepare does nothing.
    if (FAILED(hr) || FAILED(hr = element->data.Prepare()))
        return hr;
    return NewChildObject<StreamObject>(element, grfMode, ppstm);
}

HRESULT StorageObject::CreateStorage(
    const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2, IStorage** ppstg)
{
    if (HRESULT checked = CheckOutAndReserved(ppstg, reserved1 || reserved2); FAILED(checked))
        return checked;
    std::shared_ptr<Element> element;
    HRESULT hr = CreateChild(pwcsName, grfMode, true, element);
    return FAILED(hr) ? hr : NewChildObject<StorageObject>(element, grfMode, ppstg);
}

HRESULT StorageObject::OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode,
    SNB snbExclude, DWORD reserved, IStorage** ppstg)
{
    if (HRESULT checked = CheckOutAndReserved(ppstg, pstgPriority || snbExclude || reserved); FAILED(checked))
        return checked;
    std::shared_ptr<Element> element;
    HRESULT hr = OpenChild(pwcsName, grfMode, true, element);
    return FAILED(hr) ? hr : NewChildObject<StorageObject>(element, grfMode, ppstg);
}

HRESULT StorageObject::Commit(DWORD grfCommitFlags)
{
    if (Reverted())
        return STG_E_REVERTED;
    if (grfCommitFlags
        & ~DWORD(STGC_OVERWRITE | STGC_ONLYIFCURRENT | STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE))
        return STG_E_INVALIDFLAG;
    // Below the root the flags are only validated, as Flush takes none.
    return m_root ? m_docfile->Commit(grfCommitFlags) : m_docfile->Flush();
}

HRESULT StorageObject::Revert()
{
    if (Reverted())
        return STG_E_REVERTED;
    // Child storages are direct and hold no changes of their own to drop, so they answer S_OK
    // without doing anything.
    return m_root ? m_docfile->Revert() : S_OK;
}

HRESULT StorageObject::EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum)
{
    if (HRESULT checked = CheckOutAndReserved(ppenum, reserved1 || reserved2 || reserved3); FAILED(checked))
        return checked;
    if (Reverted())
        return STG_E_REVERTED;
    try {
        // The enumerator gets copies of the records, so later changes to the children do not show
        // in it.
        std::vector<ElementInfo> elements;
        for (const auto& [name, child] : Node().children)
            elements.push_back(InfoOf(*child));
        *ppenum = new ElementEnumerator(std::move(elements));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StorageObject::DestroyElement(const OLECHAR* pwcsName)
{
    std::u16string name;
    ElementMap::iterator found;
    HRESULT hr = Find(pwcsName, name, found);
    if (FAILED(hr))
        return hr;
    // Rights are checked before existence, so a read-only storage answers STG_E_ACCESSDENIED even
    // for a name it lacks.
    if (!CanWrite())
        return STG_E_ACCESSDENIED;
    if (found == Node().children.end())
        return STG_E_FILENOTFOUND;
    if (found->second->InUse())
        return STG_E_ACCESSDENIED;
    RevertTree(found->second);
    Node().children.erase(found);
    ChildrenChanged();
    return S_OK;
}

HRESULT StorageObject::RenameElement(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName)
{
    std::u16string oldName, newName;
    ElementMap::iterator found;
    HRESULT hr = Find(pwcsOldName, oldName, found);
    if (FAILED(hr) || FAILED(hr = TakeElementName(pwcsNewName, newName)))
        return hr;
    if (!CanWrite())
        return STG_E_ACCESSDENIED;
    ElementMap& children = Node().children;
    if (found == children.end())
        return STG_E_FILENOTFOUND;
    // Landing on the same entry is no clash: that happens when the map takes both names as equal,
    // as with an unchanged name.
    auto clash = children.find(newName);
    if (clash != children.end() && clash != found)
        return STG_E_FILEALREADYEXISTS;
    if (found->second->InUse())
        return STG_E_ACCESSDENIED;
    try {
        // Map keys cannot be changed in place, so the entry is erased and added again; this copy
        // keeps the element alive in between.
        std::shared_ptr<Element> element = found->second;
        children.erase(found);
        element->name = newName;
        children.emplace(newName, element);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    ChildrenChanged();
    return S_OK;
}

HRESULT StorageObject::Stat(STATSTG* pstatstg, DWORD grfStatFlag)
{
    if (!pstatstg)
        return STG_E_INVALIDPOINTER;
    if (Reverted())
        return STG_E_REVERTED;
    ElementInfo info = InfoOf(Node());
    // InfoOf knows neither the mode of this object nor a root's file name and times, so they are
    // filled in over its answer.
    info.grfMode = m_mode;
    if (m_root) {
        info.name = m_docfile->Name();
        m_docfile->FileTimes(info.mtime, info.ctime, info.atime);
    }
    return StoreStat(info, *pstatstg, grfStatFlag);
}

} // namespace platform::cfb
