/*
 * Opens PFR fonts from memory or through read callbacks inside one block of memory, and fetches
 * their parts on request. OpenEngine scans the headers to size the block, then fills it front to
 * back through ArenaAlloc, with DecideResidency choosing which sections are held whole and which
 * are read piece by piece. Afterwards LoadLogicalFont leads to LoadPhysicalFont, and the glyph,
 * bitmap and character lookups work on the physical font loaded last. SectionBytes hides where a
 * section lives. A section read on demand has one shared buffer, so a later fetch can overwrite
 * what an earlier pointer shows.
 */
#include "fonts/PfrReader.h"

#include "fonts/BitmapGlyphs.h"
#include "fonts/ByteReader.h"
#include "fonts/CharBitmapCache.h"
#include "fonts/FontInstances.h"

#include <algorithm>

namespace fontengine {

namespace {

    constexpr uint32_t PieceSize = 32767;
    // Room for the fixed part and the longest second part.
    constexpr uint32_t MaxHeader = HeaderSize + 11;

    // Length of the header's second part by version (versions 2 and up).
    uint32_t SecondPartLength(uint16_t version)
    {
        // Version 2 adds three 24-bit sizes, 9 bytes; from version 3 on a 16-bit count of physical
        // fonts follows, which makes 11.
        return version < 2 ? 0 : version == 2 ? 9 : 11;
    }

    // One header in host byte order. The section offsets count from the start of the file, not
    // from the end of the header.
    struct Header {
        uint16_t version;
        uint16_t directorySize, directoryOffset;
        uint32_t largestLogical;
        uint32_t sectionSize[3], sectionOffset[3];
        uint32_t largestPhysical;
        uint32_t largestGlyph;
        uint8_t mostBlues, mostX, mostY, colourFlags;
        uint32_t largestBitmapTable, largestTableSet, largestPhysicalWithBitmaps;
        uint16_t physicalCount;
    };

    // Reads and tests one source's header: 0, FONT_ERR_READ or FONT_ERR_FORMAT.
    int ReadHeader(const SourceEntry& source, void* engineUser, Header& header)
    {
        uint8_t bytes[MaxHeader] = {};
        int result = ReadSource(source, bytes, HeaderSize, 0, engineUser);
        if (result)
            return result;
        // The carriage return and line feed are part of the signature; a file whose line ends were
        // converted on the way fails here.
        if (std::memcmp(bytes, "PFR0", 4) != 0 || bytes[6] != 0x0D || bytes[7] != 0x0A)
            return FONT_ERR_FORMAT;
        ByteReader r(bytes, sizeof bytes, 4);
        header.version = r.U16();
        r.Skip(2);
        // The comparison is signed, so a stored header size of 0x8000 or more turns negative and
        // is refused as well.
        if (r.S16() < int16_t(HeaderSize))
            return FONT_ERR_FORMAT;
        header.directorySize = r.U16();
        header.directoryOffset = r.U16();
        header.largestLogical = r.U16();
        header.sectionSize[SECTION_LOGICAL] = r.U24();
        header.sectionOffset[SECTION_LOGICAL] = r.U24();
        header.largestPhysical = r.U16();
        header.sectionSize[SECTION_PHYSICAL] = r.U24();
        header.sectionOffset[SECTION_PHYSICAL] = r.U24();
        header.largestGlyph = r.U16();
        header.sectionSize[SECTION_GLYPHS] = r.U24();
        header.sectionOffset[SECTION_GLYPHS] = r.U24();
        header.mostBlues = r.U8();
        header.mostX = r.U8();
        header.mostY = r.U8();
        // The largest physical font is stored in two places, the low 16 bits earlier and the top
        // byte here: 0x2000 and 0x01 give 0x12000.
        header.largestPhysical |= uint32_t(r.U8()) << 16;
        header.colourFlags = r.U8();
        // The directory begins with a two-byte count, and ScanHeaders subtracts those 2 bytes
        // without a test of its own.
        if (header.directorySize < 2)
            return FONT_ERR_FORMAT;

        uint32_t second = SecondPartLength(header.version);
        // Offsets and sizes have 24 bits, so these sums cannot overflow 32 bits. A callback source
        // gives no length to compare with, which is why the range tests below are for memory
        // sources.
        uint32_t glyphEnd = header.sectionOffset[SECTION_GLYPHS] + header.sectionSize[SECTION_GLYPHS] + 8;
        if (source.kind == FONT_SOURCE_MEMORY) {
            // A memory file is as long as its header says; everything must lie inside it.
            if (HeaderSize + second > glyphEnd || header.directoryOffset + header.directorySize > glyphEnd)
                return FONT_ERR_FORMAT;
            for (int s = 0; s < 3; ++s)
                if (header.sectionOffset[s] + header.sectionSize[s] > glyphEnd)
                    return FONT_ERR_FORMAT;
        }
        header.largestBitmapTable = header.largestTableSet = 0;
        // Without a second part, no extra room for bitmap tables is known, so the size with
        // bitmaps equals the plain size.
        header.largestPhysicalWithBitmaps = header.largestPhysical;
        header.physicalCount = 0;
        if (second) {
            // The second part lands directly behind the first in the same array, so r reads on
            // into it without being moved.
            result = ReadSource(source, bytes + HeaderSize, second, HeaderSize, engineUser);
            if (result)
                return result;
            header.largestBitmapTable = r.U24();
            header.largestTableSet = r.U24();
            header.largestPhysicalWithBitmaps = r.U24();
            if (header.version >= 3)
                header.physicalCount = r.U16();
        }
        return 0;
    }

