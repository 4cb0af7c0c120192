/*
 * Writes an element tree to a file descriptor as a complete compound file in one forward pass. The
 * tree is first flattened into directory entries with linked siblings, then each block is given
 * its sector numbers, and only then are bytes written: header, FAT, DIFAT, directory, mini FAT,
 * mini stream and large streams. The output never goes back, so the writing functions must run in
 * that order and each must put out exactly the sectors planned for it. Entries and elements share
 * an index throughout, and the tree must stay unchanged until the write returns.
 */
#include "platform/storage/CompoundFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <unistd.h>

#include "platform/storage/StorageTypes.h"

namespace platform::cfb {

namespace {

    // Sequential writes through a large buffer; the first failure sticks.
    class SectorWriter {
    public:
        explicit SectorWriter(int fd)
            : m_fd(fd)
        {
            m_buffer.reserve(BufferBytes);
        }

        void Write(const uint8_t* bytes, size_t count)
        {
            // Flush empties the buffer as soon as it is full, so there is room here on each pass
            // and n is at least 1. After a failure the bytes are dropped, which lets callers go on
            // without testing each write.
            while (count && SUCCEEDED(m_result)) {
                size_t n = std::min(count, BufferBytes - m_buffer.size());
                m_buffer.insert(m_buffer.end(), bytes, bytes + n);
                bytes += n;
                count -= n;
                if (m_buffer.size() == BufferBytes)
                    Flush();
            }
        }
        void Zeros(size_t count)
        {
            static const uint8_t zeros[4096] = {};
            while (count) {
                size_t n = std::min(count, sizeof(zeros));
                Write(zeros, n);
                count -= n;
            }
        }
        void Fail(HRESULT hr)
        {
            if (SUCCEEDED(m_result))
                m_result = hr;
        }
        HRESULT Finish()
        {
            Flush();
            return m_result;
        }

    private:
        static constexpr size_t BufferBytes = 1 << 20;

        // pwrite may take only part of the buffer, so the loop goes on from done, and m_offset
        // advances by what was really written. An interrupted call is repeated.
        void Flush()
        {
            size_t done = 0;
            while (done < m_buffer.size() && SUCCEEDED(m_result)) {
                ssize_t n = ::pwrite(m_fd, m_buffer.data() + done, m_buffer.size() - done, off_t(m_offset));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    m_result = (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) || n == 0
                        ? STG_E_MEDIUMFULL
                        : STG_E_WRITEFAULT;
                    break;
                }
                done += size_t(n);
                m_offset += uint64_t(n);
            }
            m_buffer.clear();
        }

        int m_fd;
        uint64_t m_offset = 0;
        std::vector<uint8_t> m_buffer;
        HRESULT m_result = S_OK;
    };

    // The plan shared by the writing functions. Sector numbers count from the block after the
    // header.
    struct Layout {
        uint32_t sectorSize = 512;
        uint32_t perSector = 128; // 32-bit entries per sector
        std::vector<DirEntry> entries;
        std::vector<Element*> elements; // entry index -> element (root at 0)
        // Both are indexed like entries and hold EndOfChain where an entry has no such data;
        // miniStart counts mini sectors within the mini stream, bigStart regular sectors.
        std::vector<uint32_t> miniStart, bigStart;
        uint32_t miniSectors = 0;
        uint32_t fatSectors = 0, difatSectors = 0, dirSectors = 0, miniFatSectors = 0, miniStreamSectors = 0;
        uint32_t firstDifat = 0, firstDir = 0, firstMiniFat = 0, firstMiniStream = 0;
    };

    // Rounds up: Ceil(513, 512) is 1024 / 512 = 2, and Ceil(0, 512) is 0, so empty parts take no
    // sectors.
    uint32_t Ceil(uint64_t value, uint32_t unit)
    {
        return uint32_t((value + unit - 1) / unit);
    }

