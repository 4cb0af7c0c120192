/*
 * Checks the run-length codec for 4-bit and 8-bit DIB rows: exact codes for chosen rows, round
 * trips of random images, and failure on output that does not fit or damaged input. The encoders
 * take the bits per row and the number of rows, and like the decoders they answer a byte count,
 * with 0 for failure. DecodeRle8 and DecodeRle4 get no width and so work from the code alone,
 * while DecodeRle8Rows is given the stride.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/DibRleCodec.h"

namespace {

using Bytes = std::vector<BYTE>;

// Encodes one row (padded to its stride) and answers the code without the end-of-bitmap pair.
Bytes EncodeRow(const Bytes& row, int bitsPerPixel, int width)
{
    int bitsPerRow = bitsPerPixel * width;
    Bytes stored(DibRowStride(bitsPerRow), 0);
    std::copy(row.begin(), row.end(), stored.begin());
    Bytes out(4096);
    DWORD n = bitsPerPixel == 8 ? EncodeRle8(stored.data(), out.data(), DWORD(out.size()), bitsPerRow, 1)
                                : EncodeRle4(stored.data(), out.data(), DWORD(out.size()), bitsPerRow, 1);
    EXPECT_GE(n, 2u);
    EXPECT_EQ(out[n - 2], 0);
    EXPECT_EQ(out[n - 1], 1);
    // Only the end-of-bitmap pair comes off; the end-of-line pair 0, 0 stays and closes each
    // expected code.
    out.resize(n - 2);
    return out;
}

Bytes Repeat(BYTE value, size_t count)
{
    // The round brackets matter: braces would make a list of two bytes.
    return Bytes(count, value);
}

} // namespace

// The codes are compared byte by byte, so another valid encoding of the same pixels fails too.
// Counts are in pixels, which for 4 bits is two per byte: 150 bytes are 300 pixels, split as 254 +
// 46. Absolute data is padded to an even length, so 5 bytes get one zero.
TEST(DibRleCodec, EncodesRowsWithTheFixedChoices)
{
    struct Case {
        const char* name;
        Bytes row;
        int bitsPerPixel;
        int width;
        Bytes code;
    } cases[] = {
        { "run then single", { 5, 5, 5, 7 }, 8, 4, { 3, 5, 1, 7, 0, 0 } },
        { "absolute with pad", { 1, 2, 3, 4, 5 }, 8, 5, { 0, 5, 1, 2, 3, 4, 5, 0, 0, 0 } },
        { "candidate shrinks to a run", { 1, 2, 2, 2 }, 8, 4, { 1, 1, 3, 2, 0, 0 } },
        { "run split at 255", Repeat(9, 300), 8, 300, { 255, 9, 45, 9, 0, 0 } },
        { "rle4 last byte even width", { 0x11, 0x11, 0x23 }, 4, 6, { 4, 0x11, 2, 0x23, 0, 0 } },
        { "rle4 last byte odd width", { 0x11, 0x11, 0x23 }, 4, 5, { 4, 0x11, 1, 0x23, 0, 0 } },
        { "rle4 run split at 254", Repeat(0x77, 150), 4, 300, { 254, 0x77, 46, 0x77, 0, 0 } },
        { "rle4 absolute", { 0x12, 0x34, 0x56 }, 4, 6, { 0, 6, 0x12, 0x34, 0x56, 0, 0, 0 } },
        { "rle4 absolute odd width", { 0x12, 0x34, 0x50 }, 4, 5, { 0, 5, 0x12, 0x34, 0x50, 0, 0, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeRow(c.row, c.bitsPerPixel, c.width), c.code) << c.name;
}

TEST(DibRleCodec, RandomImagesRoundTrip)
{
    // The fixed seed gives the same images in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int bitsPerPixel : { 4, 8 }) {
        for (int trial = 0; trial < 200; ++trial) {
            int width = 1 + int(random() % 70), height = 1 + int(random() % 12);
            int bitsPerRow = width * bitsPerPixel;
            DWORD stride = DibRowStride(bitsPerRow);
            Bytes image(size_t(stride) * height, 0);
            int palette = 1 + int(random() % 4); // few colours make runs likely
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    BYTE v = BYTE(random() % palette);
                    BYTE* p = &image[size_t(y) * stride];
                    if (bitsPerPixel == 8)
                        p[x] = v;
                    else
                        p[x / 2] |= BYTE(x % 2 ? v : v << 4);
                }
            // Generous room, so that a noisy image that grows when coded does not fail for lack of
            // space.
            Bytes code(image.size() * 3 + 16);
            DWORD n = bitsPerPixel == 8
                ? EncodeRle8(image.data(), code.data(), DWORD(code.size()), bitsPerRow, height)
                : EncodeRle4(image.data(), code.data(), DWORD(code.size()), bitsPerRow, height);
            ASSERT_GT(n, 0u);
            // The filler differs from the zero padding of the rows, so a padding byte the decoder
            // skips shows up in the comparison.
            Bytes decoded(image.size(), 0xCC);
            DWORD written = bitsPerPixel == 8
                ? DecodeRle8(code.data(), n, decoded.data(), DWORD(decoded.size()))
                : DecodeRle4(code.data(), n, decoded.data(), DWORD(decoded.size()));
            ASSERT_EQ(written, image.size()) << width << "x" << height;
            ASSERT_EQ(decoded, image) << width << "x" << height << " at " << bitsPerPixel << " bits";
        }
    }
}

TEST(DibRleCodec, EncodingThatDoesNotFitFails)
{
    // One absolute run takes 2 + 8 bytes, and the two closing pairs make it 14, while the output
    // has room for 8. The flat row below needs only 6.
    Bytes noisy { 1, 2, 1, 2, 1, 2, 1, 2 }; // absolute runs cost more than the raw row
    Bytes code(noisy.size());
    EXPECT_EQ(EncodeRle8(noisy.data(), code.data(), DWORD(code.size()), 64, 1), 0u);
    Bytes flat(8, 3);
    EXPECT_GT(EncodeRle8(flat.data(), code.data(), DWORD(code.size()), 64, 1), 0u);
}

// Each damaged stream must answer 0, even if some pixels were already written before the damage
// was met.
TEST(DibRleCodec, DamagedStreamsFailWithoutOverrun)
{
    struct Case {
        const char* name;
        Bytes code;
        DWORD destSize;
        bool four;
    } cases[] = {
        { "no end of bitmap", { 3, 1 }, 16, false },
        { "run past the output", { 20, 1, 0, 1 }, 16, false },
        { "absolute past the input", { 0, 8, 1, 2, 3 }, 16, false },
        { "absolute past the output", { 0, 5, 1, 2, 3, 4, 5, 0, 0, 1 }, 4, false },
        { "odd trailing byte", { 0 }, 16, false },
        { "rle4 run past the output", { 9, 0x12, 0, 1 }, 4, true },
        { "rle4 absolute past the input", { 0, 9, 0x12, 0x34 }, 16, true },
        { "end of line padding past the output", { 1, 1, 0, 0, 0, 1 }, 2, false },
    };
    for (const auto& c : cases) {
        // Eight guard bytes follow the space the decoder is told about, and any change to them is
        // an overrun.
        Bytes dest(c.destSize + 8, 0xEE);
        DWORD n = c.four ? DecodeRle4(c.code.data(), DWORD(c.code.size()), dest.data(), c.destSize)
                         : DecodeRle8(c.code.data(), DWORD(c.code.size()), dest.data(), c.destSize);
        EXPECT_EQ(n, 0u) << c.name;
        for (size_t i = c.destSize; i < dest.size(); ++i)
            ASSERT_EQ(dest[i], 0xEE) << c.name << ": wrote past the output";
    }
}

TEST(DibRleCodec, RowDecodingMovesToTheNextRowAtEndOfLine)
{
    // Two rows of a 6-pixel image with an 8-byte stride; the first row ends early.
    Bytes code { 2, 7, 0, 0, 6, 9, 0, 0, 0, 1 };
    Bytes dest(16, 0xAA);
    // The end of line after 2 pixels moves on to offset 8, the next stride, where the run of six
    // 9s fills 8 to 13. The answer is the full 16 although the skipped bytes keep their old value,
    // so a caller must clear the output first if it needs them defined.
    EXPECT_EQ(DecodeRle8Rows(code.data(), DWORD(code.size()), dest.data(), 16, 8), 16u);
    EXPECT_EQ(dest[0], 7);
    EXPECT_EQ(dest[2], 0xAA); // skipped, not written
    EXPECT_EQ(dest[8], 9);
    EXPECT_EQ(dest[13], 9);
}