    SourceEntry MakeEntry(const FontSource& source)
    {
        // The rest of the entry stays zero, since the section offsets and sizes are unknown until
        // the header has been read; LoadSourceTable adds them.
        SourceEntry entry {};
        entry.kind = source.kind;
        if (source.kind == FONT_SOURCE_MEMORY)
            entry.data = source.data;
        else if (source.kind == FONT_SOURCE_READ_WITH_USER)
            entry.readWithUser = source.readWithUser;
        else
            entry.read = source.read;
        entry.userValue = source.userValue;
        return entry;
    }

    // Totals over the sources. The sums size sections that are held whole, the largest values size
    // buffers that take one item at a time. Both leave memory sources out, while the blue, edge
    // and directory figures include them. 64 bits keep the additions from wrapping.
    struct Summary {
        uint64_t pointReserve;
        uint64_t directoryTotal;
        uint64_t mostBlues, mostX, mostY;
        uint64_t physicalCount;
        uint64_t largestLogical, largestPhysical, largestGlyph, largestBitmapTable,
            largestPhysicalWithBitmaps;
        uint64_t sum[3];
    };

    // Mirrors the allocations made later, with one extra byte for each because ArenaAlloc may skip
    // a byte to reach an even position. With 10 edges, one axis takes 21 + 21 + 23 + 45 = 110
    // bytes. A change to AllocateEdges, LoadWorkingArrays or LoadWorkArea has to be repeated here,
    // or the block asked for is too small.
    uint64_t BaseSize(const Summary& s, uint64_t sources)
    {
        uint64_t base = ContextSize + (48 * sources + 1) + (s.directoryTotal + 1) + 2 * (2 * s.mostBlues + 1)
            + (6 * (s.mostBlues / 2) + 1);
        for (uint64_t e : { s.mostX, s.mostY })
            base += (2 * e + 1) + (2 * e + 1) + (2 * e + 3) + (4 * e + 5);
        return base + (25 * s.physicalCount + 1485) + 5 * s.pointReserve + 7;
    }

    // Chooses which sections are read on demand; FONT_ERR_MEMORY when even that does not fit.
    int DecideResidency(FontEngineContext* context, const Summary& s)
    {
        // The instance tables are allocated after the sections, so their share is set aside before
        // the comparison.
        int64_t available = int64_t(ArenaFree(context)) - int64_t(25 * s.physicalCount + 1485);
        // Starts with the three sections held whole. A failed test leaves its change in need, so
        // the steps build on one another and their order matters. With sums of 1000, 20000 and
        // 300000 and a reserve of 600, need is 324006; trading the glyph section for a largest
        // glyph of 2000 brings it to 26006, so 50000 free bytes give 0x10.
        int64_t need = int64_t((s.sum[0] + 1) + (s.sum[1] + 1) + (s.sum[2] + 1) + 5 * s.pointReserve + 3);
        uint16_t flags;
        if (available >= need) {
            flags = 0;
        } else if ((need += int64_t(s.largestGlyph) - int64_t(s.sum[2])) <= available) {
            flags = 0x10;
        } else if ((need += int64_t(s.largestPhysicalWithBitmaps) - int64_t(s.sum[1])) <= available) {
            // If this still does not fit, the next step stops reading a font's whole bitmap table
            // set behind its record and sets aside room for the largest single table instead.
            flags = 0x12;
        } else if ((need += int64_t(s.largestPhysical + s.largestBitmapTable)
                           - int64_t(s.largestPhysicalWithBitmaps))
            <= available) {
            flags = 0x16;
        } else if ((need += int64_t(s.largestLogical) - int64_t(s.sum[0])) <= available) {
            flags = 0x17;
        } else {
            return FONT_ERR_MEMORY;
        }
        if (s.largestPhysical > 0xFFFF)
            flags |= RESIDENT_LONG_PHYSICAL;
        context->m_residency = flags;
        return 0;
    }

    bool OnDemand(const FontEngineContext* context, const SourceEntry& source, uint16_t flag)
    {
        // The bytes of a memory source can be addressed directly, so the residency choice does not
        // apply to it.
        return (context->m_residency & flag) && source.kind != FONT_SOURCE_MEMORY;
    }

    // Where a resident source's copy of a section starts in the section buffer.
    uint32_t ResidentPosition(FontEngineContext* context, int source, int section)
    {
        // Has to follow the packing in LoadSections: source order, without the memory sources. If
        // source 0 holds 1000 bytes and source 1 is in memory, source 2 starts 1000 bytes into the
        // buffer.
        uint32_t position = context->m_sectionBuffer[section];
        for (int i = 0; i < source; ++i)
            if (Source(context, i)->kind != FONT_SOURCE_MEMORY)
                position += Source(context, i)->sectionSize[section];
        return position;
    }

