// Turns pixels of one surface into pixels of another, with the platform's monochrome rules: a
// monochrome device bitmap gives the destination's text colour for 0 and background colour for
// 1; a colour source gives 1 in a monochrome destination where it equals the source's background
// colour, else 0; between other formats colours map through RGB (nearest entry when indexed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/raster/Surface.h"

namespace platform {

class Surface;

struct MonochromeRules {
    // Destination pixels for the 0 and 1 of a monochrome source (the destination DC's text and
    // background colours).
    uint32_t zeroPixel = 0;
    uint32_t onePixel = 0;
    bool haveDcColors = false;
    // The source DC's background colour as a source pixel; without a source DC colours map to the
    // nearest of black and white.
    uint32_t sourceBackground = 0;
    bool haveSourceBackground = false;
};

class PixelConverter {
public:
    PixelConverter(const Surface& source, const Surface& dest, const MonochromeRules& rules);
    bool Identity() const { return m_kind == Kind::Identity; }
    // Conversion through a table of the source's pixel values (indexed sources).
    bool ByTable() const { return m_kind == Kind::Table; }
    void Convert(const uint32_t* in, uint32_t* out, size_t count) const;
    // For a converter by table: 8-bit pixels straight to words.
    void ConvertBytes(const BYTE* in, uint32_t* out, size_t count) const;
    // The same for 4-bit pixels, two a byte with the first in the high half.
    void ConvertNibbles(const BYTE* in, uint32_t* out, size_t count) const;

private:
    enum class Kind { Identity, Table, ToMonochrome, ViaRgb };
    Kind m_kind = Kind::Identity;
    std::vector<uint32_t> m_table;
    uint32_t m_sourceMask = 0;
    uint32_t m_background = 0;
    const Surface& m_source;
    const Surface& m_dest;
};

} // namespace platform
