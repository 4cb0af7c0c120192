/*
 * Checks the binary record in which a DibImage keeps its pixels, by loading hand-built records
 * through LoadRecord, storing them through SaveRecord and comparing bytes, pixels and failure
 * causes. RecordBytes turns a RecordSpec into such a record, Load and Store run a callback over an
 * archive, and Pixels reads the bitmap back. Load answers -1 when nothing was raised and the
 * archive exception's cause otherwise. An image from LoadedImage must be adopted or released by
 * the test. The screen format and display palette are shared state, so tests that need them set
 * them up in a scope.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ImageTestSupport.h"
#include "modelcore/Ref.h"
#include "platform/testing/Testing.h"
#include "render/MaskedImage.h"

using namespace image_test;

namespace {

// Neighbours differ in both directions, so a 3 x 2 image loaded upside down fails: its top row
// starts with 0x336699 and its bottom row with white.
COLORREF Checker(int x, int y)
{
    return (x + y) % 2 ? 0xFFFFFFu : 0x336699u;
}

// The header starts after two 4-byte values, at offset 8. The record needs at least 48 bytes, so
// the four-byte form of an image without bitmap must not be passed.
BITMAPINFOHEADER HeaderOf(const Bytes& record)
{
    BITMAPINFOHEADER header {};
    std::memcpy(&header, record.data() + 8, sizeof(header));
    return header;
}

// Answers the image even when the load failed, so that a test can look at the state the failure
// left behind. The caller holds its one reference.
DibImage* LoadedImage(const Bytes& record, int* failure = nullptr)
{
    auto* image = new DibImage;
    int cause = Load(record, [&](CArchive& ar) { image->LoadRecord(ar); });
    if (failure)
        *failure = cause;
    return image;
}

TEST(DibImageRecord, AnImageWithoutBitmapStoresASingleZero)
{
    auto image = adopt(new DibImage);
    Bytes stored = Store([&](CArchive& ar) { image->SaveRecord(ar); });
    EXPECT_EQ(stored, (Bytes { 0, 0, 0, 0 }));
    // Loading the zero back counts as success, not as a failed record.
    EXPECT_EQ(Load(stored, [&](CArchive& ar) { image->LoadRecord(ar); }), -1);
    EXPECT_EQ(image->GetBitmap(), nullptr);
    image = nullptr;
}

TEST(DibImageRecord, A24BitRecordLoadsItsPixelsAndStoresThemAgain)
{
    // Three pixels of 24 bits take 9 bytes and are padded to 12, so this width also covers row
    // padding.
    RecordSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.colour = Checker;
    Bytes record = RecordBytes(spec);
    int failure = 0;
    auto image = adopt(LoadedImage(record, &failure));
    EXPECT_EQ(failure, -1);
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_EQ(image->m_nBitDepth, 24);
    Image pixels = Pixels(*image);
    ASSERT_EQ(pixels.width, 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixels.At(x, y), Checker(x, y)) << x << "," << y;
    // The comparison is of whole records, so the header, the depth and the padding bytes must come
    // back unchanged too.
    EXPECT_EQ(Store([&](CArchive& ar) { image->SaveRecord(ar); }), record);
    image = nullptr;
}

TEST(DibImageRecord, EightBitPixelsAreStoredRunLengthCodedOnlyWhenSmaller)
{
    DisplayPaletteScope palettes;
    struct Case {
        const char* name;
        std::function<BYTE(int, int)> index;
        DWORD compression;
    };
    // Colours of the shared palette: black, (51, 102, 153) and white.
    const std::vector<COLORREF> colours = { 0x000000, 0x336699, 0xFFFFFF };
    // With runs, a row of 40 equal pixels takes 2 bytes and its end-of-line pair 2 more: 6 x 4 + 2
    // = 26 bytes against 240 plain. The second pattern never repeats a neighbour, so a row costs 2
    // + 40 + 2 bytes and the whole 266, more than plain.
    const Case cases[] = {
        { "rows of one colour", [](int, int y) { return BYTE(y % 3); }, BI_RLE8 },
        { "alternating colours", [](int x, int y) { return BYTE((x + y) % 3); }, BI_RGB },
    };
    for (const Case& c : cases) {
        RecordSpec spec;
        spec.width = 40;
        spec.height = 6;
        spec.bits = 8;
        spec.depth = 8;
        spec.palette = colours;
        spec.index = c.index;
        DibImage* image = LoadedImage(RecordBytes(spec));
        Image before = Pixels(*image);
        Bytes stored = Store([&](CArchive& ar) { image->SaveRecord(ar); });
        EXPECT_EQ(HeaderOf(stored).biCompression, c.compression) << c.name;
        // Whichever form was stored must load to the same pixels.
        DibImage* again = LoadedImage(stored);
        EXPECT_EQ(Pixels(*again).pixels, before.pixels) << c.name;
        // Row 1 tells the patterns apart: the first gives index 1 throughout, the second 1, 2, 0.
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(before.At(x, 1), colours[size_t(c.index(x, 1))]) << c.name;
        again->Release();
        image->Release();
    }
}

// The flags value 257 is 256 + 1; the nesting test below uses 1 alone for a record that carries a
// mask.
TEST(DibImageRecord, FlagsOf257ReadAMaskAndOrFirst)
{
    RecordSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.flags = 257;
    spec.trailer = MaskRecordBytes(3, 2, [](int x, int) { return x == 1; });
    // A marker behind the mask: it reads back correctly only if LoadRecord stops exactly at the
    // end of the mask's record.
    AppendLong(spec.trailer, 0x5A5A5A5A);
    Bytes record = RecordBytes(spec);
    auto image = adopt(new DibImage);
    LONG after = 0;
    EXPECT_EQ(Load(record,
                  [&](CArchive& ar) {
                      image->LoadRecord(ar);
                      ar >> after;
                  }),
        -1);
    EXPECT_EQ(after, 0x5A5A5A5A) << "the mask's record is read whole";
    ASSERT_NE(image->m_pMask, nullptr);
    EXPECT_TRUE(image->m_bOrFirst);
    Image mask = Pixels(*image->m_pMask);
    ASSERT_EQ(mask.width, 3);
    // Where the function given to MaskRecordBytes answers true the mask is black, elsewhere it is
    // white.
    EXPECT_EQ(mask.At(1, 0), 0u);
    EXPECT_EQ(mask.At(0, 1), 0xFFFFFFu);

    // Stored again, the mask stays inline and reads back the same.
    Bytes stored = Store([&](CArchive& ar) { image->SaveRecord(ar); });
    auto again = adopt(LoadedImage(stored));
    ASSERT_NE(again->m_pMask, nullptr);
    EXPECT_TRUE(again->m_bOrFirst);
    EXPECT_EQ(Pixels(*again->m_pMask).pixels, mask.pixels);
    EXPECT_EQ(again->m_pMask->m_nWidth, 3);
    again = nullptr;
    image = nullptr;
}

// Each case spoils one property of an otherwise loadable header, and the load must end with the
// generic cause and no bitmap. A new check in LoadRecord deserves a case here.
TEST(DibImageRecord, BadHeadersFailBeforeAnythingIsRead)
{
    struct Case {
        const char* name;
        std::function<void(BITMAPINFOHEADER&)> alter;
    };
    const Case cases[] = {
        { "core header size", [](BITMAPINFOHEADER& h) { h.biSize = 12; } },
        { "longer header size", [](BITMAPINFOHEADER& h) { h.biSize = 124; } },
        { "two planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; } },
        { "no bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 0; } },
        { "7 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 7; } },
        { "64 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 64; } },
        { "zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; } },
        { "negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -2; } },
        { "top-down", [](BITMAPINFOHEADER& h) { h.biHeight = -2; } },
        { "too wide", [](BITMAPINFOHEADER& h) { h.biWidth = DibImage::MaxSide + 1; } },
        { "too many pixels",
            [](BITMAPINFOHEADER& h) {
                // Each side is just within its limit, so only the product of the two can be
                // refused.
                h.biWidth = h.biHeight = DibImage::MaxSide;
                h.biBitCount = 32;
            } },
        { "more pixels than a device bitmap may hold, run-length coded",
            [](BITMAPINFOHEADER& h) {
                h.biWidth = DibImage::MaxSide;
                // The division rounds down, so one more row always takes width times height above
                // MaxPixels. Run-length coding matters here because the size of the coded bits
                // says nothing about the number of pixels.
                h.biHeight = LONG(DibImage::MaxPixels / DibImage::MaxSide) + 1;
                h.biBitCount = 4;
                h.biCompression = BI_RLE4;
                h.biClrUsed = 2;
            } },
        { "bit fields", [](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; } },
        { "RLE8 of 24 bits", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; } },
        { "JPEG", [](BITMAPINFOHEADER& h) { h.biCompression = 4; } },
        { "bits shorter than the rows", [](BITMAPINFOHEADER& h) { h.biSizeImage = 4; } },
        { "huge bits", [](BITMAPINFOHEADER& h) { h.biSizeImage = 0xFFFFFFF0u; } },
        { "table of 24-bit image too long", [](BITMAPINFOHEADER& h) { h.biClrUsed = 257; } },
        { "table past 8 bits",
            [](BITMAPINFOHEADER& h) {
                h.biBitCount = 8;
                // Eight bits can index 256 colours, so 300 entries are too many; the 4-bit case
                // below is one past its 16.
                h.biClrUsed = 300;
            } },
        { "table past 4 bits",
            [](BITMAPINFOHEADER& h) {
                h.biBitCount = 4;
                h.biClrUsed = 17;
            } },
        { "RLE4 of 8 bits",
            [](BITMAPINFOHEADER& h) {
                h.biBitCount = 8;
                h.biCompression = BI_RLE4;
            } },
    };
    // A fresh image for each case keeps one failure from hiding behind the state of another.
    for (const Case& c : cases) {
        RecordSpec spec;
        spec.alter = c.alter;
        int failure = 0;
        DibImage* image = LoadedImage(RecordBytes(spec), &failure);
        EXPECT_EQ(failure, CArchiveException::generic) << c.name;
        EXPECT_EQ(image->GetBitmap(), nullptr) << c.name;
        image->Release();
    }

    // A record cut inside its bits ends like any archive.
    Bytes cut = RecordBytes(RecordSpec());
    // The header is intact here, so the cause is endOfFile and not the generic one of a refused
    // header.
    cut.resize(cut.size() - 7);
    int failure = 0;
    auto image = adopt(LoadedImage(cut, &failure));
    EXPECT_EQ(failure, CArchiveException::endOfFile);
    image = nullptr;
}

// Bad run-length data is not an archive failure: the size of the bits is known from the header, so
// reading can continue behind them. The image keeps its size but gets no bitmap.
TEST(DibImageRecord, RunLengthBitsThatDoNotExpandLeaveNoBitmapAndTheRecordGoesOn)
{
    RecordSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.bits = 8;
    spec.depth = 8;
    spec.palette = { 0x000000 };
    spec.alter = [](BITMAPINFOHEADER& h) {
        h.biCompression = BI_RLE8;
        // Two rows of 4 bytes make 8 bytes, the same count as the replacement code below, so the
        // record keeps its length.
        h.biSizeImage = 8;
    };
    Bytes record = RecordBytes(spec);
    // Replace the 8 bytes of bits written by code that runs past the image and never ends.
    const size_t bits = 8 + 40 + 4;
    // Each pair asks for 255 pixels of index 1, while the image holds only 8.
    const BYTE code[8] = { 0xFF, 0x01, 0xFF, 0x01, 0xFF, 0x01, 0xFF, 0x01 };
    record.erase(record.begin() + bits, record.begin() + bits + 8);
    record.insert(record.begin() + bits, code, code + 8);
    AppendLong(record, 77);
    auto image = adopt(new DibImage);
    LONG after = 0;
    EXPECT_EQ(Load(record,
                  [&](CArchive& ar) {
                      image->LoadRecord(ar);
                      ar >> after;
                  }),
        -1);
    EXPECT_EQ(after, 77);
    EXPECT_EQ(image->GetBitmap(), nullptr);
    EXPECT_EQ(image->m_nWidth, 4);
    image = nullptr;
}

// Builds a chain of masks from the inside out: the innermost mask is wrapped six times, so the
// outermost image has six masks below it. The load must refuse that depth instead of recursing as
// far as the data asks.
TEST(DibImageRecord, MasksNestOnlyAFewLevels)
{
    Bytes nested = MaskRecordBytes(1, 1, [](int, int) { return true; });
    for (int level = 0; level < 6; ++level) {
        RecordSpec spec;
        spec.width = spec.height = 1;
        spec.flags = 1;
        spec.trailer = nested;
        nested = RecordBytes(spec);
        // An image record becomes a mask record by three more values: a present value, the width
        // and the height.
        AppendLong(nested, 1);
        AppendLong(nested, 1);
        AppendLong(nested, 1);
    }
    // The outermost record is loaded as a plain image, so its last three values (12 bytes) come
    // off again.
    nested.resize(nested.size() - 12);
    int failure = 0;
    auto image = adopt(LoadedImage(nested, &failure));
    EXPECT_EQ(failure, CArchiveException::generic);
    EXPECT_EQ(image->m_pMask, nullptr);
    image = nullptr;
}

} // namespace

namespace {

// The image comes from CreateBitmap and not from a record, so its stored depth follows from the
// 8-bit screen format.
TEST(DibImageRecord, OnAPaletteScreenImagesMadeInMemoryAreStoredAtEightBits)
{
    platform::ScreenFormat previous = platform::CurrentScreenFormat();
    platform::SetScreenFormat({ 64, 48, 8 });
    {
        // The inner scope ends the palette and the image before the previous screen format
        // returns.
        DisplayPaletteScope palettes;
        auto image = adopt(new DibImage);
        ASSERT_TRUE(image->CreateBitmap(40, 4, 1, 8));
        image->FillRect(nullptr, WHITENESS);
        Bytes stored = Store([&](CArchive& ar) { image->SaveRecord(ar); });
        BITMAPINFOHEADER header = HeaderOf(stored);
        EXPECT_EQ(header.biBitCount, 8);
        // Four white rows of 40 pixels code to 4 x 4 + 2 = 18 bytes instead of 160, so the
        // run-length form is chosen.
        EXPECT_EQ(header.biCompression, DWORD(BI_RLE8));
        DibImage* again = LoadedImage(stored);
        EXPECT_EQ(Pixels(*again).At(39, 3), 0xFFFFFFu);
        again->Release();
        image = nullptr;
    }
    // The format outlives this test, so later tests would run on a palette screen without this
    // call.
    platform::SetScreenFormat(previous);
}

} // namespace
