// Run-length coding of DIB pixel bits (BI_RLE8 and BI_RLE4), with the encoder's fixed choices:
// encoded runs of at most 255 pixels (254 in RLE4), absolute runs of 3 or more, no delta escapes.
//
// Both sides are bounded: the encoders fail rather than exceed their capacity, and the decoders
// never read past the code nor write past the destination; a damaged stream fails the decode.
#pragma once

#include "platform/base/WinTypes.h"

// Encodes `rows` rows of 8-bit pixels (stored rows of bitsPerRow bits, padded to 32 bits) into
// dest. Answers the encoded size, 0 when the code would not leave 2 bytes of capacity free.
DWORD EncodeRle8(const BYTE* bits, BYTE* dest, DWORD capacity, int bitsPerRow, int rows);
DWORD EncodeRle4(const BYTE* bits, BYTE* dest, DWORD capacity, int bitsPerRow, int rows);

// Decodes a whole image up to its end-of-bitmap code. An end of line pads the output with zeros
// to the next multiple of 4 bytes. Answers the bytes written, 0 for a damaged stream.
DWORD DecodeRle8(const BYTE* code, DWORD codeSize, BYTE* dest, DWORD destSize);
DWORD DecodeRle4(const BYTE* code, DWORD codeSize, BYTE* dest, DWORD destSize);

// The same decoding, but an end of line moves to the start of the next row of `stride` bytes.
DWORD DecodeRle8Rows(const BYTE* code, DWORD codeSize, BYTE* dest, DWORD destSize, DWORD stride);

// Bytes of one stored row: bits rounded up to a multiple of 32, in bytes.
inline DWORD DibRowStride(int bitsPerRow)
{
    return DWORD(((int64_t(bitsPerRow) + 31) / 32) * 4);
}
