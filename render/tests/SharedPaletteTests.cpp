/*
 * Checks the palette shared by the drawing code: first the table of colours, then the record that
 * holds the palette handle. The second test realizes one record twice, into a memory context and
 * into the screen's, and then frees what it made.
 */
#include <gtest/gtest.h>

#include "render/SharedPalette.h"

TEST(SharedPalette, ColourCubeAndGreys)
{
    PALETTEENTRY entries[SharedPaletteColors];
    ASSERT_EQ(BuildColorCube(entries), 1);
    // In the cube the index is 36 * red + 6 * green + blue in steps of 51, so 215 = 180 + 30 + 5
    // is white. The greys run from 216 to 235; index 219 is three of nineteen steps up, 255 * 3 /
    // 19 = 40.
    struct Case {
        int index;
        BYTE r, g, b, flags;
    } cases[] = {
        { 0, 0, 0, 0, 0 },
        { 1, 0, 0, 51, 0 },
        { 6, 0, 51, 0, 0 },
        { 36, 51, 0, 0, 0 },
        { 215, 255, 255, 255, 0 },
        { 216, 0, 0, 0, PC_NOCOLLAPSE },
        { 219, 40, 40, 40, PC_NOCOLLAPSE },
        { 235, 255, 255, 255, PC_NOCOLLAPSE },
    };
    for (const auto& c : cases) {
        const auto& e = entries[c.index];
        EXPECT_TRUE(e.peRed == c.r && e.peGreen == c.g && e.peBlue == c.b && e.peFlags == c.flags) << c.index;
    }
}

TEST(SharedPalette, RealizesIntoTheGivenContextOrTheScreen)
{
    SharedPalette* record = SharedPaletteCreate(0, 0, 0, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->handle, 0u);
    // The record lies in the block behind its own handle, so freeing the handle ends the record
    // too.
    EXPECT_EQ(MHLock(record->handle, 0), record);
    EXPECT_EQ(RealizeSharedPalette(nullptr, nullptr), 0u);

    HDC memory = CreateCompatibleDC(nullptr);
    RealizeSharedPalette(record, memory);
    EXPECT_EQ(record->setUp, 1);
    EXPECT_EQ(record->created, 1);
    EXPECT_EQ(GetCurrentObject(memory, OBJ_PAL), record->palette); // left selected
    PALETTEENTRY entry;
    ASSERT_EQ(GetPaletteEntries(record->palette, 1, 1, &entry), 1u);
    EXPECT_EQ(entry.peBlue, 51);

    HPALETTE first = record->palette;
    RealizeSharedPalette(record, nullptr); // the screen's context, taken and given back
    EXPECT_EQ(record->palette, first);
    // The palette is still selected here, so the device context goes first.
    DeleteDC(memory);
    DeleteObject(record->palette);
    MHFree(record->handle);
}
