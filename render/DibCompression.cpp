/*
 * Converts packed DIBs in global memory blocks between plain rows and run-length coded ones, for 4
 * and 8 bits per pixel. Each conversion locks and checks its source through LockedDib, builds the
 * result in a NewBlock and leaves the coding of the pixels to the RLE functions. The result passes
 * to the caller only at the very end, so a return before that frees it. CompressDib and
 * DecompressDib carry the source's header and colour table over, while ConvertDibRle8 writes a new
 * header with a table of fixed size.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "render/DibRleCodec.h"

namespace {

// Staying within 31 bits lets image sizes be held in a DWORD without wrapping.
constexpr uint64_t MaxImageBytes = 0x7FFFFFFF;

// A locked packed DIB whose header, colour table and bits were checked against the block size.
class LockedDib {
public:
    explicit LockedDib(HGLOBAL block)
        : m_block(block)
    {
        if (!block)
            return;
        SIZE_T size = GlobalSize(block);
        auto* bytes = static_cast<BYTE*>(GlobalLock(block));
        if (!bytes)
            return;
        // The pointer is kept before the header is checked, so the destructor unlocks a block that
        // turns out to be invalid as well.
        m_bytes = bytes;
        m_size = size;
        if (size < sizeof(BITMAPINFOHEADER))
            return;
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
        // A negative height, which marks a top-down DIB, is refused along with empty images.
        if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 || header->biHeight <= 0)
            return;
        // The sum is made in 64 bits so that a huge biClrUsed cannot wrap past the size check. A
        // 40-byte header at 8 bits with biClrUsed 0 gives 40 + 4 * 256 = 1064.
        uint64_t headerPart = uint64_t(header->biSize) + 4ull * DibPaletteSize(header);
        uint64_t bitsPerRow = uint64_t(header->biBitCount) * uint64_t(header->biWidth);
        // Rows are padded to whole 32-bit units: 10 pixels of 4 bits are 40 bits, (40 + 31) / 32 =
        // 2 units, 8 bytes. The test of bitsPerRow below has to come before the product with the
        // height, which it keeps within 64 bits.
        uint64_t stride = ((bitsPerRow + 31) / 32) * 4;
        // The row coders count bits per row in an int.
        if (headerPart > size || bitsPerRow > uint64_t(INT32_MAX)
            || stride * uint64_t(header->biHeight) > MaxImageBytes)
            return;
        m_header = header;
        m_headerPart = DWORD(headerPart);
        m_stride = DWORD(stride);
    }
    ~LockedDib()
    {
        if (m_bytes)
            GlobalUnlock(m_block);
    }
    LockedDib(const LockedDib&) = delete;
    LockedDib& operator=(const LockedDib&) = delete;

    // The header is set only after the checks pass, and the accessors that use it need this to be
    // true. It does not promise that the block holds all raw rows; for that, compare
    // RawImageSize() with BitsAvailable().
    bool Valid() const { return m_header != nullptr; }
    BITMAPINFOHEADER* Header() const { return m_header; }
    BYTE* Bytes() const { return m_bytes; }
    BYTE* Bits() const { return m_bytes + m_headerPart; }
    DWORD HeaderPart() const { return m_headerPart; }
    DWORD Stride() const { return m_stride; }
    DWORD RawImageSize() const { return m_stride * DWORD(m_header->biHeight); }
    // Bytes of the block behind the colour table.
    DWORD BitsAvailable() const { return DWORD(std::min<SIZE_T>(m_size - m_headerPart, MaxImageBytes)); }

private:
    HGLOBAL m_block;
    BYTE* m_bytes = nullptr;
    SIZE_T m_size = 0;
    BITMAPINFOHEADER* m_header = nullptr;
    DWORD m_headerPart = 0;
    DWORD m_stride = 0;
};

// A new movable block that frees itself unless released to the caller.
class NewBlock {
public:
    explicit NewBlock(SIZE_T size)
        : m_block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size))
    {
        // A movable block has no address until it is locked. Bytes() is null if either the
        // allocation or the lock failed, so callers need just that one test.
        m_bytes = m_block ? static_cast<BYTE*>(GlobalLock(m_block)) : nullptr;
    }
    ~NewBlock()
    {
        Unlock();
        if (m_block)
            GlobalFree(m_block);
    }
    NewBlock(const NewBlock&) = delete;
    NewBlock& operator=(const NewBlock&) = delete;

    BYTE* Bytes() const { return m_bytes; }
    BITMAPINFOHEADER* Header() const { return reinterpret_cast<BITMAPINFOHEADER*>(m_bytes); }
    // Clearing the pointer makes a second call harmless, as when Release() or the destructor
    // follows Shrink().
    void Unlock()
    {
        if (m_bytes)
            GlobalUnlock(m_block);
        m_bytes = nullptr;
    }
    HGLOBAL Release()
    {
        Unlock();
        // The member becomes null, so the destructor no longer frees the block that the caller now
        // owns.
        return std::exchange(m_block, nullptr);
    }
    void Shrink(SIZE_T size)
    {
        // The lock has to go before the block can be moved. Bytes() and Header() are null from
        // here on, so the header must be finished first. If the reallocation fails, the larger
        // block stays in use.
        Unlock();
        if (HGLOBAL smaller = GlobalReAlloc(m_block, size, GMEM_MOVEABLE))
            m_block = smaller;
    }

private:
    HGLOBAL m_block;
    BYTE* m_bytes;
};

} // namespace

UINT DibPaletteSize(const BITMAPINFOHEADER* header)
{
    if (!header)
        return 0;
    // A count in the header wins over the depth: 236 used colours at 8 bits give 236, not 256.
    // Depths other than 4 and 8 have a table only through this count.
    if (header->biClrUsed)
        return header->biClrUsed;
    return header->biBitCount == 4 ? 16 : header->biBitCount == 8 ? 256 : 0;
}

DWORD CompressDib(HGLOBAL source, HGLOBAL* out)
{
    if (out)
        *out = nullptr;
    LockedDib dib(source);
    if (!out || !dib.Valid())
        return 0;
    BITMAPINFOHEADER* header = dib.Header();
    if (header->biCompression != BI_RGB || (header->biBitCount != 4 && header->biBitCount != 8))
        return 0;
    // This fills in the size in the source block itself, and the header copied below carries it
    // along.
    if (header->biSizeImage == 0)
        header->biSizeImage = dib.RawImageSize();
    DWORD imageSize = header->biSizeImage;
    if (dib.RawImageSize() > dib.BitsAvailable() || imageSize > dib.BitsAvailable())
        return 0;
    NewBlock block(SIZE_T(dib.HeaderPart()) + imageSize);
    if (!block.Bytes())
        return 0;
    std::memcpy(block.Bytes(), dib.Bytes(), dib.HeaderPart());
    // The product fits an int because LockedDib refuses rows of more than INT32_MAX bits.
    int bitsPerRow = header->biBitCount * header->biWidth;
    BYTE* dest = block.Bytes() + dib.HeaderPart();
    DWORD encoded = header->biBitCount == 4
        ? EncodeRle4(dib.Bits(), dest, imageSize, bitsPerRow, header->biHeight)
        : EncodeRle8(dib.Bits(), dest, imageSize, bitsPerRow, header->biHeight);
    if (encoded == 0)
        return 0;
    block.Header()->biCompression = header->biBitCount == 4 ? BI_RLE4 : BI_RLE8;
    block.Header()->biSizeImage = encoded;
    // The block was allocated for the uncoded size; now it is cut down to the header part and the
    // code actually written.
    block.Shrink(SIZE_T(dib.HeaderPart()) + encoded);
    *out = block.Release();
    return encoded;
}

DWORD DecompressDib(HGLOBAL source, HGLOBAL* out)
{
    if (out)
        *out = nullptr;
    LockedDib dib(source);
    if (!out || !dib.Valid())
        return 0;
    BITMAPINFOHEADER* header = dib.Header();
    if (header->biCompression == BI_RGB || (header->biBitCount != 4 && header->biBitCount != 8))
        return 0;
    DWORD outputSize = dib.RawImageSize();
    // The header's size is trusted only as far as the block reaches: 5000 with 1200 bytes present
    // gives 1200. Zero means everything behind the colour table.
    DWORD codeSize
        = header->biSizeImage ? std::min(header->biSizeImage, dib.BitsAvailable()) : dib.BitsAvailable();
    NewBlock block(SIZE_T(dib.HeaderPart()) + outputSize);
    if (!block.Bytes())
        return 0;
    std::memcpy(block.Bytes(), dib.Bytes(), dib.HeaderPart());
    BYTE* dest = block.Bytes() + dib.HeaderPart();
    // The block starts zeroed, so pixels that the code does not reach keep colour index 0. The
    // return value is the decoder's count, while biSizeImage gets the full raw size.
    DWORD written = header->biBitCount == 4 ? DecodeRle4(dib.Bits(), codeSize, dest, outputSize)
                                            : DecodeRle8(dib.Bits(), codeSize, dest, outputSize);
    if (written == 0)
        return 0;
    block.Header()->biCompression = BI_RGB;
    block.Header()->biSizeImage = outputSize;
    *out = block.Release();
    return written;
}

HGLOBAL ConvertDibRle8(HGLOBAL source, DWORD wantedCompression)
{
    constexpr UINT ProgramColors = 236;
    LockedDib dib(source);
    if (!dib.Valid())
        return nullptr;
    BITMAPINFOHEADER* header = dib.Header();
    // A DIB already in the wanted form comes back as the same handle, not a copy. A caller has to
    // compare handles before freeing both.
    if (header->biCompression == wantedCompression
        && (wantedCompression == BI_RGB || wantedCompression == BI_RLE8))
        return source;
    if (header->biCompression != BI_RLE8 || wantedCompression != BI_RGB || header->biBitCount != 8)
        return nullptr;
    DWORD outputSize = dib.RawImageSize();
    DWORD headerPart = sizeof(BITMAPINFOHEADER) + 4 * ProgramColors;
    NewBlock block(SIZE_T(headerPart) + outputSize);
    if (!block.Bytes())
        return nullptr;
    BITMAPINFOHEADER* converted = block.Header();
    converted->biSize = sizeof(BITMAPINFOHEADER);
    converted->biWidth = header->biWidth;
    converted->biHeight = header->biHeight;
    converted->biPlanes = 1;
    converted->biBitCount = 8;
    converted->biCompression = BI_RGB;
    converted->biSizeImage = outputSize;
    converted->biClrUsed = ProgramColors;
    // At most 236 entries are copied. A source with 16 colours fills 64 bytes, and the other 220
    // entries stay zero, which is black.
    UINT sourceColors = std::min(DibPaletteSize(header), ProgramColors);
    // The source's table starts after biSize bytes, which may be more than the 40 of the header
    // written here.
    std::memcpy(block.Bytes() + sizeof(BITMAPINFOHEADER), dib.Bytes() + header->biSize, 4 * sourceColors);
    DWORD codeSize
        = header->biSizeImage ? std::min(header->biSizeImage, dib.BitsAvailable()) : dib.BitsAvailable();
    if (!DecodeRle8Rows(dib.Bits(), codeSize, block.Bytes() + headerPart, outputSize, dib.Stride()))
        return nullptr;
    return block.Release();
}
