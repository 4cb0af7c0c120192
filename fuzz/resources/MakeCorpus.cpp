// Writes the seed corpus: a small picture as a bitmap, icon and cursor file, and each resource the
// resource compiler makes of DESCRIPTIONS/resources.rc (with those files), each seed its form's
// byte and the bytes.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/SeedWriter.h"
#include "tools/BmpFile.h"
#include "tools/rc/Compiler.h"

namespace {

// An 8 x 8 picture of 4-bit colours: a diagonal stripe over a chequer.
std::vector<uint8_t> Rows(int bits)
{
    std::vector<uint8_t> rows;
    const int stride = ((8 * bits + 31) / 32) * 4;
    for (int y = 0; y < 8; ++y) {
        std::vector<uint8_t> row(size_t(stride), 0);
        for (int x = 0; x < 8; ++x) {
            const uint8_t colour = x == y ? 1 : ((x + y) % 2 ? 2 : 3);
            row[size_t(x / 2)] |= uint8_t(x % 2 ? colour : colour << 4);
        }
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return rows;
}

const uint8_t Palette[16 * 4] = { 0, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0, 128, 128, 128, 0 };

std::vector<uint8_t> BitmapFileBytes()
{
    std::vector<uint8_t> rows = Rows(4);
    std::vector<uint8_t> file = BmpHeaders(8, 8, 4, uint32_t(rows.size()), 16);
    file.insert(file.end(), Palette, Palette + sizeof(Palette));
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

// The icon or cursor file of the picture with an empty mask: its image is the DIB less the file
// header, twice as high, the mask rows after the colour rows.
std::vector<uint8_t> IconFileBytes(bool cursor)
{
    std::vector<uint8_t> bitmap = BitmapFileBytes();
    std::vector<uint8_t> image(bitmap.begin() + 14, bitmap.end());
    image[8] = 16; // the height counts the mask
    image.insert(image.end(), 8 * 4, 0);
    std::vector<uint8_t> file;
    PutLittle(file, 0, 2);
    PutLittle(file, cursor ? 2 : 1, 2);
    PutLittle(file, 1, 2);
    file.insert(file.end(), { 8, 8, 16, 0 });
    PutLittle(file, cursor ? 3 : 1, 2); // planes, or the hot spot
    PutLittle(file, cursor ? 3 : 4, 2); // bits, or the hot spot
    PutLittle(file, uint32_t(image.size()), 4);
    PutLittle(file, 22, 4);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Seed(uint8_t form, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> seed(bytes.size() + 1);
    seed[0] = form;
    std::copy(bytes.begin(), bytes.end(), seed.begin() + 1);
    return seed;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv, true);
    if (!seeds.Usable())
        return seeds.Result();
    // The forms' bytes, as the target numbers them.
    enum : uint8_t { BitmapFile, IconFile, CursorFile, Menu, Strings, Version, Bitmap, Icon, Cursor };
    seeds.Write("bitmap-file.bin", Seed(BitmapFile, BitmapFileBytes()));
    seeds.Write("icon-file.bin", Seed(IconFile, IconFileBytes(false)));
    seeds.Write("cursor-file.bin", Seed(CursorFile, IconFileBytes(true)));

    rc::MemoryFiles files;
    for (const std::filesystem::path& script : seeds.Descriptions(".rc")) {
        std::ifstream in(script);
        std::stringstream text;
        text << in.rdbuf();
        files.Add("/seeds/" + script.filename().string(), text.str());
    }
    files.Add("/seeds/picture.bmp", Text(BitmapFileBytes()));
    files.Add("/seeds/picture.ico", Text(IconFileBytes(false)));
    files.Add("/seeds/picture.cur", Text(IconFileBytes(true)));
    try {
        const rc::CompiledScript compiled = rc::CompileScript(files, "/seeds/resources.rc", { "/seeds" });
        // An icon or a cursor: the length of its group, the group, then its image.
        for (const auto& [group, image, form, name] :
            { std::tuple { 14, 3, Icon, "icon.bin" }, std::tuple { 12, 1, Cursor, "cursor.bin" } }) {
            std::vector<uint8_t> groupBytes, imageBytes;
            for (const rc::Resource& resource : compiled.resources) {
                if (resource.type.isNumber && resource.type.number == group)
                    groupBytes = resource.data;
                if (resource.type.isNumber && resource.type.number == image)
                    imageBytes = resource.data;
            }
            std::vector<uint8_t> bytes;
            PutLittle(bytes, uint32_t(groupBytes.size()), 2);
            bytes.insert(bytes.end(), groupBytes.begin(), groupBytes.end());
            bytes.insert(bytes.end(), imageBytes.begin(), imageBytes.end());
            seeds.Write(name, Seed(form, bytes));
        }
        for (const rc::Resource& resource : compiled.resources) {
            if (!resource.type.isNumber)
                continue;
            const struct {
                uint16_t type;
                uint8_t form;
                const char* name;
            } kinds[] = { { 4, Menu, "menu.bin" }, { 6, Strings, "strings.bin" },
                { 16, Version, "version.bin" }, { 2, Bitmap, "bitmap.bin" } };
            for (const auto& kind : kinds) {
                if (resource.type.number == kind.type)
                    seeds.Write(kind.name, Seed(kind.form, resource.data));
            }
            // Version information whose stored length is zero.
            if (resource.type.number == 16 && resource.data.size() >= 2) {
                std::vector<uint8_t> shorter = resource.data;
                shorter[0] = 0;
                shorter[1] = 0;
                seeds.Write("version-short.bin", Seed(Version, shorter));
            }
        }
    } catch (const std::exception& error) {
        seeds.Fail("resources.rc", error.what());
    }
    return seeds.Result();
}
