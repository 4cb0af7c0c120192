// The platform's own side of Brush.h, for its areas and its tests only; clients use the API
// that Brush.h declares.
#pragma once

#include <memory>

#include "platform/raster/Brush.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Paint.h"
#include "platform/raster/PixelConverter.h"
#include "platform/raster/Surface.h"

namespace platform {

class BrushObject : public GdiObject {
public:
    DWORD Type() const override;
    int Describe(int size, void* buffer) const override;

    LOGBRUSH m_log {};
    std::shared_ptr<Surface> m_pattern;
    HBITMAP m_patternHandle = nullptr;
};

std::shared_ptr<BrushObject> LookupBrush(HGDIOBJ handle);
std::shared_ptr<BrushObject> MakeSolidBrush(COLORREF color);

} // namespace platform
