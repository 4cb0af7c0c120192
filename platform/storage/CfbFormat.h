// The compound file binary format: header fields, special sector numbers, directory entries.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/storage/ComTypes.h"

namespace platform::cfb {

constexpr uint8_t Signature[8] = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
constexpr uint16_t MinorVersion = 0x003E;
constexpr uint16_t ByteOrderMark = 0xFFFE;
constexpr uint16_t MiniSectorShift = 6;
constexpr uint32_t MiniSectorSize = 64;
constexpr uint32_t MiniStreamCutoff = 4096;
constexpr uint32_t HeaderBytes = 512;
constexpr uint32_t HeaderDifatCount = 109;
constexpr uint32_t DirEntrySize = 128;
constexpr uint32_t MaxNameChars = 31;

// Sector numbers above MaxRegularSector mark the special kinds.
constexpr uint32_t MaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t DifatSector = 0xFFFFFFFC;
constexpr uint32_t FatSector = 0xFFFFFFFD;
constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t FreeSector = 0xFFFFFFFF;
constexpr uint32_t NoStream = 0xFFFFFFFF;

// Header field offsets.
namespace header {
    constexpr size_t Clsid = 0x08;
    constexpr size_t Minor = 0x18;
    constexpr size_t Major = 0x1A;
    constexpr size_t ByteOrder = 0x1C;
    constexpr size_t SectorShift = 0x1E;
    constexpr size_t MiniShift = 0x20;
    constexpr size_t DirSectorCount = 0x28;
    constexpr size_t FatSectorCount = 0x2C;
    constexpr size_t FirstDirSector = 0x30;
    constexpr size_t MiniCutoff = 0x38;
    constexpr size_t FirstMiniFatSector = 0x3C;
    constexpr size_t MiniFatSectorCount = 0x40;
    constexpr size_t FirstDifatSector = 0x44;
    constexpr size_t DifatSectorCount = 0x48;
    constexpr size_t Difat = 0x4C;
} // namespace header

enum class EntryType : uint8_t { Unallocated = 0, Storage = 1, Stream = 2, Root = 5 };
enum class EntryColor : uint8_t { Red = 0, Black = 1 };

inline uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t Get64(const uint8_t* p)
{
    return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32;
}
inline void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, uint16_t(v));
    Put16(p + 2, uint16_t(v >> 16));
}
inline void Put64(uint8_t* p, uint64_t v)
{
    Put32(p, uint32_t(v));
    Put32(p + 4, uint32_t(v >> 32));
}

GUID GetGuid(const uint8_t* p);
void PutGuid(uint8_t* p, const GUID& guid);

// One 128-byte directory entry.
struct DirEntry {
    std::u16string name;
    EntryType type = EntryType::Unallocated;
    EntryColor color = EntryColor::Black;
    uint32_t left = NoStream;
    uint32_t right = NoStream;
    uint32_t child = NoStream;
    GUID clsid {};
    uint32_t stateBits = 0;
    FILETIME ctime {};
    FILETIME mtime {};
    uint32_t startSector = 0;
    uint64_t size = 0;
};

// False when the name length field cannot describe a terminated name of at most 31 characters.
bool ParseDirEntry(const uint8_t* p, DirEntry& entry);
// An unallocated entry is all zeros but its three links, which are NoStream.
void StoreDirEntry(const DirEntry& entry, uint8_t* p);

} // namespace platform::cfb
