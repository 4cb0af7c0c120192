/*
 * Serves COM stream calls on one element: each operation on the data turns down a closed docfile
 * or reverted element, checks access where bytes are read or changed, then passes the work to the
 * element's StreamData. The seek position belongs to this object, while bytes and size belong to
 * the shared element. Successful writes and size changes are reported to the docfile through
 * Changed, and Commit asks it to flush.
 */
#include "platform/storage/StreamObject.h"

#include "platform/storage/StatRecord.h"

namespace platform::cfb {

StreamObject::StreamObject(std::shared_ptr<Docfile> docfile, std::shared_ptr<Element> element, DWORD grfMode)
    : m_docfile(std::move(docfile))
    , m_element(std::move(element))
    , m_mode(grfMode)
{
    ++m_element->openCount;
}

HRESULT StreamObject::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISequentialStream)
        || IsEqualIID(riid, IID_IStream)) {
        *ppvObject = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG StreamObject::Release()
{
    ULONG refs = --m_refs;
    if (refs == 0) {
        // Must come before the delete, which destroys m_element and may free the element with it.
        --m_element->openCount;
        delete this;
    }
    return refs;
}

HRESULT StreamObject::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (pcbRead)
        *pcbRead = 0;
    if (Reverted())
        return STG_E_REVERTED;
    if (!pv && cb)
        return STG_E_INVALIDPOINTER;
    // The low two bits hold the access mode: 0 read, 1 write, 2 both. Mode 0x12 gives 2 and passes
    // here and in Write.
    if ((m_mode & 3) == STGM_WRITE)
        return STG_E_ACCESSDENIED;
    size_t got = 0;
    HRESULT hr = m_element->data.Read(m_position, pv, cb, got);
    if (FAILED(hr))
        return hr;
    m_position += got;
    if (pcbRead)
        *pcbRead = ULONG(got);
    return S_OK;
}

HRESULT StreamObject::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    if (pcbWritten)
        *pcbWritten = 0;
    if (Reverted())
        return STG_E_REVERTED;
    if (!pv && cb)
        return STG_E_INVALIDPOINTER;
    if ((m_mode & 3) == STGM_READ)
        return STG_E_ACCESSDENIED;
    HRESULT hr = m_element->data.Write(m_position, pv, cb);
    if (FAILED(hr))
        return hr;
    m_position += cb;
    m_docfile->Changed();
    if (pcbWritten)
        *pcbWritten = cb;
    return S_OK;
}

HRESULT StreamObject::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition)
{
    if (Reverted())
        return STG_E_REVERTED;
    int64_t base;
    switch (dwOrigin) {
    case STREAM_SEEK_SET:
        base = 0;
        break;
    case STREAM_SEEK_CUR:
        base = int64_t(m_position);
        break;
    case STREAM_SEEK_END:
        base = int64_t(m_element->data.Size());
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    int64_t target;
    // The addition is checked because a large base and move could wrap. From 100, a move of -200
    // gives -100 and fails with the position unchanged; a target past the end is accepted.
    if (__builtin_add_overflow(base, dlibMove.QuadPart, &target) || target < 0)
        return STG_E_INVALIDFUNCTION;
    m_position = uint64_t(target);
    if (plibNewPosition)
        plibNewPosition->QuadPart = m_position;
    return S_OK;
}

HRESULT StreamObject::SetSize(ULARGE_INTEGER libNewSize)
{
    if (Reverted())
        return STG_E_REVERTED;
    if ((m_mode & 3) == STGM_READ)
        return STG_E_ACCESSDENIED;
    // The position is not adjusted, so after shrinking it can lie past the new end.
    HRESULT hr = m_element->data.SetSize(libNewSize.QuadPart);
    if (SUCCEEDED(hr))
        m_docfile->Changed();
    return hr;
}

HRESULT StreamObject::Commit(DWORD)
{
    if (Reverted())
        return STG_E_REVERTED;
    return m_docfile->Flush();
}

HRESULT StreamObject::Revert()
{
    return Reverted() ? STG_E_REVERTED : S_OK;
}

HRESULT StreamObject::Stat(STATSTG* pstatstg, DWORD grfStatFlag)
{
    if (!pstatstg)
        return STG_E_INVALIDPOINTER;
    if (Reverted())
        return STG_E_REVERTED;
    ElementInfo info = InfoOf(*m_element);
    info.grfMode = m_mode;
    return StoreStat(info, *pstatstg, grfStatFlag);
}

} // namespace platform::cfb
