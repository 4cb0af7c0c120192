/*
 * Combines, fills and copies rows of one-bit pixels, eight to a byte with the leftmost in the high
 * bit. ApplyRopToBitRow cuts a row into chunks, and ApplyChunk handles each as a constant, a byte
 * copy, or a general pass that gathers source, pattern and destination into word buffers for
 * ApplyRop. BitRowSpan works out the byte range and end masks once, so Fill and Copy can reuse
 * them from row to row. Pixels outside the span keep their value throughout.
 */
#include "platform/raster/BitRows.h"

#include <algorithm>
#include <cstring>

#include "platform/raster/RasterOps.h"

namespace platform {

namespace {

    constexpr size_t ChunkWords = 256;
    // A chunk may start at bit 7 and must still fit 256 words, or 1024 bytes: 8184 pixels from
    // there end in byte 1023, while 8192 would need one byte more. As 8184 is a multiple of 8, the
    // chunks of a row all start at the same bit.
    constexpr LONG ChunkPixels = LONG(ChunkWords * 32) - 8;

    LONG FloorDiv8(LONG v)
    {
        // Rounds down for negative values too: -3 gives -1, where plain division would give 0.
        return v >= 0 ? v / 8 : -((7 - v) / 8);
    }

    // Source bytes lined up with the destination's: bit j of out[k] (from the high bit) is source
    // pixel base + 8k + j. Only bytes holding pixels [first, last] of the source are read.
    void AlignSource(const BYTE* source, LONG base, LONG first, LONG last, BYTE* out, size_t bytes)
    {
        LONG firstByte = first >> 3, lastByte = last >> 3;
        // base is negative when the source starts nearer the row's beginning than the
        // destination's bit offset: source pixel 0 for destination bit 3 gives base -3, q -1 and
        // shift 5, so out[0] is source byte 0 moved right by 3.
        LONG q = FloorDiv8(base);
        int shift = int(base - q * 8);
        if (shift == 0) {
            std::memcpy(out, source + q, bytes);
            return;
        }
        // The end bytes may ask for a neighbour that holds no pixel of the span; it counts as 0
        // and isn't read.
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
        LONG lead = x & 7;
        BYTE* row = dest + (x >> 3);
        // Pixels 5 to 14, for example, touch 2 bytes; the masks are then 0x07 and 0xFE, for 3 + 7
        // pixels.
        size_t bytes = size_t(((x + count - 1) >> 3) - (x >> 3) + 1);
        BYTE firstMask = BYTE(0xFF >> lead);
        BYTE lastMask = BYTE(0xFF << (7 - ((x + count - 1) & 7)));
        // The whole bytes between the ends, then the ends merged: a result of one value, or a
        // copy of source bytes that line up with the destination's.
        auto merge = [&](BYTE first, BYTE last, auto&& middle) {
            // Both masks apply to the same byte here: x 2 with 3 pixels gives 0x3F & 0xF8 = 0x38.
            // The middle step has to be skipped, as bytes - 2 would wrap around.
            if (bytes == 1) {
                BYTE mask = firstMask & lastMask;
                row[0] = BYTE((row[0] & ~mask) | (first & mask));
                return;
            }
            middle();
            row[0] = BYTE((row[0] & ~firstMask) | (first & firstMask));
            row[bytes - 1] = BYTE((row[bytes - 1] & ~lastMask) | (last & lastMask));
        };
        bool constant
            = !source && !pattern && (index == 0x00 || index == 0xFF || index == 0xF0 || index == 0x0F);
        if (constant) {
            uint32_t word = index == 0xF0 ? patternWord
                : index == 0x0F           ? ~patternWord
                : index == 0xFF           ? ~0u
                                          : 0u;
            BYTE value = BYTE(word);
            merge(value, value, [&] { std::memset(row + 1, value, bytes - 2); });
            return;
        }
        // A plain copy where both sides start at the same bit of a byte, such as source pixel 11
        // to destination pixel 3.
        if (index == 0xCC && source && sourceX >= lead && ((sourceX - lead) & 7) == 0) {
            const BYTE* from = source + ((sourceX - lead) >> 3);
            BYTE first = from[0], last = from[bytes - 1]; // before the copy, which may overlap them
            merge(first, last, [&] { std::memmove(row + 1, from + 1, bytes - 2); });
            return;
        }
        uint32_t d[ChunkWords];
        uint32_t s[ChunkWords];
        uint32_t p[ChunkWords];
        size_t words = (bytes + 3) / 4;
        // The pattern row is read at the destination's own x, so it stays in step from chunk to
        // chunk.
        const BYTE* tile = pattern ? pattern->bytes + (x >> 3) : nullptr;
        const BYTE* result = reinterpret_cast<const BYTE*>(d);
        if (!source && index == 0xF0 && tile) {
            result = tile; // a tile copied
        } else {
            // The bytes may not fill the last word: 5 bytes make 2 words, and the 3 spare bytes
            // would otherwise be unset when ApplyRop reads them.
            d[words - 1] = s[words - 1] = p[words - 1] = 0;
            std::memcpy(d, row, bytes);
            if (source)
                AlignSource(
                    source, sourceX - lead, sourceX, sourceX + count - 1, reinterpret_cast<BYTE*>(s), bytes);
            if (tile)
                std::memcpy(p, tile, bytes);
            ApplyRop(index, tile ? p : nullptr, patternWord, source ? s : nullptr, d, words);
        }

        merge(result[0], result[bytes - 1], [&] { std::memcpy(row + 1, result + 1, bytes - 2); });
    }

} // namespace

void ApplyRopToBitRow(
    BYTE index, uint32_t patternPixel, const BYTE* source, LONG sourceX, BYTE* dest, LONG x, LONG count)
{
    // Dropping an unused source is what lets ApplyChunk take its constant path.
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
    // An unused pattern is dropped as well, so 0x00 and 0xFF still end up as a memset.
    const BitPatternRow* tiled = RopUsesPattern(index) ? &pattern : nullptr;
    for (LONG done = 0; done < count;) {
        LONG n = std::min(ChunkPixels, count - done);
        ApplyChunk(index, 0, tiled, source, sourceX + done, dest, x + done, n);
        done += n;
    }
}

// True when, with a solid pattern, the result depends on neither source nor destination; on false,
// value is left as it was.
bool ConstantBitResult(BYTE index, uint32_t patternPixel, BYTE& value)
{
    BYTE pattern = patternPixel & 1 ? 0xFF : 0x00;
    switch (index) {
    case 0x00:
        value = 0x00;
        return true;
    case 0xFF:
        value = 0xFF;
        return true;
    case 0xF0:
        value = pattern;
        return true;
    case 0x0F:
        value = BYTE(~pattern);
        return true;
    default:
        return false;
    }
}

// Needs at least one pixel: Fill and Copy subtract 2 from m_bytes whenever it isn't 1.
BitRowSpan::BitRowSpan(LONG x, LONG count)
    : m_firstByte(x >> 3)
    , m_bytes(size_t(((x + count - 1) >> 3) - (x >> 3) + 1))
    , m_firstMask(BYTE(0xFF >> (x & 7)))
    , m_lastMask(BYTE(0xFF << (7 - ((x + count - 1) & 7))))
{
    // With a single byte both ends fall in it, so the first mask alone has to cover the span; Fill
    // and Copy stop after using it.
    if (m_bytes == 1)
        m_firstMask &= m_lastMask;
}

void BitRowSpan::Fill(BYTE* row, BYTE value) const
{
    BYTE* at = row + m_firstByte;
    at[0] = BYTE((at[0] & ~m_firstMask) | (value & m_firstMask));
    if (m_bytes == 1)
        return;
    std::memset(at + 1, value, m_bytes - 2);
    at[m_bytes - 1] = BYTE((at[m_bytes - 1] & ~m_lastMask) | (value & m_lastMask));
}

void BitRowSpan::Copy(BYTE* row, const BYTE* bytes) const
{
    BYTE* at = row + m_firstByte;
    // Both rows are taken at the same byte offset, so pixels keep their x; the memcpy below needs
    // rows that don't overlap.
    const BYTE* from = bytes + m_firstByte;
    at[0] = BYTE((at[0] & ~m_firstMask) | (from[0] & m_firstMask));
    if (m_bytes == 1)
        return;
    std::memcpy(at + 1, from + 1, m_bytes - 2);
    at[m_bytes - 1] = BYTE((at[m_bytes - 1] & ~m_lastMask) | (from[m_bytes - 1] & m_lastMask));
}

} // namespace platform
