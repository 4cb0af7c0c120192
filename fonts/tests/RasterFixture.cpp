/*
 * Renders characters through the engine and through FreeType into maps from (x, y) to coverage,
 * then compares or prints these maps. The constructor hands the engine a pointer to the Bitmaps
 * object, and the drawing callbacks get it back as their user value and store pixels there. While
 * the engine is being opened, two file-scope variables tell the grant callback which block to fill
 * and how much to give, so only one engine may be opening at a time. Render does not empty the
 * map, so pixels of successive characters add up until the caller clears it.
 */
#include "fonts/tests/RasterFixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace rastertest {

namespace {

    Bitmaps& Of(void* user)
    {
        return *static_cast<Bitmaps*>(user);
    }

    // A packed pair holds two signed 16-bit values, x or width in the low half: 0xFFFE0003 gives
    // Low 3 and High -2.
    int16_t Low(uint32_t packed)
    {
        return int16_t(packed & 0xFFFF);
    }
    int16_t High(uint32_t packed)
    {
        return int16_t(packed >> 16);
    }

    void OpenBitmap(uint32_t position, uint32_t size, void* user)
    {
        Bitmaps& b = Of(user);
        ++b.opens;
        b.openX = Low(position);
        b.openY = High(position);
        b.openWidth = Low(size);
        b.openHeight = High(size);
    }

    void Span(int16_t row, int16_t first, int16_t end, void* user)
    {
        Bitmaps& b = Of(user);
        ++b.spans;
        for (int x = first; x < end; ++x)
            b.pixels[{ x, row }] = 255;
    }

    void Gray(int16_t row, int16_t first, int16_t count, const uint8_t* levels, void* user)
    {
        Bitmaps& b = Of(user);
        b.grayRuns.push_back(count);
        // Scales the levels so that the highest one gives 255: with 4 gray bits, level 5 of 15
        // becomes 85. Zero levels are not stored, like pixels that were not drawn.
        int top = (1 << b.grayBits) - 1;
        for (int i = 0; i < count; ++i)
            if (levels[i])
                b.pixels[{ first + i, row }] = levels[i] * 255 / top;
    }

    void CloseBitmap(void* user)
    {
        ++Of(user).closes;
    }

    // A cached image: rows top first, padded to 4 bytes, ink bits set, most significant bit first.
    void Image(uint32_t position, uint32_t size, const uint8_t* bits, void* user)
    {
        Bitmaps& b = Of(user);
        ++b.images;
        int x0 = Low(position), y0 = High(position), width = Low(size), height = High(size);
        int depth = b.grayBits;
        // Rows are rounded up to whole 32-bit words: 10 pixels of 4 bits are 40 bits, so 8 bytes.
        int stride = (width * depth + 31) / 32 * 4;
        int top = (1 << depth) - 1;
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) {
                int value = 0;
                for (int k = 0; k < depth; ++k) {
                    int bit = x * depth + k;
                    value = value << 1 | ((bits[row * stride + bit / 8] >> (7 - bit % 8)) & 1);
                }
                // Row 0 is the top one while y grows upwards: with y0 -1 and height 5 the rows go
                // from y 3 down to -1.
                if (value)
                    b.pixels[{ x0 + x, y0 + height - 1 - row }] = value * 255 / top;
            }
    }

    std::vector<uint8_t>* g_grantTarget = nullptr;
    Feed g_feed = Feed::Memory;

    void* Grant(uint32_t minimum, uint32_t medium, uint32_t full, uint32_t* granted, void*)
    {
        uint32_t size = g_feed == Feed::ReadMinimum ? minimum : g_feed == Feed::ReadMedium ? medium : full;
        // The 0xCD filling keeps the engine from finding zeroed memory by luck. The pointer is
        // taken after assign, which may move the storage.
        g_grantTarget->assign(size, 0xCD);
        *granted = size;
        return g_grantTarget->data();
    }

    int ReadFile(void* buffer, int32_t count, int32_t offset, void* sourceUser, void*)
    {
        const auto& file = *static_cast<const std::vector<uint8_t>*>(sourceUser);
        if (offset < 0 || count < 0 || size_t(offset) + size_t(count) > file.size())
            return 1;
        std::memcpy(buffer, file.data() + offset, size_t(count));
        return 0;
    }

} // namespace

