// Device bitmaps: CreateBitmap, CreateCompatibleBitmap and the raw bits of a bitmap.
#pragma once

#include <memory>

#include "platform/raster/GdiObject.h"
#include "platform/raster/Surface.h"

// One plane at 1, 4, 8, 16, 24 or 32 bits (other depths round up); bits, when given, are rows
// padded to 16 bits, top row first. A 0 width or height gives the stock 1 x 1 monochrome bitmap.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
// A bitmap in the format of the DC's surface (monochrome for a fresh memory DC).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Rows padded to 16 bits, top row first; answer the bytes copied.
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);

namespace platform {

class DeviceContext;

class BitmapObject : public GdiObject {
public:
    explicit BitmapObject(std::shared_ptr<Surface> surface);
    DWORD Type() const override;
    int Describe(int size, void* buffer) const override;

    std::shared_ptr<Surface> m_surface;
    // A DIB section: its bits are the caller's to touch, its colours its own.
    bool m_dibSection = false;
    DWORD m_compression = 0;
    DeviceContext* m_selectedIn = nullptr;
};

std::shared_ptr<BitmapObject> LookupBitmap(HGDIOBJ handle);
// A device bitmap of this depth with the colours such a bitmap has on this screen.
std::shared_ptr<Surface> MakeDeviceSurface(int width, int height, int bitsPerPixel);
// Rounds a depth up to a supported one; 0 when it is above 32.
int SupportedDepth(int bitsPerPixel);
// Pixel surfaces are capped so that every size computation stays in range.
bool SurfaceSizeAllowed(int64_t width, int64_t height, int bitsPerPixel);

} // namespace platform
