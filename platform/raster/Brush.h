// Brushes: solid, hatched, pattern and system-colour brushes.
#pragma once

#include <memory>

#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiTypes.h"
#include "platform/raster/Surface.h"

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// Copies the bitmap; a monochrome pattern paints 0 in the text colour and 1 in the background
// colour of the DC it is used in.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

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
