/*
 * Moves pixels between device-independent bitmaps and bitmaps or canvases, in both directions and
 * at depths from 1 to 32 bits. The helpers build a zeroed header with room for a colour table, and
 * a test then sets only the fields it is about. Two facts explain most expected values: rows are
 * padded to whole 32-bit words, and a positive height stores the bottom row first while a negative
 * one stores the top row first. Round trips fill the output buffers with a marker byte beforehand,
 * so that bytes the call fails to write are noticed. Further tests cover bands of scan lines,
 * unaligned bits and headers that must be refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/testing/Canvases.h"
#include "platform/win32.h"

namespace {

// A packed BITMAPINFO with room for a full colour table.
struct Info {
    // The bytes start as zeros, so fields a test leaves alone mean no compression (BI_RGB) and a
    // colour table of the full size for the depth. Copying an Info copies the block too, so a call
    // that writes into the copy leaves the original as it was.
    std::vector<BYTE> block = std::vector<BYTE>(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    // The pointer is worked out on each call because it belongs to this object's block; one kept
    // from before an assignment may no longer point at the live block.
    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(block.data()); }
    BITMAPINFOHEADER& header() { return get()->bmiHeader; }
    RGBQUAD* colors() { return get()->bmiColors; }
};

// A negative height describes a top-down DIB. The colour table stays black until the caller fills
// it.
Info Header(int width, int height, int bitCount)
{
    Info info;
    BITMAPINFOHEADER& h = info.header();
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bitCount);
    return info;
}

// Rounds a row up to whole 32-bit words and answers bytes. Seven pixels of 4 bits are 28 bits, so
// 4 bytes; seven of 24 bits are 168 bits, so 6 words or 24 bytes.
int Stride(int width, int bitCount)
{
    return ((width * bitCount + 31) / 32) * 4;
}

} // namespace

TEST(GetDIBits, TheFirstPassDescribesTheBitmapAndTheSecondFillsTheTableAndSize)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 3);
    Info info;
    info.header().biSize = sizeof(BITMAPINFOHEADER);
    // With a bit count of 0 and no buffer, the call describes the bitmap in the header. The size
    // is 10 pixels * 4 bytes * 3 rows = 120.
    EXPECT_TRUE(GetDIBits(screen, bitmap, 0, 3, nullptr, info.get(), DIB_RGB_COLORS));
    EXPECT_EQ(info.header().biWidth, 10);
    EXPECT_EQ(info.header().biHeight, 3);
    EXPECT_EQ(info.header().biBitCount, 32);
    EXPECT_EQ(info.header().biSizeImage, 120u);

    // Now the header names a depth, so the call fills the colour table and the size for that
    // depth: ten bytes are padded to 12, times 3 rows = 36.
    info = Header(10, 3, 8);
    EXPECT_TRUE(GetDIBits(screen, bitmap, 0, 3, nullptr, info.get(), DIB_RGB_COLORS));
    EXPECT_EQ(info.header().biSizeImage, 36u);
    EXPECT_EQ(info.colors()[255].rgbRed, 255) << "the default table ends in white";
    EXPECT_EQ(info.colors()[1].rgbRed, 128);
    DeleteObject(bitmap);
    DeleteDC(screen);
}

TEST(GetDIBits, EightBitsMapToTheNearestEntryOfTheSelectedPalette)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    DibCanvas canvas(4, 2);
    canvas.bits[0] = 0xFF0000;
    canvas.bits[1] = 0x0000F0;
    // The canvas is 4 pixels wide with its top row first, so index 5 is x = 1 in the bottom row.
    canvas.bits[5] = 0x101010;
    SelectObject(canvas.dc, canvas.previous) /* GetDIBits reads a bitmap no DC holds */;
    // LOGPALETTE already contains one entry, so this leaves room for one more than is used.
    std::vector<BYTE> log(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(log.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 3;
    lp->palPalEntry[0] = PALETTEENTRY { 0, 0, 0, 0 };
    lp->palPalEntry[1] = PALETTEENTRY { 0, 0, 255, 0 };
    lp->palPalEntry[2] = PALETTEENTRY { 255, 0, 0, 0 };
    HPALETTE palette = CreatePalette(lp);
    // The palette is selected into the DC handed to GetDIBits, because that is where the call
    // takes the 8-bit colour table from.
    HPALETTE old = SelectPalette(screen, palette, FALSE);
    Info info = Header(4, 2, 8);
    // The filler differs from the palette indices expected below, so a byte that was never written
    // fails its check.
    std::vector<BYTE> bits(size_t(Stride(4, 8) * 2), 0xEE);
    EXPECT_EQ(GetDIBits(screen, canvas.bitmap, 0, 2, bits.data(), info.get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.colors()[1].rgbBlue, 255);
    EXPECT_EQ(info.colors()[3].rgbRed, 0) << "entries past the palette are black";
    // Bottom-up: the first stored row is the bottom one.
    EXPECT_EQ(bits[4 + 0], 2) << "red";
    // Offset 4 is the second stored row, which is the top row of the picture. 0x0000F0 is not in
    // the palette, and entry 1, pure blue, is the closest to it.
    EXPECT_EQ(bits[4 + 1], 1) << "nearly blue";
    EXPECT_EQ(bits[1], 0);
    // Undoes the deselection above, so the canvas holds its own bitmap again when it goes out of
    // scope.
    SelectObject(canvas.dc, canvas.bitmap);
    // The palette leaves the DC before it is deleted.
    SelectPalette(screen, old, FALSE);
    DeleteObject(palette);
    DeleteDC(screen);
}

TEST(DibTransfers, RoundTripEveryDepthThroughSetDIBitsAndGetDIBits)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    for (int bitCount : { 1, 4, 8, 16, 24, 32 }) {
        // The same bytes are tried with the bottom row first and with the top row first.
        for (int height : { 5, -5 }) {
            const int width = 7;
            Info info = Header(width, height, bitCount);
            // The green part, 255 - i, differs for each entry, so a colour read back matches just
            // one index. With repeated colours the indices could change on the way.
            if (bitCount <= 8)
                for (int i = 0; i < (1 << bitCount); ++i)
                    info.colors()[i] = RGBQUAD { BYTE(i * 3), BYTE(255 - i), BYTE(i * 7), 0 };
            std::vector<BYTE> bits(size_t(Stride(width, bitCount) * 5));
            // 37 is odd, so 256 bytes in a row all differ, and a shifted or swapped row does not
            // compare equal.
            for (size_t i = 0; i < bits.size(); ++i)
                bits[i] = BYTE(i * 37 + 11);
            // 16-bit pixels without masks use 5 bits a colour and leave the top bit unused.
            // Little-endian words keep that bit in the odd bytes, so it is cleared there.
            if (bitCount == 16)
                for (size_t i = 1; i < bits.size(); i += 2)
                    bits[i] &= 0x7F;
            // GetDIBits writes whole rows, padding as zeros.
            int used = (width * bitCount + 7) / 8, stride = Stride(width, bitCount);
            // Clears the bytes between the last pixel and the end of the row. At 24 bits, 21 of
            // the 24 bytes are used and 3 are padding.
            for (int y = 0; y < 5; ++y)
                for (int x = used; x < stride; ++x)
                    bits[size_t(y * stride + x)] = 0;
            // Clears the unused low bits of the last byte that holds pixels. Seven 1-bit pixels
            // shift 0xFF by 1, giving 0xFE; seven 4-bit pixels are 28 bits and shift it by 4,
            // giving 0xF0. The outer remainder turns a shift of 8 into 0 when a row ends on a
            // whole byte.
            if (bitCount == 1 || bitCount == 4)
                for (int y = 0; y < 5; ++y)
                    bits[size_t(y * stride + used - 1)] &= BYTE(0xFF << ((8 - (width * bitCount) % 8) % 8));
            BITMAPINFO* bi = info.get();
            // The section is made from the same header and table as the bits, so both transfers
            // are between equal formats. No pixel pointer is asked for: the test reaches the
            // pixels only through SetDIBits and GetDIBits.
            HBITMAP dib = CreateDIBSection(screen, bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
            ASSERT_NE(dib, nullptr);
            EXPECT_EQ(SetDIBits(screen, dib, 0, 5, bits.data(), bi, DIB_RGB_COLORS), 5);
            std::vector<BYTE> back(bits.size(), 0xCC);
            // GetDIBits writes into the header and table it is given, so it gets a copy.
            Info query = info;
            EXPECT_EQ(GetDIBits(screen, dib, 0, 5, back.data(), query.get(), DIB_RGB_COLORS), 5);
            // Rows are compared one by one, so that a failure names the row.
            for (int y = 0; y < 5; ++y)
                EXPECT_EQ(std::memcmp(back.data() + y * stride, bits.data() + y * stride, size_t(stride)), 0)
                    << bitCount << " bits, height " << height << ", row " << y;
            DeleteObject(dib);
        }
    }
    DeleteDC(screen);
}

TEST(DibTransfers, CreateDIBitmapInitialisesADeviceBitmapFromBottomUpRows)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    Info info = Header(2, 2, 4);
    // RGBQUAD stores blue, green, red, so entry 1 is red, entry 2 green and entry 3 blue.
    info.colors()[0] = RGBQUAD { 0, 0, 0, 0 };
    info.colors()[1] = RGBQUAD { 0, 0, 255, 0 };
    info.colors()[2] = RGBQUAD { 0, 255, 0, 0 };
    info.colors()[3] = RGBQUAD { 255, 0, 0, 0 };
    // Without this, a 4-bit DIB has a table of 16 colours.
    info.header().biClrUsed = 4;
    // The high half of a byte is the left pixel, and each row of two pixels is padded to 4 bytes.
    const BYTE bits[8] = { 0x12, 0, 0, 0, 0x30, 0, 0, 0 }; // bottom row: red, green; top: blue, black
    HBITMAP bitmap = CreateDIBitmap(screen, &info.header(), CBM_INIT, bits, info.get(), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    BitmapCanvas canvas(bitmap);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(0, 0, 0));
    BITMAP bm {};
    GetObject(bitmap, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32) << "the screen's depth";
    DeleteDC(screen);
}

TEST(DibTransfers, PaletteColoursIndexTheDcPalette)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // With DIB_PAL_COLORS the table holds 16-bit palette indices in place of RGBQUADs, so two
    // words after the header are enough.
    std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 2 * sizeof(WORD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(block.data());
    bi->bmiHeader = Header(2, 1, 1).header();
    WORD indices[2] = { 13, 16 }; // default palette: red, blue
    std::memcpy(bi->bmiColors, indices, sizeof(indices));
    // 0x40 is binary 01 in its top two bits: the left pixel uses indices[0], red, and the right
    // one indices[1], blue.
    const BYTE bits[4] = { 0x40, 0, 0, 0 };
    HBITMAP bitmap = CreateDIBitmap(screen, &bi->bmiHeader, CBM_INIT, bits, bi, DIB_PAL_COLORS);
    ASSERT_NE(bitmap, nullptr);
    BitmapCanvas canvas(bitmap);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(0, 0, 255));
    DeleteDC(screen);
}

