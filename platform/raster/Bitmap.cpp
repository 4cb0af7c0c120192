/*
 * Makes device bitmaps and moves their raw pixels in and out. The creating calls check their
 * arguments, round the depth up, cap the size, have MakeDeviceSurface build the pixels and then
 * wrap the surface in a BitmapObject whose handle they answer. Callers exchange rows padded to 16
 * bits while a surface has a stride of its own, so the raw-bit calls translate between the two
 * layouts. DIB sections share the object type, and Describe is where they differ from device
 * bitmaps here.
 */
#include "platform/raster/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/raster/BitmapInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Dib.h"
#include "platform/raster/DibInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/StockObjects.h"
#include "platform/raster/StockObjectsInternal.h"
#include "platform/raster/Surface.h"
#include "platform/raster/SystemPalette.h"

namespace platform {

namespace {

    // Device bitmaps keep rows padded to 16 bits in their raw form.
    LONG WordStride(int width, int bitsPerPixel)
    {
        // Rounds up to whole 16-bit words and answers bytes: 17 pixels at 1 bit give (17 + 15) /
        // 16 = 2 words, so 4 bytes. The product is taken in 64 bits so that it cannot overflow
        // before the division.
        return LONG(((int64_t(width) * bitsPerPixel + 15) / 16) * 2);
    }

} // namespace

BitmapObject::BitmapObject(std::shared_ptr<Surface> surface)
    : m_surface(std::move(surface))
{
}

DWORD BitmapObject::Type() const
{
    return OBJ_BITMAP;
}

// Answers the bytes written, or the bytes needed when buffer is null. A DIB section fills a
// DIBSECTION if the buffer can hold one and otherwise falls back to the plain BITMAP; a size below
// that writes nothing and gives 0.
int BitmapObject::Describe(int size, void* buffer) const
{
    const Surface& s = *m_surface;
    BITMAP bm {};
    bm.bmType = 0;
    bm.bmWidth = s.Width();
    bm.bmHeight = s.Height();
    // A device bitmap reports the stride of the raw form that GetBitmapBits uses, not that of its
    // surface. A DIB section must report the real one, because its caller walks the pixels through
    // bmBits.
    bm.bmWidthBytes = m_dibSection ? s.Stride() : WordStride(s.Width(), s.BitsPerPixel());
    bm.bmPlanes = 1;
    bm.bmBitsPixel = WORD(s.BitsPerPixel());
    bm.bmBits = m_dibSection ? const_cast<BYTE*>(s.Bits()) : nullptr;
    if (m_dibSection && (!buffer || size >= int(sizeof(DIBSECTION)))) {
        if (!buffer)
            return sizeof(DIBSECTION);
        DIBSECTION ds {};
        ds.dsBm = bm;
        ds.dsBmih = DescribeDibSection(*this);
        // For other formats the masks stay 0 from the initialisation above.
        if (m_compression == BI_BITFIELDS || s.BitsPerPixel() == 16 || s.BitsPerPixel() == 32) {
            ds.dsBitfields[0] = s.RedMask();
            ds.dsBitfields[1] = s.GreenMask();
            ds.dsBitfields[2] = s.BlueMask();
        }
        std::memcpy(buffer, &ds, sizeof(ds));
        return sizeof(DIBSECTION);
    }
    if (!buffer)
        return sizeof(BITMAP);
    if (size < int(sizeof(BITMAP)))
        return 0;
    std::memcpy(buffer, &bm, sizeof(bm));
    return sizeof(BITMAP);
}

std::shared_ptr<BitmapObject> LookupBitmap(HGDIOBJ handle)
{
    return GdiObjectAs<BitmapObject>(handle);
}

// Takes the first depth, in ascending order, that holds the request: 2 becomes 4, 15 becomes 16,
// 17 becomes 24. A request of 0 passes as 1, so CreateBitmap has to test for zero itself.
int SupportedDepth(int bitsPerPixel)
{
    for (int depth : { 1, 4, 8, 16, 24, 32 })
        if (bitsPerPixel <= depth)
            return depth;
    return 0;
}

bool SurfaceSizeAllowed(int64_t width, int64_t height, int bitsPerPixel)
{
    // Limiting the sides first makes the narrowing of width to int below lossless.
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF)
        return false;
    // The sides alone are not enough of a limit: 32767 x 32767 at 32 bits would take about 4 GB
    // and is refused here, above the cap of 2^30 bytes.
    return AlignedStride(int(width), bitsPerPixel) * height <= (int64_t(1) << 30);
}