    // Address of the bytes [offset, offset + size) of a section of a source, checked against the
    // section; on demand they are read into the section's buffer at position.
    const uint8_t* SectionBytes(FontEngineContext* context, int sourceIndex, int section,
        uint16_t onDemandFlag, uint32_t offset, uint32_t size, uint32_t position)
    {
        SourceEntry& source = *Source(context, sourceIndex);
        uint32_t start = source.sectionOffset[section];
        // Subtracting instead of adding keeps the test free of overflow. In a section at 100 with
        // 50 bytes, offset 140 and size 10 pass (40 against 40), while size 11 fails (40 against
        // 39).
        if (offset < start || size > source.sectionSize[section]
            || offset - start > source.sectionSize[section] - size)
            return nullptr;
        if (source.kind == FONT_SOURCE_MEMORY)
            return source.data + offset;
        // position matters in this branch alone; memory and resident sources ignore it. A null
        // result can mean a bad range as well as a failed read.
        if (OnDemand(context, source, onDemandFlag)) {
            if (position > context->m_sectionBufferSize[section]
                || size > context->m_sectionBufferSize[section] - position)
                return nullptr;
            uint8_t* buffer = At<uint8_t>(context, context->m_sectionBuffer[section]) + position;
            if (ReadSource(source, buffer, size, offset, context->m_userValue))
                return nullptr;
            return buffer;
        }
        return At<uint8_t>(context, ResidentPosition(context, sourceIndex, section)) + (offset - start);
    }

    int LoadSourceTable(FontEngineContext* context, int16_t count, const FontSource* sources)
    {
        context->m_sourceCount = uint16_t(count);
        context->m_sourceTable = ArenaAlloc(context, 48u * uint32_t(count));
        if (!context->m_sourceTable)
            return FONT_ERR_MEMORY;
        for (int i = 0; i < count; ++i) {
            // The header is read a second time, because the first scan ran before there was any
            // memory to keep its values in.
            SourceEntry entry = MakeEntry(sources[i]);
            Header header;
            int result = ReadHeader(entry, context->m_userValue, header);
            if (result)
                return result;
            // Held at 255 so that a larger version does not wrap: 300 would otherwise become 44.
            entry.version = uint8_t(std::min<uint16_t>(header.version, 255));
            // Keeps the low two flag bits and records for this file alone whether its physical
            // font sizes have a third byte, which LoadLogicalFont needs to know.
            entry.colourFlags = uint8_t(
                (header.colourFlags & 3) | (header.largestPhysical > 0xFFFF ? SOURCE_LONG_PHYSICAL : 0));
            entry.physicalCount = header.physicalCount;
            for (int s = 0; s < 3; ++s) {
                entry.sectionOffset[s] = header.sectionOffset[s];
                entry.sectionSize[s] = header.sectionSize[s];
            }
            *Source(context, i) = entry;
        }
        return 0;
    }

    int LoadDirectories(FontEngineContext* context, uint64_t directoryTotal)
    {
        // The directories of the sources are joined into one array of 5-byte entries, so a logical
        // font number counts across files. If source 0 has 3 fonts, number 3 is the first font of
        // source 1.
        context->m_logicalDirectory = ArenaAlloc(context, uint32_t(directoryTotal));
        if (!context->m_logicalDirectory && directoryTotal)
            return FONT_ERR_MEMORY;
        uint32_t used = 0;
        uint32_t logicalCount = 0;
        for (int i = 0; i < context->m_sourceCount; ++i) {
            SourceEntry& source = *Source(context, i);
            uint8_t bytes[MaxHeader];
            int result = ReadSource(source, bytes, HeaderSize, 0, context->m_userValue);
            if (result)
                return result;
            // The directory's size and offset stand at bytes 10 and 12 of the header.
            uint16_t size = uint16_t(ReadBigEndian(bytes + 10, 2));
            uint16_t offset = uint16_t(ReadBigEndian(bytes + 12, 2));
            uint8_t countBytes[2];
            if ((result = ReadSource(source, countBytes, 2, offset, context->m_userValue)))
                return result;
            uint32_t count = ReadBigEndian(countBytes, 2);
            // The entries have to fit the file's own directory and also the space allocated from
            // the first scan. A directory of 17 bytes holds at most 3 entries behind its count.
            if (5 * count > uint32_t(size - 2) || used + 5 * count > directoryTotal)
                return FONT_ERR_FORMAT;
            if (count
                && (result = ReadSource(source, At<uint8_t>(context, context->m_logicalDirectory) + used,
                        5 * count, offset + 2u, context->m_userValue)))
                return result;
            used += 5 * count;
            source.firstLogical = uint16_t(logicalCount);
            logicalCount += count;
            // NoFont marks the absence of a font, so the numbers in use must stay below it.
            if (logicalCount >= NoFont)
                return FONT_ERR_FORMAT;
        }
        context->m_logicalCount = uint16_t(logicalCount);
        return 0;
    }

    int AllocateEdges(FontEngineContext* context, EdgeTables& edges, uint64_t capacity)
    {
        uint32_t e = uint32_t(capacity);
        edges.capacity = uint16_t(e);
        edges.count = 0;
        edges.edges = ArenaAlloc(context, 2 * e);
        edges.fitted = ArenaAlloc(context, 2 * e);
        // Scales and offsets have one slot more than there are edges, so they take space even at a
        // capacity of 0; the other two arrays are tested only when they have entries.
        edges.scales = ArenaAlloc(context, 2 * e + 2);
        edges.offsets = ArenaAlloc(context, 4 * e + 4);
        return (edges.scales && edges.offsets && (!e || (edges.edges && edges.fitted))) ? 0 : FONT_ERR_MEMORY;
    }

