// The records of the embedded font manager and the locking of their handles.
#pragma once

#include "fonts/EmbeddedFontManager.h"
#include "fonts/FontEngine.h"
#include "platform/kernel/GlobalMemory.h"

#include <cstdint>

namespace fontmanager {

// What the installed-font test and text drawing need of the selected font, from its auxiliary
// records: the text metrics record (type 2) and the family name (type 1).
struct FontDescriptor {
    int32_t ascent, descent, height, internalLeading, externalLeading, averageWidth, maximumWidth, weight;
    uint8_t italic, charSet, pitchAndFamily, reserved;
    int32_t furtherLength;
    char familyName[32];
};

struct ManagerRecord {
    HWND window;
    uint8_t engineOpen;
    int16_t fontCount;
    HGLOBAL fontList; // EmbeddedFontHandle[fontCapacity]
    uint32_t fontCapacity;
    uint32_t realizedCount;
    HGLOBAL realizedList; // RealizedFontHandle[realizedCapacity]
    uint32_t realizedCapacity;
    int32_t installedTest;
    HGLOBAL engineMemory;
    FontEngineContext* engine;
    FontDescriptor descriptor;
    HGLOBAL workBuffer;
    void* engineReference;
    uint16_t renderMode;
    int32_t lastError;
};

struct FontRecord {
    HGLOBAL data; // the whole PFR file, a fixed block
    int16_t index;
};

struct RealizedRecord {
    uint16_t installed; // 1: a matching system font was used and nothing written
    char resourceFile[128];
    char fontFile[128];
    char fontName[80];
    int16_t index;
    uint16_t references;
};

static_assert(sizeof(ManagerRecord) != sizeof(FontRecord) && sizeof(ManagerRecord) != sizeof(RealizedRecord)
    && sizeof(FontRecord) != sizeof(RealizedRecord));

// Locks a record's handle for one scope; empty when the handle is not a record of that kind.
template <typename Record> class Locked {
public:
    explicit Locked(HGLOBAL handle)
        : m_handle(handle)
        , m_record(handle && GlobalSize(handle) == sizeof(Record) ? static_cast<Record*>(GlobalLock(handle))
                                                                  : nullptr)
    {
    }
    ~Locked()
    {
        if (m_record)
            GlobalUnlock(m_handle);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    explicit operator bool() const { return m_record != nullptr; }
    Record* operator->() const { return m_record; }
    Record& operator*() const { return *m_record; }

private:
    HGLOBAL m_handle;
    Record* m_record;
};

// A growable list of handles in a movable block.
bool AppendHandle(HGLOBAL& list, uint32_t& capacity, uint32_t count, HGLOBAL handle);
HGLOBAL HandleAt(HGLOBAL list, uint32_t index);
// Removes entry index, moving the later ones down.
void RemoveHandleAt(HGLOBAL list, uint32_t count, uint32_t index);

// Opens the engine over every font of the manager; 0 or the engine's error.
int OpenEngineOverFonts(FontManagerHandle handle, ManagerRecord& manager);
// Closes the engine and frees its memory block.
void CloseEngine(ManagerRecord& manager);

} // namespace fontmanager
