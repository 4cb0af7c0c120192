// The platform's own side of Pen.h, for its areas and its tests only; clients use the API
// that Pen.h declares.
#pragma once

#include <memory>
#include <vector>

#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Pen.h"

namespace platform {

class PenObject : public GdiObject {
public:
    DWORD Type() const override;
    int Describe(int size, void* buffer) const override;
    int Style() const { return int(m_log.lopnStyle & 0xF); }

    bool Geometric() const { return m_extended && (m_fullStyle & PS_TYPE_MASK) == PS_GEOMETRIC; }

    LOGPEN m_log {};
    // Pens of ExtCreatePen: the whole style (type, end cap, join) and the user style's entries.
    bool m_extended = false;
    DWORD m_fullStyle = 0;
    std::vector<DWORD> m_userStyle;
    LOGBRUSH m_brush {};
};

std::shared_ptr<PenObject> LookupPen(HGDIOBJ handle);
std::shared_ptr<PenObject> MakePen(int style, int width, COLORREF color);

} // namespace platform
