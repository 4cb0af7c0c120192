// Reads a TrueType font's outlines (through FreeType) into a physical font description, so that
// real glyph shapes can be written as PFR: quadratic segments become cubic ones, composite glyphs
// of placed components compound glyphs, and, when asked, stems, blue zones and standard stems are
// found.
#pragma once

#include "tools/pfrbuild/PfrBuilder.h"

#include <string>

namespace pfrbuild {

// Characters firstCode to lastCode of the font's Unicode map (those it has), in font units. A
// font whose characters all advance alike gets a standard advance. With hints, each glyph's stems
// become its edges (hint fitting then moves them at small sizes) and the font gets blue zones.
// Throws std::runtime_error when the font cannot be read.
PhysicalFontDesc ImportTrueType(const std::string& path, uint16_t firstCode, uint16_t lastCode,
    const std::string& name, bool hints = false);

} // namespace pfrbuild
