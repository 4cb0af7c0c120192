/*
 * Builds a small TrueType font in memory, ready for a loader or a temporary file. Each table is
 * written through one big-endian writer and kept in a map under its tag; a last pass writes the
 * directory and then the padded tables. The tables lean on each other: the sorted glyph list sets
 * the ids that glyf, loca, hmtx and cmap share, and the counts and extremes taken from it go into
 * head, hhea and maxp.
 */
#include "platform/text/tests/TestTrueType.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

class BigEndian {
public:
    void U16(unsigned v)
    {
        m_bytes.push_back(uint8_t(v >> 8));
        m_bytes.push_back(uint8_t(v));
    }
    void U32(uint32_t v)
    {
        U16(v >> 16);
        U16(v & 0xFFFF);
    }
    void Zeros(size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
    void Bytes(const std::vector<uint8_t>& b) { m_bytes.insert(m_bytes.end(), b.begin(), b.end()); }
    size_t Size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& Data() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

constexpr int Ascent = 800;
constexpr int Descent = 200;
constexpr int BoxHeight = 700;

// Strings start after a 6-byte header and 12 bytes per record, so at 42 with three records.
// Offsets count from there at two bytes a character: for "Test" and "Regular" they are 0, 8 and
// 22.
std::vector<uint8_t> Name(const std::string& family, const std::string& style, bool symbol)
{
    std::vector<std::pair<int, std::string>> names
        = { { 1, family }, { 2, style }, { 4, family + " " + style } };
    BigEndian table;
    table.U16(0);
    table.U16(unsigned(names.size()));
    table.U16(unsigned(6 + 12 * names.size()));
    unsigned offset = 0;
    for (const auto& [id, text] : names) {
        table.U16(3);
        table.U16(symbol ? 0 : 1);
        table.U16(0x409);
        table.U16(unsigned(id));
        table.U16(unsigned(text.size() * 2));
        table.U16(offset);
        offset += unsigned(text.size() * 2);
    }
    // The strings must follow in the order of the records. Going through uint8_t stops a char
    // above 0x7F from being sign-extended: 0xE9 becomes 00 E9.
    for (const auto& name : names)
        for (char c : name.second)
            table.U16(uint8_t(c));
    return table.Data();
}

} // namespace

std::vector<uint8_t> BuildTestTrueType(
    const std::string& family, int weight, const std::vector<TestGlyph>& glyphsIn, bool symbol)
{
    std::vector<TestGlyph> glyphs = glyphsIn;
    // The place in this order decides the glyph id: index i becomes glyph i + 1 in the tables
    // below, after the empty glyph 0.
    std::sort(
        glyphs.begin(), glyphs.end(), [](const TestGlyph& a, const TestGlyph& b) { return a.code < b.code; });
    unsigned count = unsigned(glyphs.size()) + 1;
    int widest = 0, tallest = BoxHeight;
    for (const TestGlyph& g : glyphs) {
        widest = std::max(widest, g.advance);
        tallest = std::max(tallest, g.height);
    }
    std::map<std::string, std::vector<uint8_t>> tables;

    // loca holds where each glyph starts and, as its last entry, where the data ends, so it has
    // one entry more than there are glyphs. A box takes 34 bytes, so two boxes give 0, 0, 34, 68.
    BigEndian glyf, loca;
    loca.U32(0); // glyph 0 is empty
    loca.U32(0);
    for (const TestGlyph& g : glyphs) {
        // One contour of four on-curve points: a box with 50 units of side bearing.
        int left = 50, right = std::max(left + 1, g.advance - 50);
        glyf.U16(1);
        glyf.U16(unsigned(left));
        glyf.U16(0);
        glyf.U16(unsigned(right));
        glyf.U16(unsigned(g.height));
        glyf.U16(3);
        glyf.U16(0);
        for (int i = 0; i < 4; ++i)
            glyf.Bytes({ 0x01 });
        int xs[4] = { left, left, right, right }, ys[4] = { 0, g.height, g.height, 0 };
        int x = 0, y = 0;
        // Points are stored as differences from the previous one, the first from 0. With advance
        // 600 and height 700, x gives 50, 0, 500, 0 and y gives 0, 700, 0, -700.
        for (int i = 0; i < 4; ++i) {
            glyf.U16(unsigned(uint16_t(int16_t(xs[i] - x))));
            x = xs[i];
        }
        for (int i = 0; i < 4; ++i) {
            glyf.U16(unsigned(uint16_t(int16_t(ys[i] - y))));
            y = ys[i];
        }
        loca.U32(uint32_t(glyf.Size()));
    }
    tables["glyf"] = glyf.Data();
    tables["loca"] = loca.Data();

    BigEndian hmtx;
    hmtx.U16(500);
    hmtx.U16(0);
    for (const TestGlyph& g : glyphs) {
        hmtx.U16(unsigned(g.advance));
        hmtx.U16(50);
    }
    tables["hmtx"] = hmtx.Data();

    BigEndian head;
    head.U32(0x00010000);
    head.U32(0x00010000);
    head.U32(0);
    head.U32(0x5F0F3CF5);
    head.U16(0x000B);
    head.U16(1000);
    head.Zeros(16);
    head.U16(0);
    head.U16(0);
    head.U16(unsigned(widest));
    head.U16(unsigned(tallest));
    // The limit of 700 must be the same here, in the OS/2 selection bits and in the style name, or
    // the font would contradict itself.
    head.U16(weight >= 700 ? 1 : 0);
    head.U16(8);
    head.U16(2);
    head.U16(1);
    head.U16(0);
    tables["head"] = head.Data();

    BigEndian hhea;
    hhea.U32(0x00010000);
    hhea.U16(Ascent);
    hhea.U16(uint16_t(-Descent));
    hhea.U16(0);
    hhea.U16(unsigned(widest));
    hhea.U16(0);
    hhea.U16(0);
    hhea.U16(unsigned(widest));
    hhea.U16(1);
    hhea.U16(0);
    hhea.Zeros(12);
    hhea.U16(count);
    tables["hhea"] = hhea.Data();

    BigEndian maxp;
    maxp.U32(0x00010000);
    maxp.U16(count);
    maxp.U16(4);
    maxp.U16(1);
    maxp.Zeros(4);
    maxp.U16(2);
    maxp.Zeros(16);
    tables["maxp"] = maxp.Data();

    // One segment per glyph keeps the map simple, then the closing segment.
    BigEndian cmap;
    unsigned segments = unsigned(glyphs.size()) + 1;
    unsigned subtableLength = 16 + 8 * segments;
    cmap.U16(0);
    cmap.U16(1);
    cmap.U16(3);
    cmap.U16(symbol ? 0 : 1);
    cmap.U32(12);
    cmap.U16(4);
    cmap.U16(subtableLength);
    cmap.U16(0);
    cmap.U16(segments * 2);
    // The search fields need the largest power of two not above the segment count: 5 segments give
    // power 4 and log 2, so 8, 2 and 10 - 8 = 2.
    unsigned power = 1, log = 0;
    while (power * 2 <= segments) {
        power *= 2;
        ++log;
    }
    cmap.U16(power * 2);
    cmap.U16(log);
    cmap.U16(segments * 2 - power * 2);
    auto code = [&](size_t i) { return unsigned(uint8_t(glyphs[i].code)) | (symbol ? 0xF000u : 0u); };
    for (size_t i = 0; i < glyphs.size(); ++i)
        cmap.U16(code(i));
    cmap.U16(0xFFFF);
    cmap.U16(0);
    for (size_t i = 0; i < glyphs.size(); ++i)
        cmap.U16(code(i));
    cmap.U16(0xFFFF);
    // A glyph id is the code plus this delta, modulo 65536. For 'A' as the first glyph, 1 - 65 is
    // stored as 0xFFC0, and 0x41 + 0xFFC0 wraps to 1. The closing delta of 1 likewise takes 0xFFFF
    // to glyph 0.
    for (size_t i = 0; i < glyphs.size(); ++i)
        cmap.U16((unsigned(i + 1) - code(i)) & 0xFFFF);
    cmap.U16(1);
    cmap.Zeros(2 * segments);
    tables["cmap"] = cmap.Data();

    BigEndian os2;
    os2.U16(1);
    os2.U16(unsigned(widest / 2));
    os2.U16(unsigned(weight));
    os2.U16(5);
    os2.U16(0);
    os2.Zeros(16);
    os2.U16(50);
    os2.U16(250);
    os2.U16(0);
    os2.Bytes({ 2, 11, 6, 4, 2, 2, 2, 2, 2, 4 });
    os2.Zeros(16);
    os2.Bytes({ 'T', 'E', 'S', 'T' });
    os2.U16(weight >= 700 ? 0x20 : 0x40);
    // The first and last codes are read from the list, so it must hold at least one glyph.
    os2.U16(code(0));
    os2.U16(code(glyphs.size() - 1));
    os2.U16(Ascent);
    os2.U16(uint16_t(-Descent));
    os2.U16(0);
    os2.U16(Ascent);
    os2.U16(Descent);
    os2.U32(symbol ? 0x80000000u : 1u);
    os2.U32(0);
    tables["OS/2"] = os2.Data();

    BigEndian post;
    post.U32(0x00030000);
    post.U32(0);
    post.U16(uint16_t(-100));
    post.U16(50);
    post.Zeros(20);
    tables["post"] = post.Data();

    tables["name"] = Name(family, weight >= 700 ? "Bold" : "Regular", symbol);

    BigEndian font;
    unsigned n = unsigned(tables.size());
    font.U32(0x00010000);
    font.U16(n);
    unsigned power2 = 1, log2 = 0;
    while (power2 * 2 <= n) {
        power2 *= 2;
        ++log2;
    }
    font.U16(power2 * 16);
    font.U16(log2);
    font.U16(n * 16 - power2 * 16);
    uint32_t offset = 12 + 16 * n;
    // The directory must be sorted by tag, which the map's order gives, with OS/2 before cmap.
    // Lengths are stored without padding while offsets step to the next multiple of four: the
    // 54-byte head moves the offset by 56, and the loop below adds the two zeros.
    for (const auto& [tag, bytes] : tables) {
        font.Bytes(std::vector<uint8_t>(tag.begin(), tag.end()));
        font.U32(0);
        font.U32(offset);
        font.U32(uint32_t(bytes.size()));
        offset += uint32_t((bytes.size() + 3) & ~size_t(3));
    }
    for (const auto& entry : tables) {
        font.Bytes(entry.second);
        font.Zeros(((entry.second.size() + 3) & ~size_t(3)) - entry.second.size());
    }
    return font.Data();
}

// The process id keeps test processes running side by side apart; the same name used again in one
// process replaces the file. The stream closes, and so flushes, before the caller can use the
// path.
std::string WriteTemporaryFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    auto path = std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}
