// Blending glyph coverage into 0RGB rows: every width of vector steps gives each pixel the
// rounded mix of its channels with the ink, keeps empty pixels whole and writes nothing beside
// the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/text/CoverageBlend.h"

namespace {

using platform::CoverageLanes;
using platform::CoverRows;

// A channel of back mixed with ink by coverage c, rounded to nearest.
uint32_t MixChannel(uint32_t back, uint32_t ink, uint32_t c)
{
    return (back * (255 - c) + ink * c + 127) / 255;
}

uint32_t Expected(uint32_t p, uint32_t ink, uint32_t c)
{
    if (c == 0)
        return p;
    if (c == 255)
        return ink;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= MixChannel((p >> shift) & 0xFF, (ink >> shift) & 0xFF, c) << shift;
    return out;
}

} // namespace

TEST(CoverageBlend, EveryLaneWidthMixesEachPixelAndTouchesNothingElse)
{
    struct Case {
        int width;
        int rows;
        uint32_t ink;
        bool bottomUp;
    } cases[] = {
        { 1, 1, 0x00000000, false },
        { 2, 3, 0x00102030, false },
        { 3, 4, 0xFF80C0FF, false },
        { 3, 5, 0x00FFFFFF, true },
        { 4, 1, 0x00FF0000, false },
        { 4, 2, 0x7F00FF00, false },
        { 5, 3, 0x000000FF, false },
        { 7, 8, 0x00123456, true },
        { 8, 7, 0xFFFFFFFF, false },
        { 9, 2, 0x00ABCDEF, false },
        { 13, 5, 0x80000000, false },
        { 16, 6, 0x00FFFFFF, false },
        { 21, 3, 0x00010203, true },
    };
    const CoverageLanes lanes[]
        = { CoverageLanes::One, CoverageLanes::Four, CoverageLanes::EightOverTwoRows, CoverageLanes::Best };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        // Rows with a margin of three sentinel pixels each side.
        const int pitch = c.width + 6;
        std::vector<uint32_t> pixels(size_t(pitch) * size_t(c.rows));
        for (uint32_t& p : pixels)
            p = random();
        // Coverage of every kind: empty and full runs, single partial pixels, the ends 1 and 254.
        std::vector<uint8_t> coverage(size_t(c.width) * size_t(c.rows) + 3);
        for (size_t i = 0; i < coverage.size() - 3; ++i) {
            uint32_t kind = random() % 6;
            coverage[i] = kind == 0 ? 0
                : kind == 1         ? 255
                : kind == 2         ? (random() % 2 ? 1 : 254)
                                    : random() % 256;
        }
        std::vector<uint32_t> expected = pixels;
        for (int y = 0; y < c.rows; ++y)
            for (int x = 0; x < c.width; ++x) {
                uint32_t& p = expected[size_t(y) * size_t(pitch) + 3 + size_t(x)];
                p = Expected(p, c.ink, coverage[size_t(y) * size_t(c.width) + size_t(x)]);
            }
        for (CoverageLanes lane : lanes) {
            SCOPED_TRACE(testing::Message()
                << c.width << "x" << c.rows << " ink " << std::hex << c.ink << " lanes " << int(lane));
            std::vector<uint32_t> out = pixels;
            // Bottom-up rows start at the last row and step back.
            uint8_t* first = reinterpret_cast<uint8_t*>(out.data() + 3);
            ptrdiff_t step = ptrdiff_t(pitch) * 4;
            std::vector<uint8_t> flipped;
            const uint8_t* rowsCoverage = coverage.data();
            if (c.bottomUp) {
                // The coverage rows go top to bottom while the pixel rows go bottom to top.
                flipped.assign(coverage.size(), 0);
                for (int y = 0; y < c.rows; ++y)
                    std::copy_n(coverage.begin() + ptrdiff_t(y) * c.width, c.width,
                        flipped.begin() + ptrdiff_t(c.rows - 1 - y) * c.width);
                first += (c.rows - 1) * step;
                step = -step;
                rowsCoverage = flipped.data();
            }
            CoverRows(first, step, rowsCoverage, size_t(c.width), c.width, c.rows, c.ink, lane);
            int wrong = 0;
            for (size_t i = 0; i < out.size(); ++i)
                wrong += out[i] != expected[i];
            EXPECT_EQ(wrong, 0);
        }
    }
}