    int LoadWorkingArrays(FontEngineContext* context, const Summary& s)
    {
        uint32_t blues = uint32_t(s.mostBlues);
        context->m_blueCapacity = uint16_t(blues);
        context->m_blueValues = ArenaAlloc(context, 2 * blues);
        context->m_blueWork = ArenaAlloc(context, 2 * blues);
        // One zone of 6 bytes for a pair of blue values; a single blue value makes no zone.
        context->m_blueZones = ArenaAlloc(context, 6 * (blues / 2));
        if (blues
            && (!context->m_blueValues || !context->m_blueWork || (blues >= 2 && !context->m_blueZones)))
            return FONT_ERR_MEMORY;
        int result = AllocateEdges(context, context->m_xEdges, s.mostX);
        return result ? result : AllocateEdges(context, context->m_yEdges, s.mostY);
    }

    int LoadSections(FontEngineContext* context, const Summary& s)
    {
        const uint16_t demand[3]
            = { RESIDENT_LOGICAL_ON_DEMAND, RESIDENT_PHYSICAL_ON_DEMAND, RESIDENT_GLYPHS_ON_DEMAND };
        uint16_t flags = context->m_residency;
        // With separate bitmap tables the physical buffer holds just a record. Otherwise it must
        // also take the table set that LoadPhysicalFont reads behind the record.
        uint64_t onDemandSize[3] = { s.largestLogical,
            (flags & RESIDENT_BITMAP_SEPARATE) ? s.largestPhysical : s.largestPhysicalWithBitmaps,
            s.largestGlyph };
        for (int section = 0; section < 3; ++section) {
            bool resident = !(flags & demand[section]);
            uint64_t size = resident ? s.sum[section] : onDemandSize[section];
            uint32_t buffer = ArenaAlloc(context, uint32_t(size));
            // An empty section may come back as 0 without being a failure, so the size is tested
            // too.
            if (!buffer && size)
                return FONT_ERR_MEMORY;
            context->m_sectionBuffer[section] = buffer;
            context->m_sectionBufferSize[section] = uint32_t(size);
            if (!resident)
                continue;
            uint32_t position = buffer;
            for (int i = 0; i < context->m_sourceCount; ++i) {
                SourceEntry& source = *Source(context, i);
                if (source.kind == FONT_SOURCE_MEMORY || !source.sectionSize[section])
                    continue;
                // The size was added up in the first scan. A source whose header reads differently
                // this time must not run past the buffer.
                if (position - buffer + uint64_t(source.sectionSize[section]) > size)
                    return FONT_ERR_FORMAT;
                int result = ReadSource(source, At<uint8_t>(context, position), source.sectionSize[section],
                    source.sectionOffset[section], context->m_userValue);
                if (result)
                    return result;
                position += source.sectionSize[section];
            }
        }
        if (flags & RESIDENT_BITMAP_SEPARATE) {
            context->m_bitmapBufferSize = uint32_t(s.largestBitmapTable);
            context->m_bitmapBuffer = ArenaAlloc(context, context->m_bitmapBufferSize);
            if (!context->m_bitmapBuffer && context->m_bitmapBufferSize)
                return FONT_ERR_MEMORY;
        }
        return 0;
    }

    int LoadWorkArea(FontEngineContext* context)
    {
        // Takes what is left of the arena, so it has to come last. A point costs 5 bytes, two
        // coordinates and a flag, and 9 bytes are held back for alignment: 3009 free bytes give
        // 600 points. The cap keeps the count within a signed 16-bit value.
        uint32_t free = ArenaFree(context);
        uint32_t n = free > 9 ? std::min<uint32_t>((free - 9) / 5, 32767) : 0;
        context->m_workCount = uint16_t(n);
        context->m_workX = ArenaAlloc(context, 2 * n);
        context->m_workY = ArenaAlloc(context, 2 * n);
        context->m_workFlags = ArenaAlloc(context, n);
        return (!n || (context->m_workX && context->m_workY && context->m_workFlags)) ? 0 : FONT_ERR_MEMORY;
    }

