/*
 * Gathers what an element knows of itself into an ElementInfo, then copies that into a caller's
 * STATSTG; between the two steps a caller can fill in what the element lacks, such as grfMode or a
 * root's name and times.
 */
#include "platform/storage/StatRecord.h"

#include <cstring>

namespace platform::cfb {

ElementInfo InfoOf(const Element& element)
{
    ElementInfo info;
    info.name = element.name;
    // Streams keep zero times, clsid and state bits; storages keep a zero size.
    if (element.isStorage) {
        info.type = STGTY_STORAGE;
        info.mtime = element.mtime;
        info.ctime = element.ctime;
        info.clsid = element.clsid;
        info.stateBits = element.stateBits;
    } else {
        info.size = element.data.Size();
    }
    return info;
}

HRESULT StoreStat(const ElementInfo& info, STATSTG& stat, DWORD grfStatFlag)
{
    if (grfStatFlag != STATFLAG_DEFAULT && grfStatFlag != STATFLAG_NONAME)
        return STG_E_INVALIDFLAG;
    // Clearing first leaves pwcsName null under STATFLAG_NONAME.
    std::memset(&stat, 0, sizeof(stat));
    if (grfStatFlag == STATFLAG_DEFAULT) {
        // The terminator is copied too: four characters of two bytes take 10 bytes.
        size_t bytes = (info.name.size() + 1) * sizeof(OLECHAR);
        stat.pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!stat.pwcsName)
            return STG_E_INSUFFICIENTMEMORY;
        std::memcpy(stat.pwcsName, info.name.c_str(), bytes);
    }
    stat.type = info.type;
    stat.cbSize.QuadPart = info.size;
    stat.mtime = info.mtime;
    stat.ctime = info.ctime;
    stat.atime = info.atime;
    stat.grfMode = info.grfMode;
    stat.clsid = info.clsid;
    stat.grfStateBits = info.stateBits;
    return S_OK;
}

} // namespace platform::cfb
