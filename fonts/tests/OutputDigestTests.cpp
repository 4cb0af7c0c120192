// Pins the exact callback output of the outline, black and gray modes over real glyphs: every call
// and its arguments, in order, folded into one digest per case. A change of any coordinate, span,
// gray level or of how runs are grouped changes the digest. Pins the TrueType files written from
// the same fonts the same way.
#include "fonts/FontEngine.h"
#include "fonts/tests/TrueTypeCheck.h"
#include "tools/pfrbuild/TrueTypeImport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

namespace {

struct Digest {
    uint64_t value = 14695981039346656037ull;
    uint64_t calls = 0;
    void Add(int64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            value ^= uint8_t(v >> (8 * i));
            value *= 1099511628211ull;
        }
    }
    void Call(int kind)
    {
        ++calls;
        Add(kind);
    }
};

Digest& Of(void* user)
{
    return *static_cast<Digest*>(user);
}

void Open(uint32_t position, uint32_t size, void* user)
{
    Of(user).Call(1);
    Of(user).Add(position);
    Of(user).Add(size);
}
void Span(int16_t row, int16_t first, int16_t end, void* user)
{
    Of(user).Call(2);
    Of(user).Add(row);
    Of(user).Add(first);
    Of(user).Add(end);
}
void Close(void* user)
{
    Of(user).Call(3);
}
void Gray(int16_t row, int16_t first, int16_t count, const uint8_t* levels, void* user)
{
    Of(user).Call(4);
    Of(user).Add(row);
    Of(user).Add(first);
    Of(user).Add(count);
    for (int i = 0; i < count; ++i)
        Of(user).Add(levels[i]);
}
void Image(uint32_t, uint32_t, const uint8_t*, void* user)
{
    Of(user).Call(5);
}
void Stem(int16_t e1, int16_t e2, void* user)
{
    Of(user).Call(6);
    Of(user).Add(e1);
    Of(user).Add(e2);
}
void MoveTo(int16_t x, int16_t y, void* user)
{
    Of(user).Call(7);
    Of(user).Add(x);
    Of(user).Add(y);
}
void LineTo(int16_t x, int16_t y, void* user)
{
    Of(user).Call(8);
    Of(user).Add(x);
    Of(user).Add(y);
}
void CurveTo(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, void* user)
{
    Of(user).Call(9);
    for (int16_t v : { x1, y1, x2, y2, x3, y3 })
        Of(user).Add(v);
}
void ClosePath(void* user)
{
    Of(user).Call(10);
}

std::vector<uint8_t> g_block;

void* Grant(uint32_t, uint32_t, uint32_t full, uint32_t* granted, void*)
{
    g_block.assign(full, 0xCD);
    *granted = full;
    return g_block.data();
}

enum Mode { OUTLINE, BLACK, GRAY };

// A TrueType font imported with or without its stems and blue zones, or a PFR fixture of the build.
struct Font {
    const char* path;
    bool hints;
};

