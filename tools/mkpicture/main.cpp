// mkpicture DESCRIPTION OUTPUT.bmp: writes a 24-bit BMP from a text picture. The description holds
// "colour C RRGGBB" lines naming a colour per character, then "picture" and the rows of the
// picture, one character per pixel, top row first; lines starting with '#' are comments.
#include "tools/BmpFile.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Picture {
    std::map<char, uint32_t> colours;
    std::vector<std::string> rows;
};

Picture ReadPicture(std::istream& in)
{
    Picture picture;
    std::string line;
    bool inRows = false;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (inRows) {
            if (!picture.rows.empty() && line.size() != picture.rows.front().size())
                throw std::runtime_error("line " + std::to_string(number) + ": rows differ in width");
            for (char c : line)
                if (!picture.colours.count(c))
                    throw std::runtime_error(
                        "line " + std::to_string(number) + ": no colour for '" + c + "'");
            picture.rows.push_back(line);
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "picture") {
            inRows = true;
        } else if (keyword == "colour" && line.size() >= 15) {
            std::string hex;
            char c = line[7];
            std::istringstream(line.substr(9)) >> hex;
            picture.colours[c] = uint32_t(std::stoul(hex, nullptr, 16));
        } else {
            throw std::runtime_error("line " + std::to_string(number) + ": not understood");
        }
    }
    if (picture.rows.empty() || picture.rows.front().empty())
        throw std::runtime_error("no picture");
    return picture;
}

std::vector<uint8_t> Bitmap(const Picture& picture)
{
    const uint32_t width = uint32_t(picture.rows.front().size()), height = uint32_t(picture.rows.size());
    const uint32_t stride = (width * 3 + 3) & ~3u;
    std::vector<uint8_t> out = BmpHeaders(width, height, 24, stride * height, 0);
    // Rows are stored bottom-up, pixels as blue, green, red.
    for (uint32_t y = height; y-- > 0;) {
        const size_t start = out.size();
        for (char c : picture.rows[y])
            PutLittle(out, picture.colours.at(c), 3);
        out.resize(start + stride, 0);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkpicture DESCRIPTION OUTPUT.bmp\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        WriteBytes(argv[2], Bitmap(ReadPicture(in)));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkpicture: %s: %s\n", argv[1], e.what());
        return 1;
    }
}
