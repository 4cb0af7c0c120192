// IStream over one stream element, with its own seek position.
#pragma once

#include <memory>

#include "platform/storage/Docfile.h"
#include "platform/storage/StorageInterfaces.h"

namespace platform::cfb {

class StreamObject final : public IStream {
public:
    // Counts itself open on the element until its final Release.
    StreamObject(std::shared_ptr<Docfile> docfile, std::shared_ptr<Element> element, DWORD grfMode);

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
    // Direct mode writes the file through; in a transaction there is nothing to do.
    HRESULT Commit(DWORD grfCommitFlags) override;
    HRESULT Revert() override;
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;

private:
    ~StreamObject() = default;
    bool Reverted() const { return m_docfile->Closed() || m_element->reverted; }

    std::shared_ptr<Docfile> m_docfile;
    std::shared_ptr<Element> m_element;
    DWORD m_mode;
    uint64_t m_position = 0;
    ULONG m_refs = 1;
};

} // namespace platform::cfb