const Font Sans { "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false };
const Font Serif { "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf", false };
const Font HintedSans { Sans.path, true };
const Font HintedSerif { Serif.path, true };
const Font Shapes { PFR_FIXTURES "/shapes.pfr", false };

// The output matrix: the size on the diagonal, turned a quarter (x to y, y to -x), or turned by
// the angle whose cosine is 0.8 and sine 0.6.
enum Turn { UPRIGHT, QUARTER, TILTED };

struct Case {
    const Font& font;
    Mode mode;
    int size; // pixels per em
    uint16_t grayBits;
    int16_t pointCapacity; // small: the converters work in bands
    int32_t skew; // 16.16, added to the matrix's second entry
    int32_t penX; // 16.16
    Turn turn;
    uint64_t digest;
};

// Digests of the output at the time the converters were made fast, which must not change it. Gray
// in bands gives the output of one pass, except at 200 px in ten points, where a single row holds
// more records than the work area and keeps those that fit. Gray digests were taken again when lines
// moving left or down came to round where they leave a cell to nearest, as the others do.
const Case Cases[] = {
    { Sans, OUTLINE, 16, 0, 2000, 0, 0, UPRIGHT, 0xc174c07f5ed07161 },
    { Sans, OUTLINE, 48, 0, 2000, 0x4000, 0x8000, UPRIGHT, 0xaa2da239c587d034 },
    { Serif, OUTLINE, 100, 0, 2000, 0, 0, UPRIGHT, 0xf46cae54a42c4ebb },
    { Sans, BLACK, 9, 0, 2000, 0, 0, UPRIGHT, 0x5355071b20547d75 },
    { Sans, BLACK, 16, 0, 2000, 0, 0, UPRIGHT, 0xb4f0fcbf42fc1b08 },
    { Sans, BLACK, 48, 0, 2000, 0, 0x8000, UPRIGHT, 0x7a71fb53b3f7c4bb },
    { Sans, BLACK, 48, 0, 10, 0, 0x8000, UPRIGHT, 0x7a71fb53b3f7c4bb },
    { Serif, BLACK, 33, 0, 2000, 0x3000, 0x2000, UPRIGHT, 0xc98b6e15c0f11c8a },
    { Serif, BLACK, 200, 0, 2000, 0, 0, UPRIGHT, 0x9d1e169dfdd993a4 },
    { Sans, GRAY, 7, 8, 2000, 0, 0, UPRIGHT, 0x10b7566029dfcb05 },
    { Sans, GRAY, 16, 8, 2000, 0, 0, UPRIGHT, 0x283833fe53a1f81f },
    { Sans, GRAY, 48, 8, 2000, 0, 0x8000, UPRIGHT, 0xabca23ec4542ce6f },
    { Sans, GRAY, 48, 8, 10, 0, 0x8000, UPRIGHT, 0xabca23ec4542ce6f },
    { Sans, GRAY, 25, 4, 2000, 0, 0, UPRIGHT, 0xa9cf6a7c33a9a74 },
    { Sans, GRAY, 25, 1, 2000, 0, 0, UPRIGHT, 0xce8b3f3b1be16c01 },
    { Serif, GRAY, 12, 8, 2000, 0, 0x5000, UPRIGHT, 0x6432729dd6689913 },
    { Serif, GRAY, 33, 8, 2000, 0x3000, 0x2000, UPRIGHT, 0xa67a8ea8765b16be },
    { Serif, GRAY, 200, 8, 2000, 0, 0, UPRIGHT, 0xc30578349c4557c7 },
    { Serif, GRAY, 200, 8, 10, 0, 0, UPRIGHT, 0xd47602397cc30254 },
    { Serif, GRAY, 700, 8, 2000, 0, 0, UPRIGHT, 0x964f8914bee5d78d },
    // Pinned when the glyph program reader was made fast: fitted stems and blue zones at small
    // sizes, quarter turns, and the fixture's edge lines, compound components and many edges.
    { HintedSans, OUTLINE, 11, 0, 2000, 0, 0, UPRIGHT, 0x693036f9fbcbd4fa },
    { HintedSans, OUTLINE, 16, 0, 2000, 0x4000, 0x8000, UPRIGHT, 0x7c4a467950e8d2af },
    { HintedSans, OUTLINE, 13, 0, 2000, 0, 0, QUARTER, 0x5cbdf35c75fbea7 },
    { HintedSerif, OUTLINE, 20, 0, 2000, 0, 0x4000, UPRIGHT, 0x3083d0ef489058a4 },
    { HintedSans, BLACK, 12, 0, 2000, 0, 0, UPRIGHT, 0x4973e1d0c9e02c1f },
    { HintedSerif, GRAY, 15, 8, 2000, 0, 0, QUARTER, 0xa05706306466b7d9 },
    { Sans, OUTLINE, 30, 0, 2000, 0, 0, QUARTER, 0x655317604390d0ed },
    { Shapes, OUTLINE, 24, 0, 2000, 0, 0, UPRIGHT, 0xcebff17b60fd252d },
    { Shapes, OUTLINE, 9, 0, 2000, 0x3000, 0, UPRIGHT, 0x10ec44ff689e4f3 },
    { Shapes, OUTLINE, 17, 0, 2000, 0, 0, QUARTER, 0x842f57b783faeb6d },
    { Shapes, BLACK, 14, 0, 2000, 0, 0x8000, UPRIGHT, 0x3e44bce218f1d552 },
};

struct PinnedFont {
    std::vector<uint8_t> file;
    std::vector<std::vector<uint16_t>> codes; // of each logical font
};

std::vector<uint16_t>* g_enumerated;
int CollectCode(FontEngineContext*, uint16_t code, void*)
{
    g_enumerated->push_back(code);
    return 0;
}

const PinnedFont& FontOf(const Font& font)
{
    static std::map<std::pair<std::string, bool>, PinnedFont> fonts;
    PinnedFont& pinned = fonts[{ font.path, font.hints }];
    if (!pinned.file.empty())
        return pinned;
    if (std::filesystem::path(font.path).extension() == ".pfr") {
        std::ifstream in(font.path, std::ios::binary);
        pinned.file.assign(std::istreambuf_iterator<char>(in), {});
        FontSource source {};
        source.kind = FONT_SOURCE_MEMORY;
        source.data = pinned.file.data();
        FontEngineContext* context = nullptr;
        Digest unused;
        EXPECT_EQ(FontEngineOpen(&context, nullptr, 0, 1, &source, Grant, &unused), 0);
        pinned.codes.resize(FontEngineFontCount(context));
        for (uint16_t i = 0; i < pinned.codes.size(); ++i) {
            EXPECT_EQ(FontEngineSelectFont(context, i), 0);
            g_enumerated = &pinned.codes[i];
            EXPECT_EQ(FontEngineEnumChars(context, CollectCode), 0);
        }
        FontEngineClose(context);
        return pinned;
    }
    pfrbuild::PfrDesc desc;
    desc.physicals.push_back(pfrbuild::ImportTrueType(font.path, 0, 0x17F, "Pinned", font.hints));
    desc.logicals.push_back({});
    pinned.codes.resize(1);
    for (const auto& ch : desc.physicals[0].chars)
        pinned.codes[0].push_back(ch.code);
    pinned.file = pfrbuild::BuildPfr(desc);
    return pinned;
}

Digest Render(const PinnedFont& font, const Case& c, const FontStyle* style = nullptr)
{
    Digest digest;
    FontSource source {};
    source.kind = FONT_SOURCE_MEMORY;
    source.data = font.file.data();
    FontEngineContext* context = nullptr;
    EXPECT_EQ(FontEngineOpen(&context, nullptr, c.pointCapacity, 1, &source, Grant, &digest), 0);
    FontOutputSpec spec {};
    spec.mode = c.mode == OUTLINE ? FONT_MODE_OUTLINE : c.mode == BLACK ? FONT_MODE_BLACK : FONT_MODE_GRAY;
    spec.matrix[0] = spec.matrix[3] = c.size << 16;
    spec.matrix[1] = c.skew;
    if (c.turn == QUARTER) {
        spec.matrix[0] = spec.matrix[3] = 0;
        spec.matrix[1] = c.size << 16;
        spec.matrix[2] = -(c.size << 16);
    }
    if (c.turn == TILTED) {
        spec.matrix[0] = spec.matrix[3] = c.size * 52429; // 0.8
        spec.matrix[1] = c.size * 39322; // 0.6
        spec.matrix[2] = -spec.matrix[1];
    }
    if (c.mode == OUTLINE) {
        spec.verticalStem = Stem;
        spec.horizontalStem = Stem;
        spec.moveTo = MoveTo;
        spec.lineTo = LineTo;
        spec.curveTo = CurveTo;
        spec.closePath = ClosePath;
    } else {
        spec.drawImage = Image;
        spec.openBitmap = Open;
        spec.blackSpan = Span;
        spec.closeBitmap = Close;
        spec.grayPixels = Gray;
        spec.grayBits = c.grayBits;
    }
    EXPECT_EQ(FontEngineSetOutputSpec(context, &spec), 0);
    for (uint16_t i = 0; i < font.codes.size(); ++i) {
        EXPECT_EQ(FontEngineSelectFont(context, i), 0);
        if (style) {
            EXPECT_EQ(FontEngineSetStyle(context, style), 0);
        }
        for (uint16_t code : font.codes[i]) {
            int32_t x = c.penX, y = 0;
            digest.Call(0);
            digest.Add(FontEngineMakeChar(context, code, &x, &y));
            digest.Add(x);
            digest.Add(y);
        }
    }
    FontEngineClose(context);
    return digest;
}

} // namespace

