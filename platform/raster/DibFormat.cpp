/*
 * Turns the header of a DIB into a checked DibFormat, and a DibFormat with its bits into a
 * Surface. ParseDibHeader reads at fixed offsets, each read preceded by a check against the
 * available bytes, and moves an offset past the masks and the colour table. DibSurface relies on
 * the masks, stride and colours found there and checks none of them again. After a failed parse
 * the format may be partly filled and must not be used.
 */
#include "platform/raster/DibFormat.h"

#include <bit>
#include <cstring>

#include "platform/raster/Bitmap.h"
#include "platform/raster/BitmapInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Palette.h"
#include "platform/raster/PaletteInternal.h"
#include "platform/raster/Surface.h"

namespace platform {

namespace {

    constexpr DWORD LongestHeader = 124; // BITMAPV5HEADER

    template <class T> T Read(const BYTE* p, size_t offset)
    {
        T value;
        // Copying the bytes lets a field be read at any address, aligned or not.
        std::memcpy(&value, p + offset, sizeof(T));
        return value;
    }

    bool ContiguousMask(DWORD mask)
    {
        // Shifted down, a solid run of ones plus one is a power of two: 0x07E0 gives 0x3F, then
        // 0x40. A mask of 5 gives 6 and fails. Zero is refused first, since shifting by 32 would
        // be undefined, and a mask of all 32 bits wraps to zero and fails too.
        return mask && std::has_single_bit((mask >> std::countr_zero(mask)) + 1);
    }

    bool ValidMasks(const DWORD masks[3], int bitCount)
    {
        DWORD all = 0;
        for (int i = 0; i < 3; ++i) {
            if (!ContiguousMask(masks[i]) || (all & masks[i]))
                return false;
            all |= masks[i];
        }
        // The masks must not share bits, and at 16 bits they must lie within the low word.
        return bitCount == 32 || (all >> 16) == 0;
    }

} // namespace

bool ParseDibHeader(const void* info, size_t available, UINT usage, DibFormat& f)
{
    f = DibFormat {};
    if (!info || available < 4 || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS))
        return false;
    const auto* p = static_cast<const BYTE*>(info);
    DWORD size = Read<DWORD>(p, 0);
    bool core = size == sizeof(BITMAPCOREHEADER);
    if (!core && (size < sizeof(BITMAPINFOHEADER) || size > LongestHeader))
        return false;
    // From here the whole declared header is readable, which covers the fixed offsets read below:
    // up to 12 bytes for the core form and 36 for the others.
    if (available < size)
        return false;
    int64_t height;
    WORD planes;
    DWORD clrUsed = 0;
    if (core) {
        // Core sizes are unsigned words, so such a DIB is never top-down, and its compression
        // keeps the default 0, which is BI_RGB.
        f.width = Read<WORD>(p, 4);
        height = Read<WORD>(p, 6);
        planes = Read<WORD>(p, 8);
        f.bitCount = Read<WORD>(p, 10);
        if (f.bitCount != 1 && f.bitCount != 4 && f.bitCount != 8 && f.bitCount != 24)
            return false;
    } else {
        f.width = Read<LONG>(p, 4);
        height = Read<LONG>(p, 8);
        planes = Read<WORD>(p, 12);
        f.bitCount = Read<WORD>(p, 14);
        f.compression = Read<DWORD>(p, 16);
        clrUsed = Read<DWORD>(p, 32);
    }
    if (planes != 1 || f.width <= 0 || height == 0)
        return false;
    if (f.bitCount != 1 && f.bitCount != 4 && f.bitCount != 8 && f.bitCount != 16 && f.bitCount != 24
        && f.bitCount != 32)
        return false;
    f.topDown = height < 0;
    // In 64 bits even the lowest LONG can be negated. The size check comes before the height is
    // narrowed and the stride worked out.
    height = height < 0 ? -height : height;
    if (!SurfaceSizeAllowed(f.width, height, f.bitCount))
        return false;
    f.height = LONG(height);
    f.stride = AlignedStride(f.width, f.bitCount);
    f.imageBytes = size_t(f.stride) * size_t(f.height);

