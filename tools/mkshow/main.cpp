// mkshow DESCRIPTION SHOW: writes the show file that the text description gives.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "tools/mkshow/ShowDescription.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: mkshow DESCRIPTION SHOW\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "mkshow: cannot read " << argv[1] << "\n";
        return 1;
    }
    try {
        mkshow::WriteShow(in, std::filesystem::path(argv[1]).parent_path().string(), argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "mkshow: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
