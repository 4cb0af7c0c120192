/*
 * Groups physical fonts by name and hands out numbered instances, each a chain of same-named fonts
 * plus a style. BuildInstanceTables must run first: it lists the physical fonts that logical fonts
 * refer to and hashes their names into a table of chain heads. CreateInstance looks a name up
 * there, takes an id whose remainder picks a slot, and stores the merged box, character count and
 * converted style in it. SelectInstance makes that slot current, after which LoadInstanceFont can
 * load its first font. Names are read from the font records themselves, so a lookup loads physical
 * fonts and changes which one is current in the shared context.
 */
#include "fonts/FontInstances.h"

#include "fonts/CharBitmapCache.h"
#include "fonts/FixedMath.h"
#include "fonts/PfrReader.h"

#include <algorithm>

namespace fontengine {

namespace {

    constexpr size_t MaxName = 255;

    uint16_t* NameTable(FontEngineContext* context)
    {
        return At<uint16_t>(context, context->m_nameTable);
    }

    // Fonts of one name share a slot, so four slots per physical font leave at least three
    // quarters of the table empty and keep probes short.
    uint32_t NameSlots(const FontEngineContext* context)
    {
        return 4u * context->m_physicalCount;
    }

    int LoadListEntry(FontEngineContext* context, uint16_t index)
    {
        const PhysicalListEntry& entry = *PhysicalEntry(context, index);
        return LoadPhysicalFont(context, entry.source, entry.recordOffset, entry.recordSize);
    }

