// mkpicture DESCRIPTION OUTPUT.bmp: writes a 24-bit BMP from a text picture. The description holds
// "colour C RRGGBB" lines naming a colour per character, then "picture" and the rows of the
// picture, one character per pixel, top row first; lines starting with '#' are comments.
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

void PutLittle(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

std::vector<uint8_t> Bitmap(const Picture& picture)
{
    const uint32_t width = uint32_t(picture.rows.front().size()), height = uint32_t(picture.rows.size());
    const uint32_t stride = (width * 3 + 3) & ~3u;
    const uint32_t headerSize = 14 + 40;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLittle(out, headerSize + stride * height, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, headerSize, 4);
    PutLittle(out, 40, 4);
    PutLittle(out, width, 4);
    PutLittle(out, height, 4);
    PutLittle(out, 1, 2);
    PutLittle(out, 24, 2);
    PutLittle(out, 0, 4);
    PutLittle(out, stride * height, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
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
        std::vector<uint8_t> bytes = Bitmap(ReadPicture(in));
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkpicture: %s: %s\n", argv[1], e.what());
        return 1;
    }
}
