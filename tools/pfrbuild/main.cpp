// pfrbuild: writes a PFR font file from a text description, or from a TrueType font's outlines.
//   pfrbuild DESCRIPTION OUTPUT
//   pfrbuild --ttf FONT FIRST LAST NAME OUTPUT
#include "tools/pfrbuild/PfrDescription.h"
#include "tools/pfrbuild/TrueTypeImport.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

int main(int argc, char** argv)
{
    try {
        pfrbuild::PfrDesc desc;
        const char* output;
        if (argc == 7 && std::string(argv[1]) == "--ttf") {
            desc.physicals.push_back(pfrbuild::ImportTrueType(
                argv[2], uint16_t(std::stoi(argv[3])), uint16_t(std::stoi(argv[4])), argv[5]));
            desc.logicals.push_back({});
            output = argv[6];
        } else if (argc == 3) {
            std::ifstream in(argv[1]);
            if (!in)
                throw std::runtime_error(std::string("cannot read ") + argv[1]);
            desc = pfrbuild::ParseDescription(in);
            output = argv[2];
        } else {
            std::fprintf(stderr,
                "usage: pfrbuild DESCRIPTION OUTPUT\n       pfrbuild --ttf FONT FIRST LAST NAME OUTPUT\n");
            return 2;
        }
        std::vector<uint8_t> bytes = pfrbuild::BuildPfr(desc);
        std::ofstream out(output, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
            throw std::runtime_error(std::string("cannot write ") + output);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pfrbuild: %s\n", e.what());
        return 1;
    }
}
