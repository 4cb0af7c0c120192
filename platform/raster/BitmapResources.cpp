/*
 * Turns a packed DIB from a module's resources into a device bitmap. LoadBitmap copies out the
 * header, checks that the header, colour table and bits fit in the resource, and then takes one of
 * two ways: SetDIBits into a 1-bit bitmap for pure black and white, or CreateDIBitmap against a
 * screen DC for the rest.
 */
#include "platform/raster/BitmapResources.h"

#include <cstdlib>
#include <cstring>

#include "platform/kernel/Resources.h"
#include "platform/raster/Bitmap.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/Dib.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiTypes.h"

namespace {

// The colour-table entries that follow the header.
uint64_t ColorCount(const BITMAPINFOHEADER& header)
{
    // A stated count wins over the depth; without one, 4 bits give 1 << 4 = 16 entries. For
    // BI_BITFIELDS above 8 bits, the 3 stands for the colour masks, each as long as a table entry.
    if (header.biClrUsed)
        return header.biClrUsed;
    if (header.biBitCount <= 8)
        return uint64_t(1) << header.biBitCount;
    return header.biCompression == BI_BITFIELDS ? 3 : 0;
}

// Black must come first: a table of white, then black takes the screen path. The count is tested
// before colors[1] is read, and LoadBitmap has by then checked that the table fits.
bool IsBlackAndWhite(const BITMAPINFOHEADER& header, const RGBQUAD* colors)
{
    auto rgb
        = [](const RGBQUAD& q) { return (DWORD(q.rgbRed) << 16) | (DWORD(q.rgbGreen) << 8) | q.rgbBlue; };
    return header.biBitCount == 1 && ColorCount(header) == 2 && rgb(colors[0]) == 0
        && rgb(colors[1]) == 0xFFFFFF;
}

} // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name)
{
    HRSRC resource = FindResource(instance, name, RT_BITMAP);
    if (!resource)
        return nullptr;
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
    const uint64_t size = SizeofResource(instance, resource);
    if (!bytes || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > size || header.biWidth <= 0
        || header.biHeight == 0 || (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS))
        return nullptr;
    const uint64_t colorBytes = 4 * ColorCount(header);
    // A negative height marks a top-down DIB. Widening before llabs gives even the lowest LONG a
    // magnitude.
    const uint64_t height = uint64_t(std::llabs(int64_t(header.biHeight)));
    const uint64_t stride = ((uint64_t(header.biBitCount) * uint64_t(header.biWidth) + 31) / 32) * 4;
    // The first test must come first: it keeps the unsigned subtraction in the second from
    // wrapping below zero.
    if (colorBytes > size - header.biSize || stride * height > size - header.biSize - colorBytes)
        return nullptr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes);
    const BYTE* bits = bytes + header.biSize + colorBytes;
    const auto* colors = reinterpret_cast<const RGBQUAD*>(bytes + header.biSize);

    if (IsBlackAndWhite(header, colors)) {
        HBITMAP bitmap = CreateBitmap(header.biWidth, int(height), 1, 1, nullptr);
        if (bitmap && !SetDIBits(nullptr, bitmap, 0, UINT(height), bits, info, DIB_RGB_COLORS)) {
            // A failed load must not leave the new bitmap's handle behind.
            DeleteObject(bitmap);
            return nullptr;
        }
        return bitmap;
    }
    // The DC serves only to name the screen's format, and is deleted whether or not the bitmap was
    // made.
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (!screen)
        return nullptr;
    HBITMAP bitmap = CreateDIBitmap(screen, &header, CBM_INIT, bits, info, DIB_RGB_COLORS);
    DeleteDC(screen);
    return bitmap;
}
