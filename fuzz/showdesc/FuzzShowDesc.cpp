// Builds a show from a show description of arbitrary text, as mkshow does, with the fonts of the
// show document target's seeds at hand: a mistake must be reported as std::runtime_error naming its
// line, and a show that builds saves and opens again with as many scenes.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "docmodel/TimelineDocument.h"
#include "fuzz/Accepted.h"
#include "fuzz/InputFile.h"
#include "tools/mkshow/ShowDescription.h"
#include "tools/pfrbuild/PfrDescription.h"

namespace fs = std::filesystem;

namespace {

// A folder holding the fonts built from the seeds' font descriptions, where names in a description
// are looked for.
const std::string& FontFolder()
{
    static const std::string* folder = [] {
        const char* temp = std::getenv("TMPDIR");
        auto* made = new std::string(std::string(temp && *temp ? temp : "/tmp") + "/fuzz-showdesc-XXXXXX");
        if (!mkdtemp(made->data()))
            std::abort();
        for (const auto& entry : fs::directory_iterator(SHOW_SEED_DESCRIPTIONS)) {
            if (entry.path().extension() != ".pfrdesc")
                continue;
            std::ifstream in(entry.path());
            std::vector<uint8_t> pfr = pfrbuild::BuildPfr(pfrbuild::ParseDescription(in));
            std::ofstream(fs::path(*made) / entry.path().stem().concat(".pfr"), std::ios::binary)
                .write(reinterpret_cast<const char*>(pfr.data()), std::streamsize(pfr.size()));
        }
        static const std::string* removed = made;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(*removed, ignored);
        });
        return made;
    }();
    return *folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& fonts = FontFolder();
    std::istringstream description(std::string(reinterpret_cast<const char*>(data), size));
    InputFile saved(nullptr, 0, ".shw");
    if (!saved.Usable())
        return 0;
    int scenes = 0;
    {
        TimelineDocument document;
        try {
            mkshow::BuildShow(description, fonts, document);
        } catch (const std::runtime_error&) {
            return 0;
        }
        FuzzInputAccepted();
        scenes = document.GetSceneCount();
        if (!document.OnSaveDocument(saved.Path().c_str()))
            __builtin_trap();
    }
    TimelineDocument again;
    if (!again.OnOpenDocument(saved.Path().c_str()) || again.GetSceneCount() != scenes)
        __builtin_trap();
    return 0;
}