std::shared_ptr<Surface> MakeDeviceSurface(int width, int height, int bitsPerPixel)
{
    auto surface = std::make_shared<Surface>(width, height, bitsPerPixel);
    // Only calls reach a device bitmap's pixels, so its fills may wait.
    surface->SetQueuesFills(true);
    // The colour table depends on the depth: 4 and 8 bits get the screen's tables, 1 bit is only
    // flagged as monochrome, and deeper surfaces are left without one.
    if (bitsPerPixel == 1)
        surface->m_monochromeDevice = true;
    else if (bitsPerPixel == 4)
        surface->m_colors = VgaColors();
    else if (bitsPerPixel == 8)
        surface->m_colors = SystemPaletteColors();
    return surface;
}

} // namespace platform

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Bounding both factors at 32 keeps planes * bitsPerPixel at 1024 or less, so the conversion
    // to int below is exact.
    if (width < 0 || height < 0 || planes > 32 || bitsPerPixel > 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Answered before the depth is looked at, so an empty size gives the stock bitmap even with 0
    // planes.
    if (width == 0 || height == 0)
        return HBITMAP(platform::DefaultBitmap()->m_handle);
    // Planes and bits fold into one depth: 3 planes of 8 bits give 24. A product above 32 gives 0
    // and is refused.
    int depth = platform::SupportedDepth(int(planes * bitsPerPixel));
    if (depth == 0 || planes == 0 || bitsPerPixel == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!platform::SurfaceSizeAllowed(width, height, depth)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto bitmap = std::make_shared<platform::BitmapObject>(platform::MakeDeviceSurface(width, height, depth));
    HBITMAP handle = HBITMAP(platform::InsertGdiObject(bitmap));
    // Goes through the handle, so the object must be inserted first. The caller's buffer must hold
    // rows of the rounded depth: 10 x 4 at 1 bit reads 2 * 4 = 8 bytes.
    if (bits)
        SetBitmapBits(handle, DWORD(platform::WordStride(width, depth) * height), bits);
    return handle;
}

// The bmWidthBytes field is not used: rows at bmBits must be padded to 16 bits.
HBITMAP CreateBitmapIndirect(const BITMAP* bm)
{
    if (!bm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc || width < 0 || height < 0) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (width == 0 || height == 0)
        return HBITMAP(platform::DefaultBitmap()->m_handle);
    const platform::Surface& like = dc->Target();
    if (!platform::SurfaceSizeAllowed(width, height, like.BitsPerPixel())) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto surface = platform::MakeDeviceSurface(width, height, like.BitsPerPixel());
    surface->SetMasks(like.RedMask(), like.GreenMask(), like.BlueMask());
    // The DC's own colours replace the table MakeDeviceSurface chose, so that an index means the
    // same colour in both surfaces.
    if (like.Indexed() && like.BitsPerPixel() > 1)
        surface->m_colors = like.m_colors;
    return HBITMAP(platform::InsertGdiObject(std::make_shared<platform::BitmapObject>(std::move(surface))));
}

// With null bits, answers the size of the whole raw form and copies nothing.
LONG GetBitmapBits(HBITMAP handle, LONG size, LPVOID bits)
{
    auto bitmap = platform::LookupBitmap(handle);
    if (!bitmap || size < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const platform::Surface& s = *bitmap->m_surface;
    LONG stride = platform::WordStride(s.Width(), s.BitsPerPixel());
    LONG total = stride * s.Height();
    if (!bits)
        return total;
    LONG copied = 0;
    auto* out = static_cast<BYTE*>(bits);
    for (int y = 0; y < s.Height() && copied < size; ++y) {
        // The last row copied may be partial: with a stride of 4 and a size of 10, the rows give
        // 4, 4 and 2 bytes.
        LONG n = std::min(stride, size - copied);
        std::memcpy(out + copied, s.Row(y), size_t(n));
        copied += n;
    }
    return copied;
}

LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits)
{
    auto bitmap = platform::LookupBitmap(handle);
    if (!bitmap || !bits) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    platform::Surface& s = *bitmap->m_surface;
    LONG stride = platform::WordStride(s.Width(), s.BitsPerPixel());
    LONG copied = 0;
    const auto* in = static_cast<const BYTE*>(bits);
    // Rows laid out as the surface holds them go in one copy.
    if (stride == s.Stride() && !s.BottomUp()) {
        // A longer buffer is cut to the surface's size; a shorter one leaves the remaining pixels
        // as they were.
        size_t whole = std::min<size_t>(size, s.SizeBytes());
        if (whole > 0)
            std::memcpy(s.Bits(), in, whole);
        return LONG(whole);
    }
    for (int y = 0; y < s.Height() && DWORD(copied) < size; ++y) {
        LONG n = std::min<LONG>(stride, LONG(size) - copied);
        std::memcpy(s.Row(y), in + copied, size_t(n));
        copied += n;
    }
    return copied;
}
