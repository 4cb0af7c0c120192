/*
 * Hands out a fixed list of elements as STATSTG records, with Next, Skip and Reset all moving the
 * one cursor m_next. The object counts its references and deletes itself on the last Release.
 */
#include "platform/storage/ElementEnumerator.h"

namespace platform::cfb {

HRESULT ElementEnumerator::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumSTATSTG)) {
        *ppvObject = static_cast<IEnumSTATSTG*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG ElementEnumerator::Release()
{
    ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT ElementEnumerator::Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched)
{
    if (pceltFetched)
        *pceltFetched = 0;
    // The count may be left out only when at most one element is asked for.
    if (!rgelt || (celt > 1 && !pceltFetched))
        return STG_E_INVALIDPOINTER;
    ULONG fetched = 0;
    while (fetched < celt && m_next < m_elements.size()) {
        HRESULT hr = StoreStat(m_elements[m_next], rgelt[fetched], STATFLAG_DEFAULT);
        // A failed call hands out nothing: the names already stored are freed and the cursor
        // returns to where the call began.
        if (FAILED(hr)) {
            for (ULONG i = 0; i < fetched; ++i)
                CoTaskMemFree(rgelt[i].pwcsName);
            m_next -= fetched;
            return hr;
        }
        ++fetched;
        ++m_next;
    }
    if (pceltFetched)
        *pceltFetched = fetched;
    // With 5 elements left, asking for 8 stores 5 and returns S_FALSE.
    return fetched == celt ? S_OK : S_FALSE;
}

HRESULT ElementEnumerator::Skip(ULONG celt)
{
    size_t left = m_elements.size() - m_next;
    if (celt > left) {
        m_next = m_elements.size();
        return S_FALSE;
    }
    m_next += celt;
    return S_OK;
}

HRESULT ElementEnumerator::Reset()
{
    m_next = 0;
    return S_OK;
}

} // namespace platform::cfb