TEST(OutputDigest, ModesGiveTheirPinnedOutput)
{
    for (const Case& c : Cases) {
        if (!std::filesystem::exists(c.font.path))
            GTEST_SKIP() << "no " << c.font.path;
        const PinnedFont& font = FontOf(c.font);
        Digest d = Render(font, c);
        size_t codes = 0;
        for (const auto& list : font.codes)
            codes += list.size();
        EXPECT_GT(d.calls, codes * 3);
        EXPECT_EQ(d.value, c.digest) << std::filesystem::path(c.font.path).filename()
                                     << (c.font.hints ? " hinted" : "") << (c.turn ? " turned" : "")
                                     << " mode " << c.mode << " at " << c.size << " px, " << c.grayBits
                                     << " bits, capacity " << c.pointCapacity << std::hex << ": 0x"
                                     << d.value;
    }
}

TEST(OutputDigest, WrittenTrueTypeFilesArePinned)
{
    struct File {
        const Font& font;
        size_t size;
        uint64_t digest;
    };
    const File files[] = {
        { Sans, 74828, 0xdbdaf7aeb557af89 },
        { Serif, 136392, 0x5be3c43306b905a7 },
        { HintedSans, 98932, 0x398ee37d65cf6ebc },
    };
    for (const File& f : files) {
        if (!std::filesystem::exists(f.font.path))
            GTEST_SKIP() << "no " << f.font.path;
        const PinnedFont& font = FontOf(f.font);
        FontSource source {};
        source.kind = FONT_SOURCE_MEMORY;
        source.data = font.file.data();
        FontEngineContext* context = nullptr;
        Digest unused;
        ASSERT_EQ(FontEngineOpen(&context, nullptr, 0, 1, &source, Grant, &unused), 0);
        ASSERT_EQ(FontEngineSelectFont(context, 0), 0);
        int error = -1;
        std::vector<uint8_t> written = enginetest::WriteTrueType(context, "Pinned", &error);
        FontEngineClose(context);
        EXPECT_EQ(error, 0);
        Digest d;
        for (uint8_t byte : written)
            d.Add(byte);
        EXPECT_EQ(written.size(), f.size) << f.font.path;
        EXPECT_EQ(d.value, f.digest) << f.font.path << std::hex << ": 0x" << d.value;
    }
}

