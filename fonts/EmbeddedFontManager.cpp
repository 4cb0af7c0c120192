/*
 * Reads PFR fonts from memory, a file or a callback into blocks of their own, lists their records
 * in a manager, and opens the font engine over that list. FontMgrCreate sets up the manager;
 * adding or removing a font changes the list and closes an open engine, because the engine was
 * opened over pointers to the font data and a fixed number of fonts. OpenEngineOverFonts builds it
 * again from the current list. The index kept in a font record must equal its position in the
 * list, since removal finds the font by it.
 */
#include "fonts/EmbeddedFontManager.h"

#include "fonts/FontManagerRecords.h"
#include "platform/kernel/Files.h"

#include <cstring>
#include <vector>

namespace fontmanager {

namespace {

    constexpr uint32_t ListGrowth = 16;
    constexpr uint32_t WorkBufferSize = 30000;
    constexpr int16_t PointCapacity = 200;
    constexpr uint32_t PfrHeaderSize = 43;
    constexpr uint32_t PfrTrailerSize = 8;

    // Big-endian, as the header stores it: bytes 00 01 2B give 299.
    uint32_t Be24(const uint8_t* p)
    {
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    // Called back from FontEngineOpen, with the manager's handle as user. The largest size is
    // tried first, and *granted tells which one was obtained, 0 for none.
    void* EngineMemoryRequest(uint32_t minimum, uint32_t medium, uint32_t full, uint32_t* granted, void* user)
    {
        *granted = 0;
        Locked<ManagerRecord> manager(static_cast<HGLOBAL>(user));
        if (!manager)
            return nullptr;
        for (uint32_t size : { full, medium, minimum }) {
            if (HGLOBAL block = GlobalAlloc(GMEM_FIXED, size)) {
                // Kept in the manager so that CloseEngine, or a failed open, can free it.
                manager->engineMemory = block;
                *granted = size;
                return GlobalLock(block);
            }
        }
        return nullptr;
    }

    // Reads bytes from the font's source; false on a short read.
    class FontSourceReader {
    public:
        FontSourceReader(int32_t kind, void* source, void* value)
            : m_kind(kind)
            , m_source(source)
            , m_value(value)
        {
        }

        // Must succeed before the first Read: it takes the size of a memory source and moves a
        // file to the font's start.
        bool Begin()
        {
            if (m_kind == FONTMGR_SOURCE_MEMORY) {
                m_memorySize = uint32_t(reinterpret_cast<uintptr_t>(m_value));
                // The block may be larger than the font, but a smaller one is refused, so that the
                // bound in Read keeps within it.
                return GlobalSize(m_source) >= m_memorySize;
            }
            if (m_kind != FONTMGR_SOURCE_READER) {
                auto offset = LONG(reinterpret_cast<uintptr_t>(m_value));
                return SetFilePointer(m_source, offset, nullptr, FILE_BEGIN) == DWORD(offset);
            }
            return m_source != nullptr;
        }

        bool Read(void* buffer, uint32_t count)
        {
            if (!count)
                return true;
            if (m_kind == FONTMGR_SOURCE_READER) {
                auto read = reinterpret_cast<FontMgrReadProc>(m_source);
                return read(m_value, buffer, int32_t(count)) == int32_t(count);
            }
            if (m_kind == FONTMGR_SOURCE_MEMORY) {
                // The position never passes the size, so this difference cannot wrap as position +
                // count could. With size 100 and position 43, 57 bytes can be read and 58 are
                // refused.
                if (m_memorySize - m_position < count)
                    return false;
                auto* memory = static_cast<const uint8_t*>(GlobalLock(m_source));
                if (!memory)
                    return false;
                std::memcpy(buffer, memory + m_position, count);
                GlobalUnlock(m_source);
                m_position += count;
                return true;
            }
            DWORD done = 0;
            // ReadFile also succeeds at the end of a file with fewer bytes, hence the test of
            // done.
            return ReadFile(m_source, buffer, count, &done, nullptr) && done == count;
        }

    private:
        int32_t m_kind;
        void* m_source;
        void* m_value;
        uint32_t m_memorySize = 0, m_position = 0;
    };

    // The whole font file in a fixed block, or null with the error in *error.
    HGLOBAL ReadFontData(FontSourceReader& reader, int32_t* error)
    {
        *error = FONTMGR_ERR_FONT_DATA;
        uint8_t header[PfrHeaderSize];
        if (!reader.Begin() || !reader.Read(header, PfrHeaderSize) || std::memcmp(header, "PFR0", 4) != 0)
            return nullptr;
        // Two 24-bit header fields and the trailer make up the length: 1000 + 200 + 8 = 1208. The
        // sum cannot overflow 32 bits.
        uint32_t length = Be24(header + 35) + Be24(header + 32) + PfrTrailerSize;
        // Below 51 bytes the header and trailer would not fit, and a length under 43 would make
        // the later subtraction wrap.
        if (length < PfrHeaderSize + PfrTrailerSize)
            return nullptr;
        HGLOBAL data = GlobalAlloc(GMEM_FIXED, length);
        if (!data) {
            *error = FONTMGR_ERR_FONT_MEMORY;
            return nullptr;
        }
        auto* bytes = static_cast<uint8_t*>(GlobalLock(data));
        // The header has already been consumed and a callback source cannot be rewound, so it is
        // copied and reading goes on after it.
        std::memcpy(bytes, header, PfrHeaderSize);
        bool read = reader.Read(bytes + PfrHeaderSize, length - PfrHeaderSize);
        GlobalUnlock(data);
        if (!read) {
            GlobalFree(data);
            return nullptr;
        }
        *error = 0;
        return data;
    }

} // namespace

// Stores the handle at position count; the caller raises its own count afterwards. With 16 handles
// in 16 slots the list first grows to 32, and its handle may change, hence the references. If
// growing fails, the old list and capacity stay valid.
bool AppendHandle(HGLOBAL& list, uint32_t& capacity, uint32_t count, HGLOBAL handle)
{
    if (count >= capacity) {
        HGLOBAL grown
            = GlobalReAlloc(list, (capacity + ListGrowth) * sizeof(HGLOBAL), GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (!grown)
            return false;
        list = grown;
        capacity += ListGrowth;
    }
    auto* entries = static_cast<HGLOBAL*>(GlobalLock(list));
    if (!entries)
        return false;
    entries[count] = handle;
    GlobalUnlock(list);
    return true;
}

// The index must lie within the list's capacity. Null means an empty slot or a list that cannot be
// locked.
HGLOBAL HandleAt(HGLOBAL list, uint32_t index)
{
    auto* entries = static_cast<HGLOBAL*>(GlobalLock(list));
    if (!entries)
        return nullptr;
    HGLOBAL handle = entries[index];
    GlobalUnlock(list);
    return handle;
}

// Takes the count before the removal, with index below it; the caller lowers its count. For count
// 5 and index 1, three handles move down and slot 4 is cleared.
void RemoveHandleAt(HGLOBAL list, uint32_t count, uint32_t index)
{
    auto* entries = static_cast<HGLOBAL*>(GlobalLock(list));
    if (!entries)
        return;
    std::memmove(entries + index, entries + index + 1, (count - index - 1) * sizeof(HGLOBAL));
    entries[count - 1] = nullptr;
    GlobalUnlock(list);
}

// Expects no open engine, as the manager's engine fields are overwritten. The handle must be that
// of the same manager, because EngineMemoryRequest finds the record through it. Source i is the
// font with index i. Returns 0 or the error code.
int OpenEngineOverFonts(FontManagerHandle handle, ManagerRecord& manager)
{
    std::vector<FontSource> sources(size_t(manager.fontCount));
    for (int16_t i = 0; i < manager.fontCount; ++i) {
        Locked<FontRecord> font(HandleAt(manager.fontList, uint32_t(i)));
        if (!font)
            return FONT_ERR_SOURCE;
        // The record's lock ends with this turn of the loop, but the data is a separate block, so
        // the pointer kept here outlives it.
        sources[size_t(i)].kind = FONT_SOURCE_MEMORY;
        sources[size_t(i)].data = static_cast<const uint8_t*>(font->data); // a fixed block is its address
    }
    FontEngineContext* context = nullptr;
    int result = FontEngineOpen(&context, manager.engineReference, PointCapacity, manager.fontCount,
        sources.data(), EngineMemoryRequest, handle);
    if (result) {
        // The engine may have obtained its memory before failing. Clearing the field keeps
        // CloseEngine from freeing the block twice.
        if (manager.engineMemory)
            GlobalFree(manager.engineMemory);
        manager.engineMemory = nullptr;
        return result;
    }
    manager.engine = context;
    manager.engineOpen = 1;
    ++manager.engineGeneration;
    return 0;
}

// May be called with no engine open. The context lives inside the engine memory, so the engine is
// closed before that block is freed.
void CloseEngine(ManagerRecord& manager)
{
    if (manager.engineOpen)
        FontEngineClose(manager.engine);
    if (manager.engineMemory)
        GlobalFree(manager.engineMemory);
    manager.engineMemory = nullptr;
    manager.engine = nullptr;
    manager.engineOpen = 0;
}

} // namespace fontmanager

using namespace fontmanager;

FontManagerHandle FontMgrCreate(HWND window)
{
    // The block is zeroed, so the counts, the last error and the engine-open flag start at 0.
    HGLOBAL handle = GlobalAlloc(GHND, sizeof(ManagerRecord));
    if (!handle)
        return nullptr;
    HGLOBAL fonts = GlobalAlloc(GHND, ListGrowth * sizeof(HGLOBAL));
    HGLOBAL realized = GlobalAlloc(GHND, ListGrowth * sizeof(HGLOBAL));
    HGLOBAL work = GlobalAlloc(GMEM_FIXED, WorkBufferSize);
    // If one allocation fails, those that succeeded are given back.
    if (!fonts || !realized || !work) {
        for (HGLOBAL block : { fonts, realized, work, handle })
            if (block)
                GlobalFree(block);
        return nullptr;
    }
    Locked<ManagerRecord> manager(handle);
    manager->window = window;
    manager->fontList = fonts;
    manager->fontCapacity = ListGrowth;
    manager->realizedList = realized;
    manager->realizedCapacity = ListGrowth;
    manager->workBuffer = work;
    // The work buffer stays locked for the manager's whole life; FontMgrDestroy has the matching
    // unlock.
    FontEngineStart(&manager->engineReference, GlobalLock(work), WorkBufferSize);
    manager->renderMode = 1;
    return handle;
}

EmbeddedFontHandle FontMgrAddFont(FontManagerHandle handle, int32_t kind, void* source, void* value, int32_t)
{
    Locked<ManagerRecord> manager(handle);
    if (!manager)
        return nullptr;
    // The engine is reopened over the new set of fonts when next needed.
    if (manager->fontCount > 0 && manager->engineOpen)
        CloseEngine(*manager);
    HGLOBAL fontHandle = GlobalAlloc(GHND, sizeof(FontRecord));
    if (!fontHandle) {
        manager->lastError = FONTMGR_ERR_FONT_MEMORY;
        return nullptr;
    }
    FontSourceReader reader(kind, source, value);
    int32_t error;
    HGLOBAL data = ReadFontData(reader, &error);
    // The count and the index are 16-bit, so 32767 fonts is the limit. The data just read is freed
    // below.
    if (data && manager->fontCount == INT16_MAX)
        error = FONTMGR_ERR_FONT_MEMORY;
    // Appending is the last step that can fail, so the list never has to be undone.
    if (!error
        && !AppendHandle(manager->fontList, manager->fontCapacity, uint32_t(manager->fontCount), fontHandle))
        error = FONTMGR_ERR_FONT_MEMORY;
    if (error) {
        if (data)
            GlobalFree(data);
        GlobalFree(fontHandle);
        manager->lastError = error;
        return nullptr;
    }
    Locked<FontRecord> font(fontHandle);
    font->data = data;
    // The index is the count before the increase: the third font gets 2.
    font->index = manager->fontCount++;
    return fontHandle;
}

int32_t FontMgrRemoveFont(FontManagerHandle handle, EmbeddedFontHandle fontHandle)
{
    Locked<ManagerRecord> manager(handle);
    if (!manager)
        return FONTMGR_ERR_MANAGER_HANDLE;
    {
        Locked<FontRecord> font(fontHandle);
        // The index is checked before it is used to look into the list. Finding this very handle
        // there also refuses a font that belongs to another manager, even if its index is in
        // range.
        if (!font || font->index < 0 || font->index >= manager->fontCount
            || HandleAt(manager->fontList, uint32_t(font->index)) != fontHandle) {
            manager->lastError = FONTMGR_ERR_FONT_HANDLE;
            return FONTMGR_ERR_FONT_HANDLE;
        }
        uint32_t index = uint32_t(font->index);
        RemoveHandleAt(manager->fontList, uint32_t(manager->fontCount), index);
        --manager->fontCount;
        // Fonts after the gap have moved down by one: removing index 1 of four turns 2 and 3 into
        // 1 and 2.
        for (uint32_t i = index; i < uint32_t(manager->fontCount); ++i) {
            Locked<FontRecord> later(HandleAt(manager->fontList, i));
            if (later)
                later->index = int16_t(i);
        }
        // The engine's sources point to this data, so it is closed before the data is freed.
        CloseEngine(*manager);
        GlobalFree(font->data);
    }
    // Freed outside the inner block, once the lock on the record has ended.
    GlobalFree(fontHandle);
    return 0;
}

int32_t FontMgrDestroy(FontManagerHandle handle)
{
    {
        Locked<ManagerRecord> manager(handle);
        if (!manager)
            return FONTMGR_ERR_MANAGER_HANDLE;
        // The engine goes first, while the work buffer given to FontEngineStart still exists.
        CloseEngine(*manager);
        ReleaseText(manager->text);
        // This frees the list alone, not the font records and data its handles stand for.
        GlobalFree(manager->fontList);
        GlobalFree(manager->realizedList);
        GlobalUnlock(manager->workBuffer);
        GlobalFree(manager->workBuffer);
    }
    GlobalFree(handle);
    return 0;
}

int32_t FontMgrGetLastError(FontManagerHandle handle)
{
    Locked<ManagerRecord> manager(handle);
    // Adding or removing a font successfully leaves an earlier error in place, so the value means
    // something after a failure.
    return manager ? manager->lastError : FONTMGR_ERR_MANAGER_HANDLE;
}
