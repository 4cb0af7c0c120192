// pfrbuild: writes a PFR font file from a text description, or from a TrueType font's outlines.
//   pfrbuild DESCRIPTION OUTPUT
//   pfrbuild --ttf FONT FIRST LAST NAME [FONT FIRST LAST NAME...] OUTPUT
// Each TrueType font gives a physical font of that name, with stems and blue zones, and a filled
// logical font over it.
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
        if (argc >= 7 && (argc - 3) % 4 == 0 && std::string(argv[1]) == "--ttf") {
            for (int i = 2; i + 4 < argc; i += 4) {
                desc.physicals.push_back(pfrbuild::ImportTrueType(argv[i], uint16_t(std::stoi(argv[i + 1])),
                    uint16_t(std::stoi(argv[i + 2])), argv[i + 3], true));
                pfrbuild::LogicalFontDesc logical;
                logical.physical = int(desc.physicals.size() - 1);
                desc.logicals.push_back(logical);
            }
            output = argv[argc - 1];
        } else if (argc == 3) {
            std::ifstream in(argv[1]);
            if (!in)
                throw std::runtime_error(std::string("cannot read ") + argv[1]);
            desc = pfrbuild::ParseDescription(in);
            output = argv[2];
        } else {
            std::fprintf(stderr,
                "usage: pfrbuild DESCRIPTION OUTPUT\n"
                "       pfrbuild --ttf FONT FIRST LAST NAME [FONT FIRST LAST NAME...] OUTPUT\n");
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
