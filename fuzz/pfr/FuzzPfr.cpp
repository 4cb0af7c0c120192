// The PFR reader and the glyph program interpreter on arbitrary bytes: open (through reads and,
// when the header's length is small, from memory), every logical font in several styles, an
// instance by name, and every character in outline mode with and without a curve callback.
#include "fonts/FontEngine.h"

#include <cstring>
#include <vector>

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    std::vector<uint8_t> block;
    unsigned calls = 0;
    uint16_t orientation = 0; // read by the engine whenever it wires the output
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

int Enumerate(FontEngineContext*, uint16_t, void* user)
{
    return ++static_cast<Input*>(user)->calls > 100000;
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
    for (uint32_t code = 0; code < 300; ++code) {
        int32_t x = 0, y = 0;
        FontEngineMakeChar(context, uint16_t(code), &x, &y);
        int16_t box[6];
        FontEngineGetCharOutlineBox(context, uint16_t(code), box);
    }
}

// Bitmap modes clip and measure; boxes, vectors and strings under a rotated transform.
void MeasureAll(FontEngineContext* context)
{
    FontOutputSpec spec {};
    spec.mode = FONT_MODE_BLACK;
    spec.matrix[1] = 30 << 16;
    spec.matrix[2] = -(30 << 16);
    spec.clip = { 0, 0, 40, 40 };
    if (FontEngineSetOutputSpec(context, &spec))
        return;
    for (uint32_t code = 0; code < 300; ++code) {
        int32_t x = 0, y = 0, box[4];
        FontEngineMakeChar(context, uint16_t(code), &x, &y);
        FontEngineGetEscapement(context, uint16_t(code), &x, &y);
        FontEngineGetCharBitmapBox(context, uint16_t(code), box);
    }
    int32_t x = 0, y = 0;
    FontEngineTransformVector(context, 0x10000, 0x8000, &x, &y);
    const uint16_t codes[] = { 65, 66, 300, 0 };
    FontEngineMakeString(context, FONT_STRING_WIDE | FONT_STRING_ROUND_X, 0, codes, &x, &y);
    FontEngineGetStringEscapement(context, FONT_STRING_ROUND_Y, 3, "AB\0", &x, &y);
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
        FontEngineEnumChars(context, Enumerate);
        RenderAll(context, input, 0, true);
        RenderAll(context, input, 1, false);
        MeasureAll(context);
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
                FontEngineEnumChars(context, Enumerate);
                RenderAll(context, input, 2, true);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input { data, size, {}, 0 };
    FontSource source {};
    source.kind = FONT_SOURCE_READ_WITH_USER;
    source.readWithUser = Read;
    source.userValue = &input;
    for (FontMemoryProc grant : { GrantFull, GrantMinimum }) {
        FontEngineContext* context = nullptr;
        if (!FontEngineOpen(&context, nullptr, 0, 1, &source, grant, &input))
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
            if (!FontEngineOpen(&context, nullptr, 0, 1, &source, GrantFull, &input))
                Exercise(context, input);
        }
    }
    return 0;
}
