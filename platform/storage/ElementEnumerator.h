// IEnumSTATSTG over the elements a storage held when EnumElements was called.
#pragma once

#include <vector>

#include "platform/storage/StatRecord.h"
#include "platform/storage/StorageInterfaces.h"

namespace platform::cfb {

class ElementEnumerator final : public IEnumSTATSTG {
public:
    explicit ElementEnumerator(std::vector<ElementInfo> elements)
        : m_elements(std::move(elements))
    {
    }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) override;
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;

private:
    // Private, so the object can only end through Release.
    ~ElementEnumerator() = default;

    std::vector<ElementInfo> m_elements;
    // Index of the next element to hand out; it never exceeds the size of m_elements, which Skip
    // relies on when it subtracts.
    size_t m_next = 0;
    // Starts at one: the creator holds the first reference.
    ULONG m_refs = 1;
};

} // namespace platform::cfb
