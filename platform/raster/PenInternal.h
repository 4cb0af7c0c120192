// The platform's own side of Pen.h, for its areas and its tests only; clients use the API
// that Pen.h declares.
#pragma once

#include <memory>

#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Pen.h"

namespace platform {

class PenObject : public GdiObject {
public:
    DWORD Type() const override;
    int Describe(int size, void* buffer) const override;
    int Style() const { return int(m_log.lopnStyle & 0xF); }

    LOGPEN m_log {};
};

std::shared_ptr<PenObject> LookupPen(HGDIOBJ handle);
std::shared_ptr<PenObject> MakePen(int style, int width, COLORREF color);

} // namespace platform