    // Entries in breadth-first order: each storage's children take consecutive indexes.
    void CollectEntries(Element& root, Layout& layout)
    {
        DirEntry rootEntry;
        rootEntry.name = u"Root Entry";
        rootEntry.type = EntryType::Root;
        rootEntry.clsid = root.clsid;
        rootEntry.stateBits = root.stateBits;
        rootEntry.mtime = root.mtime;
        layout.entries.push_back(rootEntry);
        layout.elements.push_back(&root);
        // The elements list grows while this loop runs and so serves as the queue, starting with
        // the root at 0. It is walked by index because push_back can move its storage.
        for (size_t next = 0; next < layout.elements.size(); ++next) {
            Element* storage = layout.elements[next];
            if (!storage->isStorage)
                continue;
            std::vector<uint32_t> sorted;
            for (auto& [name, child] : storage->children) {
                DirEntry entry;
                entry.name = child->name;
                if (child->isStorage) {
                    entry.type = EntryType::Storage;
                    entry.clsid = child->clsid;
                    entry.stateBits = child->stateBits;
                    entry.ctime = child->ctime;
                    entry.mtime = child->mtime;
                } else {
                    entry.type = EntryType::Stream;
                    // The size is fixed here; planning and writing go by this value and do not ask
                    // the stream again.
                    entry.size = child->data.Size();
                }
                sorted.push_back(uint32_t(layout.entries.size()));
                layout.entries.push_back(entry);
                layout.elements.push_back(child.get());
            }
            // The indexes in sorted keep the order of children, which LinkSiblingTree takes as the
            // name order. A storage with no children gets NoStream.
            layout.entries[next].child = LinkSiblingTree(layout.entries, sorted);
        }
    }

    void PlanSectors(Layout& layout)
    {
        size_t count = layout.entries.size();
        layout.miniStart.assign(count, EndOfChain);
        layout.bigStart.assign(count, EndOfChain);
        uint64_t bigData = 0;
        for (size_t i = 1; i < count; ++i) {
            const DirEntry& entry = layout.entries[i];
            if (entry.type != EntryType::Stream || entry.size == 0)
                continue;
            if (entry.size < MiniStreamCutoff) {
                layout.miniStart[i] = layout.miniSectors;
                layout.miniSectors += Ceil(entry.size, MiniSectorSize);
            } else {
                // Counted from the first large stream for now, because where that one lies depends
                // on the FAT size found below.
                layout.bigStart[i] = uint32_t(bigData);
                bigData += Ceil(entry.size, layout.sectorSize);
            }
        }
        uint32_t ss = layout.sectorSize;
        layout.dirSectors = Ceil(uint64_t(count) * DirEntrySize, ss);
        layout.miniFatSectors = Ceil(uint64_t(layout.miniSectors) * 4, ss);
        layout.miniStreamSectors = Ceil(uint64_t(layout.miniSectors) * MiniSectorSize, ss);
        uint64_t data = bigData + layout.dirSectors + layout.miniFatSectors + layout.miniStreamSectors;
        // The FAT has to cover its own sectors and those of the DIFAT, so both counts are raised
        // until they hold. With 128 entries per sector and data = 128, the first pass needs
        // Ceil(129, 128) = 2 FAT sectors, and the second finds Ceil(130, 128) = 2 and stops. The
        // root entry alone takes a directory sector, so starting from 1 is never too much.
        uint32_t fat = 1, difat = 0;
        for (;;) {
            uint32_t neededFat = Ceil(data + fat + difat, layout.perSector);
            // FAT sectors beyond those the header can list go into DIFAT sectors, each of which
            // lists one fewer than it has entries, since its last slot is the link.
            uint32_t neededDifat
                = neededFat > HeaderDifatCount ? Ceil(neededFat - HeaderDifatCount, layout.perSector - 1) : 0;
            if (neededFat == fat && neededDifat == difat)
                break;
            fat = std::max(fat, neededFat);
            difat = std::max(difat, neededDifat);
        }
        layout.fatSectors = fat;
        layout.difatSectors = difat;
        layout.firstDifat = fat;
        layout.firstDir = fat + difat;
        layout.firstMiniFat = layout.firstDir + layout.dirSectors;
        layout.firstMiniStream = layout.firstMiniFat + layout.miniFatSectors;
        uint32_t firstBig = layout.firstMiniStream + layout.miniStreamSectors;
        for (size_t i = 1; i < count; ++i)
            if (layout.bigStart[i] != EndOfChain)
                layout.bigStart[i] += firstBig;
    }

