// The platform's own side of Palette.h, for its areas and its tests only; clients use the API
// that Palette.h declares.
#pragma once

#include <vector>

#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Palette.h"

namespace platform {

class PaletteObject : public GdiObject {
public:
    DWORD Type() const override;
    int Describe(int size, void* buffer) const override;
    COLORREF Color(UINT index) const;
    UINT Nearest(COLORREF color) const;

    std::vector<PALETTEENTRY> m_entries;
    // System palette index of each entry, valid after realization on a palette device.
    std::vector<UINT> m_mapping;
    bool m_realized = false;
};

} // namespace platform