    // Looks at no more than 255 characters, the same limit FindFontName uses for its sum, so names
    // that differ only beyond that count as one.
    bool SameName(const char* a, const char* b)
    {
        return std::strncmp(a, b, MaxName) == 0;
    }

} // namespace

// The result points into the current physical record, so a caller about to load another font has
// to copy it first.
const char* CurrentFontName(const FontEngineContext* context)
{
    if (!context->m_physicalLoaded || !context->m_nameOffset)
        return nullptr;
    return reinterpret_cast<const char*>(context->m_pPhysicalRecord + context->m_nameOffset);
}

int BuildInstanceTables(FontEngineContext* context)
{
    uint32_t physicalCount = 0;
    for (int i = 0; i < context->m_sourceCount; ++i)
        physicalCount += Source(context, i)->physicalCount;
    // At four slots per font this holds the name table to 65532 slots, and list indexes fit in 16
    // bits.
    if (physicalCount > 0x3FFF)
        return FONT_ERR_FORMAT;
    context->m_physicalCount = uint16_t(physicalCount);
    context->m_physicalList = ArenaAlloc(context, uint32_t(sizeof(PhysicalListEntry)) * physicalCount);
    context->m_nameTable = ArenaAlloc(context, 2 * NameSlots(context));
    context->m_instanceTable = ArenaAlloc(context, uint32_t(sizeof(InstanceSlot)) * InstanceSlots);
    if (!context->m_physicalList || !context->m_nameTable || !context->m_instanceTable)
        return FONT_ERR_MEMORY;
    // A record size of zero marks an entry that no logical font has reached yet.
    for (uint32_t i = 0; i < physicalCount; ++i)
        *PhysicalEntry(context, int(i)) = PhysicalListEntry { 0, NoFont, 0, 0 };
    std::fill_n(NameTable(context), NameSlots(context), NoFont);
    for (int i = 0; i < InstanceSlots; ++i)
        Slot(context, i)->id = NoFont;
    context->m_instanceCount = 0;
    // Instance ids start just past the logical font numbers, so one 16-bit number tells both kinds
    // apart.
    context->m_nextInstanceId = context->m_logicalCount;

    uint32_t base = 0;
    for (int s = 0; s < context->m_sourceCount; ++s) {
        const SourceEntry& source = *Source(context, s);
        if (!source.physicalCount)
            continue;
        uint16_t first = source.firstLogical;
        uint16_t count = SourceLogicalCount(context, s);
        for (uint16_t n = first; n < first + count; ++n) {
            int result = LoadLogicalFont(context, n);
            if (result)
                return result;
            const char* name = CurrentFontName(context);
            if (!name || context->m_referenceNumber >= source.physicalCount)
                continue;
            // Reference numbers count within one source, and base shifts them into the common
            // list: after a source with 3 physical fonts, reference 1 of the next becomes entry 4.
            uint16_t index = uint16_t(base + context->m_referenceNumber);
            PhysicalListEntry& entry = *PhysicalEntry(context, index);
            // Several logical fonts can refer to one physical font. Linking it a second time could
            // make the entry its own successor and turn the chain into a loop.
            if (entry.recordSize)
                continue;
            // FindFontName loads other fonts while it compares, so the name must not stay a
            // pointer into the current record.
            char copy[MaxName + 1] = {};
            std::strncpy(copy, name, MaxName);
            entry.source = uint16_t(s);
            entry.recordOffset = context->m_physicalOffset;
            entry.recordSize = context->m_physicalSize;
            uint32_t slot;
            if ((result = FindFontName(context, copy, &slot)))
                return result;
            // The new font goes to the front: its successor is the old head, or NoFont if the slot
            // was empty.
            PhysicalEntry(context, index)->next = NameTable(context)[slot];
            NameTable(context)[slot] = index;
        }
        base += source.physicalCount;
    }
    context->m_currentLogical = NoFont;
    return 0;
}

// Hashes by the byte sum and probes downwards, wrapping from slot 0 to the last. With 8 slots "AB"
// sums to 131 and starts at slot 3, as "BA" does; whichever comes second moves to slot 2. A return
// of 0 also covers a name not found, so callers must check the slot for NoFont.
int FindFontName(FontEngineContext* context, const char* name, uint32_t* slot)
{
    uint32_t slots = NameSlots(context);
    if (!slots || !name)
        return FONT_ERR_NAME;
    uint32_t sum = 0;
    for (size_t i = 0; i < MaxName && name[i]; ++i)
        sum += uint8_t(name[i]);
    uint32_t h = sum % slots;
    for (uint32_t tries = 0; tries < slots; ++tries) {
        uint16_t entry = NameTable(context)[h];
        if (entry == NoFont) {
            *slot = h;
            return 0;
        }
        int result = LoadListEntry(context, entry);
        if (result)
            return result;
        const char* found = CurrentFontName(context);
        if (found && SameName(found, name)) {
            *slot = h;
            return 0;
        }
        h = h ? h - 1 : slots - 1;
    }
    return FONT_ERR_NAME;
}

int FindNextCode(FontEngineContext* context, int slot, uint16_t* code, const uint8_t** record)
{
    uint16_t bestFont = NoFont;
    // One above the largest 16-bit code, so even 0xFFFF can become the best candidate.
    uint32_t bestCode = 0x10000;
    uint16_t font = Slot(context, slot)->firstPhysical;
    // The step limit ends the walk even if the chain were to loop.
    for (uint32_t steps = 0; font != NoFont && steps < context->m_physicalCount; ++steps) {
        int result = LoadListEntry(context, font);
        if (result)
            return result;
        uint32_t following;
        // An exact match ends the search at once, even when an earlier font offered a larger code.
        // Asked for 0x41 with fonts starting at 0x43 and 0x42, the walk finishes and yields 0x42.
        if (const uint8_t* exact = SearchCharRecords(context, *code, &following)) {
            *record = exact;
            return 0;
        }
        if (following < context->m_charCount) {
            uint16_t larger = CharRecordCode(context, following);
            if (larger > *code && larger < bestCode) {
                bestCode = larger;
                bestFont = font;
            }
        }
        font = PhysicalEntry(context, font)->next;
    }
    if (bestFont == NoFont)
        return -2;
    // The walk left the last font of the chain current, so the winner is loaded again before its
    // record is looked up.
    int result = LoadListEntry(context, bestFont);
    if (result)
        return result;
    *code = uint16_t(bestCode);
    *record = SearchCharRecords(context, *code, nullptr);
    return *record ? -1 : FONT_ERR_READ;
}

namespace {