RasterEngine::RasterEngine(
    std::vector<uint8_t> fileBytes, int16_t pointCapacity, uint32_t cacheBytes, Feed feedKind)
    : file(std::move(fileBytes))
    , feed(feedKind)
{
    // The cache has to be started before the open, because FontEngineOpen receives
    // engineReference; without a cache it stays null.
    if (cacheBytes) {
        cache.assign(cacheBytes, 0);
        FontEngineStart(&engineReference, cache.data(), cacheBytes);
    }
    FontSource source {};
    if (feed == Feed::Memory) {
        source.kind = FONT_SOURCE_MEMORY;
        source.data = file.data();
    } else {
        source.kind = FONT_SOURCE_READ_WITH_USER;
        source.readWithUser = ReadFile;
        source.userValue = &file;
    }
    g_grantTarget = &block;
    g_feed = feed;
    openResult = FontEngineOpen(&context, engineReference, pointCapacity, 1, &source, Grant, &bitmaps);
    g_grantTarget = nullptr;
    // openResult keeps the first error, of opening or of selecting font 0. Render relies on this
    // selection and makes none itself.
    if (!openResult)
        openResult = FontEngineSelectFont(context, 0);
}

FontOutputSpec RasterEngine::Spec(uint16_t mode, int32_t size, uint16_t grayBits) const
{
    FontOutputSpec spec {};
    spec.mode = mode;
    // The matrix is 16.16 fixed point: size 12 gives 786432. The other two entries stay 0, so
    // there is no slant or rotation.
    spec.matrix[0] = spec.matrix[3] = size << 16;
    spec.drawImage = Image;
    spec.openBitmap = OpenBitmap;
    spec.blackSpan = Span;
    spec.closeBitmap = CloseBitmap;
    spec.grayPixels = Gray;
    spec.grayBits = grayBits;
    return spec;
}

int RasterEngine::Render(uint16_t code, const FontOutputSpec& spec, int32_t x, int32_t y)
{
    // Gray and Image read grayBits while the character is made, so it is set first. Black images
    // have one bit per pixel, which Image turns into 0 or 255.
    bitmaps.grayBits = spec.mode == FONT_MODE_GRAY ? spec.grayBits : 1;
    int result = FontEngineSetOutputSpec(context, &spec);
    if (!result)
        result = FontEngineMakeChar(context, code, &x, &y);
    return result;
}

Pixels FreeTypeRender(const std::string& path, uint32_t code, int size, bool mono, int dx, int dy)
{
    Pixels pixels;
    FT_Library library;
    if (FT_Init_FreeType(&library))
        return pixels;
    FT_Face face;
    if (!FT_New_Face(library, path.c_str(), 0, &face)) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        FT_UInt index = FT_Get_Char_Index(face, code);
        FT_Int32 flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : 0);
        // Index 0 means the font lacks the character. The outline has to be moved after loading
        // and before rendering; the comma expression supplies true because FT_Outline_Translate
        // returns nothing.
        if (index && !FT_Load_Glyph(face, index, flags)
            && (FT_Outline_Translate(&face->glyph->outline, dx, dy), true)
            && !FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL)) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            int left = face->glyph->bitmap_left, top = face->glyph->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row)
                for (unsigned x = 0; x < bitmap.width; ++x) {
                    // The row is made signed because pitch can be negative.
                    const uint8_t* line = bitmap.buffer + int(row) * bitmap.pitch;
                    int value = mono ? ((line[x / 8] >> (7 - x % 8)) & 1) * 255 : line[x];
                    // bitmap_top lies just above the top row, so with top 7 row 0 gets y 6.
                    if (value)
                        pixels[{ left + int(x), top - 1 - int(row) }] = value;
                }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return pixels;
}

