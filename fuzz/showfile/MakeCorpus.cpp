// Writes the seed corpus: for each show description DESCRIPTIONS/NAME.show the whole show file it
// describes, as CORPUS/NAME.shw. Fonts named in the descriptions are built first from
// DESCRIPTIONS/*.pfrdesc.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "fuzz/SeedWriter.h"
#include "tools/mkshow/ShowDescription.h"
#include "tools/pfrbuild/PfrDescription.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv, true);
    if (!seeds.Usable())
        return seeds.Result();
    char work[] = "/tmp/showfile-seeds-XXXXXX";
    if (!mkdtemp(work))
        return 1;
    // Code that honours TMPDIR puts its temporary files in the work directory too, so the
    // remove_all at the end takes them along.
    setenv("TMPDIR", work, 1);
    for (const fs::path& description : seeds.Descriptions(".pfrdesc")) {
        try {
            std::ifstream in(description);
            std::vector<uint8_t> pfr = pfrbuild::BuildPfr(pfrbuild::ParseDescription(in));
            // The font keeps the description's stem, so title.pfrdesc becomes title.pfr in the
            // work directory, which WriteShow is given below.
            fs::path font = fs::path(work) / description.stem().concat(".pfr");
            // The stream is a temporary, destroyed at the end of this statement, so the font is
            // flushed and closed before a show is written.
            std::ofstream(font, std::ios::binary)
                .write(reinterpret_cast<const char*>(pfr.data()), std::streamsize(pfr.size()));
        } catch (const std::exception& error) {
            seeds.Fail(description.filename().string(), error.what());
        }
    }
    for (const fs::path& description : seeds.Descriptions(".show")) {
        const std::string name = description.stem().string() + ".shw";
        try {
            std::ifstream in(description);
            mkshow::WriteShow(in, work, (seeds.Corpus() / name).string());
        } catch (const std::exception& error) {
            // A description that fails is noted and the loop goes on, so the other seeds are still
            // written.
            seeds.Fail(name, error.what());
        }
    }
    fs::remove_all(work);
    return seeds.Result();
}
