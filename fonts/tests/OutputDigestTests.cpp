// Pins the exact callback output of the outline, black and gray modes over real glyphs: every call
// and its arguments, in order, folded into one digest per case. A change of any coordinate, span,
// gray level or of how runs are grouped changes the digest. Pins the TrueType files written from
// the same fonts the same way.
#include "fonts/FontEngine.h"
#include "fonts/tests/TrueTypeCheck.h"
#include "tools/pfrbuild/TrueTypeImport.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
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

struct Case {
    const char* font;
    Mode mode;
    int size; // pixels per em
    uint16_t grayBits;
    int16_t pointCapacity; // small: the converters work in bands
    int32_t skew; // 16.16, added to the matrix's second entry
    int32_t penX; // 16.16
    uint64_t digest;
};

const char* const Sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const Serif = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";

// Digests of the output at the time the converters were made fast, which must not change it. Gray
// in bands differs from gray in one pass by a coverage step in a few pixels, where the band edges
// cut the outline.
const Case Cases[] = {
    { Sans, OUTLINE, 16, 0, 2000, 0, 0, 0xc174c07f5ed07161 },
    { Sans, OUTLINE, 48, 0, 2000, 0x4000, 0x8000, 0xaa2da239c587d034 },
    { Serif, OUTLINE, 100, 0, 2000, 0, 0, 0xf46cae54a42c4ebb },
    { Sans, BLACK, 9, 0, 2000, 0, 0, 0x5355071b20547d75 },
    { Sans, BLACK, 16, 0, 2000, 0, 0, 0xb4f0fcbf42fc1b08 },
    { Sans, BLACK, 48, 0, 2000, 0, 0x8000, 0x7a71fb53b3f7c4bb },
    { Sans, BLACK, 48, 0, 10, 0, 0x8000, 0x7a71fb53b3f7c4bb },
    { Serif, BLACK, 33, 0, 2000, 0x3000, 0x2000, 0xc98b6e15c0f11c8a },
    { Serif, BLACK, 200, 0, 2000, 0, 0, 0x9d1e169dfdd993a4 },
    { Sans, GRAY, 7, 8, 2000, 0, 0, 0xc1ed5192ff89cee },
    { Sans, GRAY, 16, 8, 2000, 0, 0, 0x806377a6ac7fc815 },
    { Sans, GRAY, 48, 8, 2000, 0, 0x8000, 0x5913db2812e496dd },
    { Sans, GRAY, 48, 8, 10, 0, 0x8000, 0x7ba00793ebf6a02e },
    { Sans, GRAY, 25, 4, 2000, 0, 0, 0x22a7af60e13328b },
    { Sans, GRAY, 25, 1, 2000, 0, 0, 0xce8b3f3b1be16c01 },
    { Serif, GRAY, 12, 8, 2000, 0, 0x5000, 0x60ca3e332f64432 },
    { Serif, GRAY, 33, 8, 2000, 0x3000, 0x2000, 0xa6127a14568f271b },
    { Serif, GRAY, 200, 8, 2000, 0, 0, 0xd63ec3a145c59bb4 },
    { Serif, GRAY, 200, 8, 10, 0, 0, 0xc32b3b593f6841e0 },
    { Serif, GRAY, 700, 8, 2000, 0, 0, 0xf263564baeea43c6 },
};

struct PinnedFont {
    std::vector<uint8_t> file;
    std::vector<uint16_t> codes;
};

const PinnedFont& FontOf(const char* path)
{
    static std::map<std::string, PinnedFont> fonts;
    PinnedFont& font = fonts[path];
    if (font.file.empty()) {
        pfrbuild::PfrDesc desc;
        desc.physicals.push_back(pfrbuild::ImportTrueType(path, 0, 0x17F, "Pinned"));
        desc.logicals.push_back({});
        for (const auto& ch : desc.physicals[0].chars)
            font.codes.push_back(ch.code);
        font.file = pfrbuild::BuildPfr(desc);
    }
    return font;
}

Digest Render(const std::vector<uint8_t>& file, const std::vector<uint16_t>& codes, const Case& c)
{
    Digest digest;
    FontSource source {};
    source.kind = FONT_SOURCE_MEMORY;
    source.data = file.data();
    FontEngineContext* context = nullptr;
    EXPECT_EQ(FontEngineOpen(&context, nullptr, c.pointCapacity, 1, &source, Grant, &digest), 0);
    EXPECT_EQ(FontEngineSelectFont(context, 0), 0);
    FontOutputSpec spec {};
    spec.mode = c.mode == OUTLINE ? FONT_MODE_OUTLINE : c.mode == BLACK ? FONT_MODE_BLACK : FONT_MODE_GRAY;
    spec.matrix[0] = spec.matrix[3] = c.size << 16;
    spec.matrix[1] = c.skew;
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
    for (uint16_t code : codes) {
        int32_t x = c.penX, y = 0;
        digest.Call(0);
        digest.Add(FontEngineMakeChar(context, code, &x, &y));
        digest.Add(x);
        digest.Add(y);
    }
    FontEngineClose(context);
    return digest;
}

} // namespace

TEST(OutputDigest, ModesGiveTheirPinnedOutput)
{
    for (const Case& c : Cases) {
        if (!std::filesystem::exists(c.font))
            GTEST_SKIP() << "no " << c.font;
        const auto& [file, codes] = FontOf(c.font);
        Digest d = Render(file, codes, c);
        EXPECT_GT(d.calls, codes.size() * 3);
        EXPECT_EQ(d.value, c.digest) << std::filesystem::path(c.font).filename() << " mode " << c.mode
                                     << " at " << c.size << " px, " << c.grayBits << " bits, capacity "
                                     << c.pointCapacity << std::hex << ": 0x" << d.value;
    }
}

TEST(OutputDigest, WrittenTrueTypeFilesArePinned)
{
    struct File {
        const char* font;
        size_t size;
        uint64_t digest;
    };
    const File files[] = {
        { Sans, 74828, 0xdbdaf7aeb557af89 },
        { Serif, 136392, 0x5be3c43306b905a7 },
    };
    for (const File& f : files) {
        if (!std::filesystem::exists(f.font))
            GTEST_SKIP() << "no " << f.font;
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
        EXPECT_EQ(written.size(), f.size) << f.font;
        EXPECT_EQ(d.value, f.digest) << f.font << std::hex << ": 0x" << d.value;
    }
}
