#include "platform/raster/BitRows.h"

#include <algorithm>
#include <cstring>

#include "platform/raster/RasterOps.h"

namespace platform {

namespace {

    constexpr size_t ChunkWords = 256;
    constexpr LONG ChunkPixels = LONG(ChunkWords * 32) - 8;

    LONG FloorDiv8(LONG v)
    {
        return v >= 0 ? v / 8 : -((7 - v) / 8);
    }

    // Source bytes lined up with the destination's: bit j of out[k] (from the high bit) is source
    // pixel base + 8k + j. Only bytes holding pixels [first, last] of the source are read.
    void AlignSource(const BYTE* source, LONG base, LONG first, LONG last, BYTE* out, size_t bytes)
    {
        LONG firstByte = first >> 3, lastByte = last >> 3;
        LONG q = FloorDiv8(base);
        int shift = int(base - q * 8);
        if (shift == 0) {
            std::memcpy(out, source + q, bytes);
            return;
        }
        auto at = [&](LONG i) -> unsigned { return i >= firstByte && i <= lastByte ? source[i] : 0u; };
        out[0] = BYTE((at(q) << shift) | (at(q + 1) >> (8 - shift)));
        // Between the ends both bytes read lie inside the source's.
        const BYTE* in = source + q;
        for (size_t k = 1; k + 1 < bytes; ++k)
            out[k] = BYTE((in[k] << shift) | (in[k + 1] >> (8 - shift)));
        if (bytes > 1) {
            LONG end = q + LONG(bytes) - 1;
            out[bytes - 1] = BYTE((at(end) << shift) | (at(end + 1) >> (8 - shift)));
        }
    }

    void ApplyChunk(BYTE index, uint32_t patternWord, const BitPatternRow* pattern, const BYTE* source,
        LONG sourceX, BYTE* dest, LONG x, LONG count)
    {
        uint32_t d[ChunkWords];
        uint32_t s[ChunkWords];
        uint32_t p[ChunkWords];
        LONG lead = x & 7;
        BYTE* row = dest + (x >> 3);
        size_t bytes = size_t(((x + count - 1) >> 3) - (x >> 3) + 1);
        size_t words = (bytes + 3) / 4;
        const BYTE* tile = pattern ? pattern->bytes + (x >> 3) : nullptr;
        const BYTE* result = reinterpret_cast<const BYTE*>(d);
        if (!source && index == 0xF0 && tile) {
            result = tile; // a tile copied
        } else if (!source && (index == 0xF0 || index == 0x00 || index == 0xFF)) {
            // A solid pattern copied, or a constant: whole bytes of one value.
            uint32_t word = index == 0xF0 ? patternWord : index == 0xFF ? ~0u : 0u;
            std::memset(d, int(word & 0xFF), bytes);
        } else {
            d[words - 1] = s[words - 1] = p[words - 1] = 0;
            std::memcpy(d, row, bytes);
            if (source)
                AlignSource(
                    source, sourceX - lead, sourceX, sourceX + count - 1, reinterpret_cast<BYTE*>(s), bytes);
            if (tile)
                std::memcpy(p, tile, bytes);
            ApplyRop(index, tile ? p : nullptr, patternWord, source ? s : nullptr, d, words);
        }

        BYTE firstMask = BYTE(0xFF >> lead);
        BYTE lastMask = BYTE(0xFF << (7 - ((x + count - 1) & 7)));
        if (bytes == 1) {
            BYTE mask = firstMask & lastMask;
            row[0] = BYTE((row[0] & ~mask) | (result[0] & mask));
            return;
        }
        row[0] = BYTE((row[0] & ~firstMask) | (result[0] & firstMask));
        std::memcpy(row + 1, result + 1, bytes - 2);
        row[bytes - 1] = BYTE((row[bytes - 1] & ~lastMask) | (result[bytes - 1] & lastMask));
    }

} // namespace

void ApplyRopToBitRow(
    BYTE index, uint32_t patternPixel, const BYTE* source, LONG sourceX, BYTE* dest, LONG x, LONG count)
{
    if (!RopUsesSource(index))
        source = nullptr;
    uint32_t patternWord = patternPixel & 1 ? ~0u : 0u;
    for (LONG done = 0; done < count;) {
        LONG n = std::min(ChunkPixels, count - done);
        ApplyChunk(index, patternWord, nullptr, source, sourceX + done, dest, x + done, n);
        done += n;
    }
}

void ApplyRopToBitRow(BYTE index, const BitPatternRow& pattern, const BYTE* source, LONG sourceX, BYTE* dest,
    LONG x, LONG count)
{
    if (!RopUsesSource(index))
        source = nullptr;
    const BitPatternRow* tiled = RopUsesPattern(index) ? &pattern : nullptr;
    for (LONG done = 0; done < count;) {
        LONG n = std::min(ChunkPixels, count - done);
        ApplyChunk(index, 0, tiled, source, sourceX + done, dest, x + done, n);
        done += n;
    }
}

} // namespace platform
