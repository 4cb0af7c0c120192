// Replays a fuzz target over files and directories of inputs, for builds without libFuzzer.
// --min-accepted=N fails the replay when fewer than N inputs were taken past the target's parsing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/Accepted.h"

// Feeds each input whole to the linked fuzz target, all in one process. Arguments are taken in
// order: a directory is walked recursively, and other paths are read as single files. Because the
// process is shared, the accepted tally adds up over the inputs and is compared with the minimum
// only once, after the last argument.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void Replay(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

int main(int argc, char** argv)
{
    size_t count = 0;
    size_t minAccepted = 0;
    constexpr const char MinAccepted[] = "--min-accepted=";
    for (int i = 1; i < argc; ++i) {
        // Leaving out the terminating zero makes this a prefix match, so "--min-accepted=12"
        // yields 12.
        if (std::strncmp(argv[i], MinAccepted, sizeof(MinAccepted) - 1) == 0) {
            minAccepted = std::strtoul(argv[i] + sizeof(MinAccepted) - 1, nullptr, 10);
            continue;
        }
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.is_regular_file()) {
                    Replay(entry.path());
                    ++count;
                }
        } else {
            Replay(arg);
            ++count;
        }
    }
    std::printf("replayed %zu inputs, %zu taken\n", count, FuzzAcceptedCount());
    if (FuzzAcceptedCount() < minAccepted) {
        std::printf("fewer than the %zu inputs that must be taken\n", minAccepted);
        return 1;
    }
    // A replay that found no inputs fails too, so an empty corpus folder cannot pass.
    return count ? 0 : 1;
}
