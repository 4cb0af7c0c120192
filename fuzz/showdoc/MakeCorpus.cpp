// Writes the seed corpus: for each show description SEEDS/NAME.show the main stream of the show it
// describes, as CORPUS/NAME.bin. Fonts named in the descriptions are built first from SEEDS/*.pfrdesc.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "platform/framework.h"
#include "platform/storage/StgFunctions.h"
#include "platform/testing/Testing.h"
#include "tools/mkshow/ShowDescription.h"
#include "tools/pfrbuild/PfrDescription.h"

namespace fs = std::filesystem;

namespace {

bool CopyMainStream(const std::string& showPath, const fs::path& out)
{
    std::u16string name = platform::WideFromAnsi(showPath.c_str());
    IStorage* root = nullptr;
    if (FAILED(StgOpenStorage(reinterpret_cast<const WCHAR*>(name.c_str()), nullptr,
            STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE, nullptr, 0, &root)))
        return false;
    COleStreamFile stream;
    bool done = false;
    if (stream.OpenStream(root, "Contents", CFile::modeRead | CFile::shareExclusive)) {
        std::vector<char> bytes(stream.GetLength());
        stream.Read(bytes.data(), UINT(bytes.size()));
        stream.Close();
        std::ofstream(out, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        done = true;
    }
    root->Release();
    return done;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: fuzz_showdoc_corpus SEEDS CORPUS\n";
        return 2;
    }
    fs::path seeds(argv[1]);
    fs::path corpus(argv[2]);
    char work[] = "/tmp/showdoc-seeds-XXXXXX";
    if (!mkdtemp(work))
        return 1;
    setenv("TMPDIR", work, 1);
    int failures = 0;
    try {
        for (const auto& entry : fs::directory_iterator(seeds)) {
            if (entry.path().extension() != ".pfrdesc")
                continue;
            std::ifstream in(entry.path());
            std::vector<uint8_t> pfr = pfrbuild::BuildPfr(pfrbuild::ParseDescription(in));
            fs::path font = fs::path(work) / entry.path().stem().concat(".pfr");
            std::ofstream(font, std::ios::binary)
                .write(reinterpret_cast<const char*>(pfr.data()), std::streamsize(pfr.size()));
        }
        for (const auto& entry : fs::directory_iterator(seeds)) {
            if (entry.path().extension() != ".show")
                continue;
            std::ifstream in(entry.path());
            std::string show = (fs::path(work) / "seed.shw").string();
            mkshow::WriteShow(in, work, show);
            if (!CopyMainStream(show, corpus / entry.path().stem().concat(".bin")))
                ++failures;
        }
    } catch (const std::exception& error) {
        std::cerr << "fuzz_showdoc_corpus: " << error.what() << "\n";
        ++failures;
    }
    fs::remove_all(work);
    return failures == 0 ? 0 : 1;
}
