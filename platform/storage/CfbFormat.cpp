/*
 * Translates GUIDs and directory entries between structs and their little-endian bytes in a
 * compound file. Going field by field at fixed offsets keeps the result independent of the host's
 * byte order and struct padding. Callers provide the whole record: 16 bytes for a GUID, 128 for an
 * entry.
 */
#include "platform/storage/CfbFormat.h"

namespace platform::cfb {

GUID GetGuid(const uint8_t* p)
{
    GUID guid;
    guid.Data1 = Get32(p);
    guid.Data2 = Get16(p + 4);
    guid.Data3 = Get16(p + 6);
    std::memcpy(guid.Data4, p + 8, 8);
    return guid;
}

void PutGuid(uint8_t* p, const GUID& guid)
{
    Put32(p, guid.Data1);
    Put16(p + 4, guid.Data2);
    Put16(p + 6, guid.Data3);
    std::memcpy(p + 8, guid.Data4, 8);
}

bool ParseDirEntry(const uint8_t* p, DirEntry& entry)
{
    // Raw bytes are cast without a check, so the type and color may hold values that the enums do
    // not name.
    entry.type = EntryType(p[0x42]);
    entry.color = EntryColor(p[0x43]);
    entry.left = Get32(p + 0x44);
    entry.right = Get32(p + 0x48);
    entry.child = Get32(p + 0x4C);
    entry.clsid = GetGuid(p + 0x50);
    entry.stateBits = Get32(p + 0x60);
    entry.ctime = { Get32(p + 0x64), Get32(p + 0x68) };
    entry.mtime = { Get32(p + 0x6C), Get32(p + 0x70) };
    entry.startSector = Get32(p + 0x74);
    entry.size = Get64(p + 0x78);
    entry.name.clear();
    uint16_t nameBytes = Get16(p + 0x40);
    if (nameBytes == 0)
        return entry.type == EntryType::Unallocated;
    if (nameBytes % 2 != 0 || nameBytes > 2 * (MaxNameChars + 1))
        return false;
    // The stored length counts the terminator: 10 bytes are 5 units, of which 4 are copied.
    for (size_t i = 0; i + 1 < nameBytes / 2u; ++i)
        entry.name.push_back(char16_t(Get16(p + 2 * i)));
    return true;
}

void StoreDirEntry(const DirEntry& entry, uint8_t* p)
{
    std::memset(p, 0, DirEntrySize);
    size_t chars = entry.name.size();
    // The name must have at most 31 characters; longer ones would run into the length field at
    // 0x40. The memset has already supplied the terminator.
    for (size_t i = 0; i < chars; ++i)
        Put16(p + 2 * i, uint16_t(entry.name[i]));
    Put16(p + 0x40, uint16_t(chars ? 2 * (chars + 1) : 0));
    p[0x42] = uint8_t(entry.type);
    p[0x43] = uint8_t(entry.color);
    Put32(p + 0x44, entry.left);
    Put32(p + 0x48, entry.right);
    Put32(p + 0x4C, entry.child);
    if (entry.type == EntryType::Unallocated)
        return;
    PutGuid(p + 0x50, entry.clsid);
    Put32(p + 0x60, entry.stateBits);
    Put32(p + 0x64, entry.ctime.dwLowDateTime);
    Put32(p + 0x68, entry.ctime.dwHighDateTime);
    Put32(p + 0x6C, entry.mtime.dwLowDateTime);
    Put32(p + 0x70, entry.mtime.dwHighDateTime);
    Put32(p + 0x74, entry.startSector);
    Put64(p + 0x78, entry.size);
}

} // namespace platform::cfb
