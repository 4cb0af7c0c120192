// PFR font descriptions of arbitrary text, read and built as pfrbuild does: a mistake must be
// reported as std::runtime_error naming its line, and a font that builds with a logical font is one
// that FreeType's PFR driver opens, unless it is one FreeType refuses by design (below).
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "fuzz/Accepted.h"
#include "tools/pfrbuild/PfrDescription.h"

namespace {

// Big-endian reads over a built file; a read past its end throws.
struct Cursor {
    const std::vector<uint8_t>& bytes;
    size_t at;

    uint32_t Next(int count)
    {
        if (at + size_t(count) > bytes.size())
            throw std::out_of_range("past the end");
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 8 | bytes[at++];
        return value;
    }
    void Skip(size_t count)
    {
        if (at + count > bytes.size())
            throw std::out_of_range("past the end");
        at += count;
    }
};

// FreeType's driver takes a physical font whose every character has its glyph program at offset 0
// of the glyph program section for a font of bitmaps only, and refuses it when it has no bitmap
// strikes. The layout allows that offset: the first program of the section is there, and when the
// fonts before it have no glyph programs of their own (strikes only), it belongs to a font of one
// character. Walks the file as written to the physical font of the first logical font (the face
// FreeType opens) and says whether FreeType can read it.
bool FreeTypeReadsFirstFont(const std::vector<uint8_t>& bytes)
{
    Cursor c { bytes, 12 };
    c.at = c.Next(2); // logical font directory
    if (c.Next(2) == 0)
        return false;
    c.Skip(2);
    c.at = c.Next(3); // first logical font record
    c.Skip(12); // matrix
    uint32_t flags = c.Next(1);
    if (flags & 4) {
        c.Skip(flags & 8 ? 2 : 1);
        if ((flags & 3) == 0)
            c.Skip(3);
    } else if (flags & 0x10) {
        c.Skip(flags & 0x20 ? 2 : 1);
    }
    if (flags & 0x40)
        for (uint32_t items = c.Next(1); items; --items)
            c.Skip(c.Next(1) + 1);
    c.Skip(2);
    c.at = c.Next(3); // its physical font record
    c.Skip(14);
    flags = c.Next(1);
    if (!(flags & 4))
        c.Skip(2);
    uint32_t strikes = 0;
    if (flags & 0x80) {
        for (uint32_t items = c.Next(1); items; --items) {
            uint32_t size = c.Next(1), type = c.Next(1);
            if (type == 1 && size >= 5)
                strikes = bytes.at(c.at + 4);
            c.Skip(size);
        }
    }
    c.Skip(c.Next(3)); // auxiliary data
    c.Skip(2 * c.Next(1)); // blue values
    c.Skip(6);
    bool anyProgramPastZero = false;
    for (uint32_t chars = c.Next(2); chars; --chars) {
        c.Skip((flags & 2 ? 2 : 1) + (flags & 4 ? 2 : 0) + (flags & 8 ? 1 : 0) + (flags & 0x10 ? 2 : 1));
        anyProgramPastZero |= c.Next(flags & 0x20 ? 3 : 2) != 0;
    }
    return anyProgramPastZero || strikes > 0;
}

} // namespace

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
    if (desc.logicals.empty() || !FreeTypeReadsFirstFont(bytes))
        return 0;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face))
        __builtin_trap();
    FT_Done_Face(face);
    return 0;
}
