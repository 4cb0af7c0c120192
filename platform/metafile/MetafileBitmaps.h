// Bitmaps in metafile records: a surface's pixels written as a DIB for a record, and a DIB read
// from a record into a memory DC to blit from or a bitmap to make a brush of.
#pragma once

#include <memory>
#include <vector>

#include "platform/raster/GdiTypes.h"
#include "platform/raster/Surface.h"

namespace platform {

class Surface;

struct DibBytes {
    std::vector<BYTE> info; // header, masks and colour table
    std::vector<BYTE> bits;
};

// The area of the surface as a bottom-up DIB in the surface's own format (1, 4 or 8 bits with its
// colours, 16 with its masks, 24 or 32 bits), mirrored where flipX and flipY say. `twoColors`,
// when given, replaces the colours of a monochrome device bitmap by the two it draws in.
DibBytes SurfaceDib(
    const Surface& surface, const RECT& area, bool flipX, bool flipY, const RGBQUAD* twoColors);

// A DIB section made from a record's DIB; null when the header and bits do not make a sound,
// uncompressed DIB.
HBITMAP DibSectionFromDib(
    HDC compatible, const BYTE* info, size_t infoSize, const BYTE* bits, size_t bitsSize, UINT usage);

// A memory DC compatible with `compatible`, holding a DIB section made from a record's DIB; null
// when the header and bits do not make a sound DIB.
class DibSource {
public:
    static std::unique_ptr<DibSource> Make(
        HDC compatible, const BYTE* info, size_t infoSize, const BYTE* bits, size_t bitsSize, UINT usage);
    ~DibSource();
    HDC Dc() const { return m_dc; }

private:
    DibSource() = default;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// A monochrome device bitmap from a one-bit DIB, for a brush that paints in the DC's text and
// background colours; null when the DIB is not sound or not one bit deep.
HBITMAP MonochromeBitmapFromDib(const BYTE* info, size_t infoSize, const BYTE* bits, size_t bitsSize);

} // namespace platform
