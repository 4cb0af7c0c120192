// Reading the header of a device-independent bitmap from outside input: every size, count and
// mask is checked, so a DIB that passes describes bits that can be read in full.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiTypes.h"
#include "platform/raster/Surface.h"

namespace platform {

class DeviceContext;

struct DibFormat {
    LONG width = 0;
    LONG height = 0; // rows, always positive
    bool topDown = false;
    int bitCount = 0;
    DWORD compression = 0;
    DWORD masks[3] = {};
    // The colour table: RGB entries, or with DIB_PAL_COLORS indices into the DC's palette.
    std::vector<RGBQUAD> colors;
    std::vector<WORD> paletteIndices;
    size_t headerBytes = 0; // header, masks and colour table
    int stride = 0;
    size_t imageBytes = 0; // stride * height
};

// Reads a BITMAPINFO (or BITMAPCOREINFO); `available` bounds the bytes that may be read from it.
bool ParseDibHeader(const void* info, size_t available, UINT usage, DibFormat& format);

// A read-only view of DIB bits as a surface, its colours resolved (palette indices through the
// DC's palette). `rows` may be fewer than the DIB's height (a band of scan lines).
std::unique_ptr<Surface> DibSurface(
    const DibFormat& format, const void* bits, int rows, const DeviceContext* dc);

} // namespace platform
