// The PFR reader and the glyph program interpreter on arbitrary bytes: open (through reads and,
// when the header's length is small, from memory), every logical font in several styles, an
// instance by name, and every character in outline mode with and without a curve callback, and
// in the black and gray bitmap modes, through the character cache and without it. What FreeType's
// PFR driver also reads must have its outlines.
#include "fonts/ByteReader.h"
#include "fonts/EngineContext.h"
#include "fonts/FontEngine.h"
#include "fonts/GlyphProgram.h"
#include "fonts/PfrReader.h"
#include "fonts/tests/PfrOracle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    std::vector<uint8_t> block;
    unsigned calls = 0;
    uint16_t orientation = 0; // read by the engine whenever it wires the output
    std::vector<uint16_t> codes; // the characters drawn: the font's own and a few it lacks
};

int Read(void* buffer, int32_t count, int32_t offset, void* sourceUser, void*)
{
    auto* input = static_cast<Input*>(sourceUser);
    if (offset < 0 || count < 0 || size_t(offset) + size_t(count) > input->size)
        return 1;
    std::memcpy(buffer, input->data + offset, size_t(count));
    return 0;
}

void* GrantFull(uint32_t, uint32_t, uint32_t full, uint32_t* granted, void* user)
{
    auto* input = static_cast<Input*>(user);
    if (full > (8u << 20))
        return nullptr;
    input->block.assign(full, 0);
    *granted = full;
    return input->block.data();
}

void* GrantMinimum(uint32_t minimum, uint32_t, uint32_t, uint32_t* granted, void* user)
{
    auto* input = static_cast<Input*>(user);
    if (minimum > (8u << 20))
        return nullptr;
    input->block.assign(minimum, 0);
    *granted = minimum;
    return input->block.data();
}

void Stem(int16_t, int16_t, void* user)
{
    ++static_cast<Input*>(user)->calls;
}
void Point(int16_t, int16_t, void* user)
{
    ++static_cast<Input*>(user)->calls;
}
void Curve(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, void* user)
{
    ++static_cast<Input*>(user)->calls;
}
void Close(void* user)
{
    ++static_cast<Input*>(user)->calls;
}

int Enumerate(FontEngineContext*, uint16_t code, void* user)
{
    auto* input = static_cast<Input*>(user);
    if (input->codes.size() < 300)
        input->codes.push_back(code);
    return ++input->calls > 100000;
}

// Lists the selected font's characters, then codes it is unlikely to have: each character is drawn
// once per mode rather than every code of a range, most of which a small font lacks.
void ListCodes(FontEngineContext* context, Input& input)
{
    input.codes.clear();
    FontEngineEnumChars(context, Enumerate);
    for (uint16_t absent : { 0, 127, 299, 0xFFFF })
        input.codes.push_back(absent);
}

void RenderAll(FontEngineContext* context, Input& input, uint16_t orientation, bool curves)
{
    input.orientation = orientation;
    FontOutputSpec spec {};
    spec.mode = FONT_MODE_OUTLINE;
    spec.matrix[0] = spec.matrix[3] = 2048 << 16;
    spec.matrix[2] = orientation & 2 ? 300 << 16 : 0;
    spec.orientation = &input.orientation;
    spec.verticalStem = Stem;
    spec.horizontalStem = Stem;
    spec.moveTo = Point;
    spec.lineTo = Point;
    spec.curveTo = curves ? Curve : nullptr;
    spec.closePath = Close;
    if (FontEngineSetOutputSpec(context, &spec))
        return;
    for (uint16_t code : input.codes) {
        int32_t x = 0, y = 0;
        FontEngineMakeChar(context, code, &x, &y);
        int16_t box[6];
        FontEngineGetCharOutlineBox(context, code, box);
    }
}

// Bitmap modes clip and measure; boxes, vectors and strings under a rotated transform.
void MeasureAll(FontEngineContext* context, const Input& input)
{
    FontOutputSpec spec {};
    spec.mode = FONT_MODE_BLACK;
    spec.matrix[1] = 30 << 16;
    spec.matrix[2] = -(30 << 16);
    spec.clip = { 0, 0, 40, 40 };
    if (FontEngineSetOutputSpec(context, &spec))
        return;
    for (uint16_t code : input.codes) {
        int32_t x = 0, y = 0, box[4];
        FontEngineMakeChar(context, code, &x, &y);
        FontEngineGetEscapement(context, code, &x, &y);
        FontEngineGetCharBitmapBox(context, code, box);
    }
    int32_t x = 0, y = 0;
    FontEngineTransformVector(context, 0x10000, 0x8000, &x, &y);
    const uint16_t codes[] = { 65, 66, 300, 0 };
    FontEngineMakeString(context, FONT_STRING_WIDE | FONT_STRING_ROUND_X, 0, codes, &x, &y);
    FontEngineGetStringEscapement(context, FONT_STRING_ROUND_Y, 3, "AB\0", &x, &y);
}