    // Takes the next instance id whose slot is free; false when none is found.
    bool TakeInstanceId(FontEngineContext* context, uint16_t* id, int* slot)
    {
        // Consecutive ids fall into consecutive slots, so InstanceSlots of them visit each slot
        // once. The limit leaves room for a second run when the restart below interrupts the
        // first.
        for (int tries = 0; tries < 2 * InstanceSlots + 2; ++tries) {
            uint16_t candidate = context->m_nextInstanceId++;
            if (candidate == NoFont) {
                // Numbering starts over here, so ids used before can return; the bitmap cache is
                // emptied before that happens.
                if (context->m_pCache)
                    EmptyCharBitmapCache(context->m_pCache, uint8_t(context->m_bitsPerPixel));
                candidate = context->m_logicalCount;
                context->m_nextInstanceId = uint16_t(candidate + 1);
            }
            if (candidate == NoFont)
                continue;
            int index = candidate % InstanceSlots;
            if (Slot(context, index)->id == NoFont) {
                *id = candidate;
                *slot = index;
                return true;
            }
        }
        return false;
    }

    // Scales the thickness from em units to the first font's outline units. With resolution 2048,
    // em size 1000 and thickness 20, the factor is about 2.048 and 40.96 rounds to 41. A filled
    // style returns early and so needs no em size.
    int ConvertStyle(FontStyle& style, uint16_t resolution, uint16_t emSize)
    {
        if (style.styleKind == FONT_STYLE_FILLED)
            return 0;
        if (style.styleKind != FONT_STYLE_STROKED && style.styleKind != FONT_STYLE_EMBOLDENED)
            return FONT_ERR_STYLE;
        if (!emSize)
            return FONT_ERR_STYLE;
        int32_t f = int32_t(((int64_t(resolution) << 16) + emSize / 2) / emSize);
        style.thickness = int16_t((Mul16(int32_t(style.thickness) * 65536, f) + 0x8000) >> 16);
        if (style.styleKind == FONT_STYLE_STROKED) {
            if (style.lineJoin > 2)
                return FONT_ERR_JOIN;
            style.miterLimit = std::clamp<int32_t>(style.miterLimit, 0x10000, 0x1000000);
        }
        return 0;
    }

