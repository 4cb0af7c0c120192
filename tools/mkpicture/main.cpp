// mkpicture DESCRIPTION OUTPUT.bmp|OUTPUT.png|OUTPUT.ico|OUTPUT.cur: writes a 24-bit BMP, an RGBA
// PNG, or an icon or cursor file of one 24-bit image with its mask, from a text picture. The description
// holds "colour C RRGGBB" lines naming a colour per character ("transparent C" names a character that is
// see-through in a PNG or an icon), then "picture" and the rows of the picture, one character per
// pixel, top row first; lines starting with '#' are comments. A "palette" line makes the BMP an
// indexed one (1, 4 or 8 bits, by the number of colours) whose colour table holds the colours in
// the order they are named. "scale N" draws each character as N x N pixels. "hotspot X Y" gives a
// cursor's hot spot.
// With --mask it writes the picture's mask instead: white where the transparent character stands,
// black elsewhere (a picture drawn over a background by AND with the mask, then OR with the image).
// A strip of cells: "cells COLUMNS ROWS C" makes the picture that many cells of --cell N pixels
// (16 by default) filled with colour C, and each "at COLUMN ROW" line is followed by the rows of a
// picture drawn centred in that cell, so one description gives a strip in several cell sizes.
#include "tools/BmpFile.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Picture {
    std::map<char, uint32_t> colours;
    std::vector<char> order; // the colours' characters as named
    char transparent = 0;
    bool indexed = false;
    int scale = 1;
    int hotX = 0, hotY = 0;
    std::vector<std::string> rows;
};

// The cell strip being filled: the cell size, the cell a picture goes to and its rows so far.
struct CellStrip {
    int cell = 16;
    bool active = false;
    int column = -1, row = -1;
    std::vector<std::string> rows;
};

void PlaceCell(Picture& picture, CellStrip& strip)
{
    if (strip.column < 0 || strip.rows.empty())
        return;
    const int height = int(strip.rows.size()), width = int(strip.rows.front().size());
    if (width > strip.cell || height > strip.cell)
        throw std::runtime_error("a cell picture larger than the cell");
    const int left = strip.column * strip.cell + (strip.cell - width) / 2;
    const int top = strip.row * strip.cell + (strip.cell - height) / 2;
    if (top + height > int(picture.rows.size()) || left + width > int(picture.rows.front().size()))
        throw std::runtime_error("a cell outside the strip");
    for (int y = 0; y < height; ++y)
        picture.rows[size_t(top + y)].replace(size_t(left), size_t(width), strip.rows[size_t(y)]);
    strip.rows.clear();
}

Picture ReadPicture(std::istream& in, int cell)
{
    Picture picture;
    CellStrip strip;
    strip.cell = cell;
    std::string line;
    bool inRows = false;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (strip.active && line.rfind("at ", 0) != 0 && !line.empty() && line[0] != '#') {
            if (!strip.rows.empty() && line.size() != strip.rows.front().size())
                throw std::runtime_error("line " + std::to_string(number) + ": rows differ in width");
            for (char c : line)
                if (!picture.colours.count(c))
                    throw std::runtime_error(
                        "line " + std::to_string(number) + ": no colour for '" + c + "'");
            strip.rows.push_back(line);
            continue;
        }
        if (strip.active && line.rfind("at ", 0) == 0) {
            PlaceCell(picture, strip);
            std::istringstream words(line.substr(3));
            if (!(words >> strip.column >> strip.row) || strip.column < 0 || strip.row < 0)
                throw std::runtime_error("line " + std::to_string(number) + ": at COLUMN ROW");
            continue;
        }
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
        } else if (keyword == "cells") {
            int columns = 0, rows = 0;
            std::string fill;
            if (!(words >> columns >> rows >> fill) || columns < 1 || rows < 1 || fill.size() != 1
                || !picture.colours.count(fill[0]))
                throw std::runtime_error("line " + std::to_string(number) + ": cells COLUMNS ROWS COLOUR");
            picture.rows.assign(
                size_t(rows * strip.cell), std::string(size_t(columns * strip.cell), fill[0]));
            strip.active = true;
        } else if (keyword == "hotspot") {
            if (!(words >> picture.hotX >> picture.hotY) || picture.hotX < 0 || picture.hotY < 0)
                throw std::runtime_error("line " + std::to_string(number) + ": a hot spot X Y");
        } else if (keyword == "palette") {
            picture.indexed = true;
        } else if (keyword == "scale") {
            if (!(words >> picture.scale) || picture.scale < 1 || picture.scale > 16)
                throw std::runtime_error("line " + std::to_string(number) + ": a scale of 1 to 16");
        } else if (keyword == "colour" && line.size() >= 15) {
            std::string hex;
            char c = line[7];
            std::istringstream(line.substr(9)) >> hex;
            if (!picture.colours.count(c))
                picture.order.push_back(c);
            picture.colours[c] = uint32_t(std::stoul(hex, nullptr, 16));
        } else if (keyword == "transparent" && line.size() == 13) {
            picture.transparent = line[12];
            picture.colours[line[12]] = 0;
        } else {
            throw std::runtime_error("line " + std::to_string(number) + ": not understood");
        }
    }
    PlaceCell(picture, strip);
    if (picture.rows.empty() || picture.rows.front().empty())
        throw std::runtime_error("no picture");
    if (picture.scale > 1) {
        std::vector<std::string> scaled;
        for (const std::string& row : picture.rows) {
            std::string wide;
            for (char c : row)
                wide.append(size_t(picture.scale), c);
            scaled.insert(scaled.end(), size_t(picture.scale), wide);
        }
        picture.rows = scaled;
    }
    return picture;
}