    int ScanHeaders(int16_t count, const FontSource* sources, void* engineUser, Summary& s)
    {
        for (int i = 0; i < count; ++i) {
            SourceEntry entry = MakeEntry(sources[i]);
            Header h;
            int result = ReadHeader(entry, engineUser, h);
            if (result)
                return result;
            // The two count bytes are left out because LoadDirectories stores just the entries.
            // Memory sources count here too, as their entries are copied as well.
            s.directoryTotal += h.directorySize - 2u;
            s.mostBlues = std::max<uint64_t>(s.mostBlues, h.mostBlues);
            s.mostX = std::max<uint64_t>(s.mostX, h.mostX);
            s.mostY = std::max<uint64_t>(s.mostY, h.mostY);
            s.physicalCount += h.physicalCount;
            // A memory source is used in place and needs no section buffer, so the sums and
            // largest sizes skip it.
            if (entry.kind == FONT_SOURCE_MEMORY)
                continue;
            for (int sec = 0; sec < 3; ++sec)
                s.sum[sec] += h.sectionSize[sec];
            s.largestLogical = std::max<uint64_t>(s.largestLogical, h.largestLogical);
            s.largestPhysical = std::max<uint64_t>(s.largestPhysical, h.largestPhysical);
            s.largestGlyph = std::max<uint64_t>(s.largestGlyph, h.largestGlyph);
            s.largestBitmapTable = std::max<uint64_t>(s.largestBitmapTable, h.largestBitmapTable);
            s.largestPhysicalWithBitmaps
                = std::max<uint64_t>(s.largestPhysicalWithBitmaps, h.largestPhysicalWithBitmaps);
        }
        return 0;
    }

} // namespace

// Positions are byte offsets from the context and come out even: from 101, a request for 10 bytes
// returns 102 and moves the arena to 112. The arena starts behind the context, so 0 is free to
// mean failure. Comparing with the space left avoids a sum that could wrap.
uint32_t ArenaAlloc(FontEngineContext* context, uint32_t size)
{
    uint32_t position = (context->m_arenaPos + 1) & ~1u;
    if (position > context->m_arenaEnd || size > context->m_arenaEnd - position)
        return 0;
    context->m_arenaPos = position + size;
    return position;
}

int ReadSource(const SourceEntry& source, void* buffer, uint32_t count, uint32_t offset, void* engineUser)
{
    // No length is known here for a memory source, so the range has to lie inside the file before
    // the call.
    if (source.kind == FONT_SOURCE_MEMORY) {
        std::memcpy(buffer, source.data + offset, count);
        return 0;
    }
    if (source.kind != FONT_SOURCE_READ && source.kind != FONT_SOURCE_READ_WITH_USER)
        return source.kind;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (count) {
        // A callback is asked for at most 32767 bytes at a time: 70000 bytes become reads of
        // 32767, 32767 and 4466. One failed piece fails the whole read and leaves the earlier
        // pieces in the buffer.
        uint32_t piece = std::min(count, PieceSize);
        int failed = source.kind == FONT_SOURCE_READ
            ? source.read(bytes, int32_t(piece), int32_t(offset), engineUser)
            : source.readWithUser(bytes, int32_t(piece), int32_t(offset), source.userValue, engineUser);
        if (failed)
            return FONT_ERR_READ;
        bytes += piece;
        offset += piece;
        count -= piece;
    }
    return 0;
}

int OpenEngine(FontEngineContext** contextOut, void* engineReference, int16_t pointCapacity,
    int16_t sourceCount, const FontSource* sources, FontMemoryProc memory, void* engineUser)
{
    // A null source list is accepted when the count is 0.
    if (!contextOut || !memory || sourceCount < 0 || (sourceCount && !sources))
        return FONT_ERR_CONTEXT;
    Summary s {};
    // Reserves six entries for each point asked for, or 600 when no capacity is given.
    s.pointReserve = pointCapacity > 0 ? 6u * uint32_t(pointCapacity) : 600;
    int result = ScanHeaders(sourceCount, sources, engineUser, s);
    if (result)
        return result;
    uint64_t base = BaseSize(s, uint64_t(sourceCount));
    // Three sizes are offered to the memory callback. The minimum has room for one item of each
    // kind at a time, the medium holds the logical and physical sections whole, and the full size
    // adds the glyph section. DecideResidency later works out from the free space what was really
    // granted.
    uint64_t minimum = base + s.largestLogical + s.largestGlyph + s.largestPhysical + s.largestBitmapTable;
    uint64_t medium = base + s.largestGlyph + s.sum[0] + s.sum[1];
    uint64_t full = base + s.sum[2] + s.sum[0] + s.sum[1];
    if (full > 0xFFFFFFF0u)
        return FONT_ERR_MEMORY;
    uint32_t granted = 0;
    auto* block = static_cast<uint8_t*>(
        memory(uint32_t(minimum), uint32_t(medium), uint32_t(full), &granted, engineUser));
    if (!block || granted < minimum)
        return FONT_ERR_MEMORY;

    uintptr_t address = reinterpret_cast<uintptr_t>(block);
    // The context is rounded up to 8 bytes, but the arena is measured from the even address. For a
    // block at 0x1003 these are 0x1008 and 0x1004, so the arena starts at ContextSize - 4.
    // ContextSize therefore has to cover the context plus a shift of up to 6 bytes.
    uintptr_t even = (address + 1) & ~uintptr_t(1);
    uintptr_t end = (address + granted) & ~uintptr_t(1);
    if (even + ContextSize > end)
        return FONT_ERR_MEMORY;
    auto* context = reinterpret_cast<FontEngineContext*>((address + 7) & ~uintptr_t(7));
    std::memset(static_cast<void*>(context), 0, sizeof *context);
    uintptr_t contextAddress = reinterpret_cast<uintptr_t>(context);
    context->m_arenaStart = uint32_t(even + ContextSize - contextAddress);
    context->m_arenaEnd = uint32_t(end - contextAddress);
    context->m_arenaPos = context->m_arenaStart;
    context->m_arenaLimit = context->m_arenaEnd;
    context->m_userValue = engineUser;
    // Zero would be a valid index for these fields, so the cleared context is given explicit marks
    // for nothing selected.
    context->m_selectedSource = -1;
    context->m_currentFont = NoFont;
    context->m_currentLogical = NoFont;
    context->m_currentInstance = -1;
    context->m_bitsPerPixel = 1;

    // The order is fixed. DecideResidency measures what the tables before it have left,
    // LoadSections obeys its choice, and LoadWorkArea takes the remainder. The first failure ends
    // the chain, and *contextOut is then left unwritten.
    if ((result = LoadSourceTable(context, sourceCount, sources))
        || (result = LoadDirectories(context, s.directoryTotal)) || (result = LoadWorkingArrays(context, s))
        || (result = DecideResidency(context, s)) || (result = LoadSections(context, s))
        || (result = BuildInstanceTables(context)) || (result = LoadWorkArea(context)))
        return result;
    context->m_firstDynamic = context->m_arenaPos;
    context->m_pCache = static_cast<CharBitmapCache*>(engineReference);
    if (context->m_pCache)
        EmptyCharBitmapCache(context->m_pCache, 1);
    context->m_state = StateValid;
    *contextOut = context;
    return 0;
}

int SourceOfLogical(FontEngineContext* context, uint16_t number)
{
    // Picks the last source that starts at or below the number, which steps over sources without
    // fonts: with first numbers 0, 3 and 3, number 3 belongs to source 2.
    int source = 0;
    for (int i = 1; i < context->m_sourceCount; ++i)
        if (Source(context, i)->firstLogical <= number)
            source = i;
    return source;
}

uint16_t SourceLogicalCount(FontEngineContext* context, int source)
{
    // A source's fonts end where the next source's begin; the last source ends at the total count.
    uint16_t end = source + 1 < context->m_sourceCount ? Source(context, source + 1)->firstLogical
                                                       : context->m_logicalCount;
    return uint16_t(end - Source(context, source)->firstLogical);
}

int LoadLogicalFont(FontEngineContext* context, uint16_t number)
{
    if (number >= context->m_logicalCount)
        return FONT_ERR_FONT_NUMBER;
    // The logical font is current, but another physical font may have been loaded since, so its
    // own is requested again. That costs nothing when it is still there.
    if (number == context->m_currentLogical)
        return LoadPhysicalFont(context, context->m_logicalSource, context->m_logicalPhysicalOffset,
            context->m_logicalPhysicalSize);
    int source = SourceOfLogical(context, number);
    // A directory entry is a 16-bit size followed by a 24-bit offset.
    const uint8_t* entry = At<uint8_t>(context, context->m_logicalDirectory) + 5 * number;
    uint32_t size = ReadBigEndian(entry, 2);
    uint32_t offset = ReadBigEndian(entry + 2, 3);
    const uint8_t* record
        = SectionBytes(context, source, SECTION_LOGICAL, RESIDENT_LOGICAL_ON_DEMAND, offset, size, 0);
    if (!record)
        return FONT_ERR_READ;

    ByteReader r(record, size);
    // The style is gathered locally and stored after the physical font has loaded, so a failure
    // leaves the previous logical font's values in place.
    FontStyle style {};
    for (int i = 0; i < 4; ++i)
        style.matrix[i] = int32_t(uint32_t(r.S24()) << 8);
    uint8_t flags = r.U8();
    style.lineJoin = flags & 3;
    if (flags & 4) {
        // Stroking wins when both style bits are set. A further flag widens the thickness from one
        // byte to two, and a miter limit is present in the record just for line join 0.
        style.styleKind = FONT_STYLE_STROKED;
        style.thickness = (flags & 8) ? r.S16() : int16_t(r.U8());
        style.miterLimit = style.lineJoin == 0 ? int32_t(r.U24()) : 0;
    } else if (flags & 0x10) {
        style.styleKind = FONT_STYLE_EMBOLDENED;
        style.thickness = (flags & 0x20) ? r.S16() : int16_t(r.U8());
    }
    if (flags & 0x40) {
        for (int count = r.U8(); count > 0 && !r.Failed(); --count) {
            uint8_t itemSize = r.U8();
            // The item size leaves out the type byte, hence the extra 1.
            r.Skip(1u + itemSize);
        }
    }
    uint32_t physicalSize = r.U16();
    uint32_t physicalOffset = r.U24();
    // The third size byte is the file's own: the residency flag also counts other sources, and
    // none in memory.
    if (Source(context, source)->colourFlags & SOURCE_LONG_PHYSICAL)
        physicalSize |= uint32_t(r.U8()) << 16;
    if (r.Failed())
        return FONT_ERR_READ;
    int result = LoadPhysicalFont(context, uint16_t(source), physicalOffset, physicalSize);
    if (result)
        return result;
    context->m_logicalStyle = style;
    context->m_logicalSource = uint16_t(source);
    context->m_logicalPhysicalOffset = physicalOffset;
    context->m_logicalPhysicalSize = physicalSize;
    context->m_currentLogical = number;
    return 0;
}

namespace {