    // Links length sectors in a row: Chain(table, 5, 3) sets 5 to 6, 6 to 7 and 7 to EndOfChain. A
    // length of 0 changes nothing.
    void Chain(std::vector<uint32_t>& table, uint32_t first, uint32_t length)
    {
        for (uint32_t i = 0; i < length; ++i)
            table[first + i] = i + 1 < length ? first + i + 1 : EndOfChain;
    }

    void PutTable(SectorWriter& out, const std::vector<uint32_t>& table)
    {
        std::vector<uint8_t> bytes(table.size() * 4);
        for (size_t i = 0; i < table.size(); ++i)
            Put32(bytes.data() + 4 * i, table[i]);
        out.Write(bytes.data(), bytes.size());
    }

    void WriteHeader(SectorWriter& out, const Layout& layout, uint16_t majorVersion)
    {
        uint8_t header[HeaderBytes] = {};
        std::memcpy(header, Signature, sizeof(Signature));
        Put16(header + header::Minor, MinorVersion);
        Put16(header + header::Major, majorVersion);
        Put16(header + header::ByteOrder, ByteOrderMark);
        Put16(header + header::SectorShift, majorVersion == 4 ? 12 : 9);
        Put16(header + header::MiniShift, MiniSectorShift);
        Put32(header + header::DirSectorCount, majorVersion == 4 ? layout.dirSectors : 0);
        Put32(header + header::FatSectorCount, layout.fatSectors);
        Put32(header + header::FirstDirSector, layout.firstDir);
        Put32(header + header::MiniCutoff, MiniStreamCutoff);
        Put32(header + header::FirstMiniFatSector, layout.miniFatSectors ? layout.firstMiniFat : EndOfChain);
        Put32(header + header::MiniFatSectorCount, layout.miniFatSectors);
        Put32(header + header::FirstDifatSector, layout.difatSectors ? layout.firstDifat : EndOfChain);
        Put32(header + header::DifatSectorCount, layout.difatSectors);
        // The FAT is planned from sector 0 on, so slot i simply names sector i.
        for (uint32_t i = 0; i < HeaderDifatCount; ++i)
            Put32(header + header::Difat + 4 * i, i < layout.fatSectors ? i : FreeSector);
        out.Write(header, sizeof(header));
        // Sector 0 starts one whole sector into the file, so a header shorter than a sector is
        // padded.
        out.Zeros(layout.sectorSize - HeaderBytes);
    }

    void WriteFatAndDifat(SectorWriter& out, const Layout& layout)
    {
        // Entries past the last planned sector keep FreeSector. The sectors of the FAT and the
        // DIFAT get markers instead of links, as they are found through the header and not by a
        // chain in this table.
        std::vector<uint32_t> fat(size_t(layout.fatSectors) * layout.perSector, FreeSector);
        for (uint32_t i = 0; i < layout.fatSectors; ++i)
            fat[i] = FatSector;
        for (uint32_t i = 0; i < layout.difatSectors; ++i)
            fat[layout.firstDifat + i] = DifatSector;
        Chain(fat, layout.firstDir, layout.dirSectors);
        Chain(fat, layout.firstMiniFat, layout.miniFatSectors);
        Chain(fat, layout.firstMiniStream, layout.miniStreamSectors);
        for (size_t i = 1; i < layout.entries.size(); ++i)
            if (layout.bigStart[i] != EndOfChain)
                Chain(fat, layout.bigStart[i], Ceil(layout.entries[i].size, layout.sectorSize));
        PutTable(out, fat);

        // DIFAT sectors list the FAT sectors past the header's 109, the last link ending the chain.
        uint32_t fatIndex = HeaderDifatCount;
        // With 512-byte sectors and 240 FAT sectors, 131 are left after the header: the first
        // DIFAT sector lists 109 to 235 in its 127 slots and links to the second, which lists 236
        // to 239 and ends the chain.
        for (uint32_t d = 0; d < layout.difatSectors; ++d) {
            std::vector<uint32_t> sector(layout.perSector, FreeSector);
            for (uint32_t i = 0; i + 1 < layout.perSector && fatIndex < layout.fatSectors; ++i)
                sector[i] = fatIndex++;
            sector.back() = d + 1 < layout.difatSectors ? layout.firstDifat + d + 1 : EndOfChain;
            PutTable(out, sector);
        }
    }

