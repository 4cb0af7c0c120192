// Realizing a 256-character embedded font through the font manager (engine open, TrueType write,
// install) against FreeType loading and rendering the same 256 characters from the written file,
// in the same run. The ratio benchmark reports realizing time over FreeType time (target: at most 2).
#include "fonts/EmbeddedFontManager.h"
#include "fonts/MemoryFontReader.h"
#include "platform/win32.h"
#include "tools/pfrbuild/TrueTypeImport.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ft2build.h>
#include <string>
#include FT_FREETYPE_H
#include "platform/testing/Testing.h"
#include <unistd.h>

namespace {

// Compares realizing an embedded font with FreeType rendering the file that realizing leaves
// behind. The shared Fixture imports a system font, builds a PFR in memory and directs temporary
// files to a private directory. Realize takes that PFR through a new font manager, WrittenFile
// finds the resulting TrueType file, and FreeTypeRender loads and renders the characters from it.
// The handles must be released after the file has been read and before the next font is realized.
const char* const TrueTypeFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The second byte counts the four leading bytes, the name and one zero: 4 + 14 + 1 = 19 for "Bench
// Realized". It is a single byte, so a name may have at most 250 characters.
std::vector<uint8_t> Family(const std::string& name)
{
    std::vector<uint8_t> aux = { 0, uint8_t(4 + name.size() + 1), 0, 1 };
    aux.insert(aux.end(), name.begin(), name.end());
    aux.insert(aux.end(), { 0, 0, 0 });
    return aux;
}

// Plain handles with no destructor: whoever calls Realize must call Release, which undoes the
// steps in reverse order, the manager last because the other two calls still need it.
struct Realized {
    FontManagerHandle manager = nullptr;
    EmbeddedFontHandle font = nullptr;
    RealizedFontHandle realized = nullptr;

    void Release()
    {
        FontMgrUnrealizeFont(manager, realized);
        FontMgrRemoveFont(manager, font);
        FontMgrDestroy(manager);
    }
};

struct Fixture {
    std::vector<uint8_t> pfr;
    std::vector<uint16_t> codes;
    FT_Library library = nullptr;
    std::string tempDirectory;

    Fixture()
    {
        pfrbuild::PfrDesc desc;
        desc.physicals.push_back(pfrbuild::ImportTrueType(TrueTypeFont, 0, 0x17F, "BenchPFR"));
        // Cuts the import down to 256 characters; the minimum keeps resize from adding empty ones
        // if fewer were imported.
        desc.physicals[0].chars.resize(std::min<size_t>(desc.physicals[0].chars.size(), 256));
        desc.physicals[0].aux = Family("Bench Realized");
        desc.logicals.push_back({});
        pfr = pfrbuild::BuildPfr(desc);
        // The codes come from the shortened list, so FreeType is asked for the same characters
        // that went into the PFR.
        for (const auto& c : desc.physicals[0].chars)
            codes.push_back(c.code);
        FT_Init_FreeType(&library);
        // mkdtemp replaces the X characters in place, so this must be a writable array. TMPDIR is
        // set here, before the first Realize, so that GetTempPath leads to the new directory.
        char pattern[] = "/tmp/bench-truetype-XXXXXX";
        if (mkdtemp(pattern)) {
            tempDirectory = pattern;
            setenv("TMPDIR", pattern, 1);
        }
    }
    ~Fixture()
    {
        FT_Done_FreeType(library);
        if (!tempDirectory.empty())
            rmdir(tempDirectory.c_str());
    }

    Realized Realize()
    {
        Realized r;
        // A new manager for each call, so the cost of creating it and adding the font is part of
        // every measurement.
        r.manager = FontMgrCreate(nullptr);
        MemoryFontReader stream { pfr.data(), pfr.size() };
        r.font = FontMgrAddFont(
            r.manager, FONTMGR_SOURCE_READER, reinterpret_cast<void*>(ReadMemoryFont), &stream, 0);
        int32_t zero = 0;
        r.realized = FontMgrRealizeFont(r.manager, 0, &zero, r.font, nullptr);
        return r;
    }

    // The TrueType file the manager wrote: the one font file of the private temporary directory.
    static std::string WrittenFile()
    {
        // Takes the first match, so a second realized font alive at the same time could make it
        // return the other font's file. No match gives an empty string.
        char directory[MAX_PATH];
        GetTempPath(MAX_PATH, directory);
        std::string pattern = std::string(directory) + "TVF*.TMP";
        WIN32_FIND_DATA data;
        HANDLE find = FindFirstFile(pattern.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return {};
        FindClose(find);
        return std::string(directory) + data.cFileName;
    }

    // Returns the sum of the bitmap heights, a result that depends on the rendering, or -1 when
    // the path has no host form or the face does not open. FreeType functions return 0 on success,
    // hence the negated test in the loop.
    long FreeTypeRender(const std::string& windowsPath)
    {
        long pixels = 0;
        auto host = platform::HostPath(windowsPath);
        FT_Face face;
        if (!host || FT_New_Face(library, host->c_str(), 0, &face))
            return -1;
        FT_Set_Pixel_Sizes(face, 0, 24);
        // The codes are looked up through the font's symbol character map, so it has to be
        // selected before the first character is loaded.
        FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
        for (uint16_t code : codes) {
            if (!FT_Load_Char(face, code, FT_LOAD_RENDER))
                pixels += face->glyph->bitmap.rows;
        }
        FT_Done_Face(face);
        return pixels;
    }
};

// Built on first use and shared by both benchmarks, so the import and the PFR build stay out of
// the timed loops.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_RealizeFont(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        Realized r = f.Realize();
        benchmark::DoNotOptimize(r.realized);
        // Releasing is not part of realizing, so the timer stands still for it.
        state.PauseTiming();
        r.Release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * f.codes.size()));
}

// Both in the same run, alternating; the counter is realizing time over FreeType time.
void BM_RealizeOverFreeType(benchmark::State& state)
{
    Fixture& f = Shared();
    using Clock = std::chrono::steady_clock;
    Clock::duration realize {}, freetype {};
    long pixels = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Realized r = f.Realize();
        auto t1 = Clock::now();
        // The search for the file falls between t1 and t2 and is charged to neither side.
        std::string file = f.WrittenFile();
        auto t2 = Clock::now();
        pixels += f.FreeTypeRender(file);
        auto t3 = Clock::now();
        // Follows the rendering because FreeTypeRender reads the file belonging to this font.
        r.Release();
        realize += t1 - t0;
        freetype += t3 - t2;
    }
    benchmark::DoNotOptimize(pixels);
    // Both sums cover the same iterations, so their quotient needs no averaging: 3 ms of realizing
    // against 2 ms of FreeType gives 1.5.
    state.counters["ratio"] = double(realize.count()) / double(freetype.count());
    state.counters["chars"] = double(f.codes.size());
    state.counters["realize_us"]
        = std::chrono::duration<double, std::micro>(realize).count() / double(state.iterations());
    state.counters["freetype_us"]
        = std::chrono::duration<double, std::micro>(freetype).count() / double(state.iterations());
}

} // namespace

BENCHMARK(BM_RealizeFont);
BENCHMARK(BM_RealizeOverFreeType);
