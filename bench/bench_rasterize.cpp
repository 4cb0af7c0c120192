// Rasterizing 256 characters of a font at 16 and 48 pixels per em, in black and in gray, through
// the engine's scan converters (no character cache), against FreeType loading and rendering the
// same characters from the TrueType font they came from, unhinted. The ratio benchmarks report
// engine time over FreeType time in the same run (target: at most 1.2).
#include "fonts/FontEngine.h"
#include "tools/pfrbuild/TrueTypeImport.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

const char* const TrueTypeFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Working memory handed to the engine by Grant. It is global so that it outlives the call that
// asks for it.
std::vector<uint8_t> g_block;

// Grants the full amount asked for and ignores the two smaller figures. Another call may move the
// vector's storage, after which the earlier pointer no longer holds.
void* Grant(uint32_t, uint32_t, uint32_t full, uint32_t* granted, void*)
{
    g_block.resize(full);
    *granted = full;
    return g_block.data();
}

// Gathers something from every callback so that the output is really used. It is no true pixel
// count: a span in row 5 from 10 to 14 adds 4 + 5 = 9.
struct Sum {
    long pixels = 0;
};

void Open(uint32_t, uint32_t size, void* user)
{
    static_cast<Sum*>(user)->pixels += long(size & 0xFFFF);
}
void Span(int16_t row, int16_t first, int16_t end, void* user)
{
    static_cast<Sum*>(user)->pixels += end - first + row;
}
// Reads the last level, so count must be at least 1.
void Gray(int16_t row, int16_t first, int16_t count, const uint8_t* levels, void* user)
{
    static_cast<Sum*>(user)->pixels += first + row + levels[count - 1];
}

// Entry i of codes and of glyphs stands for the same character, which keeps the two sides on equal
// work.
struct Fonts {
    std::vector<uint16_t> codes;
    std::vector<FT_UInt> glyphs;
    std::vector<uint8_t> file;
    FontEngineContext* context = nullptr;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    Sum engineSum;
    long freetypeSum = 0;

    Fonts()
    {
        pfrbuild::PfrDesc desc;
        desc.physicals.push_back(pfrbuild::ImportTrueType(TrueTypeFont, 0, 0x17F, "DejaVu"));
        // The minimum lets resize only shorten the list; growing it would append empty characters.
        desc.physicals[0].chars.resize(std::min<size_t>(desc.physicals[0].chars.size(), 256));
        desc.logicals.push_back({});
        file = pfrbuild::BuildPfr(desc);
        FontSource source {};
        source.kind = FONT_SOURCE_MEMORY;
        source.data = file.data();
        // The address of engineSum is the user pointer that the callbacks cast back to Sum, so
        // this object must stay where it was built.
        FontEngineOpen(&context, nullptr, 4000, 1, &source, Grant, &engineSum);
        FontEngineSelectFont(context, 0);
        FT_Init_FreeType(&library);
        FT_New_Face(library, TrueTypeFont, 0, &face);
        for (const auto& c : desc.physicals[0].chars) {
            codes.push_back(c.code);
            // Looked up here so that FreeType's character map search stays out of the timed loops.
            glyphs.push_back(FT_Get_Char_Index(face, c.code));
        }
    }

    void Engine(int size, bool gray)
    {
        FontOutputSpec spec {};
        spec.mode = gray ? FONT_MODE_GRAY : FONT_MODE_BLACK;
        spec.grayBits = 8;
        // Equal diagonal entries scale both axes alike, with the size in the upper 16 bits: 16
        // becomes 1048576.
        spec.matrix[0] = spec.matrix[3] = size << 16;
        spec.openBitmap = Open;
        spec.blackSpan = Span;
        spec.grayPixels = Gray;
        FontEngineSetOutputSpec(context, &spec);
        for (uint16_t code : codes) {
            // Reset for each character, so that no position carries over from the one before.
            int32_t x = 0, y = 0;
            FontEngineMakeChar(context, code, &x, &y);
        }
    }

    void FreeType(int size, bool gray)
    {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        // Without hinting or embedded bitmaps, FreeType has to scale and scan-convert the
        // outlines, as the engine does.
        FT_Int32 flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | (gray ? 0 : FT_LOAD_TARGET_MONO);
        for (FT_UInt glyph : glyphs) {
            FT_Load_Glyph(face, glyph, flags);
            FT_Render_Glyph(face->glyph, gray ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
            freetypeSum += face->glyph->bitmap.rows;
        }
    }
};

// Built on the first call, which each benchmark makes before its loop, so importing and building
// the font are not timed.
Fonts& Shared()
{
    static Fonts fonts;
    return fonts;
}

// Arguments: pixels per em, 1 for gray.
void BM_EngineRasterize(benchmark::State& state)
{
    Fonts& fonts = Shared();
    for (auto _ : state)
        fonts.Engine(int(state.range(0)), state.range(1));
    benchmark::DoNotOptimize(fonts.engineSum.pixels);
    state.SetItemsProcessed(int64_t(state.iterations() * fonts.codes.size()));
}

void BM_FreeTypeRasterize(benchmark::State& state)
{
    Fonts& fonts = Shared();
    for (auto _ : state)
        fonts.FreeType(int(state.range(0)), state.range(1));
    benchmark::DoNotOptimize(fonts.freetypeSum);
    state.SetItemsProcessed(int64_t(state.iterations() * fonts.glyphs.size()));
}

// Both in the same run, alternating; the counter is engine time over FreeType time.
void BM_RasterizeEngineOverFreeType(benchmark::State& state)
{
    Fonts& fonts = Shared();
    using Clock = std::chrono::steady_clock;
    Clock::duration engine {}, freetype {};
    // Alternating within an iteration lets changes in machine speed fall on both sides alike.
    for (auto _ : state) {
        auto t0 = Clock::now();
        fonts.Engine(int(state.range(0)), state.range(1));
        auto t1 = Clock::now();
        fonts.FreeType(int(state.range(0)), state.range(1));
        auto t2 = Clock::now();
        engine += t1 - t0;
        freetype += t2 - t1;
    }
    // The tick counts are integers, so they become doubles first; 3 / 4 would otherwise give 0.
    state.counters["ratio"] = double(engine.count()) / double(freetype.count());
    state.counters["chars"] = double(fonts.codes.size());
}

// ArgsProduct runs each pairing: 16 and 48 pixels, each in black (0) and gray (1). It must stand
// above the registrations, which read it during static initialization in file order.
const std::vector<std::vector<int64_t>> Sizes = { { 16, 48 }, { 0, 1 } };

} // namespace

BENCHMARK(BM_EngineRasterize)->ArgsProduct(Sizes);
BENCHMARK(BM_FreeTypeRasterize)->ArgsProduct(Sizes);
BENCHMARK(BM_RasterizeEngineOverFreeType)->ArgsProduct(Sizes);
