// A parsed compound file on disk: header, FAT, mini FAT and directory, read at open and checked
// against the file's size, so damaged files fail with an error result and never allocate more
// than the file could hold. Stream bytes are read on demand, out of a mapping of the file where the
// host can map it.
#pragma once

#include <memory>
#include <vector>

#include "platform/storage/CfbFormat.h"
#include "platform/storage/FileHandle.h"
#include "platform/storage/FileMapping.h"

namespace platform::cfb {

// Where a stream's bytes lie: regular sectors, or mini sectors of the mini stream.
struct StreamExtent {
    bool mini = false;
    uint64_t size = 0;
    std::vector<uint32_t> sectors;
};

class CompoundFileReader {
public:
    // STG_E_FILEALREADYEXISTS for a file that is not a compound file, STG_E_INVALIDHEADER for a
    // header this format does not allow, STG_E_DOCFILECORRUPT for damaged tables.
    // Unmapped, the file is read with pread, as when the host cannot map it.
    static HRESULT Open(
        std::shared_ptr<FileHandle> file, std::shared_ptr<CompoundFileReader>& reader, bool mapped = true);
    // True when the first bytes are the compound-file signature.
    static bool HasSignature(const uint8_t* bytes, size_t count);

    uint16_t MajorVersion() const { return m_majorVersion; }
    const std::vector<DirEntry>& Entries() const { return m_entries; }
    // False for an entry whose name field is malformed.
    bool EntryValid(uint32_t index) const { return m_entryValid[index]; }
    // The stream size an entry records (the high half is ignored in version 3 files).
    uint64_t StreamSize(const DirEntry& entry) const;

    // Follows a stream entry's chain; STG_E_DOCFILECORRUPT for a broken, looping or short chain.
    HRESULT Extent(const DirEntry& entry, StreamExtent& extent);
    // Reads count bytes at offset of a stream; the range lies within the extent's size.
    // STG_E_READFAULT when the file lost those bytes since it was opened, STG_E_DOCFILECORRUPT when
    // they lie past the end it had then.
    HRESULT Read(const StreamExtent& extent, uint64_t offset, uint8_t* out, size_t count);
    // Where a stream offset lies within a host page of the file (0 for mini streams, held in memory).
    size_t PageOffset(const StreamExtent& extent, uint64_t offset) const;
    // The mapped file, or null when the file is read with pread.
    const FileMapping* Mapping() const { return m_mapping.get(); }
    // The stretch of a stream around offset whose bytes lie together in the mapping, at most limit
    // bytes from the sector holding offset: its first byte, and where and how long it is in the
    // stream. False without a mapping, for mini streams and past the mapped bytes.
    bool MappedRun(const StreamExtent& extent, uint64_t offset, size_t limit, const uint8_t*& data,
        uint64_t& begin, size_t& size) const;

private:
    static constexpr size_t UnboundedChain = SIZE_MAX;
    static constexpr size_t HostPageBytes = 4096;

    HRESULT ParseHeader(const uint8_t* header, uint64_t fileSize);
    HRESULT LoadFat(const uint8_t* header);
    HRESULT LoadDirectory();
    HRESULT LoadMiniFat();
    HRESULT LoadMiniStream();
    // With shortEnd, the bytes of a short last sector of the file that are not there read as zeros,
    // as a table's unused entries (a writer need not pad the file to a whole sector).
    HRESULT ReadSectors(
        const std::vector<uint32_t>& chain, std::vector<uint8_t>& out, size_t bytes, bool shortEnd);
    HRESULT ReadBytes(const StreamExtent& extent, uint64_t offset, uint8_t* out, size_t count, bool shortEnd);
    // Walks a chain of table from start; with a needed count, exactly that many links.
    static HRESULT WalkChain(const std::vector<uint32_t>& table, uint64_t limit, uint32_t start,
        size_t needed, std::vector<uint32_t>& chain);

    std::shared_ptr<FileHandle> m_file;
    std::unique_ptr<FileMapping> m_mapping;
    uint64_t m_fileSize = 0; // when it was opened
    uint16_t m_majorVersion = 3;
    uint32_t m_sectorSize = 512;
    uint64_t m_sectorCount = 0; // sectors the file holds, a partial last one included
    uint32_t m_firstDirSector = EndOfChain;
    uint32_t m_firstMiniFatSector = EndOfChain;
    std::vector<uint32_t> m_fat;
    std::vector<uint32_t> m_miniFat;
    std::vector<DirEntry> m_entries;
    std::vector<bool> m_entryValid;
    bool m_miniStreamLoaded = false;
    HRESULT m_miniStreamResult = S_OK;
    std::vector<uint8_t> m_miniStream;
};

} // namespace platform::cfb