    // The caller must pass a slot inside the context's table, since its index is worked out from
    // its address.
    int FillInstance(FontEngineContext* context, InstanceSlot& slot, uint16_t first, uint16_t emSize,
        const FontStyle& callerStyle)
    {
        int result = LoadListEntry(context, first);
        if (result)
            return result;
        slot.firstPhysical = first;
        std::copy_n(context->m_fontBox, 4, slot.box);
        slot.charCount = context->m_charCount;
        slot.outlineResolution = context->m_outlineResolution;
        FontStyle style = callerStyle;
        if ((result = ConvertStyle(style, slot.outlineResolution, emSize)))
            return result;
        slot.style = Pack(style);

        int fonts = 1;
        for (uint16_t font = PhysicalEntry(context, first)->next;
             font != NoFont && fonts <= context->m_physicalCount;
             font = PhysicalEntry(context, font)->next, ++fonts) {
            if ((result = LoadListEntry(context, font)))
                return result;
            // Boxes are brought to the first font's resolution before merging: with 2048 against
            // 1000, a coordinate of 500 becomes 1024.
            int32_t g = int32_t((int64_t(slot.outlineResolution) << 16) / context->m_outlineResolution);
            auto scale = [g](int16_t v) { return Clamp16((int64_t(v) * g + 0x8000) >> 16); };
            slot.box[0] = std::min(slot.box[0], scale(context->m_fontBox[0]));
            slot.box[1] = std::min(slot.box[1], scale(context->m_fontBox[1]));
            slot.box[2] = std::max(slot.box[2], scale(context->m_fontBox[2]));
            slot.box[3] = std::max(slot.box[3], scale(context->m_fontBox[3]));
        }
        if (fonts > 1) {
            int index = int(&slot - Slot(context, 0));
            uint32_t count = 0;
            uint16_t code = 0;
            // Counts distinct codes, so a character found in two fonts counts once: {0x41, 0x43}
            // and {0x41, 0x42} give 3. Both 0 and -1 mean a code was found.
            for (;;) {
                const uint8_t* record;
                result = FindNextCode(context, index, &code, &record);
                if (result == -2)
                    break;
                if (result > 0)
                    return result;
                ++count;
                // Adding one to 0xFFFF would wrap to 0 and count everything again.
                if (code == 0xFFFF)
                    break;
                ++code;
            }
            slot.charCount = uint16_t(count);
        }
        return 0;
    }

} // namespace

int CreateInstance(
    FontEngineContext* context, const char* name, uint16_t emSize, const FontStyle& style, uint16_t* id)
{
    if (context->m_instanceCount >= MaxInstances)
        return FONT_ERR_INSTANCES;
    // Kept because the lookup and FillInstance load other fonts; this logical font is loaded again
    // at the end.
    uint16_t logical = context->m_currentLogical;
    uint32_t nameSlot;
    int result = FindFontName(context, name, &nameSlot);
    if (result)
        return result;
    uint16_t first = NameTable(context)[nameSlot];
    if (first == NoFont)
        return FONT_ERR_NAME;
    uint16_t newId;
    int index;
    if (!TakeInstanceId(context, &newId, &index))
        return FONT_ERR_INSTANCES;
    InstanceSlot& slot = *Slot(context, index);
    slot.id = newId;
    if ((result = FillInstance(context, slot, first, emSize, style))) {
        // Makes the slot free again, since a slot counts as taken as soon as its id differs from
        // NoFont.
        slot.id = NoFont;
        return result;
    }
    ++context->m_instanceCount;
    if (logical != NoFont && (result = LoadLogicalFont(context, logical)))
        return result;
    if (id)
        *id = newId;
    return 0;
}

int DeleteInstance(FontEngineContext* context, uint16_t id)
{
    // Free slots hold NoFont, so without this test that value could match one and be deleted.
    if (id < context->m_logicalCount || id == NoFont)
        return FONT_ERR_FONT_NUMBER;
    int index = id % InstanceSlots;
    if (Slot(context, index)->id != id)
        return FONT_ERR_FONT_NUMBER;
    Slot(context, index)->id = NoFont;
    --context->m_instanceCount;
    if (context->m_currentInstance == index) {
        context->m_currentInstance = -1;
        context->m_currentFont = NoFont;
        context->m_state &= uint16_t(~StateFontSelected);
    }
    return 0;
}

int SelectInstance(FontEngineContext* context, uint16_t id)
{
    if (id == NoFont)
        return FONT_ERR_FONT_NUMBER;
    int index = id % InstanceSlots;
    // Ids that share a slot differ by a multiple of InstanceSlots, so comparing the full id
    // rejects that of a deleted instance.
    if (Slot(context, index)->id != id)
        return FONT_ERR_FONT_NUMBER;
    context->m_currentInstance = int16_t(index);
    context->m_style = Unpack(Slot(context, index)->style);
    context->m_currentFont = id;
    return 0;
}

// Needs a current instance, since m_currentInstance is used as the slot index and DeleteInstance
// sets it to -1.
int LoadInstanceFont(FontEngineContext* context)
{
    return LoadListEntry(context, Slot(context, context->m_currentInstance)->firstPhysical);
}

} // namespace fontengine
