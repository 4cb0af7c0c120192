// Pictures written by an outside vector editor: drawings described as SVG beside this file are
// saved by Inkscape as EMF and as PNG when the test runs; the EMF played by us must show what
// Inkscape's own PNG shows, except along edges, which Inkscape smooths and our raster does not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/Canvases.h"
#include "platform/testing/ImageSnapshot.h"
#include "platform/win32.h"

namespace fs = std::filesystem;

namespace {

bool HaveInkscape()
{
    return std::system("command -v inkscape >/dev/null 2>&1") == 0;
}

// A folder of this test's own for the editor's files.
fs::path WorkFolder()
{
    fs::path folder = fs::temp_directory_path() / ("outside-pictures-" + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder;
}

std::vector<BYTE> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

int Distance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : { 0, 8, 16 })
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

// Pixels of the editor's picture within `reach` of a pixel of another colour: where its smoothing
// mixes colours, and where one pixel more or less of a figure is still the same drawing.
std::vector<bool> NearEdges(const platform::snapshot::Image& image, int reach)
{
    std::vector<bool> near(image.pixels.size(), false);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint32_t here = image.At(x, y);
            for (int dy = -reach; dy <= reach && !near[size_t(y) * image.width + x]; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    int u = x + dx, v = y + dy;
                    if (u >= 0 && v >= 0 && u < image.width && v < image.height
                        && Distance(image.At(u, v), here) > 16) {
                        near[size_t(y) * image.width + x] = true;
                        break;
                    }
                }
        }
    return near;
}

struct Drawing {
    const char* name; // NAME.svg beside this file
    const char* shows;
};

const Drawing Drawings[] = {
    { "figures",
        "filled and outlined rectangles, a turned rounded rectangle, circles, ellipses, a triangle" },
    { "curves", "quadratic and cubic paths, an even-odd hole, a dashed circle, thick polylines" },
    { "pictures", "a bitmap at its size and stretched, text as outlines" },
    { "turned", "a bitmap turned a quarter and by 30 degrees" },
};

// blocks.png for the drawings: 32 x 16 pixels in 8 x 8 blocks of four colours.
void WriteBlocks(const fs::path& folder)
{
    const uint32_t colours[] = { 0xC81E1E, 0x1EA03C, 0x283CC8, 0xE6C828 };
    platform::snapshot::Image blocks { 32, 16, {} };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            blocks.pixels.push_back(colours[(x / 8 + y / 8) % 4]);
    ASSERT_TRUE(platform::snapshot::WritePng(blocks, (folder / "blocks.png").string()));
}

} // namespace

TEST(OutsidePictures, PlayAsTheirWriterDrawsThem)
{
    if (!HaveInkscape())
        GTEST_SKIP() << "inkscape is not installed (tools/deps installs it): pictures from an outside "
                        "program are not compared";
    fs::path folder = WorkFolder();
    fs::path sources = fs::path(__FILE__).parent_path() / "outside";
    WriteBlocks(folder);
    for (const Drawing& drawing : Drawings) {
        SCOPED_TRACE(drawing.shows);
        fs::path out = folder / drawing.name;
        // Beside the bitmaps it names.
        fs::path svg = folder / (std::string(drawing.name) + ".svg");
        fs::copy_file(sources / svg.filename(), svg, fs::copy_options::overwrite_existing);
        std::string command = "inkscape --export-type=emf,png --export-filename='" + out.string() + "' '"
            + svg.string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        platform::snapshot::Image theirs;
        ASSERT_TRUE(platform::snapshot::ReadPng(out.string() + ".png", theirs));
        std::vector<BYTE> bytes = ReadAll(out.string() + ".emf");
        HENHMETAFILE picture = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
        ASSERT_NE(picture, nullptr);

        // The editor rounds its frame up to whole millimetres: the picture is played into the
        // frame's extent at the PNG's 96 pixels an inch, and the PNG's part of it compared.
        ENHMETAHEADER header {};
        ASSERT_TRUE(GetEnhMetaFileHeader(picture, sizeof(header), &header));
        auto pixels = [](LONG hundredths) { return LONG(std::lround(hundredths * 96 / 2540.0)); };
        RECT frame { 0, 0, pixels(header.rclFrame.right - header.rclFrame.left),
            pixels(header.rclFrame.bottom - header.rclFrame.top) };
        DibCanvas canvas(
            std::max<int>(theirs.width, frame.right), std::max<int>(theirs.height, frame.bottom));
        PatBlt(canvas.dc, 0, 0, canvas.width, canvas.height, WHITENESS);
        ASSERT_TRUE(PlayEnhMetaFile(canvas.dc, picture, &frame));
        DeleteEnhMetaFile(picture);
        platform::snapshot::Image ours { theirs.width, theirs.height, {} };
        for (int y = 0; y < theirs.height; ++y)
            for (int x = 0; x < theirs.width; ++x)
                ours.pixels.push_back(canvas.At(x, y));

        std::vector<bool> near = NearEdges(theirs, 1);
        size_t compared = 0, differing = 0, inked = 0;
        platform::snapshot::Image marks = ours;
        for (size_t i = 0; i < ours.pixels.size(); ++i) {
            if (near[i])
                continue;
            ++compared;
            inked += theirs.pixels[i] != 0xFFFFFF;
            if (Distance(ours.pixels[i], theirs.pixels[i]) > 8) {
                ++differing;
                marks.pixels[i] = 0xFF00FF;
            }
        }
        // Most of the picture lies away from edges, much of it ink, and it all matches but for a
        // few pixels where a figure of ours runs a pixel further than the smoothed edge shows.
        EXPECT_GT(compared, ours.pixels.size() * 6 / 10);
        EXPECT_GT(inked, compared / 10);
        bool close = differing <= ours.pixels.size() / 1000;
        EXPECT_TRUE(close) << differing << " pixels differ; in magenta in " << out.string() << ".differ.png";
        if (close) {
            fs::remove(out.string() + ".emf");
            fs::remove(out.string() + ".png");
        } else {
            platform::snapshot::WritePng(marks, out.string() + ".differ.png");
        }
    }
    std::error_code ignored;
    for (const Drawing& drawing : Drawings)
        fs::remove(folder / (std::string(drawing.name) + ".svg"), ignored);
    fs::remove(folder / "blocks.png", ignored);
    fs::remove(folder, ignored);
}
