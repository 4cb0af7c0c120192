/*
 * Builds packed DIBs in global memory, runs them through the RLE codec and checks the returned
 * sizes, headers and pixel bytes. MakeDib lays out the input block, and BlockBytes copies a block
 * into a vector, so the checks read header, colour table and bits with the block already unlocked.
 * The tests own the source blocks as well as those the codec hands back, and free both with
 * GlobalFree. Refusals and failures are recognised by a zero or null result and, where checked, a
 * cleared output handle.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/testing/Testing.h"
#include "render/DibRleCodec.h"

namespace {

// A packed DIB in a movable block: header, `colors` table entries (entry i = i,i,i), then the bits.
HGLOBAL MakeDib(int width, int height, int bits, UINT colors, const std::vector<BYTE>& pixels,
    DWORD compression = BI_RGB, DWORD sizeImage = 0)
{
    DWORD stride = DibRowStride(width * bits);
    size_t headerPart = sizeof(BITMAPINFOHEADER) + 4 * colors;
    // For compressed input `pixels` is the code itself, so the block ends right after it; raw
    // input gets full rows, and whatever `pixels` doesn't fill stays zero.
    size_t bitsSize = compression == BI_RGB ? size_t(stride) * height : pixels.size();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, headerPart + bitsSize);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
    *header = {};
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = WORD(bits);
    header->biCompression = compression;
    header->biSizeImage = sizeImage;
    header->biClrUsed = colors;
    // Three bytes set blue, green and red; the fourth, reserved, keeps the zero of GMEM_ZEROINIT.
    for (UINT i = 0; i < colors; ++i)
        std::memset(bytes + sizeof(BITMAPINFOHEADER) + 4 * i, int(i), 3);
    std::memcpy(bytes + headerPart, pixels.data(), std::min(pixels.size(), bitsSize));
    GlobalUnlock(block);
    return block;
}

std::vector<BYTE> BlockBytes(HGLOBAL block)
{
    auto* p = static_cast<BYTE*>(GlobalLock(block));
    std::vector<BYTE> bytes(p, p + GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

// The reference points into the vector, so the vector must outlive it; a temporary serves only
// within one full expression.
const BITMAPINFOHEADER& HeaderOf(const std::vector<BYTE>& bytes)
{
    return *reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data());
}

std::vector<BYTE> FlatImage(size_t bytes, BYTE value)
{
    return std::vector<BYTE>(bytes, value);
}

} // namespace

TEST(DibCompression, CompressThenDecompressGivesTheImageBack)
{
    for (int bits : { 4, 8 }) {
        std::vector<BYTE> pixels(DibRowStride(40 * bits) * 6, 0x33);
        // Breaks the long run in the first stored row: at 4 bits this byte is two pixels, 1 and 2,
        // at 8 bits a single one.
        pixels[5] = 0x12;
        HGLOBAL source = MakeDib(40, 6, bits, 16, pixels);
        HGLOBAL compressed = nullptr;
        DWORD encoded = CompressDib(source, &compressed);
        ASSERT_GT(encoded, 0u);
        auto code = BlockBytes(compressed);
        EXPECT_EQ(HeaderOf(code).biCompression, DWORD(bits == 4 ? BI_RLE4 : BI_RLE8));
        EXPECT_EQ(HeaderOf(code).biSizeImage, encoded);
        // 64 is the colour table, 16 entries of 4 bytes.
        EXPECT_EQ(code.size(), sizeof(BITMAPINFOHEADER) + 64 + encoded); // shrunk to size
        EXPECT_EQ(HeaderOf(BlockBytes(source)).biSizeImage, pixels.size()); // filled in

        HGLOBAL expanded = nullptr;
        EXPECT_EQ(DecompressDib(compressed, &expanded), pixels.size());
        auto raw = BlockBytes(expanded);
        EXPECT_EQ(HeaderOf(raw).biCompression, DWORD(BI_RGB));
        EXPECT_EQ(std::vector<BYTE>(raw.begin() + sizeof(BITMAPINFOHEADER) + 64, raw.end()), pixels);
        for (HGLOBAL b : { source, compressed, expanded }) {
            // BlockBytes balances its own lock, so a count left here would come from the codec.
            EXPECT_EQ(GlobalFlags(b) & GMEM_LOCKCOUNT, 0u); // every path unlocks
            GlobalFree(b);
        }
    }
}

TEST(DibCompression, RefusesWhatItCannotOrNeedNotCompress)
{
    // Alternating 1, 2, 1, 2 has no runs: even as one literal stretch the 8 pixels need 2 bytes of
    // prefix, so the code exceeds the 8 raw bytes.
    std::vector<BYTE> noisy(8);
    for (size_t i = 0; i < noisy.size(); ++i)
        noisy[i] = BYTE(i % 2 + 1);
    struct Case {
        const char* name;
        HGLOBAL block;
    } cases[] = {
        { "larger than raw", MakeDib(8, 1, 8, 4, noisy) },
        { "24 bits", MakeDib(4, 2, 24, 0, FlatImage(24, 1)) },
        { "1 bit", MakeDib(32, 2, 1, 2, FlatImage(8, 0)) },
        { "already compressed", MakeDib(4, 1, 8, 4, { 4, 1, 0, 0, 0, 1 }, BI_RLE8, 6) },
        { "header claims more colours than the block holds", MakeDib(4, 1, 8, 4, FlatImage(4, 1)) },
    };
    // Index 4 is the last case, so it must follow any reordering of the table. The count is
    // changed after MakeDib, which would otherwise allocate a table that large.
    reinterpret_cast<BITMAPINFOHEADER*>(GlobalLock(cases[4].block))->biClrUsed = 100000;
    GlobalUnlock(cases[4].block);
    for (const auto& c : cases) {
        // Starts non-null, to show that a refusal clears the output.
        HGLOBAL out = reinterpret_cast<HGLOBAL>(1);
        EXPECT_EQ(CompressDib(c.block, &out), 0u) << c.name;
        EXPECT_EQ(out, nullptr) << c.name;
        GlobalFree(c.block);
    }
    HGLOBAL out = nullptr;
    EXPECT_EQ(CompressDib(nullptr, &out), 0u);
}

TEST(DibCompression, AllocationFailureLeavesNoBlock)
{
    HGLOBAL source = MakeDib(16, 4, 8, 4, FlatImage(64, 2));
    // Set after the source exists, so the first allocation to fail is one inside CompressDib. The
    // flat image compresses well, so a zero result isn't just the larger-than-raw refusal.
    platform::SetAllocationHook(platform::FailNthAllocation(1));
    HGLOBAL out = nullptr;
    EXPECT_EQ(CompressDib(source, &out), 0u);
    EXPECT_EQ(out, nullptr);
    // The checks above are EXPECT, not ASSERT, so a failed one still gets here and later tests
    // don't inherit the hook.
    platform::SetAllocationHook({});
    GlobalFree(source);
}

TEST(DibCompression, DamagedCodeFailsTheDecompression)
{
    HGLOBAL block = MakeDib(4, 2, 8, 4, { 200, 1, 0, 1 }, BI_RLE8, 4); // a run past the image
    HGLOBAL out = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(DecompressDib(block, &out), 0u);
    EXPECT_EQ(out, nullptr);
    GlobalFree(block);
}

TEST(DibCompression, ConvertsRle8ToTheProgramColourTable)
{
    HGLOBAL plain = MakeDib(4, 2, 8, 4, FlatImage(8, 1));
    // With nothing to convert, the same handle comes back, so `plain` is freed only once below.
    EXPECT_EQ(ConvertDibRle8(plain, BI_RGB), plain);
    EXPECT_EQ(ConvertDibRle8(plain, BI_RLE8), nullptr);
    EXPECT_EQ(ConvertDibRle8(nullptr, BI_RGB), nullptr);

    // Row 0 ends early: the end of line moves to row 1 by the stride, leaving zeros behind.
    HGLOBAL rle = MakeDib(4, 2, 8, 4, { 2, 7, 0, 0, 4, 9, 0, 0, 0, 1 }, BI_RLE8, 10);
    EXPECT_EQ(ConvertDibRle8(rle, BI_RLE8), rle);
    HGLOBAL converted = ConvertDibRle8(rle, BI_RGB);
    ASSERT_NE(converted, nullptr);
    auto bytes = BlockBytes(converted);
    const auto& header = HeaderOf(bytes);
    EXPECT_EQ(header.biClrUsed, 236u);
    EXPECT_EQ(header.biCompression, DWORD(BI_RGB));
    EXPECT_EQ(header.biSizeImage, 8u);
    const BYTE* colors = bytes.data() + sizeof(BITMAPINFOHEADER);
    EXPECT_EQ(colors[4 * 3], 3); // copied from the source
    EXPECT_EQ(colors[4 * 200], 0); // beyond the source's table
    const BYTE* pixels = colors + 4 * 236;
    // The run 2,7 gives 7 7, the end of line skips two zero pixels, and 4,9 fills row 1.
    EXPECT_EQ(std::vector<BYTE>(pixels, pixels + 8), (std::vector<BYTE> { 7, 7, 0, 0, 9, 9, 9, 9 }));
    for (HGLOBAL b : { plain, rle, converted })
        GlobalFree(b);
}