void Span(int16_t, int16_t, int16_t, void* user)
{
    ++static_cast<Input*>(user)->calls;
}
void Gray(int16_t, int16_t, int16_t count, const uint8_t* levels, void* user)
{
    static_cast<Input*>(user)->calls += levels[count - 1];
}
void Image(uint32_t, uint32_t size, const uint8_t* bits, void* user)
{
    static_cast<Input*>(user)->calls += (size & 0xFFFF) && (size >> 16) ? bits[0] : 0;
}

// Both scan converters at a small and a large size (drawn in bands), through the character cache
// when the engine has one. Gray output goes to a clip of a stage's size, as the font manager draws
// on a device: the converter's bands run the glyph program again and again, and a font matrix can
// make a character thousands of pixels wide, which no device shows whole.
void RasterAll(FontEngineContext* context, const Input& input)
{
    for (uint16_t mode : { FONT_MODE_BLACK, FONT_MODE_GRAY })
        for (int32_t size : { 12, 100 }) {
            FontOutputSpec spec {};
            spec.clip = { -320, -240, 320, 240 };
            spec.mode = mode;
            spec.grayBits = 4;
            spec.matrix[0] = spec.matrix[3] = size << 16;
            spec.matrix[2] = mode == FONT_MODE_GRAY ? size << 14 : 0; // a slant in gray
            spec.drawImage = Image;
            spec.blackSpan = Span;
            spec.grayPixels = Gray;
            if (FontEngineSetOutputSpec(context, &spec))
                return;
            for (uint16_t code : input.codes) {
                int32_t x = 3 << 16, y = 5 << 16;
                FontEngineMakeChar(context, code, &x, &y);
            }
        }
}

void Exercise(FontEngineContext* context, Input& input)
{
    FontEngineSelectSource(context, 0);
    uint16_t count = FontEngineFontCount(context);
    for (uint16_t font = 0; font < count && font < 8; ++font) {
        if (FontEngineSelectFont(context, font))
            continue;
        FontInfo info;
        FontStyle style;
        if (FontEngineGetFontInfo(context, nullptr, &info, &style))
            continue;
        ListCodes(context, input);
        RenderAll(context, input, 0, true);
        RenderAll(context, input, 1, false);
        MeasureAll(context, input);
        RasterAll(context, input);
        for (uint16_t kind : { FONT_STYLE_STROKED, FONT_STYLE_EMBOLDENED }) {
            FontStyle styled = style;
            styled.styleKind = kind;
            styled.thickness = 40;
            styled.lineJoin = 0;
            styled.miterLimit = 0x40000;
            if (!FontEngineSetStyle(context, &styled))
                RenderAll(context, input, 3, true);
        }
        if (info.fontName) {
            char name[256] = {};
            std::strncpy(name, info.fontName, 255);
            uint16_t id;
            if (!FontEngineCreateInstance(context, name, 1000, &style, &id)
                && !FontEngineSelectFont(context, id)) {
                ListCodes(context, input);
                RenderAll(context, input, 2, true);
            }
        }
    }
}

// FreeType's PFR reading of the same bytes: for each filled logical font both readers take, every
// glyph both load has the same outline, under a slight shear so that the engine fits no hints.
namespace oracle {

    FT_Library Library()
    {
        static FT_Library library = [] {
            FT_Library l = nullptr;
            return FT_Init_FreeType(&l) ? nullptr : l;
        }();
        return library;
    }

    std::vector<uint16_t> g_codes;
    int CollectCode(FontEngineContext*, uint16_t code, void*)
    {
        g_codes.push_back(code);
        return g_codes.size() > 4096;
    }

    // What a character's compound glyph asks of the comparison.
    struct Components {
        bool previousOffset = false; // a later component takes format 0, which FreeType reads as 0
        bool scaled = false;
        int32_t largestOffset = 0;
        int32_t smallestScale = 4096; // magnitude, 4.12
    };

    Components Survey(FontEngineContext* context, uint16_t code)
    {
        Components out;
        const uint8_t* fields = fontengine::FindCharRecord(context, code);
        if (!fields)
            return out;
        uint8_t flags = context->m_physicalFlags;
        const uint8_t* p = fields + ((flags & 4) ? 2 : 0) + ((flags & 8) ? 1 : 0);
        int sizeBytes = (flags & 0x10) ? 2 : 1;
        uint32_t size = fontengine::ReadBigEndian(p, sizeBytes);
        uint32_t offset = fontengine::ReadBigEndian(p + sizeBytes, (flags & 0x20) ? 3 : 2);
        const uint8_t* program = fontengine::FetchGlyphProgram(context, size, offset);
        if (!program || !(program[0] & 0x80))
            return out;
        fontengine::ByteReader r(program, size, 1);
        if (program[0] & 0x40)
            for (int items = r.U8(); items > 0 && !r.Failed(); --items)
                r.Skip(1u + r.U8());
        for (int i = 0; i < (program[0] & 0x3F) && !r.Failed(); ++i) {
            uint8_t component = r.U8();
            for (uint8_t bit : { 0x10, 0x20 }) {
                if (component & bit) {
                    int32_t scale = std::abs(int32_t(r.S16()));
                    out.scaled |= scale != 4096;
                    out.smallestScale = std::min(out.smallestScale, scale);
                }
            }
            for (unsigned format : { component & 3u, (component >> 2) & 3u }) {
                out.previousOffset |= i > 0 && format == 0;
                int32_t v = format == 1 ? r.S16() : format == 2 ? r.S8() : 0;
                out.largestOffset = std::max(out.largestOffset, std::abs(v));
            }
            r.Skip((component & 0x40 ? 2u : 1u) + (component & 0x80 ? 3u : 2u));
        }
        return out;
    }