    size_t offset = size;
    if (f.compression == BI_BITFIELDS) {
        if (f.bitCount != 16 && f.bitCount != 32)
            return false;
        // The masks follow a 40-byte header and sit inside the longer ones.
        size_t at = size == sizeof(BITMAPINFOHEADER) ? offset : 40;
        if (at + 12 > available)
            return false;
        for (int i = 0; i < 3; ++i)
            f.masks[i] = Read<DWORD>(p, at + size_t(i) * 4);
        if (!ValidMasks(f.masks, f.bitCount))
            return false;
        // Only after a 40-byte header do the masks push the colour table 12 bytes on; in a longer
        // one, size already spans them.
        if (size == sizeof(BITMAPINFOHEADER))
            offset += 12;
    } else if (f.compression == BI_RGB) {
        if (f.bitCount == 16) {
            f.masks[0] = 0x7C00, f.masks[1] = 0x03E0, f.masks[2] = 0x001F;
        } else if (f.bitCount >= 24) {
            f.masks[0] = 0xFF0000, f.masks[1] = 0x00FF00, f.masks[2] = 0x0000FF;
        }
    } else {
        return false;
    }

    if (f.bitCount <= 8) {
        DWORD full = DWORD(1) << f.bitCount;
        // A count of zero means a full table, 16 entries at 4 bits. A smaller count is kept as it
        // is, so the table can be shorter than the range of pixel values.
        DWORD count = clrUsed ? clrUsed : full;
        if (count > full)
            return false;
        // A full 8-bit table after a 40-byte header takes 1024 bytes as colours, ending at 1064,
        // or 512 as palette indices, ending at 552.
        size_t entryBytes = usage == DIB_PAL_COLORS ? 2 : core ? 3 : 4;
        if (offset + count * entryBytes > available)
            return false;
        for (DWORD i = 0; i < count; ++i) {
            const BYTE* e = p + offset + i * entryBytes;
            if (usage == DIB_PAL_COLORS)
                f.paletteIndices.push_back(Read<WORD>(e, 0));
            else
                f.colors.push_back(RGBQUAD { e[0], e[1], e[2], 0 });
        }
        offset += count * entryBytes;
    }
    f.headerBytes = offset;
    return true;
}

std::unique_ptr<Surface> DibSurface(const DibFormat& f, const void* bits, int rows, const DeviceContext* dc)
{
    // Rows are read as whole words: bits at an address that is not a word's (a DIB inside a record
    // or resource at any offset) are copied first.
    std::unique_ptr<Surface> surface;
    if (reinterpret_cast<uintptr_t>(bits) % alignof(uint32_t)) {
        surface = std::make_unique<Surface>(f.width, rows, f.bitCount, !f.topDown);
        if (rows > 0)
            std::memcpy(surface->Bits(), bits, size_t(f.stride) * size_t(rows));
    } else {
        // This surface works directly on the caller's memory, so the bits must stay valid as long
        // as it is used.
        surface = std::make_unique<Surface>(
            f.width, rows, f.bitCount, static_cast<BYTE*>(const_cast<void*>(bits)), f.stride, !f.topDown);
    }
    if (f.bitCount > 8) {
        surface->SetMasks(f.masks[0], f.masks[1], f.masks[2]);
        return surface;
    }
    std::vector<RGBQUAD> colors = f.colors;
    if (!f.paletteIndices.empty()) {
        const auto* palette
            = dc ? static_cast<const PaletteObject*>(dc->m_attributes.palette.get()) : nullptr;
        // Parsing fills either colors or paletteIndices, so the table is built from one of them.
        // Without a DC palette every index becomes black.
        for (WORD index : f.paletteIndices)
            colors.push_back(RgbToQuad(palette ? palette->Color(index) : 0));
    }
    surface->m_colors = std::make_shared<ColorTable>(std::move(colors));
    return surface;
}

} // namespace platform
