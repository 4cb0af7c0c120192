// Raster operations straight on rows of 1-bit pixels, eight to a byte with the leftmost pixel in
// the high bit: the ternary operations are bitwise, so whole bytes of pixels combine at once and
// only the partial bytes at either end are masked.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

namespace platform {

// dest pixels [x, x + count) = op(pattern, source pixels [sourceX, sourceX + count), dest): the
// pattern a solid pixel (its low bit), the source any 1-bit row (null when the operation does
// not use it), at any alignment to the destination.
void ApplyRopToBitRow(
    BYTE index, uint32_t patternPixel, const BYTE* source, LONG sourceX, BYTE* dest, LONG x, LONG count);

// A 1-bit pattern tiled along a row: byte k of the destination row (pixels 8k to 8k + 7) meets
// the pattern bits bytes[k], for every byte of the row.
struct BitPatternRow {
    const BYTE* bytes = nullptr;
};

// The same with a tiled pattern in place of the solid pixel.
void ApplyRopToBitRow(BYTE index, const BitPatternRow& pattern, const BYTE* source, LONG sourceX, BYTE* dest,
    LONG x, LONG count);

// The value every pixel of an operation gets when it reads neither source nor destination and its
// pattern is solid (constants, pattern copies); false for the others.
bool ConstantBitResult(BYTE index, uint32_t patternPixel, BYTE& value);

// Pixels [x, x + count) of 1-bit rows, their byte masks made once: written with one value, or
// copied from bytes that line up with the row's (byte k of the row takes bytes[k]).
class BitRowSpan {
public:
    BitRowSpan(LONG x, LONG count);
    void Fill(BYTE* row, BYTE value) const;
    void Copy(BYTE* row, const BYTE* bytes) const;

private:
    LONG m_firstByte;
    size_t m_bytes;
    BYTE m_firstMask;
    BYTE m_lastMask;
};

} // namespace platform
