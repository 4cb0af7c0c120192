// Run-length coding of DIB pixel bits (BI_RLE8 and BI_RLE4), with the encoder's fixed choices:
// encoded runs of at most 255 pixels (254 in RLE4), absolute runs of 3 or more, no delta escapes.
//
// Both sides are bounded: the encoders fail rather than exceed their capacity, and the decoders
// never read past the code nor write past the destination; a damaged stream fails the decode.
#pragma once

#include "platform/win32.h"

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

// Colour-table entries of a packed DIB: biClrUsed when set, else 16 at 4 bits and 256 at 8 bits.
UINT DibPaletteSize(const BITMAPINFOHEADER* header);

// Packed DIBs in movable global blocks (header, colour table, bits). Every block is checked against
// its own size before it is read. CompressDib codes a BI_RGB source of 4 or 8 bits into a new block
// and answers the encoded size (0 and a null out block when it cannot, or when the code would not be
// smaller than the raw bits); a biSizeImage of 0 in the source is filled in. DecompressDib expands a
// BI_RLE4 or BI_RLE8 block into a new BI_RGB block and answers the pixel bytes written.
DWORD CompressDib(HGLOBAL source, HGLOBAL* out);
DWORD DecompressDib(HGLOBAL source, HGLOBAL* out);

// The block itself when it already has the wanted compression (BI_RGB or BI_RLE8); a new BI_RGB
// block with 236 colours for a BI_RLE8 block when BI_RGB is wanted; null otherwise.
HGLOBAL ConvertDibRle8(HGLOBAL block, DWORD wantedCompression);