    // Parses a physical font record into the context; false when it is damaged.
    bool ParsePhysicalRecord(FontEngineContext* context, const uint8_t* record, uint32_t size)
    {
        // Writes straight into the context, so a damaged record leaves a mixture of old and new
        // fields. LoadPhysicalFont has marked the font as not loaded by then.
        ByteReader r(record, size);
        context->m_referenceNumber = r.U16();
        context->m_outlineResolution = r.U16();
        context->m_metricsResolution = r.U16();
        for (int i = 0; i < 4; ++i)
            context->m_fontBox[i] = r.S16();
        uint8_t flags = r.U8();
        context->m_physicalFlags = flags;
        // Flag 4 moves the advance into the character records, which makes each of them 2 bytes
        // longer below.
        context->m_standardAdvance = (flags & 4) ? 0 : r.U16();
        context->m_bitmapInfoOffset = 0;
        context->m_nameOffset = 0;
        if (flags & 0x80) {
            for (int count = r.U8(); count > 0 && !r.Failed(); --count) {
                uint8_t itemSize = r.U8();
                uint8_t type = r.U8();
                // Items are remembered as offsets into the record, not as pointers.
                uint32_t data = r.Position();
                if (!r.Has(itemSize))
                    break;
                if (type == 1)
                    context->m_bitmapInfoOffset = data;
                if (type == 2) {
                    // A name needs its terminating zero inside the item, so that reading it as a
                    // string stays within the record.
                    if (!itemSize || !std::memchr(record + data, 0, itemSize))
                        return false;
                    context->m_nameOffset = data;
                }
                r.Skip(itemSize);
            }
        }
        context->m_auxSize = r.U24();
        context->m_auxOffset = r.Position();
        r.Skip(context->m_auxSize);
        uint8_t blues = r.U8();
        // The array was sized from the largest count in the file headers. With room for 4, a
        // record that claims 6 is refused before anything is stored.
        if (blues > context->m_blueCapacity)
            return false;
        context->m_blueCount = blues;
        int16_t* values = At<int16_t>(context, context->m_blueValues);
        for (int i = 0; i < blues; ++i)
            values[i] = r.S16();
        context->m_blueFuzz = r.U8();
        context->m_blueScale = r.U8();
        context->m_verticalStem = r.U16();
        context->m_horizontalStem = r.U16();
        context->m_charCount = r.U16();
        // The layout is the same for a whole font: 4 bytes, and more for the flagged fields. Flags
        // 2 and 4 together give 4 + 1 + 2 = 7, and the largest record has 10.
        context->m_charRecordSize = uint8_t(4 + ((flags & 2) ? 1 : 0) + ((flags & 4) ? 2 : 0)
            + ((flags & 8) ? 1 : 0) + ((flags & 0x10) ? 1 : 0) + ((flags & 0x20) ? 1 : 0));
        context->m_charTable = r.Position();
        r.Skip(uint32_t(context->m_charCount) * context->m_charRecordSize);
        return !r.Failed() && context->m_outlineResolution && context->m_metricsResolution;
    }

} // namespace

int LoadPhysicalFont(FontEngineContext* context, uint16_t source, uint32_t offset, uint32_t size)
{
    // The same source, offset and size mean that the record is still in place and already parsed.
    if (context->m_physicalLoaded && context->m_physicalSource == source
        && context->m_physicalOffset == offset && context->m_physicalSize == size)
        return 0;
    // Cleared before the read, because the shared buffer may be overwritten even if loading then
    // fails.
    context->m_physicalLoaded = 0;
    const uint8_t* record
        = SectionBytes(context, source, SECTION_PHYSICAL, RESIDENT_PHYSICAL_ON_DEMAND, offset, size, 0);
    if (!record || !ParsePhysicalRecord(context, record, size))
        return FONT_ERR_READ;
    // Both flags describe the font loaded before and must not carry over to one without bitmaps.
    context->m_residency &= uint16_t(~(RESIDENT_HAS_BITMAPS | RESIDENT_STRIKE_IN_USE));
    if (context->m_bitmapInfoOffset) {
        context->m_residency |= RESIDENT_HAS_BITMAPS;
        const SourceEntry& entry = *Source(context, source);
        uint16_t flags = context->m_residency;
        if ((flags & RESIDENT_PHYSICAL_ON_DEMAND) && !(flags & RESIDENT_BITMAP_SEPARATE)
            && entry.kind != FONT_SOURCE_MEMORY) {
            // The bitmap character table set follows the record in the same buffer.
            ByteReader info(record, size, context->m_bitmapInfoOffset);
            uint32_t tableSet = info.U24();
            uint32_t bufferSize = context->m_sectionBufferSize[SECTION_PHYSICAL];
            // SectionBytes has already refused a record larger than the buffer, so the subtraction
            // cannot wrap. A record of 900 bytes in a buffer of 5000 leaves 4100 for the table
            // set.
            if (info.Failed() || tableSet > bufferSize - size)
                return FONT_ERR_READ;
            if (ReadSource(entry, const_cast<uint8_t*>(record) + size, tableSet, offset + size,
                    context->m_userValue))
                return FONT_ERR_READ;
        }
    }
    // The strike table belonged to the previous font, so the pointer and its key are dropped
    // together.
    context->m_strikeKey = NoStrike;
    context->m_pStrikeTable = nullptr;
    context->m_pPhysicalRecord = record;
    context->m_physicalSource = source;
    context->m_physicalOffset = offset;
    context->m_physicalSize = size;
    context->m_physicalLoaded = 1;
    return 0;
}

// The index is not tested and must be below m_charCount, with a physical font loaded.
const uint8_t* CharRecordAt(const FontEngineContext* context, uint32_t index)
{
    return context->m_pPhysicalRecord + context->m_charTable + index * context->m_charRecordSize;
}

uint16_t CharRecordCode(const FontEngineContext* context, uint32_t index)
{
    const uint8_t* record = CharRecordAt(context, index);
    return uint16_t((context->m_physicalFlags & 2) ? ReadBigEndian(record, 2) : record[0]);
}

// A binary search that needs the records in ascending order of code. following receives the index
// of the first record with a larger code, found or not. With codes 65, 67 and 70, both 67 and 68
// give 2, but 68 returns null. An empty table gives 0.
const uint8_t* SearchCharRecords(const FontEngineContext* context, uint16_t code, uint32_t* following)
{
    const uint8_t* table = context->m_pPhysicalRecord + context->m_charTable;
    uint32_t stride = context->m_charRecordSize;
    bool wide = context->m_physicalFlags & 2;
    int32_t low = 0;
    int32_t high = int32_t(context->m_charCount) - 1;
    while (low <= high) {
        int32_t mid = (low + high) / 2;
        const uint8_t* record = table + uint32_t(mid) * stride;
        uint16_t found = wide ? uint16_t(record[0] << 8 | record[1]) : record[0];
        if (found == code) {
            if (following)
                *following = uint32_t(mid) + 1;
            return record;
        }
        if (found < code)
            low = mid + 1;
        else
            high = mid - 1;
    }
    if (following)
        *following = uint32_t(low);
    return nullptr;
}

const uint8_t* FetchGlyphProgram(FontEngineContext* context, uint32_t size, uint32_t offset)
{
    if (!size)
        return nullptr;
    const SourceEntry& source = *Source(context, context->m_physicalSource);
    // The offset counts from the start of the glyph section, whereas SectionBytes expects one from
    // the start of the file.
    const uint8_t* program = SectionBytes(context, context->m_physicalSource, SECTION_GLYPHS,
        RESIDENT_GLYPHS_ON_DEMAND, source.sectionOffset[SECTION_GLYPHS] + offset, size, 0);
    if (program && OnDemand(context, source, RESIDENT_GLYPHS_ON_DEMAND))
        context->m_glyphLoaded = size;
    return program;
}

const uint8_t* FetchBitmapTable(FontEngineContext* context, uint32_t offset, uint32_t size)
{
    uint16_t index = context->m_physicalSource;
    const SourceEntry& source = *Source(context, index);
    // The offset counts from the end of the physical font record. The sum is formed in 64 bits so
    // that a large offset is refused instead of wrapping.
    uint64_t at = uint64_t(context->m_physicalOffset) + context->m_physicalSize + offset;
    if (!size || at > 0xFFFFFFFF)
        return nullptr;
    if (!OnDemand(context, source, RESIDENT_PHYSICAL_ON_DEMAND))
        return SectionBytes(
            context, index, SECTION_PHYSICAL, RESIDENT_PHYSICAL_ON_DEMAND, uint32_t(at), size, 0);
    uint32_t start = source.sectionOffset[SECTION_PHYSICAL], length = source.sectionSize[SECTION_PHYSICAL];
    // The same range test as in SectionBytes, repeated because the bytes come from the bitmap
    // buffer or already lie behind the record.
    if (at < start || size > length || at - start > length - size)
        return nullptr;
    if (context->m_residency & RESIDENT_BITMAP_SEPARATE) {
        // The strike's table alone, in the bitmap table buffer.
        if (size > context->m_bitmapBufferSize)
            return nullptr;
        uint8_t* buffer = At<uint8_t>(context, context->m_bitmapBuffer);
        return ReadSource(source, buffer, size, uint32_t(at), context->m_userValue) ? nullptr : buffer;
    }
    // The table set was read behind the record.
    ByteReader info(context->m_pPhysicalRecord, context->m_physicalSize, context->m_bitmapInfoOffset);
    uint32_t tableSet = info.U24();
    // The table must lie inside the set that LoadPhysicalFont read; bytes beyond it in the buffer
    // belong to nothing current.
    if (info.Failed() || offset > tableSet || size > tableSet - offset)
        return nullptr;
    return context->m_pPhysicalRecord + context->m_physicalSize + offset;
}

const uint8_t* FetchComponentProgram(
    FontEngineContext* context, uint32_t size, uint32_t offset, uint32_t position)
{
    const SourceEntry& source = *Source(context, context->m_physicalSource);
    // Memory and resident sources keep their programs in place, so position has no meaning for
    // them.
    if (!size || !OnDemand(context, source, RESIDENT_GLYPHS_ON_DEMAND))
        return FetchGlyphProgram(context, size, offset);
    // A component is placed behind the programs already in the buffer, so that those stay
    // readable. After a program of 40 bytes, a component of 60 at position 40 moves the mark to
    // 100, and asking for position 40 again is served from the buffer. The offset is not compared,
    // so a position must keep standing for the same program.
    if (position < context->m_glyphLoaded) {
        if (position > context->m_sectionBufferSize[SECTION_GLYPHS]
            || size > context->m_glyphLoaded - position)
            return nullptr;
        return At<uint8_t>(context, context->m_sectionBuffer[SECTION_GLYPHS]) + position;
    }
    const uint8_t* program = SectionBytes(context, context->m_physicalSource, SECTION_GLYPHS,
        RESIDENT_GLYPHS_ON_DEMAND, source.sectionOffset[SECTION_GLYPHS] + offset, size, position);
    if (program)
        context->m_glyphLoaded = position + size;
    return program;
}

} // namespace fontengine