TEST(DibTransfers, CoreHeadersAndBitFields)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // The older core header is recognised by its size field, and its table has three-byte entries
    // in blue, green, red order. They follow the header with no gap, so the structure can be
    // passed as one packed block.
    struct {
        BITMAPCOREHEADER header;
        RGBTRIPLE colors[2];
    } core { { sizeof(BITMAPCOREHEADER), 2, 1, 1, 1 }, { { 0, 0, 255 }, { 255, 0, 0 } } };
    // The top bits are 10: the left pixel takes entry 1, blue, and the right one entry 0, red.
    const BYTE bits[4] = { 0x80, 0, 0, 0 };
    DibCanvas canvas(2, 1);
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, 2, 1, 0, 0, 0, 1, bits, reinterpret_cast<BITMAPINFO*>(&core),
                  DIB_RGB_COLORS),
        1);
    EXPECT_EQ(canvas.At(0, 0), 0x0000FFu);
    EXPECT_EQ(canvas.At(1, 0), 0xFF0000u);

    Info info = Header(2, 1, 16);
    info.header().biCompression = BI_BITFIELDS;
    // With BI_BITFIELDS the three masks for red, green and blue stand where the colour table would
    // start. These describe 5-6-5 pixels, and a field with all its bits set widens to 255.
    DWORD masks[3] = { 0xF800, 0x07E0, 0x001F };
    std::memcpy(info.colors(), masks, sizeof(masks));
    const WORD pixels[2] = { 0xF800, 0x07E0 };
    StretchDIBits(canvas.dc, 0, 0, 2, 1, 0, 0, 2, 1, pixels, info.get(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(canvas.At(0, 0), 0xFF0000u);
    EXPECT_EQ(canvas.At(1, 0), 0x00FF00u);
    DeleteDC(screen);
}

TEST(DibTransfers, StretchDIBitsPutsTheFirstStoredRowAtTheBottom)
{
    Info info = Header(1, 2, 32);
    const uint32_t bits[2] = { 0x0000FF, 0xFF0000 }; // bottom row blue, top row red
    DibCanvas canvas(2, 4);
    // The answer counts the source's scan lines, 2, and not the 4 rows drawn. Each source row
    // covers two canvas rows.
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 2, 4, 0, 0, 1, 2, bits, info.get(), DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(canvas.At(1, 0), 0xFF0000u);
    EXPECT_EQ(canvas.At(1, 1), 0xFF0000u);
    EXPECT_EQ(canvas.At(0, 2), 0x0000FFu);
    EXPECT_EQ(canvas.At(0, 3), 0x0000FFu);
    // A source rectangle counts rows from the bottom of a bottom-up DIB.
    PatBlt(canvas.dc, 0, 0, 2, 4, BLACKNESS);
    // Source row 0 is the first stored one, the blue bottom row.
    StretchDIBits(canvas.dc, 0, 0, 1, 1, 0, 0, 1, 1, bits, info.get(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(canvas.At(0, 0), 0x0000FFu);
    // Mirrored by a negative destination height.
    StretchDIBits(canvas.dc, 1, 4, 1, -4, 0, 0, 1, 2, bits, info.get(), DIB_RGB_COLORS, SRCCOPY);
    // From y = 4 a height of -4 covers rows 0 to 3 upside down, which brings the blue bottom row
    // to the top.
    EXPECT_EQ(canvas.At(1, 0), 0x0000FFu);
    EXPECT_EQ(canvas.At(1, 3), 0xFF0000u);
}

TEST(DibTransfers, SetDIBitsToDeviceDrawsABandOfScanLines)
{
    // The header describes the whole picture of 4 lines, while the buffer holds only the two lines
    // of the band.
    Info info = Header(1, 4, 32);
    const uint32_t band[2] = { 0x00FF00, 0x0000FF }; // lines 1 and 2 from the bottom
    DibCanvas canvas(1, 4);
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, 1, 4, 0, 0, 1, 2, band, info.get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(canvas.At(0, 0), 0u);
    EXPECT_EQ(canvas.At(0, 1), 0x0000FFu);
    EXPECT_EQ(canvas.At(0, 2), 0x00FF00u);
    EXPECT_EQ(canvas.At(0, 3), 0u);
}

// Bits that start at any byte (a DIB inside a metafile record or a resource) draw as the same bits
// at a word's address do, copied and stretched, whole and as a band of scan lines.
TEST(DibTransfers, BitsAtAnyAddressDrawAsAlignedOnes)
{
    struct Case {
        int bitCount;
        // The source is 3 x 2 pixels, so a 3 x 2 drawing is a plain copy, and 7 x 5 stretches by
        // uneven factors.
        int width, height; // of the drawing
        bool band;
    } cases[] = { { 32, 3, 2, false }, { 32, 7, 5, false }, { 24, 7, 5, false }, { 16, 3, 2, false },
        { 8, 7, 5, false }, { 32, 3, 2, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.bitCount << " bits, " << c.width << " by " << c.height << (c.band ? ", a band" : ""));
        Info info = Header(3, 2, c.bitCount);
        for (int i = 0; i < 256; ++i)
            info.colors()[i] = RGBQUAD { BYTE(i * 7), BYTE(i * 3), BYTE(255 - i), 0 };
        const size_t size = size_t(Stride(3, c.bitCount)) * 2;
        // The spare bytes keep the picture inside the block when it is read from offset 1.
        std::vector<BYTE> block(size + 8);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = BYTE(i * 37 + 11);
        // A vector of 32-bit words starts at a word's address. The same bytes are copied there, so
        // the two drawings differ only in where the bits start.
        std::vector<uint32_t> alignedWords((size + 3) / 4);
        auto* aligned = reinterpret_cast<BYTE*>(alignedWords.data());
        std::memcpy(aligned, block.data() + 1, size);
        // Draws on a fresh canvas and answers all of its 35 pixels, so a write outside the drawing
        // is noticed as well.
        auto draw = [&](const BYTE* bits) {
            DibCanvas canvas(7, 5);
            if (c.band)
                SetDIBitsToDevice(canvas.dc, 1, 1, 3, 2, 0, 0, 0, 2, bits, info.get(), DIB_RGB_COLORS);
            else
                StretchDIBits(canvas.dc, 0, 0, c.width, c.height, 0, 0, 3, 2, bits, info.get(),
                    DIB_RGB_COLORS, SRCCOPY);
            std::vector<uint32_t> pixels;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x)
                    pixels.push_back(canvas.At(x, y));
            return pixels;
        };
        // One byte past the start of the block is never a word's address.
        EXPECT_EQ(draw(block.data() + 1), draw(aligned));
    }
}

TEST(DibHeaders, BadSizesCountsAndDepthsFailTheCall)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // Each case spoils one field of a header that is otherwise good. The lambdas capture nothing,
    // which lets them be stored as plain function pointers.
    struct Case {
        const char* what;
        void (*spoil)(BITMAPINFOHEADER&);
    } cases[] = {
        { "header size", [](BITMAPINFOHEADER& h) { h.biSize = 20; } },
        { "zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; } },
        { "negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -4; } },
        { "zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; } },
        { "huge", [](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 0x7FFFFFFF; } },
        { "planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; } },
        { "depth", [](BITMAPINFOHEADER& h) { h.biBitCount = 3; } },
        { "colour count", [](BITMAPINFOHEADER& h) { h.biClrUsed = 300; } },
        { "run-length", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; } },
        { "bit fields at 8 bits", [](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; } },
        { "unknown compression", [](BITMAPINFOHEADER& h) { h.biCompression = 77; } },
    };
    std::vector<BYTE> bits(64 * 4);
    DibCanvas canvas(4, 4);
    for (const Case& c : cases) {
        // A new header for each case keeps one fault from hiding another. The call that creates a
        // bitmap or a section must answer null, and the two that transfer pixels must answer 0
        // lines.
        Info info = Header(4, 4, 8);
        c.spoil(info.header());
        EXPECT_EQ(CreateDIBitmap(screen, &info.header(), CBM_INIT, bits.data(), info.get(), DIB_RGB_COLORS),
            nullptr)
            << c.what;
        EXPECT_EQ(CreateDIBSection(screen, info.get(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr)
            << c.what;
        EXPECT_EQ(SetDIBits(screen, canvas.bitmap, 0, 4, bits.data(), info.get(), DIB_RGB_COLORS), 0)
            << c.what;
        EXPECT_EQ(StretchDIBits(
                      canvas.dc, 0, 0, 4, 4, 0, 0, 4, 4, bits.data(), info.get(), DIB_RGB_COLORS, SRCCOPY),
            0)
            << c.what;
    }
    Info masks = Header(4, 4, 16);
    masks.header().biCompression = BI_BITFIELDS;
    // 0x0FE0 shares the bit 0x0800 with the red mask 0xF800, so that bit would belong to two
    // colours.
    DWORD overlapping[3] = { 0xF800, 0x0FE0, 0x001F };
    std::memcpy(masks.colors(), overlapping, sizeof(overlapping));
    EXPECT_EQ(CreateDIBSection(screen, masks.get(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    DeleteDC(screen);
}

TEST(DibTransfers, EightBitDibsIntoTrueColourBitmapsTakeTheirTableColours)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    Info info = Header(5, 1, 8);
    for (int i = 0; i < 256; ++i)
        info.colors()[i] = RGBQUAD { BYTE(i), BYTE(255 - i), BYTE(i / 2), 0 };
    // Five pixels and three bytes of padding. The indices take both ends and the middle of the
    // table: 128 stands for RGB(64, 127, 128).
    const BYTE bits[8] = { 0, 1, 128, 254, 255, 0, 0, 0 };
    HBITMAP bitmap = CreateDIBitmap(screen, &info.header(), CBM_INIT, bits, info.get(), DIB_RGB_COLORS);
    BitmapCanvas canvas(bitmap);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(GetPixel(canvas.dc, x, 0), RGB(bits[x] / 2, 255 - bits[x], bits[x])) << x;
    DeleteDC(screen);
}

// 4-bit pixels into a device bitmap and back, through the colour table GetDIBits answers for them:
// odd widths end in a half byte, and both row orders keep their rows.
TEST(DibTransfers, FourBitPixelsRoundTripThroughADeviceBitmap)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    for (int width : { 1, 6, 7 }) {
        for (int height : { 3, -3 }) {
            HBITMAP bitmap = CreateCompatibleBitmap(screen, width, 3);
            Info info = Header(width, height, 4);
            // With a depth of 4 and no buffer, this call only fills in the colour table that the
            // rest of the pass relies on.
            ASSERT_TRUE(GetDIBits(screen, bitmap, 0, 3, nullptr, info.get(), DIB_RGB_COLORS));
            const int stride = Stride(width, 4);
            std::vector<BYTE> bits(size_t(stride * 3), 0);
            // Packs two pixels into a byte, the even x in the high half. Steps of 5 modulo 16 do
            // not repeat within a row of up to 7 pixels, so neighbours differ. The buffer starts
            // as zeros, so the padding and the spare half byte of an odd width stay zero.
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x)
                    bits[size_t(y * stride + x / 2)] |= BYTE(((x * 5 + y * 3) & 0xF) << (x % 2 ? 0 : 4));
            EXPECT_EQ(SetDIBits(screen, bitmap, 0, 3, bits.data(), info.get(), DIB_RGB_COLORS), 3);

            // The 32-bit copy has the same row order as the 4-bit one, so row y means the same in
            // both. Its rows need no padding, which makes the index y * width + x.
            Info wide = Header(width, height, 32);
            std::vector<uint32_t> words(size_t(width * 3), 0xCCCCCCCC);
            EXPECT_EQ(GetDIBits(screen, bitmap, 0, 3, words.data(), wide.get(), DIB_RGB_COLORS), 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x) {
                    // SetDIBits should have stored the table's colour for the index, so the
                    // expected colour is looked up with the formula that packed the bits. The
                    // fourth byte is masked off before comparing.
                    const RGBQUAD& colour = info.colors()[(x * 5 + y * 3) & 0xF];
                    EXPECT_EQ(words[size_t(y * width + x)] & 0xFFFFFF,
                        uint32_t(colour.rgbRed) << 16 | uint32_t(colour.rgbGreen) << 8 | colour.rgbBlue)
                        << width << " x " << height << " at " << x << ", " << y;
                }

            std::vector<BYTE> back(bits.size(), 0xCC);
            Info query = Header(width, height, 4);
            // The query has its own empty table, so the indices that come back are worked out from
            // the bitmap's colours. Whole buffers are compared, which also requires the padding to
            // come back as zeros.
            EXPECT_EQ(GetDIBits(screen, bitmap, 0, 3, back.data(), query.get(), DIB_RGB_COLORS), 3);
            EXPECT_EQ(back, bits) << width << " x " << height;
            DeleteObject(bitmap);
        }
    }
    DeleteDC(screen);
}

// 1-bit rows into a monochrome bitmap, a band of them at a time, from tables of black and white
// either way round or of colours near them: each pixel takes the nearer of black and white, and
// the pixels outside the band and the bits past the width stay as they were.
TEST(DibTransfers, OneBitBandsGoIntoAMonochromeBitmap)
{
    // inverted is true when index 0 is the lighter colour, so that a 0 bit turns into white.
    struct Table {
        RGBQUAD zero, one;
        bool inverted;
    };
    const Table tables[] = {
        { { 0, 0, 0, 0 }, { 255, 255, 255, 0 }, false },
        { { 255, 255, 255, 0 }, { 0, 0, 0, 0 }, true },
        { { 20, 10, 30, 0 }, { 240, 250, 230, 0 }, false },
    };
    constexpr int Height = 7;
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // At 32 and 64 pixels a DIB row is filled completely; at 41 it takes 8 bytes and its last
    // pixel stands alone in the sixth.
    for (int width : { 32, 41, 64 }) {
        for (bool topDown : { true, false }) {
            for (const Table& table : tables) {
                for (UINT start : { 0u, 2u }) {
                    const UINT lines = start == 0 ? UINT(Height) : 3u;
                    HBITMAP bitmap = CreateBitmap(width, Height, 1, 1, nullptr);
                    // A size of 0 with no buffer asks for the number of bytes needed. The row size
                    // is derived from it because a device bitmap may pad its rows differently from
                    // a DIB.
                    const LONG total = GetBitmapBits(bitmap, 0, nullptr), rowBytes = total / Height;
                    std::vector<BYTE> before(static_cast<size_t>(total));
                    // A pattern that is neither all black nor all white shows any change to pixels
                    // outside the band.
                    for (size_t i = 0; i < before.size(); ++i)
                        before[i] = BYTE(i * 37 + 11);
                    SetBitmapBits(bitmap, DWORD(total), before.data());
                    Info info = Header(width, topDown ? -Height : Height, 1);
                    info.colors()[0] = table.zero;
                    info.colors()[1] = table.one;
                    const int stride = Stride(width, 1);
                    std::vector<BYTE> bits(size_t(stride) * lines);
                    for (size_t i = 0; i < bits.size(); ++i)
                        bits[i] = BYTE(i * 53 + 5);
                    EXPECT_EQ(
                        SetDIBits(screen, bitmap, start, lines, bits.data(), info.get(), DIB_RGB_COLORS),
                        int(lines));
                    std::vector<BYTE> after(before.size());
                    GetBitmapBits(bitmap, total, after.data());
                    // Starts from the old contents and rewrites only the band's pixels, so the
                    // final comparison covers the untouched rows and the bits past the width too.
                    std::vector<BYTE> expected = before;
                    for (UINT line = start; line < start + lines; ++line) {
                        // Stored rows go from the band's first line; lines count up from the
                        // bottom of a bottom-up DIB.
                        const size_t stored = line - start;
                        // For start 2, a top-down DIB writes rows 2, 3 and 4 in that order, and a
                        // bottom-up one rows 4, 3 and 2.
                        const size_t row = topDown ? line : Height - 1 - line;
                        for (int x = 0; x < width; ++x) {
                            const bool bit
                                = (bits[stored * size_t(stride) + size_t(x / 8)] >> (7 - x % 8)) & 1;
                            BYTE& out = expected[row * size_t(rowBytes) + size_t(x / 8)];
                            // The leftmost pixel is the highest bit of its byte.
                            const BYTE mask = BYTE(0x80 >> (x % 8));
                            // A set bit in the monochrome bitmap is white. With an inverted table
                            // a 0 bit means white, so bit and inverted must differ for the bit to
                            // be set; the near-black and near-white table follows the plain one.
                            out = BYTE(bit != table.inverted ? out | mask : out & ~mask);
                        }
                    }
                    EXPECT_EQ(after, expected) << width << (topDown ? " top-down" : " bottom-up") << " table "
                                               << (&table - tables) << " start " << start;
                    DeleteObject(bitmap);
                }
            }
        }
    }
    DeleteDC(screen);
}
