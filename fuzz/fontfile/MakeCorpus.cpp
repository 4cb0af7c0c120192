// Writes the seed corpus: for each PFR description DESCRIPTIONS/NAME.txt the TrueType file the
// TrueType writer makes of its first physical font, as CORPUS/NAME.ttf, and a font resource file
// naming that file, as CORPUS/NAME.fot.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "fonts/FontEngine.h"
#include "fonts/tests/TrueTypeCheck.h"
#include "fuzz/SeedWriter.h"
#include "platform/text/FontResources.h"
#include "tools/pfrbuild/PfrDescription.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> g_block;
void* Grant(uint32_t, uint32_t, uint32_t full, uint32_t* granted, void*)
{
    g_block.assign(full, 0);
    *granted = full;
    return g_block.data();
}

// The TrueType file of the PFR font's physical font of that name; empty on a failure.
std::vector<uint8_t> TrueTypeOf(std::vector<uint8_t> pfr, const std::string& physicalName)
{
    FontSource source {};
    source.kind = FONT_SOURCE_MEMORY;
    source.data = pfr.data();
    FontEngineContext* context = nullptr;
    if (FontEngineOpen(&context, nullptr, 200, 1, &source, Grant, nullptr))
        return {};
    std::vector<uint8_t> file;
    int error = 0;
    if (!FontEngineSelectFont(context, 0))
        file = enginetest::WriteTrueType(context, physicalName.c_str(), &error);
    FontEngineClose(context);
    return error ? std::vector<uint8_t>() : file;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv, true);
    if (!seeds.Usable())
        return seeds.Result();
    // Fonts of bitmaps only have nothing the TrueType writer writes; at least one font must be written.
    int written = 0;
    for (const fs::path& description : seeds.Descriptions(".txt")) {
        const std::string stem = description.stem().string();
        try {
            std::ifstream in(description);
            const pfrbuild::PfrDesc desc = pfrbuild::ParseDescription(in);
            if (desc.physicals.empty())
                continue;
            std::vector<uint8_t> file = TrueTypeOf(pfrbuild::BuildPfr(desc), desc.physicals[0].name);
            if (file.empty())
                continue;
            seeds.Write(stem + ".ttf", file);
            const fs::path font = fs::absolute(seeds.Corpus() / (stem + ".ttf"));
            const fs::path resource = seeds.Corpus() / (stem + ".fot");
            fs::remove(resource);
            if (!CreateScalableFontResource(0, resource.c_str(), font.c_str(), nullptr))
                seeds.Fail(stem + ".fot", "CreateScalableFontResource failed");
            ++written;
        } catch (const std::exception& error) {
            seeds.Fail(stem, error.what());
        }
    }
    if (written == 0)
        seeds.Fail("*.ttf", "the TrueType writer wrote no font");
    return seeds.Result();
}
