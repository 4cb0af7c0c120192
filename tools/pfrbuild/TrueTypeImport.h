// Reads a TrueType font's outlines (through FreeType) into a physical font description, so that
// real glyph shapes can be written as PFR. Quadratic segments become cubic ones.
#pragma once

#include "tools/pfrbuild/PfrBuilder.h"

#include <string>

namespace pfrbuild {

// Characters firstCode to lastCode of the font's Unicode map (those it has), in font units.
// Throws std::runtime_error when the font cannot be read.
PhysicalFontDesc ImportTrueType(
    const std::string& path, uint16_t firstCode, uint16_t lastCode, const std::string& name);

} // namespace pfrbuild