// Rows of colour-table indices, packed from the high bits of each byte.
std::vector<uint8_t> IndexedBitmap(const Picture& picture)
{
    const uint32_t width = uint32_t(picture.rows.front().size()), height = uint32_t(picture.rows.size());
    const size_t count = picture.order.size();
    if (count > 256)
        throw std::runtime_error("more than 256 colours for a palette");
    const uint16_t bits = count <= 2 ? 1 : count <= 16 ? 4 : 8;
    const uint32_t entries = 1u << bits;
    const uint32_t stride = ((width * bits + 31) / 32) * 4;
    std::vector<uint8_t> out = BmpHeaders(width, height, bits, stride * height, entries);
    std::map<char, uint32_t> index;
    for (uint32_t i = 0; i < entries; ++i) {
        PutLittle(out, i < count ? picture.colours.at(picture.order[i]) : 0, 4);
        if (i < count)
            index[picture.order[i]] = i;
    }
    for (uint32_t y = height; y-- > 0;) {
        std::vector<uint8_t> row(stride, 0);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t bit = x * bits;
            row[bit / 8] |= uint8_t(index.at(picture.rows[y][x]) << (8 - bits - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<uint8_t> Bitmap(const Picture& picture)
{
    if (picture.indexed)
        return IndexedBitmap(picture);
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

// An icon or cursor file: the directory of one entry (a cursor's holding its hot spot), then the
// image as a DIB of twice the height holding the colour rows and the mask rows (1 where the picture
// is see-through), both bottom-up.
std::vector<uint8_t> Icon(const Picture& picture, bool cursor = false)
{
    const uint32_t width = uint32_t(picture.rows.front().size()), height = uint32_t(picture.rows.size());
    if (width > 256 || height > 256)
        throw std::runtime_error("an icon is at most 256 pixels wide and high");
    const uint32_t stride = (width * 3 + 3) & ~3u, maskStride = ((width + 31) / 32) * 4;
    const uint32_t imageSize = 40 + (stride + maskStride) * height;
    std::vector<uint8_t> out;
    PutLittle(out, 0, 2);
    PutLittle(out, cursor ? 2 : 1, 2);
    PutLittle(out, 1, 2);
    out.push_back(uint8_t(width & 0xFF));
    out.push_back(uint8_t(height & 0xFF));
    out.push_back(0);
    out.push_back(0);
    PutLittle(out, cursor ? uint32_t(picture.hotX) : 1, 2);
    PutLittle(out, cursor ? uint32_t(picture.hotY) : 24, 2);
    PutLittle(out, imageSize, 4);
    PutLittle(out, 6 + 16, 4);
    std::vector<uint8_t> dib = BmpHeaders(width, height * 2, 24, (stride + maskStride) * height, 0);
    out.insert(out.end(), dib.begin() + 14, dib.end());
    for (uint32_t y = height; y-- > 0;) {
        const size_t start = out.size();
        for (char c : picture.rows[y])
            PutLittle(out, c == picture.transparent ? 0 : picture.colours.at(c), 3);
        out.resize(start + stride, 0);
    }
    for (uint32_t y = height; y-- > 0;) {
        std::vector<uint8_t> row(maskStride, 0);
        for (uint32_t x = 0; x < width; ++x)
            if (picture.rows[y][x] == picture.transparent)
                row[x / 8] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

void WritePng(const char* path, const Picture& picture)
{
    const uint32_t width = uint32_t(picture.rows.front().size()), height = uint32_t(picture.rows.size());
    std::vector<uint8_t> pixels;
    for (const std::string& row : picture.rows) {
        for (char c : row) {
            const uint32_t rgb = picture.colours.at(c);
            pixels.insert(pixels.end(),
                { uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb),
                    uint8_t(c == picture.transparent ? 0 : 255) });
        }
    }
    FILE* file = std::fopen(path, "wb");
    if (!file)
        throw std::runtime_error(std::string("cannot write ") + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error(std::string("cannot write ") + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, pixels.data() + size_t(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0)
        throw std::runtime_error(std::string("cannot write ") + path);
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

Picture Mask(const Picture& picture)
{
    Picture mask = picture;
    for (auto& [c, rgb] : mask.colours)
        rgb = c == picture.transparent ? 0xFFFFFF : 0;
    return mask;
}

int main(int argc, char** argv)
{
    bool mask = false;
    int cell = 16;
    while (argc > 3 && std::string(argv[1]).rfind("--", 0) == 0) {
        if (std::string(argv[1]) == "--mask") {
            mask = true;
            ++argv;
            --argc;
        } else if (std::string(argv[1]) == "--cell" && argc > 4) {
            cell = std::atoi(argv[2]);
            argv += 2;
            argc -= 2;
        } else {
            break;
        }
    }
    if (argc != 3 || cell < 1 || cell > 64) {
        std::fprintf(stderr,
            "usage: mkpicture [--mask] [--cell N] DESCRIPTION OUTPUT.bmp|OUTPUT.png|OUTPUT.ico|OUTPUT.cur\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        Picture picture = ReadPicture(in, cell);
        if (mask)
            picture = Mask(picture);
        if (EndsWith(argv[2], ".png"))
            WritePng(argv[2], picture);
        else if (EndsWith(argv[2], ".ico"))
            WriteBytes(argv[2], Icon(picture));
        else if (EndsWith(argv[2], ".cur"))
            WriteBytes(argv[2], Icon(picture, true));
        else
            WriteBytes(argv[2], Bitmap(picture));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkpicture: %s: %s\n", argv[1], e.what());
        return 1;
    }
}
