// The system palette of an 8-bit screen: 256 entries, the 20 static colours at 0..9 and 246..255
// and 236 entries that realized logical palettes take in turn.
#pragma once

#include <memory>
#include <vector>

#include "platform/raster/GdiTypes.h"
#include "platform/raster/PaletteInternal.h"
#include "platform/raster/Surface.h"

namespace platform {

class PaletteObject;

// The 20 colours of the default palette, in its order (the first ten, then the last ten).
const std::vector<PALETTEENTRY>& DefaultPaletteEntries();
// System palette index of default-palette entry i.
inline UINT StaticIndex(UINT i)
{
    return i < 10 ? i : i + 236;
}

// The system palette's colours; shared by the 8-bit screen and the bitmaps made for it.
std::shared_ptr<ColorTable> SystemPaletteColors();
// Maps a logical palette into the system palette and answers how many entries took new places.
UINT RealizeIntoSystemPalette(PaletteObject& palette, bool background);
// Puts the system palette back to the static colours only (a new screen).
void ResetSystemPalette();

} // namespace platform
