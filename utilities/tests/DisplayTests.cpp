/*
 * Checks the display helpers against worked-out numbers: the colour count at several screen
 * depths, and the entries CreateUniformPalette puts into a palette. The depth test changes the
 * platform's shared screen format through a guard object, one loop pass at a time. The palette
 * tests read the entries back with GetPaletteEntries and then delete the palette they were given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObject.h"
#include "platform/raster/Palette.h"
#include "platform/testing/Testing.h"
#include "utilities/display.h"

namespace {

// The old format is saved before the new one is set and comes back on destruction, so a depth
// cannot leak into the next case or test.
class ScreenDepth {
public:
    explicit ScreenDepth(int bits)
        : m_previous(platform::CurrentScreenFormat())
    {
        platform::SetScreenFormat({ 640, 480, bits });
    }
    ~ScreenDepth() { platform::SetScreenFormat(m_previous); }

private:
    platform::ScreenFormat m_previous;
};

} // namespace

TEST(GetDisplayColorCount, FollowsTheScreenDepth)
{
    struct Case {
        int bits;
        int colors;
    } cases[] = { { 4, 16 }, { 8, 256 }, { 16, 65536 }, { 24, 16777216 }, { 32, 16777216 } };
    for (const auto& c : cases) {
        ScreenDepth depth(c.bits);
        EXPECT_EQ(GetDisplayColorCount(), c.colors) << c.bits << " bits";
    }
}

TEST(CreateUniformPalette, HoldsTheCubeThenTheGreys)
{
    HPALETTE palette = CreateUniformPalette(256);
    ASSERT_NE(palette, nullptr);
    std::vector<PALETTEENTRY> entries(300);
    // Asking for 300 would reveal surplus entries; 216 cube colours and 20 greys make 236.
    ASSERT_EQ(GetPaletteEntries(palette, 0, 300, entries.data()), 236u);
    int i = 0;
    for (int red = 0; red < 6; ++red)
        for (int green = 0; green < 6; ++green)
            for (int blue = 0; blue < 6; ++blue, ++i) {
                EXPECT_EQ(entries[i].peRed, red * 51) << i;
                EXPECT_EQ(entries[i].peGreen, green * 51) << i;
                EXPECT_EQ(entries[i].peBlue, blue * 51) << i;
                EXPECT_EQ(entries[i].peFlags, PC_NOCOLLAPSE) << i;
            }
    for (int grey = 0; grey < 20; ++grey, ++i) {
        // Integer steps from black to white: grey 1 gives 255 / 19 = 13, grey 19 gives 255.
        BYTE level = BYTE(grey * 255 / 19);
        EXPECT_EQ(entries[i].peRed, level) << i;
        EXPECT_EQ(entries[i].peGreen, level) << i;
        EXPECT_EQ(entries[i].peBlue, level) << i;
        EXPECT_EQ(entries[i].peFlags, PC_NOCOLLAPSE) << i;
    }
    DeleteObject(palette);
}

TEST(CreateUniformPalette, SizesOfExactCubes)
{
    struct Case {
        int size;
        UINT entries; // 0: no palette
    } cases[] = {
        { 236, 216 }, // 6 x 6 x 6, no greys
        { 48, 0 }, // 3 x 3 x 3 and a single grey: no ramp
        { 49, 27 + 2 }, { 30, 10 }, // 2 x 2 x 2 and two greys
        { 27, 0 }, // fewer than two steps per channel
        { 1300, 1000 + 256 }, // greys are at most 256
    };
    // The expected counts fit 20 entries being taken off the size first: 49 leaves 29, a cube of
    // 27 and 2 greys, while 48 leaves a single grey. 1300 leaves 1280, so 280 greys are cut to
    // 256.
    for (const auto& c : cases) {
        HPALETTE palette = CreateUniformPalette(c.size);
        if (c.entries == 0) {
            EXPECT_EQ(palette, nullptr) << c.size;
            continue;
        }
        ASSERT_NE(palette, nullptr) << c.size;
        // With no buffer and a count of 0 the call answers the number of entries.
        EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), c.entries) << c.size;
        DeleteObject(palette);
    }
}
