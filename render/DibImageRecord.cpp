// The pixel record of DIB images and the conversions between device bitmaps and packed DIBs.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "modelcore/MatrixFunctions.h"
#include "render/DibImage.h"
#include "render/DibRleCodec.h"
#include "render/DisplayPalette.h"
#include "render/ImageStreamDocument.h"
#include "render/MaskedImage.h"

namespace {

// Masks of masks are legal but never deeper than this; a deeper record is damaged.
constexpr int MaxMaskNesting = 4;
// Number of masks being read inside one another at this moment. MaskNestingScope alone changes it,
// so it returns to its earlier value however a load ends, also by an exception.
int g_nMaskNesting = 0;

class MaskNestingScope {
public:
    // The check comes before the increment because a throwing constructor gets no destructor call,
    // so the counter must still be unchanged then. Scopes entered at 0, 1, 2 and 3 pass; a fifth,
    // entered at 4, is refused.
    MaskNestingScope()
    {
        if (g_nMaskNesting >= MaxMaskNesting)
            AfxThrowArchiveException(CArchiveException::generic);
        ++g_nMaskNesting;
    }
    ~MaskNestingScope() { --g_nMaskNesting; }
    MaskNestingScope(const MaskNestingScope&) = delete;
    MaskNestingScope& operator=(const MaskNestingScope&) = delete;
};

// A movable block locked for the life of the object.
class LockedBlock {
public:
    // A null block, or one that cannot be locked, gives a null pointer and size 0. m_size is
    // computed from m_bytes, so the members must stay declared in this order.
    explicit LockedBlock(HGLOBAL block)
        : m_block(block)
        , m_bytes(block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr)
        , m_size(m_bytes ? GlobalSize(block) : 0)
    {
    }
    ~LockedBlock()
    {
        if (m_bytes)
            GlobalUnlock(m_block);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;

    BYTE* Bytes() const { return m_bytes; }
    SIZE_T Size() const { return m_size; }
    // Null when the block is too small for the 40 header bytes. The header's own biSize is not
    // looked at here and is left for the caller to check.
    BITMAPINFOHEADER* Header() const
    {
        return m_size >= sizeof(BITMAPINFOHEADER) ? reinterpret_cast<BITMAPINFOHEADER*>(m_bytes) : nullptr;
    }

private:
    HGLOBAL m_block;
    BYTE* m_bytes;
    SIZE_T m_size;
};

// Frees a block on every path unless it is let go.
class OwnedBlock {
public:
    explicit OwnedBlock(HGLOBAL block = nullptr)
        : m_block(block)
    {
    }
    ~OwnedBlock()
    {
        if (m_block)
            GlobalFree(m_block);
    }
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;

