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

// Text drawing on a device context: the device, the work contexts and the off-screen bitmap, the
// selected font and its scaled descriptor, and the box drawn by the string being drawn.
struct TextState {
    HDC dc, drawDC, sourceDC;
    HBITMAP bitmap;
    int16_t deviceWidth, deviceHeight;
    uint16_t size, resolution; // selected size in pixels over the font's outline resolution
    int16_t box[4]; // drawn box: min x, max x, min y, max y (off-screen bitmap coordinates)
    int16_t originX, originY; // device position of the off-screen bitmap's corner
    RECT clip; // given with the device context
    uint8_t hasClip;
    int32_t drawn;
    uint16_t instance; // 0: no font selected
    FontDescriptor scaled; // the selected font's descriptor, lengths at the selected size
    uint32_t engineGeneration; // the engine opening the instances below belong to
    uint16_t instances[32]; // instances this manager made, in creation order
    uint16_t instanceCount;
    COLORREF textColour, backgroundColour;
    HPEN pen; // text colour, for spans drawn without the cache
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
    uint32_t engineGeneration; // counts the engine's openings
    TextState text;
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

// The descriptor of the selected font from its auxiliary records; missing records leave zeros.
FontDescriptor ReadFontDescriptor(const FontInfo& info);

// Opens the engine over every font of the manager; 0 or the engine's error.
int OpenEngineOverFonts(FontManagerHandle handle, ManagerRecord& manager);
// Closes the engine and frees its memory block.
void CloseEngine(ManagerRecord& manager);
// Deletes the work device contexts and the pen of text drawing.
void ReleaseText(TextState& text);

} // namespace fontmanager