    void WriteDirectory(SectorWriter& out, Layout& layout)
    {
        DirEntry& root = layout.entries[0];
        // The root's start and size describe the mini stream, which is how CompoundFileReader
        // finds it. The size counts whole mini sectors, padding included.
        root.startSector = layout.miniStreamSectors ? layout.firstMiniStream : EndOfChain;
        root.size = uint64_t(layout.miniSectors) * MiniSectorSize;
        for (size_t i = 1; i < layout.entries.size(); ++i) {
            DirEntry& entry = layout.entries[i];
            if (entry.type == EntryType::Stream)
                entry.startSector = entry.size == 0 ? EndOfChain
                    : entry.size < MiniStreamCutoff ? layout.miniStart[i]
                                                    : layout.bigStart[i];
        }
        size_t slots = size_t(layout.dirSectors) * (layout.sectorSize / DirEntrySize);
        std::vector<uint8_t> bytes(slots * DirEntrySize);
        DirEntry unused;
        for (size_t i = 0; i < slots; ++i)
            StoreDirEntry(
                i < layout.entries.size() ? layout.entries[i] : unused, bytes.data() + i * DirEntrySize);
        out.Write(bytes.data(), bytes.size());
    }

    void WriteMiniStream(SectorWriter& out, Layout& layout)
    {
        std::vector<uint32_t> miniFat(size_t(layout.miniFatSectors) * layout.perSector, FreeSector);
        for (size_t i = 1; i < layout.entries.size(); ++i)
            if (layout.miniStart[i] != EndOfChain)
                Chain(miniFat, layout.miniStart[i], Ceil(layout.entries[i].size, MiniSectorSize));
        PutTable(out, miniFat);

        uint8_t buffer[MiniStreamCutoff];
        for (size_t i = 1; i < layout.entries.size(); ++i) {
            if (layout.miniStart[i] == EndOfChain)
                continue;
            size_t size = size_t(layout.entries[i].size), got = 0;
            HRESULT hr = layout.elements[i]->data.Read(0, buffer, size, got);
            // A failed or short read is recorded and the loop goes on: the writes that follow do
            // nothing, so the buffer's contents do not reach the file.
            if (FAILED(hr) || got != size)
                out.Fail(FAILED(hr) ? hr : STG_E_READFAULT);
            out.Write(buffer, size);
            // Streams go out in index order, the order PlanSectors numbered them in, each padded
            // to whole mini sectors so that the next begins where its miniStart says.
            out.Zeros(Ceil(size, MiniSectorSize) * MiniSectorSize - size);
        }
        uint64_t miniBytes = uint64_t(layout.miniSectors) * MiniSectorSize;
        // The mini stream must end on a regular sector: 3 mini sectors of 64 bytes make 192, so
        // 320 zeros fill up a 512-byte sector.
        out.Zeros(size_t(uint64_t(layout.miniStreamSectors) * layout.sectorSize - miniBytes));
    }

