/*
 * Builds one logical palette lazily and realizes it into whichever device context is passed. The
 * record from SharedPaletteCreate holds the palette and the setUp flag, so later calls to
 * RealizeSharedPalette skip the building and only select and realize.
 */
#include "render/SharedPalette.h"

#include "render/HandleTableBlock.h"

#include <cstdlib>

SharedPalette* SharedPaletteCreate(int, int, int, int)
{
    MHANDLE handle = 0;
    void* pointer = nullptr;
    if (!AllocBlockFromHandleTable(&handle, &pointer, sizeof(SharedPalette)))
        return nullptr;
    auto* record = static_cast<SharedPalette*>(pointer);
    record->handle = handle;
    return record;
}

int BuildColorCube(PALETTEENTRY* entries)
{
    int i = 0;
    // Entry index is 36r + 6g + b: r=1, g=2, b=3 gives entry 51 with colour (51, 102, 153).
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                entries[i++] = { BYTE(51 * r), BYTE(51 * g), BYTE(51 * b), 0 };
    for (int k = 0; k < 20; ++k) {
        // Multiplying before dividing keeps the steps even: k=1 gives 13, k=19 gives 255.
        BYTE grey = BYTE(k * 255 / 19);
        entries[i++] = { grey, grey, grey, PC_NOCOLLAPSE };
    }
    return 1;
}

UINT RealizeSharedPalette(SharedPalette* record, HDC dc)
{
    if (!record)
        return 0;
    HDC screen = dc ? nullptr : CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC target = dc ? dc : screen;
    if (!record->setUp) {
        // LOGPALETTE includes the first entry, hence 235 more.
        size_t bytes = sizeof(LOGPALETTE) + (SharedPaletteColors - 1) * sizeof(PALETTEENTRY);
        auto* logical = static_cast<LOGPALETTE*>(std::malloc(bytes));
        if (!logical) {
            if (screen)
                DeleteDC(screen);
            return 0; // set-up is tried again on the next call
        }
        logical->palVersion = 0x300;
        logical->palNumEntries = SharedPaletteColors;
        BuildColorCube(logical->palPalEntry);
        record->palette = CreatePalette(logical);
        std::free(logical);
        record->created = record->palette ? 1 : 0;
    }
    UINT realized = 0;
    if (record->palette && target) {
        SelectPalette(target, record->palette, FALSE);
        realized = RealizePalette(target);
    }
    // Set even if CreatePalette failed, so that failure is not retried.
    record->setUp = 1;
    if (screen)
        DeleteDC(screen);
    return realized;
}
