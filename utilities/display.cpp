/*
 * Asks the screen how many colours it shows, and builds a palette made of a colour cube and a grey
 * ramp. The two functions share no state, and each releases the DC or memory block it takes before
 * returning.
 */
#include "utilities/display.h"

#include <algorithm>

#include "platform/kernel/GlobalMemory.h"
#include "platform/raster/DeviceCaps.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiTypes.h"
#include "platform/raster/Palette.h"

namespace {

constexpr int MostColors = 16777216;
constexpr int ReservedEntries = 20;
constexpr int MostGreys = 256;

int WholeCubeRoot(int value)
{
    int root = 0;
    while ((root + 1) * (root + 1) * (root + 1) <= value)
        ++root;
    return root;
}

} // namespace

int GetDisplayColorCount()
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (!screen)
        return 0;
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    int count;
    // A palette device reports its palette size instead of a power of two. Elsewhere 16 bits give
    // 65536; above 24 bits the count is capped, as shifting an int by 32 is undefined.
    if (bits < 15 && (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE))
        count = GetDeviceCaps(screen, SIZEPALETTE);
    else
        count = bits > 24 ? MostColors : 1 << bits;
    DeleteDC(screen);
    return count;
}

HPALETTE CreateUniformPalette(int size)
{
    // A size of 256 leaves 236 entries: 6 steps make a cube of 216, and the other 20 become greys.
    // The smallest size that works is 28, with a cube of 8 and no greys.
    int steps = WholeCubeRoot(size - ReservedEntries);
    int cube = steps * steps * steps;
    int greys = std::min(size - cube - ReservedEntries, MostGreys);
    // Both ramps run from 0 to 255 and need two steps at least (no grey ramp at all is fine).
    int entries = cube + greys;
    if (steps < 2 || greys == 1 || entries > 0xFFFF)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GHND, sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
    auto* palette = static_cast<LOGPALETTE*>(GlobalLock(block));
    // GlobalLock gives null for a null handle, so this one test covers both failures.
    if (!palette) {
        GlobalFree(block);
        return nullptr;
    }
    palette->palVersion = 0x300;
    palette->palNumEntries = WORD(entries);
    PALETTEENTRY* entry = palette->palPalEntry;
    auto level = [](int i, int count) { return BYTE(i * 255 / (count - 1)); };
    for (int red = 0; red < steps; ++red)
        for (int green = 0; green < steps; ++green)
            for (int blue = 0; blue < steps; ++blue)
                *entry++ = { level(red, steps), level(green, steps), level(blue, steps), PC_NOCOLLAPSE };
    for (int grey = 0; grey < greys; ++grey)
        *entry++ = { level(grey, greys), level(grey, greys), level(grey, greys), PC_NOCOLLAPSE };
    HPALETTE result = CreatePalette(palette);
    GlobalUnlock(block);
    GlobalFree(block);
    return result;
}
