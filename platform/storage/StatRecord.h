// Filling STATSTG records for storages, streams and enumerations.
#pragma once

#include <string>

#include "platform/storage/Element.h"
#include "platform/storage/StorageTypes.h"

namespace platform::cfb {

// What a STATSTG tells of one element.
struct ElementInfo {
    std::u16string name;
    DWORD type = STGTY_STREAM;
    uint64_t size = 0;
    FILETIME mtime {};
    FILETIME ctime {};
    FILETIME atime {};
    DWORD grfMode = 0;
    CLSID clsid {};
    DWORD stateBits = 0;
};

ElementInfo InfoOf(const Element& element);
// Fills the record, the name CoTaskMemAlloc'd unless STATFLAG_NONAME; STG_E_INSUFFICIENTMEMORY
// when the name cannot be allocated, STG_E_INVALIDFLAG for an unknown flag.
HRESULT StoreStat(const ElementInfo& info, STATSTG& stat, DWORD grfStatFlag);

} // namespace platform::cfb
