// The TrueType writer on arbitrary PFR bytes: every logical font (and the instance the writer makes
// by its name) written into memory, each font written whole with its tables inside it; and the font manager
// adding the font, realizing it (written, installed and found as the system's) under its own name and
// another, unrealizing and removing it.
#include "fonts/EmbeddedFontManager.h"
#include "fonts/MemoryFontReader.h"
#include "fonts/TrueTypeWriter.h"

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> g_output;
uint32_t g_position = 0;

int Write(const void* data, uint32_t count)
{
    if (g_output.size() < size_t(g_position) + count) {
        if (size_t(g_position) + count > (16u << 20))
            return -1;
        g_output.resize(size_t(g_position) + count);
    }
    std::memcpy(g_output.data() + g_position, data, count);
    g_position = uint32_t(g_output.size());
    return 0;
}
int Seek(uint32_t position)
{
    if (position > g_output.size())
        return -1;
    g_position = position;
    return 0;
}
uint32_t Tell()
{
    return g_position;
}

std::vector<uint8_t> g_block;
void* Grant(uint32_t, uint32_t, uint32_t full, uint32_t* granted, void*)
{
    if (full > (8u << 20))
        return nullptr;
    g_block.assign(full, 0);
    *granted = full;
    return g_block.data();
}

uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[at + i];
    return value;
}

// A written font's table directory and every table it lists lie inside the font.
bool TablesInside(const std::vector<uint8_t>& font)
{
    if (font.size() < 12)
        return false;
    const size_t tables = BigEndian(font, 4, 2);
    if (12 + 16 * tables > font.size())
        return false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = 12 + 16 * i;
        const uint64_t offset = BigEndian(font, record + 8, 4), length = BigEndian(font, record + 12, 4);
        if (offset + length > font.size())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 43) {
        size_t length = (size_t(data[35]) << 16 | size_t(data[36]) << 8 | data[37])
            + (size_t(data[32]) << 16 | size_t(data[33]) << 8 | data[34]) + 8;
        length = length < 54 ? 54 : length;
        if (length <= (1u << 20)) {
            std::vector<uint8_t> file(length, 0);
            std::memcpy(file.data(), data, size < length ? size : length);
            FontSource source {};
            source.kind = FONT_SOURCE_MEMORY;
            source.data = file.data();
            FontEngineContext* context = nullptr;
            if (!FontEngineOpen(&context, nullptr, 200, 1, &source, Grant, nullptr)) {
                uint16_t count = FontEngineFontCount(context);
                for (uint16_t font = 0; font < count && font < 4; ++font) {
                    FontInfo info;
                    FontStyle style;
                    if (FontEngineSelectFont(context, font)
                        || FontEngineGetFontInfo(context, nullptr, &info, &style) || !info.fontName)
                        continue;
                    std::vector<char> name(info.fontName, info.fontName + std::strlen(info.fontName) + 1);
                    g_output.clear();
                    g_position = 0;
                    const int32_t identity[4] = { 0x10000, 0, 0, 0x10000 };
                    if (!TTWriteSetup(context, Write, Seek, Tell, identity, 0)) {
                        TTWriteFont(context, name.data(), nullptr);
                        if (TTWriteLastError() == 0 && !TablesInside(g_output))
                            __builtin_trap();
                    }
                    TTWriteRelease();
                }
                FontEngineClose(context);
            }
        }
    }
    if (FontManagerHandle manager = FontMgrCreate(nullptr)) {
        MemoryFontReader stream { data, size };
        EmbeddedFontHandle font = FontMgrAddFont(
            manager, FONTMGR_SOURCE_READER, reinterpret_cast<void*>(ReadMemoryFont), &stream, 0);
        if (font) {
            // Realized, the font is written, installed and found as the system's; unrealized, it
            // is gone again. A font that realizes under its own name and under another both go.
            const FontRealizeOptions renamed { 0, "Fuzz Renamed" };
            RealizedFontHandle realized = FontMgrRealizeFont(manager, 0, nullptr, font, nullptr);
            RealizedFontHandle other = FontMgrRealizeFont(manager, 0, nullptr, font, &renamed);
            if (realized && FontMgrUnrealizeFont(manager, realized) != 0)
                __builtin_trap();
            if (other && FontMgrUnrealizeFont(manager, other) != 0)
                __builtin_trap();
            FontMgrRemoveFont(manager, font);
        }
        FontMgrDestroy(manager);
    }
    return 0;
}
