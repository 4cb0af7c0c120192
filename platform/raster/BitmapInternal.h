// The platform's own side of Bitmap.h, for its areas and its tests only; clients use the API
// that Bitmap.h declares.
#pragma once

#include <memory>

#include "platform/raster/Bitmap.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Surface.h"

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
