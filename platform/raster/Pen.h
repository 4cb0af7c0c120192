// Pens: CreatePen and CreatePenIndirect.
#pragma once

#include <memory>

#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiTypes.h"

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);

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
