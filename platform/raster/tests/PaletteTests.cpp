/*
 * Checks how logical palettes are made, edited, selected and realized, and which colours they give
 * on true-colour, 8-bit and 4-bit screens. A shared helper builds the block for CreatePalette with
 * a different colour in each entry, so a colour read back tells which entry it came from. The
 * screen tests read colours through a display DC, which the two shallow-depth tests open only
 * after setting the depth. A palette selected into that DC is replaced there before it is deleted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/Canvases.h"
#include "platform/win32.h"

namespace {

// A LOGPALETTE of `count` entries, entry i = RGB(i, 255 - i, 7) with the given flags.
std::vector<BYTE> Palette(int count, BYTE flags)
{
    // LOGPALETTE already holds one entry, so the block has room for one more than count. It is
    // returned as bytes because the entries run on past the end of the struct.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + size_t(count) * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = WORD(count);
    for (int i = 0; i < count; ++i)
        log->palPalEntry[i] = PALETTEENTRY { BYTE(i), BYTE(255 - i), 7, flags };
    return block;
}

} // namespace

TEST(Palettes, TheDefaultPaletteHoldsTheTwentyStaticColours)
{
    HPALETTE stock = HPALETTE(GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(GetPaletteEntries(stock, 0, 0, nullptr), 20u);
    PALETTEENTRY e[20] {};
    ASSERT_EQ(GetPaletteEntries(stock, 0, 20, e), 20u);
    EXPECT_EQ(RGB(e[7].peRed, e[7].peGreen, e[7].peBlue), RGB(192, 192, 192));
    EXPECT_EQ(RGB(e[12].peRed, e[12].peGreen, e[12].peBlue), RGB(128, 128, 128));
    EXPECT_EQ(RGB(e[19].peRed, e[19].peGreen, e[19].peBlue), RGB(255, 255, 255));
    WORD count = 0;
    // For a palette GetObject writes only the number of entries, so a WORD is the whole answer.
    EXPECT_EQ(GetObject(stock, sizeof(count), &count), int(sizeof(WORD)));
    EXPECT_EQ(count, 20);
}

TEST(Palettes, CreateAndEditEntries)
{
    auto log = Palette(16, 0);
    HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(log.data()));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(5, 250, 7)), 5u);
    PALETTEENTRY red { 255, 0, 0, 0 };
    EXPECT_EQ(SetPaletteEntries(palette, 15, 4, &red), 1u) << "only the entries that exist";
    // Entry 15 is now pure red, 5 away from the colour asked for, while the entries before it keep
    // a green of at least 241.
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(250, 0, 0)), 15u);
    PALETTEENTRY back[2] {};
    EXPECT_EQ(GetPaletteEntries(palette, 14, 2, back), 2u);
    EXPECT_EQ(back[1].peRed, 255);
    reinterpret_cast<LOGPALETTE*>(log.data())->palVersion = 0x200;
    EXPECT_EQ(CreatePalette(reinterpret_cast<LOGPALETTE*>(log.data())), nullptr);
    DeleteObject(palette);
}

TEST(Palettes, PaletteIndexColoursOnATrueColourScreenTakeTheEntryColour)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetNearestColor(screen, PALETTEINDEX(12)), RGB(128, 128, 128));
    EXPECT_EQ(GetNearestColor(screen, PALETTEINDEX(1)), RGB(128, 0, 0));
    EXPECT_EQ(GetNearestColor(screen, RGB(1, 2, 3)), RGB(1, 2, 3));
    auto log = Palette(4, 0);
    HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(log.data()));
    HPALETTE old = SelectPalette(screen, palette, FALSE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(screen), 0u) << "not a palette device";
    EXPECT_EQ(GetNearestColor(screen, PALETTEINDEX(3)), RGB(3, 252, 7));
    EXPECT_EQ(GetNearestColor(screen, PALETTEINDEX(9)), RGB(0, 255, 7))
        << "an index past the end takes entry 0";
    EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 0, nullptr), 0u);
    // The old palette goes back in first, as a palette should not be deleted while a DC has it
    // selected.
    SelectPalette(screen, old, FALSE);
    DeleteObject(palette);
    DeleteDC(screen);
}

TEST(Palettes, AnEightBitScreenIsAPaletteDevice)
{
    ScreenOfDepth depth(8, 64, 64);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    PALETTEENTRY system[256] {};
    ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, system), 256u);
    EXPECT_EQ(RGB(system[9].peRed, system[9].peGreen, system[9].peBlue), RGB(166, 202, 240));
    EXPECT_EQ(RGB(system[246].peRed, system[246].peGreen, system[246].peBlue), RGB(255, 251, 240));

    // The static colours take ten slots at each end, which leaves 256 - 20 = 236. PC_NOCOLLAPSE
    // keeps an entry from being matched to a colour already there, so logical entry i lands in
    // slot i + 10.
    auto log = Palette(236, PC_NOCOLLAPSE);
    HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(log.data()));
    SelectPalette(screen, palette, FALSE);
    EXPECT_EQ(RealizePalette(screen), 236u);
    EXPECT_EQ(RealizePalette(screen), 0u) << "already realized";
    GetSystemPaletteEntries(screen, 0, 256, system);
    EXPECT_EQ(RGB(system[10].peRed, system[10].peGreen, system[10].peBlue), RGB(0, 255, 7));
    EXPECT_EQ(RGB(system[245].peRed, system[245].peGreen, system[245].peBlue), RGB(235, 20, 7));

    // Palette indices draw the system entry the logical entry went to; plain colours the
    // nearest static colour.
    SetPixel(screen, 0, 0, PALETTEINDEX(5));
    EXPECT_EQ(GetPixel(screen, 0, 0), RGB(5, 250, 7));
    SetPixel(screen, 1, 0, PALETTERGB(100, 155, 7));
    EXPECT_EQ(GetPixel(screen, 1, 0), RGB(100, 155, 7));
    SetPixel(screen, 2, 0, RGB(100, 155, 7));
    // Entry 100 holds exactly this colour, yet a plain RGB does not reach it: (128, 128, 0) is the
    // nearest static colour, off by 28, 27 and 7.
    EXPECT_EQ(GetPixel(screen, 2, 0), RGB(128, 128, 0));
    EXPECT_EQ(GetNearestColor(screen, PALETTEINDEX(200)), RGB(200, 55, 7));

    // Bitmaps made for the screen share its colours; inverting flips the index bits, which
    // carries the static colours to their opposites.
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    SetPixel(memory, 0, 0, RGB(192, 192, 192));
    SetPixel(memory, 1, 0, RGB(128, 0, 0));
    // Indices are inverted, not RGB values: light grey in slot 7 becomes 255 - 7 = 248, dark grey,
    // and dark red in slot 1 becomes 254, cyan.
    PatBlt(memory, 0, 0, 2, 1, DSTINVERT);
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(memory, 1, 0), RGB(0, 255, 255));
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    SelectPalette(screen, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(palette);
    DeleteDC(screen);
}

TEST(Palettes, ASixteenColourScreenAnswersItsColours)
{
    ScreenOfDepth depth(4, 64, 64);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    PALETTEENTRY colours[16] {};
    EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 16, colours), 16u);
    EXPECT_EQ(RGB(colours[8].peRed, colours[8].peGreen, colours[8].peBlue), RGB(128, 128, 128));
    // Full red is off by only 5, 10 and 10, the nearest of the sixteen.
    EXPECT_EQ(GetNearestColor(screen, RGB(250, 10, 10)), RGB(255, 0, 0));
    DeleteDC(screen);
}
