// mkshow [--search DIR]... DESCRIPTION SHOW: writes the show file that the text description gives.
// Relative file names of the description are looked for beside it, then in each DIR.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/mkshow/ShowDescription.h"

int main(int argc, char** argv)
{
    // The builder shows nothing: it needs no display.
    setenv("PLATFORM_BACKEND", "headless", 0);
    std::vector<std::string> search(1);
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--search" && i + 1 < argc)
            search.push_back(argv[++i]);
        else
            files.push_back(argument);
    }
    if (files.size() != 2) {
        std::cerr << "usage: mkshow [--search DIR]... DESCRIPTION SHOW\n";
        return 2;
    }
    std::ifstream in(files[0]);
    if (!in) {
        std::cerr << "mkshow: cannot read " << files[0] << "\n";
        return 1;
    }
    search[0] = std::filesystem::path(files[0]).parent_path().string();
    try {
        mkshow::WriteShow(in, search, files[1]);
    } catch (const std::exception& error) {
        std::cerr << "mkshow: " << files[0] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
