// Writes the seed corpus: for each show description SEEDS/NAME.show the whole show file it
// describes, as CORPUS/NAME.shw.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "fuzz/SeedWriter.h"
#include "tools/mkshow/ShowDescription.h"

// Builds the shows one by one in a temporary folder; a description that throws is reported to the
// seed writer and the loop goes on.
int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv, true);
    if (!seeds.Usable())
        return seeds.Result();
    // A writable array, since mkdtemp replaces the X's in place.
    char work[] = "/tmp/preview-seeds-XXXXXX";
    if (!mkdtemp(work))
        return 1;
    setenv("TMPDIR", work, 1);
    for (const std::filesystem::path& description : seeds.Descriptions(".show")) {
        // Only the last extension is dropped: a.b.show gives a.b.shw.
        const std::string name = description.stem().string() + ".shw";
        try {
            std::ifstream in(description);
            mkshow::WriteShow(in, work, (seeds.Corpus() / name).string());
        } catch (const std::exception& error) {
            seeds.Fail(name, error.what());
        }
    }
    std::filesystem::remove_all(work);
    return seeds.Result();
}
