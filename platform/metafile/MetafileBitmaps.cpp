/*
 * Moves pixels between surfaces and the DIBs stored in metafile records. SurfaceDib is the writing
 * side and yields header, masks, colours and pixels as bytes. On the reading side each function
 * parses the record's header and compares the image size with the bytes at hand before it copies
 * pixels. DibSource wraps such a bitmap in a memory DC and frees both, while the two functions
 * that return an HBITMAP leave it to the caller.
 */
#include "platform/metafile/MetafileBitmaps.h"

#include <algorithm>
#include <cstring>

#include "platform/raster/Bitmap.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Dib.h"
#include "platform/raster/DibFormat.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Surface.h"

namespace platform {

DibBytes SurfaceDib(
    const Surface& surface, const RECT& area, bool flipX, bool flipY, const RGBQUAD* twoColors)
{
    int width = area.right - area.left;
    int height = area.bottom - area.top;
    int bpp = surface.BitsPerPixel();
    Surface out(width, height, bpp, true);
    // Pixels are copied as raw values, so the copy needs the same masks for them to mean the same
    // colours.
    if (bpp == 16 || bpp == 32)
        out.SetMasks(surface.RedMask(), surface.GreenMask(), surface.BlueMask());
    std::vector<uint32_t> row(size_t(std::max(width, 0)));
    for (int y = 0; y < height; ++y) {
        // For an area from 10 to 14, flipY reads rows 13, 12, 11 and 10; otherwise they run from
        // 10 to 13.
        surface.ReadRow(flipY ? area.bottom - 1 - y : area.top + y, area.left, width, row.data());
        if (flipX)
            std::reverse(row.begin(), row.end());
        out.WriteRow(y, 0, width, row.data());
    }

    BITMAPINFOHEADER header {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bpp);
    header.biSizeImage = DWORD(out.SizeBytes());
    // BI_RGB at 32 bits implies exactly these masks, so they needn't be stored. At 16 bits the
    // masks are written in every case, which spares the reader from guessing the layout.
    bool defaultMasks = bpp == 32 && surface.RedMask() == 0xFF0000 && surface.GreenMask() == 0xFF00
        && surface.BlueMask() == 0xFF;
    header.biCompression = (bpp == 16 || (bpp == 32 && !defaultMasks)) ? BI_BITFIELDS : BI_RGB;

    DibBytes dib;
    auto put = [&](const void* p, size_t n) {
        const BYTE* b = static_cast<const BYTE*>(p);
        dib.info.insert(dib.info.end(), b, b + n);
    };
    std::vector<RGBQUAD> colors;
    if (bpp <= 8) {
        // The table has its full size, 16 entries at 4 bits; entries the surface has no colour for
        // stay zero.
        colors.resize(size_t(1) << bpp);
        if (twoColors && surface.m_monochromeDevice)
            std::copy_n(twoColors, 2, colors.begin());
        else if (surface.m_colors)
            std::copy_n(surface.m_colors->Entries().begin(),
                std::min(colors.size(), surface.m_colors->Entries().size()), colors.begin());
        header.biClrUsed = DWORD(colors.size());
    }
    // Written after biClrUsed is set, because put copies the header at once. Masks and then
    // colours must follow in this order, as a DIB reader finds them by position.
    put(&header, sizeof(header));
    if (header.biCompression == BI_BITFIELDS) {
        DWORD masks[3] = { surface.RedMask(), surface.GreenMask(), surface.BlueMask() };
        put(masks, sizeof(masks));
    }
    put(colors.data(), colors.size() * sizeof(RGBQUAD));
    dib.bits.assign(out.Bits(), out.Bits() + out.SizeBytes());
    return dib;
}

HBITMAP DibSectionFromDib(
    HDC compatible, const BYTE* info, size_t infoSize, const BYTE* bits, size_t bitsSize, UINT usage)
{
    DibFormat format;
    // Run-length coded pixels are refused because the bits are copied straight into the section,
    // and a record with fewer bytes than the image needs would be read past its end.
    if (!ParseDibHeader(info, infoSize, usage, format) || format.imageBytes > bitsSize
        || (format.compression != BI_RGB && format.compression != BI_BITFIELDS))
        return nullptr;
    void* pixels = nullptr;
    HBITMAP bitmap
        = CreateDIBSection(compatible, reinterpret_cast<const BITMAPINFO*>(info), usage, &pixels, nullptr, 0);
    if (bitmap && pixels && format.imageBytes)
        std::memcpy(pixels, bits, format.imageBytes);
    return bitmap;
}

std::unique_ptr<DibSource> DibSource::Make(
    HDC compatible, const BYTE* info, size_t infoSize, const BYTE* bits, size_t bitsSize, UINT usage)
{
    HBITMAP bitmap = DibSectionFromDib(compatible, info, infoSize, bits, bitsSize, usage);
    if (!bitmap)
        return nullptr;
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<DibSource> source(new DibSource());
    source->m_bitmap = bitmap;
    source->m_dc = CreateCompatibleDC(compatible);
    // The DC's first bitmap is kept so that the destructor can select it back.
    source->m_previous = SelectObject(source->m_dc, source->m_bitmap);
    return source;
}

DibSource::~DibSource()
{
    // The order matters: the bitmap is selected out of the DC, the DC is deleted, and the bitmap
    // goes last, since GDI wants a bitmap out of any DC before it is deleted.
    if (m_dc) {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

HBITMAP MonochromeBitmapFromDib(const BYTE* info, size_t infoSize, const BYTE* bits, size_t bitsSize)
{
    DibFormat format;
    if (!ParseDibHeader(info, infoSize, DIB_RGB_COLORS, format) || format.bitCount != 1
        || format.compression != BI_RGB || format.imageBytes > bitsSize)
        return nullptr;
    // Device bitmap rows are padded to 16 bits and run top to bottom.
    size_t rowBytes = size_t((format.width + 15) / 16) * 2;
    // A row 10 pixels wide takes 2 bytes here but 4 in the DIB, whose rows are padded to 32 bits.
    // Copying the shorter length drops just padding.
    std::vector<BYTE> rows(rowBytes * size_t(format.height));
    for (LONG y = 0; y < format.height; ++y) {
        // In a bottom-up DIB of height 8, the top row is stored last, so y = 0 reads row 7.
        LONG from = format.topDown ? y : format.height - 1 - y;
        std::memcpy(
            rows.data() + size_t(y) * rowBytes, bits + size_t(from) * size_t(format.stride), rowBytes);
    }
    // A table whose first colour is the lighter one stores the picture inverted.
    if (format.colors.size() == 2) {
        // The plain sum of the channels is enough to order two colours. White before black gives
        // 765 > 0 and flips the bits; black before white, or two equally light colours, leaves
        // them.
        auto light = [](RGBQUAD q) { return q.rgbRed + q.rgbGreen + q.rgbBlue; };
        if (light(format.colors[0]) > light(format.colors[1]))
            for (BYTE& b : rows)
                b = BYTE(~b);
    }
    return CreateBitmap(format.width, format.height, 1, 1, rows.data());
}

} // namespace platform
