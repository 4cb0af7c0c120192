// IStorage over the root of an open compound file or one storage element below it.
//
// Streams and storages below the root are opened with STGM_SHARE_EXCLUSIVE, one open object per
// element at a time. Within a transacted root they may ask for more access than their parent
// has (the changes then cannot be committed); in direct mode they may not.
#pragma once

#include <memory>

#include "platform/storage/Docfile.h"
#include "platform/storage/StorageInterfaces.h"

namespace platform::cfb {

class StorageObject final : public IStorage {
public:
    // The root object of a docfile; its final Release closes the file.
    explicit StorageObject(std::shared_ptr<Docfile> docfile);
    // A storage element below the root, counted open until its final Release.
    StorageObject(std::shared_ptr<Docfile> docfile, std::shared_ptr<Element> element, DWORD grfMode);

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT CreateStream(
        const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2, IStream** ppstm) override;
    HRESULT OpenStream(
        const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2, IStream** ppstm) override;
    // Storages below the root are direct; STG_E_INVALIDFUNCTION for STGM_TRANSACTED.
    HRESULT CreateStorage(
        const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2, IStorage** ppstg) override;
    HRESULT OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
        DWORD reserved, IStorage** ppstg) override;
    HRESULT Commit(DWORD grfCommitFlags) override;
    HRESULT Revert() override;
    HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum) override;
    HRESULT DestroyElement(const OLECHAR* pwcsName) override;
    HRESULT RenameElement(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName) override;
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;

private:
    ~StorageObject() = default;
    Element& Node() const { return m_root ? *m_docfile->Root() : *m_element; }
    bool Reverted() const { return m_docfile->Closed() || Node().reverted; }
    bool CanWrite() const { return (m_mode & 3) != STGM_READ; }
    // Checks a child's mode and access against this storage.
    HRESULT CheckChildMode(DWORD grfMode, bool creating) const;
    // Looks up a child after checking the object and the name.
    HRESULT Find(const OLECHAR* pwcsName, std::u16string& name, ElementMap::iterator& found);
    void ChildrenChanged();
    // Adds a new stream or storage element (replacing one of the name under STGM_CREATE).
    HRESULT CreateChild(
        const OLECHAR* pwcsName, DWORD grfMode, bool storage, std::shared_ptr<Element>& created);
    // Finds a child of that kind that is not open.
    HRESULT OpenChild(const OLECHAR* pwcsName, DWORD grfMode, bool storage, std::shared_ptr<Element>& opened);
    // The object for a child element, answered through `out`.
    template <class Object, class Interface>
    HRESULT NewChildObject(const std::shared_ptr<Element>& element, DWORD grfMode, Interface** out);

    std::shared_ptr<Docfile> m_docfile;
    std::shared_ptr<Element> m_element; // null for the root, whose element Revert replaces
    DWORD m_mode;
    bool m_root;
    ULONG m_refs = 1;
};

} // namespace platform::cfb
