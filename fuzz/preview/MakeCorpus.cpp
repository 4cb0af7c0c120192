// Writes the seed corpus: for each show description SEEDS/NAME.show the whole show file it
// describes, as CORPUS/NAME.shw.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "tools/mkshow/ShowDescription.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: fuzz_preview_corpus SEEDS CORPUS\n";
        return 2;
    }
    char work[] = "/tmp/preview-seeds-XXXXXX";
    if (!mkdtemp(work))
        return 1;
    setenv("TMPDIR", work, 1);
    int failures = 0;
    try {
        for (const auto& entry : fs::directory_iterator(argv[1])) {
            if (entry.path().extension() != ".show")
                continue;
            std::ifstream in(entry.path());
            mkshow::WriteShow(in, work, (fs::path(argv[2]) / entry.path().stem().concat(".shw")).string());
        }
    } catch (const std::exception& error) {
        std::cerr << "fuzz_preview_corpus: " << error.what() << "\n";
        ++failures;
    }
    fs::remove_all(work);
    return failures == 0 ? 0 : 1;
}