    void WriteLargeStreams(SectorWriter& out, Layout& layout)
    {
        std::vector<uint8_t> buffer(256 * 1024);
        for (size_t i = 1; i < layout.entries.size(); ++i) {
            if (layout.bigStart[i] == EndOfChain)
                continue;
            uint64_t size = layout.entries[i].size;
            for (uint64_t offset = 0; offset < size;) {
                size_t want = size_t(std::min<uint64_t>(buffer.size(), size - offset)), got = 0;
                HRESULT hr = layout.elements[i]->data.Read(offset, buffer.data(), want, got);
                if (FAILED(hr) || got != want) {
                    out.Fail(FAILED(hr) ? hr : STG_E_READFAULT);
                    return;
                }
                out.Write(buffer.data(), want);
                offset += want;
            }
            // A stream of 5000 bytes takes 10 sectors of 512, so 5120 - 5000 = 120 zeros follow
            // it.
            out.Zeros(size_t(uint64_t(Ceil(size, layout.sectorSize)) * layout.sectorSize - size));
        }
    }

} // namespace

uint32_t LinkSiblingTree(std::vector<DirEntry>& entries, const std::vector<uint32_t>& sorted)
{
    // Median splits leave every empty link at depth d or d + 1; the nodes of the deepest level
    // are red when that level is not full, so every path has the same number of black nodes.
    size_t n = sorted.size();
    // When n + 1 is a power of two each level is full, and all nodes are black. Otherwise the loop
    // finds the deepest level: for n = 5 it stops at 2, since 4 <= 5 < 8. Item 2 of sorted is then
    // the root, 1 and 4 its children, and 0 and 3 the red leaves.
    int redDepth = -1;
    if (((n + 1) & n) != 0) {
        redDepth = 0;
        while ((size_t(2) << redDepth) <= n)
            ++redDepth;
    }
    struct Builder {
        std::vector<DirEntry>& entries;
        const std::vector<uint32_t>& sorted;
        int redDepth;
        uint32_t Link(size_t lo, size_t hi, int depth)
        {
            if (lo >= hi)
                return NoStream;
            size_t mid = lo + (hi - lo) / 2;
            uint32_t id = sorted[mid];
            uint32_t left = Link(lo, mid, depth + 1);
            uint32_t right = Link(mid + 1, hi, depth + 1);
            entries[id].left = left;
            entries[id].right = right;
            entries[id].color = depth == redDepth ? EntryColor::Red : EntryColor::Black;
            return id;
        }
    } builder { entries, sorted, redDepth };
    return builder.Link(0, n, 0);
}

HRESULT WriteCompoundFile(int fd, Element& root, uint16_t majorVersion, std::vector<WrittenStream>& written)
{
    try {
        Layout layout;
        layout.sectorSize = majorVersion == 4 ? 4096 : 512;
        layout.perSector = layout.sectorSize / 4;
        CollectEntries(root, layout);
        // A stream whose chain in its file cannot hold its size fails the write before the tables
        // are planned, and filled, for that size.
        for (size_t i = 1; i < layout.entries.size(); ++i) {
            if (layout.entries[i].type != EntryType::Stream)
                continue;
            if (HRESULT hr = layout.elements[i]->data.Prepare(); FAILED(hr))
                return hr;
        }
        PlanSectors(layout);
        SectorWriter out(fd);
        WriteHeader(out, layout, majorVersion);
        WriteFatAndDifat(out, layout);
        WriteDirectory(out, layout);
        WriteMiniStream(out, layout);
        WriteLargeStreams(out, layout);
        HRESULT hr = out.Finish();
        if (FAILED(hr))
            return hr;
        // Filled only after the last flush succeeded, so a failed write leaves the caller's list
        // alone. The number stored is the stream's index in the new directory.
        written.clear();
        for (size_t i = 1; i < layout.entries.size(); ++i)
            if (layout.entries[i].type == EntryType::Stream)
                written.push_back({ layout.elements[i], uint32_t(i) });
        return S_OK;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

} // namespace platform::cfb
