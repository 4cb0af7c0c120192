/*
 * Turns an open file into tables through which stream bytes are found and read. Opening runs in a
 * fixed order: the header gives the sector size and count, the FAT is built from them, and the
 * directory and mini FAT are then read by walking chains in the FAT. A caller later turns a
 * directory entry into an extent, a checked list of sectors, and reads through that list without
 * following links again. The mini stream is loaded into memory the first time a non-empty small
 * stream needs it, and the outcome is kept for later calls.
 */
#include "platform/storage/CompoundFileReader.h"

#include <algorithm>
#include <bit>
#include <new>
#include <numeric>
#include <sys/stat.h>

#include "platform/storage/StorageTypes.h"

namespace platform::cfb {

bool CompoundFileReader::HasSignature(const uint8_t* bytes, size_t count)
{
    return count >= sizeof(Signature) && std::memcmp(bytes, Signature, sizeof(Signature)) == 0;
}

HRESULT CompoundFileReader::Open(
    std::shared_ptr<FileHandle> file, std::shared_ptr<CompoundFileReader>& reader, bool mapped)
{
    struct stat st;
    if (::fstat(file->Fd(), &st) != 0)
        return STG_E_READFAULT;
    uint8_t header[HeaderBytes];
    size_t got = 0;
    HRESULT hr = file->ReadAt(0, header, sizeof(header), got);
    if (FAILED(hr))
        return hr;
    // The signature is tested before the length, so a short file of another kind is reported as no
    // compound file, and a cut-off compound file as one with a bad header.
    if (!HasSignature(header, got))
        return STG_E_FILEALREADYEXISTS;
    if (got < sizeof(header))
        return STG_E_INVALIDHEADER;
    try {
        auto parsed = std::shared_ptr<CompoundFileReader>(new CompoundFileReader());
        parsed->m_file = std::move(file);
        parsed->m_fileSize = uint64_t(st.st_size);
        if (mapped && S_ISREG(st.st_mode))
            parsed->m_mapping = FileMapping::Map(parsed->m_file->Fd(), parsed->m_fileSize);
        if (FAILED(hr = parsed->ParseHeader(header, uint64_t(st.st_size)))
            || FAILED(hr = parsed->LoadFat(header)) || FAILED(hr = parsed->LoadDirectory())
            || FAILED(hr = parsed->LoadMiniFat()))
            return hr;
        // Assigned only once all tables have loaded, so a failed open leaves the caller's pointer
        // as it was.
        reader = std::move(parsed);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT CompoundFileReader::ParseHeader(const uint8_t* header, uint64_t fileSize)
{
    if (Get16(header + header::ByteOrder) != ByteOrderMark)
        return STG_E_INVALIDHEADER;
    m_majorVersion = Get16(header + header::Major);
    uint16_t shift = Get16(header + header::SectorShift);
    if (!(m_majorVersion == 3 && shift == 9) && !(m_majorVersion == 4 && shift == 12))
        return STG_E_INVALIDHEADER;
    if (Get16(header + header::MiniShift) != MiniSectorShift
        || Get32(header + header::MiniCutoff) != MiniStreamCutoff)
        return STG_E_INVALIDHEADER;
    m_sectorSize = 1u << shift;
    // The header takes up the first sector-sized block and is not counted, while a partial last
    // sector counts as a whole one. A 1600-byte file with 512-byte sectors has 1088 bytes after
    // that block, and (1088 + 511) / 512 gives 3 sectors.
    m_sectorCount = fileSize > m_sectorSize ? (fileSize - m_sectorSize + m_sectorSize - 1) / m_sectorSize : 0;
    m_firstDirSector = Get32(header + header::FirstDirSector);
    m_firstMiniFatSector = Get32(header + header::FirstMiniFatSector);
    return S_OK;
}

// With a needed count the walk stops after that many sectors and does not look at the link after
// the last, so a longer chain is accepted; unbounded, it must reach EndOfChain. On an error, chain
// may hold part of the walk.
HRESULT CompoundFileReader::WalkChain(const std::vector<uint32_t>& table, uint64_t limit, uint32_t start,
    size_t needed, std::vector<uint32_t>& chain)
{
    // A sector must have both a link in the table and a place in the data, so the smaller of the
    // two bounds every index below.
    limit = std::min<uint64_t>(limit, table.size());
    chain.clear();
    if (needed != UnboundedChain) {
        // Refused before the reserve, so a huge recorded size cannot cause a huge allocation.
        if (needed > limit)
            return STG_E_DOCFILECORRUPT;
        chain.reserve(needed);
    }
    // A chain whose sectors only ascend cannot loop; the visited set is built at the first step back.
    std::vector<bool> visited;
    uint32_t sector = start;
    while (chain.size() < needed) {
        if (sector == EndOfChain && needed == UnboundedChain)
            break;
        if (sector >= limit)
            return STG_E_DOCFILECORRUPT;
        if (visited.empty() && !chain.empty() && sector <= chain.back()) {
            visited.assign(size_t(limit), false);
            for (uint32_t s : chain)
                visited[s] = true;
        }
        if (!visited.empty()) {
            if (visited[sector])
                return STG_E_DOCFILECORRUPT;
            visited[sector] = true;
        }
        chain.push_back(sector);
        // Links to the next sector need no chase: scan the table for the run they make.
        uint32_t next = table[sector];
        if (next == sector + 1 && visited.empty()) {
            // The scan is capped by the count still wanted and by the end of the table. With links
            // 5 to 6, 6 to 7, 7 to 8 and 8 ending the chain, standing at 5 gives run = 2: 6 and 7
            // are appended here, and 8 goes through the loop, which checks it and takes its link.
            size_t room = std::min<uint64_t>(needed - chain.size(), limit - next);
            size_t run = 0;
            while (run < room && table[next + run] == next + run + 1)
                ++run;
            size_t end = chain.size();
            chain.resize(end + run);
            std::iota(chain.begin() + ptrdiff_t(end), chain.end(), next);
            next = uint32_t(next + run);
        }
        sector = next;
    }
    return S_OK;
}

HRESULT CompoundFileReader::ReadSectors(
    const std::vector<uint32_t>& chain, std::vector<uint8_t>& out, size_t bytes, bool shortEnd)
{
    out.assign(bytes, 0);
    StreamExtent extent;
    extent.size = bytes;
    extent.sectors = chain;
    return bytes ? ReadBytes(extent, 0, out.data(), bytes, shortEnd) : S_OK;
}

HRESULT CompoundFileReader::LoadFat(const uint8_t* header)
{
    uint32_t fatCount = Get32(header + header::FatSectorCount);
    uint32_t difatCount = Get32(header + header::DifatSectorCount);
    if (fatCount == 0 || fatCount > m_sectorCount)
        return STG_E_DOCFILECORRUPT;
    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(fatCount);
    for (uint32_t i = 0; i < HeaderDifatCount && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(Get32(header + header::Difat + 4 * i));
    uint32_t perSector = m_sectorSize / 4;
    uint32_t difat = Get32(header + header::FirstDifatSector);
    std::vector<bool> visited(size_t(m_sectorCount), false);
    std::vector<uint8_t> sector(m_sectorSize);
    // Past the header's slots the list continues in DIFAT sectors, whose last slot names the next
    // one. The count, the range and the visited set each stop a damaged list from running on.
    for (uint32_t n = 0; fatSectors.size() < fatCount; ++n) {
        if (n >= difatCount || difat >= m_sectorCount || visited[difat])
            return STG_E_DOCFILECORRUPT;
        visited[difat] = true;
        size_t got = 0;
        HRESULT hr = m_file->ReadAt(uint64_t(difat + 1) * m_sectorSize, sector.data(), m_sectorSize, got);
        if (FAILED(hr))
            return hr;
        std::fill(sector.begin() + got, sector.end(), 0);
        for (uint32_t i = 0; i + 1 < perSector && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(Get32(sector.data() + 4 * i));
        difat = Get32(sector.data() + 4 * (perSector - 1));
    }
    for (uint32_t s : fatSectors)
        if (s >= m_sectorCount)
            return STG_E_DOCFILECORRUPT;
    // The sectors are read straight into the table, then brought to the host's byte order.
    m_fat.resize(size_t(fatCount) * perSector);
    StreamExtent extent;
    extent.size = size_t(fatCount) * m_sectorSize;
    extent.sectors = std::move(fatSectors);
    HRESULT hr = ReadBytes(extent, 0, reinterpret_cast<uint8_t*>(m_fat.data()), size_t(extent.size), true);
    if (FAILED(hr))
        return hr;
    if constexpr (std::endian::native != std::endian::little)
        for (uint32_t& link : m_fat)
            link = Get32(reinterpret_cast<const uint8_t*>(&link));
    return S_OK;
}

HRESULT CompoundFileReader::LoadDirectory()
{
    std::vector<uint32_t> chain;
    HRESULT hr = WalkChain(m_fat, m_sectorCount, m_firstDirSector, UnboundedChain, chain);
    if (FAILED(hr))
        return hr;
    if (chain.empty())
        return STG_E_DOCFILECORRUPT;
    std::vector<uint8_t> bytes;
    if (FAILED(hr = ReadSectors(chain, bytes, chain.size() * m_sectorSize, true)))
        return hr;
    size_t count = bytes.size() / DirEntrySize;
    m_entries.resize(count);
    m_entryValid.resize(count);
    // An entry with a malformed name is kept and flagged, so the positions of the entries after it
    // do not shift.
    for (size_t i = 0; i < count; ++i)
        m_entryValid[i] = ParseDirEntry(bytes.data() + i * DirEntrySize, m_entries[i]);
    if (m_entries[0].type != EntryType::Root)
        return STG_E_DOCFILECORRUPT;
    return S_OK;
}

HRESULT CompoundFileReader::LoadMiniFat()
{
    // Without a mini FAT the table stays empty, and Extent cannot resolve a non-empty mini stream
    // because WalkChain's limit is then 0.
    if (m_firstMiniFatSector == EndOfChain || m_firstMiniFatSector == FreeSector)
        return S_OK;
    std::vector<uint32_t> chain;
    HRESULT hr = WalkChain(m_fat, m_sectorCount, m_firstMiniFatSector, UnboundedChain, chain);
    if (FAILED(hr))
        return hr;
    std::vector<uint8_t> bytes;
    if (FAILED(hr = ReadSectors(chain, bytes, chain.size() * m_sectorSize, true)))
        return hr;
    m_miniFat.resize(bytes.size() / 4);
    for (size_t i = 0; i < m_miniFat.size(); ++i)
        m_miniFat[i] = Get32(bytes.data() + 4 * i);
    return S_OK;
}

HRESULT CompoundFileReader::LoadMiniStream()
{
    if (m_miniStreamLoaded)
        return m_miniStreamResult;
    // Set before the work, so a failed walk or read is remembered too and later calls return the
    // same result without trying again.
    m_miniStreamLoaded = true;
    const DirEntry& root = m_entries[0];
    uint64_t size = StreamSize(root);
    std::vector<uint32_t> chain;
    size_t needed = size_t((size + m_sectorSize - 1) / m_sectorSize);
    // The walk comes before the buffer is sized: a root size needing more sectors than the file
    // has fails here.
    m_miniStreamResult = WalkChain(m_fat, m_sectorCount, root.startSector, needed, chain);
    if (SUCCEEDED(m_miniStreamResult))
        m_miniStreamResult = ReadSectors(chain, m_miniStream, size_t(size), false);
    return m_miniStreamResult;
}

uint64_t CompoundFileReader::StreamSize(const DirEntry& entry) const
{
    return m_majorVersion == 3 ? (entry.size & 0xFFFFFFFFu) : entry.size;
}

HRESULT CompoundFileReader::Extent(const DirEntry& entry, StreamExtent& extent)
{
    extent.size = StreamSize(entry);
    extent.mini = extent.size < MiniStreamCutoff;
    if (!extent.mini) {
        // SIZE_MAX itself asks for an unbounded walk, so a huge recorded size is capped one below
        // it and then fails WalkChain's limit.
        size_t needed
            = size_t(std::min<uint64_t>((extent.size + m_sectorSize - 1) / m_sectorSize, SIZE_MAX - 1));
        return WalkChain(m_fat, m_sectorCount, entry.startSector, needed, extent.sectors);
    }
    if (extent.size == 0) {
        extent.sectors.clear();
        return S_OK;
    }
    HRESULT hr = LoadMiniStream();
    if (FAILED(hr))
        return hr;
    size_t needed = size_t((extent.size + MiniSectorSize - 1) / MiniSectorSize);
    // The limit counts the whole mini sectors held in m_miniStream, so ReadBytes can copy from
    // each sector listed here without a bounds check.
    return WalkChain(
        m_miniFat, m_miniStream.size() / MiniSectorSize, entry.startSector, needed, extent.sectors);
}

size_t CompoundFileReader::PageOffset(const StreamExtent& extent, uint64_t offset) const
{
    if (extent.mini)
        return 0;
    // Sector n starts at (n + 1) * m_sectorSize, since the header fills the first block. Offset 10
    // of a stream that begins in sector 9 lies at 10 * 512 + 10 = 5130, and 5130 % 4096 = 1034.
    // The offset must be below the extent's size, or the index runs past the list.
    uint64_t at
        = uint64_t(extent.sectors[size_t(offset / m_sectorSize)] + 1) * m_sectorSize + offset % m_sectorSize;
    return size_t(at % HostPageBytes);
}

bool CompoundFileReader::MappedRun(const StreamExtent& extent, uint64_t offset, size_t limit,
    const uint8_t*& data, uint64_t& begin, size_t& size) const
{
    if (!m_mapping || extent.mini || offset >= extent.size)
        return false;
    size_t index = size_t(offset / m_sectorSize);
    size_t run = 1;
    // The limit is rounded down to whole sectors but not below one: with 512-byte sectors, 1300
    // allows two and 100 still allows one.
    size_t most = std::max<size_t>(limit / m_sectorSize, 1);
    while (run < most && index + run < extent.sectors.size()
        && extent.sectors[index + run] == extent.sectors[index] + run)
        ++run;
    begin = uint64_t(index) * m_sectorSize;
    uint64_t at = uint64_t(extent.sectors[index] + 1) * m_sectorSize;
    uint64_t length = std::min<uint64_t>(uint64_t(run) * m_sectorSize, extent.size - begin);
    if (at >= m_mapping->Size())
        return false;
    // The file's last sector may be partial, so the stretch can end before the sector does, and
    // even before offset.
    length = std::min(length, m_mapping->Size() - at);
    if (begin + length <= offset)
        return false;
    data = m_mapping->Data() + at;
    size = size_t(length);
    return true;
}

HRESULT CompoundFileReader::Read(const StreamExtent& extent, uint64_t offset, uint8_t* out, size_t count)
{
    return ReadBytes(extent, offset, out, count, false);
}

HRESULT CompoundFileReader::ReadBytes(
    const StreamExtent& extent, uint64_t offset, uint8_t* out, size_t count, bool shortEnd)
{
    if (extent.mini) {
        while (count) {
            size_t index = size_t(offset / MiniSectorSize), within = size_t(offset % MiniSectorSize);
            size_t n = std::min<size_t>(count, MiniSectorSize - within);
            std::memcpy(
                out, m_miniStream.data() + size_t(extent.sectors[index]) * MiniSectorSize + within, n);
            out += n;
            offset += n;
            count -= n;
        }
        return S_OK;
    }
    while (count) {
        size_t index = size_t(offset / m_sectorSize), within = size_t(offset % m_sectorSize);
        // Coalesce a run of consecutive sectors into one read.
        size_t run = 1;
        size_t span = m_sectorSize - within;
        // With sectors 4, 5 and 9 of 512 bytes, reading 1200 bytes from offset 100 begins with a
        // span of 412, adds sector 5 for 924, and stops because 9 is not 4 + 2. The next pass
        // reads the remaining 276 from sector 9.
        while (span < count && index + run < extent.sectors.size()
            && extent.sectors[index + run] == extent.sectors[index] + run) {
            ++run;
            span += m_sectorSize;
        }
        size_t n = std::min(count, span);
        uint64_t at = uint64_t(extent.sectors[index] + 1) * m_sectorSize + within;
        size_t got = 0;
        if (m_mapping) {
            got = at < m_mapping->Size() ? size_t(std::min<uint64_t>(n, m_mapping->Size() - at)) : 0;
            if (got && !m_mapping->CopyOut(out, m_mapping->Data() + at, got))
                return STG_E_READFAULT;
        } else {
            HRESULT hr = m_file->ReadAt(at, out, n, got);
            if (FAILED(hr))
                return hr;
            // A short read inside the size seen at open means the file has shrunk since; one that
            // ends at that size is left to the test below.
            if (got < n && at + got < m_fileSize)
                return STG_E_READFAULT;
        }
        // Bytes past the end the file had when it was opened were never written.
        if (got < n && !shortEnd)
            return STG_E_DOCFILECORRUPT;
        std::fill(out + got, out + n, 0);
        out += n;
        offset += n;
        count -= n;
    }
    return S_OK;
}

} // namespace platform::cfb
