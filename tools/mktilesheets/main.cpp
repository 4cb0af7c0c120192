// mktilesheets: writes the transition tile sheets described in a text file as monochrome BMP files.
//   mktilesheets DESCRIPTION OUTPUT_DIRECTORY
// Each sheet "sheet ID TILES NAME" with its 8 x 8 grid of cell ranks becomes OUTPUT_DIRECTORY/
// sheetID.bmp: 64 pixels wide, 8 pixels per row of eight tiles, black (colour 0) on the cells a
// tile covers.
#include "tools/BmpFile.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The 64 cells hold each rank from 0 to 63 once. A cell is black in every tile that covers more
// cells than its rank, so the ranks give the order in which cells turn black from tile to tile.
struct Sheet {
    int id = 0;
    int tiles = 0;
    int rank[8][8] {};
};

// Blank lines and '#' lines are skipped between sheets, but inside a grid every line counts as a
// row. The first error throws with its line number.
std::vector<Sheet> ReadSheets(std::istream& in)
{
    std::vector<Sheet> sheets;
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        throw std::runtime_error("line " + std::to_string(lineNumber) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        if (word != "sheet")
            fail("expected \"sheet\"");
        Sheet sheet;
        if (!(words >> sheet.id >> sheet.tiles) || (sheet.tiles != 32 && sheet.tiles != 64))
            fail("expected an id and 32 or 64 tiles");
        // Kept over the whole grid, so a rank repeated in a later row is refused too.
        bool seen[64] {};
        for (int y = 0; y < 8; ++y) {
            ++lineNumber;
            if (!std::getline(in, line))
                fail("the grid has fewer than 8 rows");
            std::istringstream row(line);
            for (int x = 0; x < 8; ++x) {
                int rank;
                if (!(row >> rank) || rank < 0 || rank > 63 || seen[rank])
                    fail("each row holds 8 distinct ranks from 0 to 63");
                seen[rank] = true;
                sheet.rank[y][x] = rank;
            }
        }
        sheets.push_back(sheet);
    }
    return sheets;
}

std::vector<uint8_t> SheetBitmap(const Sheet& sheet)
{
    // Eight tiles make a row, so 32 tiles give 32 pixel rows and 64 give 64. A row of 64 one-bit
    // pixels takes 8 bytes, already the multiple of 4 that BMP rows need.
    const int width = 64, height = sheet.tiles / 8 * 8, stride = 8;
    // With 32 tiles each step adds two cells: tile 0 blackens ranks 0 and 1, tile 31 all 64.
    const int cellsPerTile = 64 / sheet.tiles;
    std::vector<uint8_t> bits(size_t(stride) * height, 0xFF);
    for (int t = 0; t < sheet.tiles; ++t) {
        int covered = (t + 1) * cellsPerTile;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (sheet.rank[y][x] >= covered)
                    continue;
                // Tile 9, cell x 2, y 3 lands on pixel (10, 11); in a sheet 64 high that is stored
                // row 52, byte 1, mask 0x20.
                int px = (t % 8) * 8 + x, py = (t / 8) * 8 + y;
                // Rows are stored bottom-up.
                bits[size_t(height - 1 - py) * stride + px / 8] &= uint8_t(~(0x80 >> (px % 8)));
            }
        }
    }
    std::vector<uint8_t> out = BmpHeaders(width, height, 1, uint32_t(bits.size()), 2);
    // The palette stands between headers and pixels: entry 0 black, entry 1 white.
    PutLittle(out, 0x000000, 4);
    PutLittle(out, 0xFFFFFF, 4);
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mktilesheets DESCRIPTION OUTPUT_DIRECTORY\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        // The whole description is read before the first bitmap is written, so a bad line leaves
        // no output.
        for (const Sheet& sheet : ReadSheets(in)) {
            std::string path = std::string(argv[2]) + "/sheet" + std::to_string(sheet.id) + ".bmp";
            WriteBytes(path, SheetBitmap(sheet));
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mktilesheets: %s: %s\n", argv[1], e.what());
        return 1;
    }
}