// Gray output of stroked, emboldened and tilted characters. A stroked contour is sent twice, the
// second time reversed, so that its cells are stored as complements.
TEST(OutputDigest, StyledGrayGivesItsPinnedOutput)
{
    struct Styled {
        Case c;
        uint16_t kind;
        int16_t thickness;
        uint16_t join;
    };
    const Styled cases[] = {
        { { Sans, GRAY, 16, 8, 2000, 0, 0, UPRIGHT, 0x7e5911ec49418668 }, FONT_STYLE_STROKED, 40, 0 },
        { { Sans, GRAY, 48, 8, 2000, 0, 0x8000, UPRIGHT, 0x454bd5a433ed48e2 }, FONT_STYLE_STROKED, 40, 1 },
        { { Sans, GRAY, 48, 8, 10, 0, 0x8000, UPRIGHT, 0x454bd5a433ed48e2 }, FONT_STYLE_STROKED, 40, 1 },
        { { Serif, GRAY, 33, 4, 2000, 0x3000, 0, UPRIGHT, 0xde0e1daa60d3a71 }, FONT_STYLE_EMBOLDENED, 25, 0 },
        { { Serif, GRAY, 25, 8, 2000, 0, 0, TILTED, 0x6dff2821cf8f278c }, FONT_STYLE_FILLED, 0, 0 },
        { { Sans, GRAY, 64, 2, 2000, 0, 0x4000, TILTED, 0x2b8cd0e13fb687db }, FONT_STYLE_STROKED, 60, 2 },
    };
    for (const Styled& styled : cases) {
        const Case& c = styled.c;
        if (!std::filesystem::exists(c.font.path))
            GTEST_SKIP() << "no " << c.font.path;
        FontStyle style {};
        style.matrix[0] = style.matrix[3] = 0x10000;
        style.styleKind = styled.kind;
        style.thickness = styled.thickness;
        style.lineJoin = styled.join;
        style.miterLimit = 4 << 16;
        Digest d = Render(FontOf(c.font), c, &style);
        EXPECT_EQ(d.value, c.digest) << std::filesystem::path(c.font.path).filename() << " style "
                                     << styled.kind << " turn " << c.turn << " at " << c.size
                                     << " px, capacity " << c.pointCapacity << std::hex << ": 0x" << d.value;
    }
}