    // Lends the handle; the block still belongs to this object.
    HGLOBAL Get() const { return m_block; }
    // Takes over the new block and frees the old one; passing the handle already held frees
    // nothing. No LockedBlock may still be open on the old block.
    void Reset(HGLOBAL block)
    {
        if (m_block && m_block != block)
            GlobalFree(m_block);
        m_block = block;
    }

private:
    HGLOBAL m_block;
};

// Bytes of one DIB row, rounded up to whole 32-bit words. Five 8-bit pixels are 40 bits, (40 + 31)
// / 32 = 2 words, so 8 bytes. The 64-bit types keep the product from wrapping for any 32-bit
// width.
uint64_t RowStride(uint64_t bitCount, uint64_t width)
{
    return ((bitCount * width + 31) / 32) * 4;
}

bool IsDibBitCount(WORD bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Whether a stored header describes a bottom-up DIB this image can hold, and its table size.
bool AcceptRecordHeader(const BITMAPINFOHEADER& header, DWORD& colours)
{
    if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biPlanes != 1
        || !IsDibBitCount(header.biBitCount))
        return false;
    // Zero and negative sides are refused, and with them top-down DIBs. The pixel limit works
    // beside the side limit: 16384 x 1024 is exactly MaxPixels and passes, 16384 x 1025 does not.
    if (header.biWidth <= 0 || header.biHeight <= 0 || header.biWidth > DibImage::MaxSide
        || header.biHeight > DibImage::MaxSide
        || uint64_t(header.biWidth) * uint64_t(header.biHeight) > DibImage::MaxPixels)
        return false;
    bool rgb = header.biCompression == BI_RGB;
    bool rle8 = header.biCompression == BI_RLE8 && header.biBitCount == 8;
    bool rle4 = header.biCompression == BI_RLE4 && header.biBitCount == 4;
    if (!rgb && !rle8 && !rle4)
        return false;
    colours = DibColorCount(&header);
    // Pixels of 8 bits or fewer can index at most 2^bits entries; deeper images may still carry up
    // to 256. This holds the table to 1024 bytes.
    DWORD maxColours = header.biBitCount <= 8 ? 1u << header.biBitCount : 256u;
    if (colours > maxColours)
        return false;
    uint64_t raw = RowStride(header.biBitCount, uint64_t(header.biWidth)) * uint64_t(header.biHeight);
    if (raw > DibImage::MaxPixelBytes || header.biSizeImage > DibImage::MaxPixelBytes)
        return false;
    // Uncompressed bits must cover all rows, because GDI reads as many rows as the header names.
    // Run-length data may be shorter than the pixels it stands for, so it has no lower bound here.
    return !rgb || header.biSizeImage >= raw;
}

// A short read raises endOfFile, so callers go on only with a completely filled buffer.
void ReadExactly(CArchive& ar, void* buffer, UINT size)
{
    if (ar.Read(buffer, size) != size)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

// Bits per pixel over all colour planes; one plane of 32 bits gives 32.
int ScreenDepth()
{
    HDC screen = GetDC(nullptr);
    int depth = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return depth;
}

} // namespace

// Writes the values in the order in which LoadRecord reads them, so the two must be changed
// together.
void DibImage::SaveRecord(CArchive& ar)
{
    // Any other depth, such as the 0 that SetFromDib leaves, is saved at the depth of the screen.
    int depth = m_nBitDepth == 4 || m_nBitDepth == 8 || m_nBitDepth == 16 || m_nBitDepth == 24
        ? m_nBitDepth
        : ScreenDepth();
    // Without a DIB of the bitmap the record says that there is none.
    OwnedBlock dib(m_pBitmap ? DibFromBitmap(m_pBitmap, BI_RGB, depth, g_pDisplayPalette) : nullptr);
    ar << LONG(dib.Get() != nullptr);
    if (!dib.Get())
        return;
    // The image's own depth is stored, not the one chosen above. A 0 therefore comes back as 0,
    // and the next save asks the screen again.
    ar << m_nBitDepth;
    // When CompressDib answers 0 the uncompressed block stays in place and is written; otherwise
    // Reset frees it in favour of the packed one.
    if (depth == 8) {
        HGLOBAL packed = nullptr;
        if (CompressDib(dib.Get(), &packed))
            dib.Reset(packed);
    }
    {
        LockedBlock block(dib.Get());
        BITMAPINFOHEADER* header = block.Header();
        if (!header)
            AfxThrowMemoryException();
        // A zero size must be filled in, as AcceptRecordHeader refuses an uncompressed record that
        // states fewer bytes than its rows need. Three rows of five 8-bit pixels give (71 / 8 &
        // ~3) * 3 = 24.
        if (header->biSizeImage == 0)
            header->biSizeImage
                = DWORD(((uint64_t(header->biBitCount) * uint64_t(header->biWidth) + 31) / 8 & ~uint64_t(3))
                    * uint64_t(header->biHeight));
        uint64_t table = 4ull * DibColorCount(header);
        // Header, table and bits together must lie inside the block, or the writes below would
        // read past its end.
        if (sizeof(BITMAPINFOHEADER) + table + header->biSizeImage > block.Size())
            AfxThrowMemoryException();
        ar.Write(header, sizeof(BITMAPINFOHEADER));
        ar.Write(block.Bytes() + sizeof(BITMAPINFOHEADER), UINT(table));
        ar.Write(block.Bytes() + sizeof(BITMAPINFOHEADER) + table, header->biSizeImage);
    }
    // Bit 0 announces that a mask record follows and bit 8 carries m_bOrFirst, so 257 means both.
    ar << LONG((m_pMask ? 1 : 0) + (m_bOrFirst ? 256 : 0));
    if (m_pMask)
        m_pMask->SerializeRecord(ar);
}

void DibImage::LoadRecord(CArchive& ar)
{
    ReleaseBitmap();
    LONG present = 0;
    ar >> present;
    // A record without pixels consists of this one value, just as SaveRecord leaves it.
    if (!present)
        return;
    ar >> m_nBitDepth;
    BITMAPINFOHEADER header {};
    ReadExactly(ar, &header, sizeof(header));
    DWORD colours = 0;
    if (!AcceptRecordHeader(header, colours))
        AfxThrowArchiveException(CArchiveException::generic);

    DWORD table = 4 * colours;
    // The header check has limited the table to 1024 bytes and the bits to MaxPixelBytes, so this
    // sum cannot overflow.
    OwnedBlock dib(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(header) + table + header.biSizeImage));
    if (!dib.Get())
        AfxThrowMemoryException();
    {
        // The lock ends with this scope, before the block can be expanded, replaced or freed
        // below.
        LockedBlock block(dib.Get());
        if (!block.Bytes())
            AfxThrowMemoryException();
        std::memcpy(block.Bytes(), &header, sizeof(header));
        ReadExactly(ar, block.Bytes() + sizeof(header), table);
        ReadExactly(ar, block.Bytes() + sizeof(header) + table, header.biSizeImage);
    }
    // Bits that do not expand are dropped; the record goes on.
    bool usable = true;
    if (header.biCompression != BI_RGB) {
        HGLOBAL expanded = nullptr;
        // After a failure the flags and the mask must still be read, or the archive would stand in
        // the middle of the record for whatever is read next.
        usable = DecompressDib(dib.Get(), &expanded) != 0 && expanded;
        dib.Reset(usable ? expanded : nullptr);
    }

