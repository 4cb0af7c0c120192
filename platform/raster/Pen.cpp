#include "platform/raster/Pen.h"

#include <cstring>

#include "platform/base/LastError.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/PenInternal.h"

namespace platform {

DWORD PenObject::Type() const
{
    return OBJ_PEN;
}

int PenObject::Describe(int size, void* buffer) const
{
    if (!buffer)
        return sizeof(LOGPEN);
    if (size < int(sizeof(LOGPEN)))
        return 0;
    std::memcpy(buffer, &m_log, sizeof(LOGPEN));
    return sizeof(LOGPEN);
}

std::shared_ptr<PenObject> LookupPen(HGDIOBJ handle)
{
    return GdiObjectAs<PenObject>(handle);
}

std::shared_ptr<PenObject> MakePen(int style, int width, COLORREF color)
{
    auto pen = std::make_shared<PenObject>();
    pen->m_log.lopnStyle = UINT(style);
    pen->m_log.lopnWidth = POINT { width < 0 ? 0 : width, 0 };
    pen->m_log.lopnColor = color;
    return pen;
}

} // namespace platform

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (style < PS_SOLID || style > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Styled lines exist only one pixel wide; wider ones are solid.
    if (width > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT)
        style = PS_SOLID;
    return HPEN(platform::InsertGdiObject(platform::MakePen(style, width, color)));
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}