int CountDifferencesWithin(const Pixels& engine, const std::string& path, uint32_t code, int size)
{
    Pixels exact = FreeTypeRender(path, code, size, true);
    std::vector<Pixels> moved;
    for (auto [dx, dy] : { std::pair { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } })
        moved.push_back(FreeTypeRender(path, code, size, true, dx, dy));
    auto set = [](const Pixels& p, std::pair<int, int> key) {
        auto it = p.find(key);
        return it != p.end() && it->second > 127;
    };
    // Pixels set only in a moved rendering need no key: engine and exact agree that they are
    // unset.
    std::set<std::pair<int, int>> keys;
    for (const Pixels* p : std::initializer_list<const Pixels*> { &engine, &exact })
        for (const auto& [key, value] : *p)
            keys.insert(key);
    int differences = 0;
    for (const auto& key : keys) {
        bool mine = set(engine, key);
        if (mine == set(exact, key))
            continue;
        // Each pixel may be matched by a different one of the four moves.
        bool matched = false;
        for (const Pixels& m : moved)
            matched = matched || set(m, key) == mine;
        differences += !matched;
    }
    return differences;
}

int CountDifferences(const Pixels& a, const Pixels& b)
{
    auto set = [](const Pixels& p, std::pair<int, int> key) {
        auto it = p.find(key);
        return it != p.end() && it->second > 127;
    };
    std::set<std::pair<int, int>> keys;
    for (const auto& [key, value] : a)
        keys.insert(key);
    for (const auto& [key, value] : b)
        keys.insert(key);
    int differences = 0;
    for (const auto& key : keys)
        differences += set(a, key) != set(b, key);
    return differences;
}

// Pixels missing from a map count as 0: values 200 and 100 at one place and 50 in only one map
// give (100 + 50) / 2 = 75. Two empty maps give 0, which avoids dividing by zero.
double MeanDifference(const Pixels& a, const Pixels& b)
{
    std::set<std::pair<int, int>> keys;
    for (const auto& [key, value] : a)
        keys.insert(key);
    for (const auto& [key, value] : b)
        keys.insert(key);
    if (keys.empty())
        return 0;
    double sum = 0;
    for (const auto& key : keys) {
        auto ia = a.find(key), ib = b.find(key);
        sum += std::abs((ia == a.end() ? 0 : ia->second) - (ib == b.end() ? 0 : ib->second));
    }
    return sum / double(keys.size());
}

std::string DifferencePicture(const Pixels& a, const Pixels& b)
{
    Pixels both = a;
    for (const auto& [key, value] : b)
        both[key] = value;
    // The start values lie outside real coordinates, so the first pixel replaces them. If both
    // maps are empty they stay, the loops do not run and the result is an empty string.
    int x0 = 1 << 30, x1 = -(1 << 30), y0 = 1 << 30, y1 = -(1 << 30);
    for (const auto& [key, value] : both) {
        x0 = std::min(x0, key.first);
        x1 = std::max(x1, key.first);
        y0 = std::min(y0, key.second);
        y1 = std::max(y1, key.second);
    }
    auto set = [](const Pixels& p, std::pair<int, int> key) {
        auto it = p.find(key);
        return it != p.end() && it->second > 127;
    };
    std::string out;
    for (int y = y1; y >= y0; --y) {
        for (int x = x0; x <= x1; ++x) {
            bool inA = set(a, { x, y }), inB = set(b, { x, y });
            out += inA && inB ? '#' : inA ? 'A' : inB ? 'B' : '.';
        }
        out += '\n';
    }
    return out;
}

std::string Picture(const Pixels& pixels)
{
    if (pixels.empty())
        return "(empty)\n";
    int x0 = 1 << 30, x1 = -(1 << 30), y0 = 1 << 30, y1 = -(1 << 30);
    for (const auto& [key, value] : pixels) {
        x0 = std::min(x0, key.first);
        x1 = std::max(x1, key.first);
        y0 = std::min(y0, key.second);
        y1 = std::max(y1, key.second);
    }
    std::string out;
    for (int y = y1; y >= y0; --y) {
        for (int x = x0; x <= x1; ++x) {
            auto it = pixels.find({ x, y });
            // Faint gray, 1 to 127, shows as '+', so it can be told from pixels that were not
            // stored.
            out += it == pixels.end() ? '.' : it->second > 127 ? '#' : '+';
        }
        out += '\n';
    }
    return out;
}

} // namespace rastertest