    LONG flags = 0;
    ar >> flags;
    m_pMask = nullptr;
    if (flags & 1) {
        MaskNestingScope nesting;
        // A local reference holds the mask until its record is complete, so an exception halfway
        // leaves m_pMask null instead of pointing to a half-read mask.
        Ref<MaskedImage> mask = adopt(new MaskedImage);
        mask->SerializeRecord(ar);
        m_pMask = std::move(mask);
    }
    m_bOrFirst = (flags & 0x100) != 0;
    // Set even when the bits were unusable, so the image keeps its size without a bitmap.
    m_nWidth = header.biWidth;
    m_nHeight = header.biHeight;
    if (usable)
        m_pBitmap = CreateDeviceBitmap(dib.Get());
}

// The block stays the caller's. The old contents are given up first, so a failure, a null block
// included, leaves no picture behind. RemapToPalette recolours an uncompressed 8-bit block in
// place; for a BI_RLE8 block only the expanded copy is changed.
BOOL DibImage::SetFromDib(HGLOBAL dib)
{
    ReleasePixels();
    // Needs the document and the number, so it must run before both are cleared below.
    if (m_pDocument && m_nStreamNumber != -1)
        m_pDocument->FreeImageStream(m_nStreamNumber);
    m_nBitDepth = 0;
    m_bOrFirst = FALSE;
    m_yRatio = m_xRatio = 0.0;
    m_pStorage = nullptr;
    m_bResident = TRUE;
    m_nStreamNumber = -1;
    m_pDocument = nullptr;
    if (!dib)
        return FALSE;
    OwnedBlock expanded;
    {
        LockedBlock block(dib);
        BITMAPINFOHEADER* header = block.Header();
        if (!header)
            return FALSE;
        if (header->biCompression == BI_RLE8) {
            expanded.Reset(ConvertDibRle8(dib, BI_RGB));
            if (!expanded.Get())
                return FALSE;
        }
    }
    HGLOBAL source = expanded.Get() ? expanded.Get() : dib;
    {
        LockedBlock block(source);
        BITMAPINFOHEADER* header = block.Header();
        if (!header)
            return FALSE;
        m_nWidth = header->biWidth;
        m_nHeight = header->biHeight;
    }
    // Width and height are already set here, so without a display palette the image has a size but
    // no bitmap.
    if (!g_pDisplayPalette)
        return FALSE;
    // A 0 answer, as for 24-bit pictures, does not stop the load; the bitmap is then made from the
    // block's own colours.
    RemapToPalette(g_pDisplayPalette, source);
    m_pBitmap = CreateDeviceBitmap(source);
    return m_pBitmap != nullptr;
}

BOOL DibImage::RemapToPalette(CPalette* palette, HGLOBAL dib)
{
    if (!palette || !palette->GetSafeHandle())
        return FALSE;
    LockedBlock block(dib);
    if (block.Size() < sizeof(BITMAPCOREHEADER))
        return FALSE;
    BYTE* bytes = block.Bytes();
    DWORD headerSize = 0;
    std::memcpy(&headerSize, bytes, sizeof(headerSize));
    // The first DWORD tells the header form, and with it the size of a table entry: 3 bytes after
    // a BITMAPCOREHEADER, otherwise 4.
    bool core = headerSize == sizeof(BITMAPCOREHEADER);
    uint64_t width = 0, height = 0, colours = 0, entrySize = core ? 3 : 4;
    WORD bits = 0;
    if (core) {
        auto* header = reinterpret_cast<BITMAPCOREHEADER*>(bytes);
        bits = header->bcBitCount;
        width = header->bcWidth;
        height = header->bcHeight;
        // This header form has no field for the number of colours, so a full 8-bit table is
        // assumed.
        colours = 256;
    } else {
        BITMAPINFOHEADER* header = block.Header();
        if (!header || header->biSize < sizeof(BITMAPINFOHEADER))
            return FALSE;
        bits = header->biBitCount;
        // Widened before taking the absolute value, since the negated smallest LONG does not fit a
        // LONG. A negative height only reverses the order of the rows, which does not matter for
        // remapping.
        width = uint64_t(std::abs(int64_t(header->biWidth)));
        height = uint64_t(std::abs(int64_t(header->biHeight)));
        colours = std::min<uint64_t>(DibColorCount(header), 256);
    }
    if (bits != 8)
        return FALSE;
    uint64_t tableOffset = headerSize;
    uint64_t pixelOffset = tableOffset + entrySize * colours;
    uint64_t pixelBytes = ((width + 3) & ~uint64_t(3)) * height;
    // The offsets come from fields inside the block, so they are compared with its real size
    // before the table or the pixels are touched.
    if (pixelOffset + pixelBytes > block.Size())
        return FALSE;

    auto hPalette = static_cast<HPALETTE>(palette->GetSafeHandle());
    // The whole map is built before the first byte changes, so a refusal leaves the block as it
    // was. Pixel values beyond the table map to 0.
    BYTE map[256] {};
    for (uint64_t i = 0; i < colours; ++i) {
        const BYTE* entry = bytes + tableOffset + entrySize * i;
        // Table entries are stored as blue, green, red, the reverse of RGB's arguments. With a
        // 16-colour table, a nearest index of 20 ends the remapping.
        UINT nearest = GetNearestPaletteIndex(hPalette, RGB(entry[2], entry[1], entry[0]));
        // A table too short to hold the palette's indexes keeps its own colours.
        if (nearest >= colours)
            return FALSE;
        map[i] = BYTE(nearest);
    }
    BYTE* pixels = bytes + pixelOffset;
    // Row padding is mapped along with the pixels, so one loop can run over the whole area without
    // regard to rows.
    for (uint64_t i = 0; i < pixelBytes; ++i)
        pixels[i] = map[pixels[i]];
    PALETTEENTRY entries[256] {};
    // The pixels are palette indexes from here on, so the table has to follow them. Slots beyond
    // the palette's last entry keep their old colour.
    UINT available = GetPaletteEntries(hPalette, 0, UINT(colours), entries);
    for (UINT i = 0; i < available && i < colours; ++i) {
        BYTE* entry = bytes + tableOffset + entrySize * i;
        entry[0] = entries[i].peBlue;
        entry[1] = entries[i].peGreen;
        entry[2] = entries[i].peRed;
        if (!core)
            entry[3] = 0;
    }
    return TRUE;
}

// Takes only uncompressed bottom-up DIBs with a plain 40-byte header. It also sets the image's
// width and height, even if GDI then makes no bitmap. The caller owns the returned CBitmap and
// keeps the block.
CBitmap* DibImage::CreateDeviceBitmap(HGLOBAL dib)
{
    LockedBlock block(dib);
    BITMAPINFOHEADER* header = block.Header();
    if (!header || header->biSize != sizeof(BITMAPINFOHEADER))
        return nullptr;
    DWORD colours = 0;
    // The check runs on a copy, so the block's header is not altered. A zero biSizeImage becomes
    // the full size; negative sides count as 0 in it and are refused by AcceptRecordHeader.
    BITMAPINFOHEADER checked = *header;
    if (checked.biSizeImage == 0)
        checked.biSizeImage
            = DWORD(RowStride(checked.biBitCount, uint64_t(std::max<LONG>(checked.biWidth, 0)))
                * uint64_t(std::max<LONG>(checked.biHeight, 0)));
    if (!AcceptRecordHeader(checked, colours) || checked.biCompression != BI_RGB
        || sizeof(BITMAPINFOHEADER) + 4ull * colours + checked.biSizeImage > block.Size())
        return nullptr;
    HDC screen = GetDC(nullptr);
    if (!screen)
        return nullptr;
    HPALETTE previous = nullptr;
    // The colours are translated through the palette realized in this context, so it must be in
    // place before CreateDIBitmap and put back before the context is released.
    if (g_pDisplayPalette) {
        previous = SelectPalette(screen, static_cast<HPALETTE>(g_pDisplayPalette->GetSafeHandle()), FALSE);
        RealizePalette(screen);
    }
    m_nWidth = header->biWidth;
    m_nHeight = header->biHeight;
    const BYTE* bits = block.Bytes() + sizeof(BITMAPINFOHEADER) + 4 * colours;
    HBITMAP made = CreateDIBitmap(
        screen, header, CBM_INIT, bits, reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
    if (g_pDisplayPalette)
        SelectPalette(screen, previous, FALSE);
    ReleaseDC(nullptr, screen);
    if (!made)
        return nullptr;
    auto* bitmap = new CBitmap;
    bitmap->Attach(made);
    return bitmap;
}

// Calls GetDIBits twice: first without a buffer to learn the image size, then into the block grown
// to that size. The bitmap must not be selected into a device context meanwhile. The caller frees
// the returned block.
HGLOBAL DibFromBitmap(CBitmap* bitmap, DWORD compression, int bitsPerPixel, CPalette* palette)
{
    if (!bitmap || !bitmap->GetSafeHandle())
        return nullptr;
    auto hPalette = palette ? static_cast<HPALETTE>(palette->GetSafeHandle())
                            : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    BITMAP description {};
    if (!bitmap->GetBitmap(&description))
        return nullptr;
    int bits = bitsPerPixel ? bitsPerPixel : description.bmPlanes * description.bmBitsPixel;
    BITMAPINFOHEADER header {};
    header.biSize = sizeof(header);
    header.biWidth = description.bmWidth;
    header.biHeight = description.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = WORD(bits);
    header.biCompression = compression;
    // At 8 bits the table takes 4 * 256 = 1024 bytes and the pixels start at 1064; at 24 bits they
    // start at 40. BI_BITFIELDS adds three 4-byte masks.
    DWORD colourBytes = 4 * (bits <= 8 ? 1u << bits : 0u) + (compression == BI_BITFIELDS ? 12 : 0);
    DWORD headerPart = sizeof(header) + colourBytes;

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, headerPart);
    if (!block)
        return nullptr;
    HDC screen = GetDC(nullptr);
    HPALETTE previous = SelectPalette(screen, hPalette, FALSE);
    RealizePalette(screen);
    auto hBitmap = static_cast<HBITMAP>(bitmap->GetSafeHandle());
    bool made = false;
    DWORD imageSize = 0;
    if (auto* info = static_cast<BITMAPINFO*>(GlobalLock(block))) {
        info->bmiHeader = header;
        made = GetDIBits(screen, hBitmap, 0, UINT(header.biHeight), nullptr, info, DIB_RGB_COLORS) != 0;
        // When no size was reported it is computed from the rows, with half as much again for
        // compressed forms, which can grow. Three rows of five 8-bit pixels give 24 bytes, or 36
        // compressed.
        if (info->bmiHeader.biSizeImage == 0) {
            uint64_t size = RowStride(uint64_t(bits), uint64_t(header.biWidth)) * uint64_t(header.biHeight);
            info->bmiHeader.biSizeImage = DWORD(compression != BI_RGB ? size * 3 / 2 : size);
        }
        imageSize = info->bmiHeader.biSizeImage;
        GlobalUnlock(block);
    }
    if (made && imageSize <= DibImage::MaxPixelBytes * 2) {
        HGLOBAL grown = GlobalReAlloc(block, headerPart + imageSize, GMEM_MOVEABLE);
        // A failed GlobalReAlloc leaves the old block valid and still held in block, so the common
        // exit below frees it.
        if (!grown) {
            made = false;
        } else {
            block = grown;
            // Growing may have moved the block, so it is locked anew and the earlier pointer is
            // not used again.
            auto* info = static_cast<BITMAPINFO*>(GlobalLock(block));
            made = info
                && GetDIBits(screen, hBitmap, 0, UINT(header.biHeight),
                       reinterpret_cast<BYTE*>(info) + headerPart, info, DIB_RGB_COLORS)
                    != 0;
            if (info)
                GlobalUnlock(block);
        }
    } else {
        made = false;
    }
    SelectPalette(screen, previous, FALSE);
    ReleaseDC(nullptr, screen);
    if (!made) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}
