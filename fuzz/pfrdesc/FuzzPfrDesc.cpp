// PFR font descriptions of arbitrary text, read and built as pfrbuild does: a mistake must be
// reported as std::runtime_error naming its line, and a font that builds with a logical font is one
// that FreeType's PFR driver opens.
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "fuzz/Accepted.h"
#include "tools/pfrbuild/PfrDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made))
            __builtin_trap();
        return made;
    }();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<uint8_t> bytes;
    pfrbuild::PfrDesc desc;
    try {
        desc = pfrbuild::ParseDescription(in);
        bytes = pfrbuild::BuildPfr(desc);
    } catch (const std::runtime_error&) {
        return 0;
    }
    FuzzInputAccepted();
    if (desc.logicals.empty())
        return 0;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face))
        __builtin_trap();
    FT_Done_Face(face);
    return 0;
}
