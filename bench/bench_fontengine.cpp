// Capturing the outlines of every character of a 256-character font through the engine, against
// FreeType loading and decomposing the same characters from the TrueType font they came from.
// The ratio benchmark reports engine time over FreeType time (target: at most 1).
#include "fonts/FontEngine.h"
#include "tools/pfrbuild/TrueTypeImport.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace {

// One shared Fonts object prepares both sides: it imports the TrueType font, builds a PFR file
// from it in memory, opens that in the engine and opens the original in FreeType. Engine and
// FreeType then walk the same characters in the same order, and their callbacks add up end-point
// coordinates in separate counters. The benchmarks time these two passes alone or in turn.
const char* const TrueTypeFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Despite its name, points holds a sum of coordinates rather than a number of points. It gives the
// callbacks on both sides the same small piece of work.
struct Counter {
    long points = 0;
};

// The engine's user value is the counter; the arena is a block of its own.
std::vector<uint8_t> g_block;

void Stem(int16_t, int16_t, void*) { }
// Serves both moveTo and lineTo; user is the engineCounter given to FontEngineOpen.
void Point(int16_t x, int16_t y, void* user)
{
    static_cast<Counter*>(user)->points += x + y;
}
// Adds only the end point and leaves out the control points, as the FreeType callbacks do.
void Curve(int16_t, int16_t, int16_t, int16_t, int16_t x, int16_t y, void* user)
{
    static_cast<Counter*>(user)->points += x + y;
}
void Close(void*) { }

// Grants the full size asked for. The pointer stays good only until g_block is resized again.
void* Grant(uint32_t, uint32_t, uint32_t full, uint32_t* granted, void*)
{
    g_block.resize(full);
    *granted = full;
    return g_block.data();
}

struct Fonts {
    std::vector<uint16_t> codes;
    // The engine's source points into this vector, so it is a member that lives on after the
    // constructor and must not be changed.
    std::vector<uint8_t> file;
    FontEngineContext* context = nullptr;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<FT_UInt> glyphs;
    Counter counter, engineCounter;
    // Zeroed, so FreeType's shift and delta leave the coordinates unchanged.
    FT_Outline_Funcs funcs {};

    Fonts()
    {
        pfrbuild::PfrDesc desc;
        desc.physicals.push_back(pfrbuild::ImportTrueType(TrueTypeFont, 0, 0x17F, "DejaVu"));
        // The minimum keeps resize from adding blank characters: 300 are cut to 256, while 90 stay
        // 90.
        desc.physicals[0].chars.resize(std::min<size_t>(desc.physicals[0].chars.size(), 256));
        desc.logicals.push_back({});
        file = pfrbuild::BuildPfr(desc);
        FontSource source {};
        source.kind = FONT_SOURCE_MEMORY;
        source.data = file.data();
        FontEngineOpen(&context, nullptr, 0, 1, &source, Grant, &engineCounter);
        FontStyle style {};
        style.matrix[0] = style.matrix[3] = 0x10000;
        uint16_t id;
        FontEngineCreateInstance(context, "DejaVu", 2048, &style, &id);
        // The id comes from the instance just created, so creating must precede selecting.
        FontEngineSelectFont(context, id);
        FontOutputSpec spec {};
        spec.mode = FONT_MODE_OUTLINE;
        // Both diagonal entries get the same factor and the others stay zero. The value,
        // 134217728, fits a signed 32-bit integer.
        spec.matrix[0] = spec.matrix[3] = 2048 << 16;
        spec.verticalStem = spec.horizontalStem = Stem;
        spec.moveTo = spec.lineTo = Point;
        spec.curveTo = Curve;
        spec.closePath = Close;
        FontEngineSetOutputSpec(context, &spec);
        FT_Init_FreeType(&library);
        FT_New_Face(library, TrueTypeFont, 0, &face);
        // Taken from the trimmed list, so codes and glyphs match index by index and both sides do
        // the same characters.
        for (const auto& c : desc.physicals[0].chars) {
            codes.push_back(c.code);
            glyphs.push_back(FT_Get_Char_Index(face, c.code));
        }
        // Returning 0 tells FT_Outline_Decompose to go on; any other value would stop it.
        funcs.move_to = [](const FT_Vector* to, void* user) {
            static_cast<Counter*>(user)->points += to->x + to->y;
            return 0;
        };
        funcs.line_to = funcs.move_to;
        funcs.conic_to = [](const FT_Vector*, const FT_Vector* to, void* user) {
            static_cast<Counter*>(user)->points += to->x + to->y;
            return 0;
        };
        funcs.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector* to, void* user) {
            static_cast<Counter*>(user)->points += to->x + to->y;
            return 0;
        };
    }

    void Engine()
    {
        for (uint16_t code : codes) {
            // Reset for each character, so no values carry over from the one before.
            int32_t x = 0, y = 0;
            FontEngineMakeChar(context, code, &x, &y);
        }
    }

    void FreeType()
    {
        for (FT_UInt glyph : glyphs) {
            // Unscaled loading gives outlines in font units and needs no pixel size set on the
            // face.
            FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &counter);
        }
    }
};

Fonts& Shared()
{
    // Built on the first call, which each benchmark makes before its loop, so the setup is never
    // timed.
    static Fonts fonts;
    return fonts;
}

void BM_EngineCaptureAll(benchmark::State& state)
{
    Fonts& fonts = Shared();
    for (auto _ : state)
        fonts.Engine();
    benchmark::DoNotOptimize(fonts.engineCounter.points);
    state.SetItemsProcessed(int64_t(state.iterations() * fonts.codes.size()));
}

void BM_FreeTypeLoadAll(benchmark::State& state)
{
    Fonts& fonts = Shared();
    for (auto _ : state)
        fonts.FreeType();
    benchmark::DoNotOptimize(fonts.counter.points);
    state.SetItemsProcessed(int64_t(state.iterations() * fonts.glyphs.size()));
}

// Both in the same run, alternating; the counter is engine time over FreeType time.
void BM_EngineOverFreeType(benchmark::State& state)
{
    Fonts& fonts = Shared();
    using Clock = std::chrono::steady_clock;
    Clock::duration engine {}, freetype {};
    for (auto _ : state) {
        auto t0 = Clock::now();
        fonts.Engine();
        auto t1 = Clock::now();
        fonts.FreeType();
        auto t2 = Clock::now();
        engine += t1 - t0;
        freetype += t2 - t1;
    }
    // Both counts are in the same clock's ticks, so the unit cancels: 30 ms against 40 ms gives
    // 0.75.
    state.counters["ratio"] = double(engine.count()) / double(freetype.count());
    state.counters["chars"] = double(fonts.codes.size());
}

} // namespace

BENCHMARK(BM_EngineCaptureAll);
BENCHMARK(BM_FreeTypeLoadAll);
BENCHMARK(BM_EngineOverFreeType);