    void Compare(FontEngineContext* context, const std::vector<uint8_t>& file)
    {
        FT_Face probe;
        if (!Library() || FT_New_Memory_Face(Library(), file.data(), FT_Long(file.size()), -1, &probe))
            return;
        long faces = probe->num_faces;
        FT_Done_Face(probe);
        FontEngineSelectSource(context, 0);
        for (long logical = 0; logical < faces && logical < 8 && logical < FontEngineFontCount(context);
             ++logical) {
            FontInfo info;
            FontStyle style;
            g_codes.clear();
            if (FontEngineSelectFont(context, uint16_t(logical))
                || FontEngineGetFontInfo(context, nullptr, &info, &style)
                || style.styleKind != FONT_STYLE_FILLED || FontEngineEnumChars(context, CollectCode))
                continue;
            // Glyph i + 1 of FreeType is the engine's i-th character when the codes ascend.
            if (std::adjacent_find(g_codes.begin(), g_codes.end(), std::greater_equal<uint16_t>())
                != g_codes.end())
                continue;
            FT_Face face;
            if (FT_New_Memory_Face(Library(), file.data(), FT_Long(file.size()), logical, &face))
                continue;
            const int32_t r = info.outlineResolution;
            if (face->num_glyphs == long(g_codes.size()) + 1 && r > 0 && r < 0x8000) {
                // A sixty-fourth of the other axis on each axis takes both axes off the hinted paths.
                const int32_t matrix[4] = { r << 16, r << 10, r << 10, r << 16 };
                const double shear[4] = { 1, 1.0 / 64, 1.0 / 64, 1 };
                for (size_t i = 0; i < g_codes.size() && i < 300; ++i) {
                    pfroracle::Outline freetype, engine;
                    if (!pfroracle::FreeTypeOutline(face, unsigned(i + 1), &freetype)
                        || pfroracle::EngineOutline(context, g_codes[i], matrix, &engine))
                        continue;
                    Components components = Survey(context, g_codes[i]);
                    if (components.previousOffset || components.smallestScale == 0)
                        continue;
                    // Output coordinates are 16-bit with s sub-pixel bits, and the engine keeps the
                    // coordinates of a component (before its offset and scale) in 16 bits.
                    double limit = double(30000 >> context->m_subPixelBits);
                    double local = (limit + components.largestOffset) * 4096 / components.smallestScale;
                    if (local > 30000)
                        continue;
                    bool inRange = true;
                    for (const pfroracle::Contour& c : freetype)
                        for (const pfroracle::Point& p : c)
                            inRange &= std::fabs(p.x) + std::fabs(p.y) < limit;
                    if (!inRange)
                        continue;
                    // Scaled components scale the shear's coefficients too, each rounded.
                    double tolerance = components.scaled ? 2 + local / 4096 : 2;
                    std::string difference = pfroracle::Compare(
                        engine, pfroracle::Transformed(freetype, shear), tolerance, 1.0 / 2048);
                    if (!difference.empty()) {
                        std::fprintf(stderr, "font %ld code %u: FreeType and the engine differ: %s\n",
                            logical, unsigned(g_codes[i]), difference.c_str());
                        std::abort();
                    }
                }
            }
            FT_Done_Face(face);
        }
    }

} // namespace oracle

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input { data, size, {}, 0, 0, {} };
    FontSource source {};
    source.kind = FONT_SOURCE_READ_WITH_USER;
    source.readWithUser = Read;
    source.userValue = &input;
    std::vector<uint8_t> cacheBuffer(6000);
    void* cache = nullptr;
    FontEngineStart(&cache, cacheBuffer.data(), uint32_t(cacheBuffer.size()));
    for (FontMemoryProc grant : { GrantFull, GrantMinimum }) {
        FontEngineContext* context = nullptr;
        if (!FontEngineOpen(&context, grant == GrantFull ? cache : nullptr, 0, 1, &source, grant, &input))
            Exercise(context, input);
    }
    // A memory file is as long as its header says: give it that many bytes.
    if (size >= 43) {
        size_t length = (size_t(data[35]) << 16 | size_t(data[36]) << 8 | data[37])
            + (size_t(data[32]) << 16 | size_t(data[33]) << 8 | data[34]) + 8;
        length = length < 54 ? 54 : length;
        if (length <= (1u << 20)) {
            std::vector<uint8_t> file(length, 0);
            std::memcpy(file.data(), data, size < length ? size : length);
            source.kind = FONT_SOURCE_MEMORY;
            source.data = file.data();
            FontEngineContext* context = nullptr;
            if (!FontEngineOpen(&context, nullptr, 0, 1, &source, GrantFull, &input)) {
                Exercise(context, input);
                oracle::Compare(context, file);
            }
        }
    }
    return 0;
}
