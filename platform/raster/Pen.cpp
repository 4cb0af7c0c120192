/*
 * Makes pens, describes them back to callers and keeps the DC's miter limit. CreatePenIndirect
 * goes through CreatePen, which like ExtCreatePen checks its arguments, builds the object with
 * MakePen and hands it to InsertGdiObject for a handle. MakePen fills m_log; ExtCreatePen also
 * sets m_extended, the full style, the brush and the user entries, and m_extended decides which
 * structure Describe writes.
 */
#include "platform/raster/Pen.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"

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
    if (m_extended) {
        // An EXTLOGPEN with its style entries, at least its own size.
        size_t need
            = std::max(sizeof(EXTLOGPEN), offsetof(EXTLOGPEN, elpStyleEntry) + m_userStyle.size() * 4);
        if (!buffer)
            return int(need);
        // A short buffer is left untouched and gives 0, never a partial description.
        if (size < int(need))
            return 0;
        EXTLOGPEN log {};
        log.elpPenStyle = m_fullStyle;
        log.elpWidth = DWORD(m_log.lopnWidth.x);
        log.elpBrushStyle = m_brush.lbStyle;
        log.elpColor = m_brush.lbColor;
        log.elpHatch = m_brush.lbHatch;
        log.elpNumEntries = DWORD(m_userStyle.size());
        // The header goes first: its zeroed elpStyleEntry overlaps the first user entry, so
        // copying it last would wipe that entry.
        std::memcpy(buffer, &log, sizeof(log));
        if (!m_userStyle.empty())
            std::memcpy(static_cast<BYTE*>(buffer) + offsetof(EXTLOGPEN, elpStyleEntry), m_userStyle.data(),
                m_userStyle.size() * 4);
        return int(need);
    }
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
    // PS_USERSTYLE and PS_ALTERNATE lie above PS_INSIDEFRAME, so only ExtCreatePen can make such
    // pens.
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

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles)
{
    DWORD type = style & PS_TYPE_MASK, kind = style & PS_STYLE_MASK;
    DWORD cap = style & PS_ENDCAP_MASK, join = style & PS_JOIN_MASK;
    bool user = kind == PS_USERSTYLE;
    // The brush and range tests come first, so the scan of the entries below reads at most 16 from
    // a non-null array. PS_ALTERNATE is cosmetic only, and a cosmetic width may be 0 or 1.
    bool valid = brush && (type == PS_COSMETIC || type == PS_GEOMETRIC) && kind <= PS_ALTERNATE
        && cap <= PS_ENDCAP_FLAT && join <= PS_JOIN_MITER && (style & ~0xFFFFFu) == 0
        && (user ? styleCount >= 1 && styleCount <= 16 && styles : styleCount == 0)
        && (type == PS_GEOMETRIC ? kind != PS_ALTERNATE : width <= 1);
    // A user style must draw something.
    if (valid && user)
        valid = std::any_of(styles, styles + styleCount, [](DWORD d) { return d != 0; });
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only the drawn style becomes PS_NULL; m_fullStyle keeps the caller's, which Describe
    // reports.
    int drawn = brush->lbStyle == BS_NULL ? PS_NULL : int(kind);
    // The width is capped before the cast: 0x80000000 would turn negative and MakePen would make
    // it 0. A cosmetic pen gets 1 even when asked for 0.
    auto pen = platform::MakePen(
        PS_SOLID, type == PS_GEOMETRIC ? int(std::min<DWORD>(width, 0x7FFFFFFF)) : 1, brush->lbColor);
    pen->m_log.lopnStyle = UINT(drawn);
    pen->m_extended = true;
    pen->m_fullStyle = style;
    pen->m_brush = *brush;
    if (user)
        pen->m_userStyle.assign(styles, styles + styleCount);
    return HPEN(platform::InsertGdiObject(pen));
}

BOOL SetMiterLimit(HDC hdc, FLOAT limit, FLOAT* old)
{
    auto dc = platform::LookupDC(hdc);
    // Written as a negation so that a NaN limit is refused too.
    if (!dc || !(limit >= 1))
        return FALSE;
    if (old)
        *old = dc->m_attributes.miterLimit;
    if (dc->m_recorder)
        platform::RecordMiterLimit(*dc, limit);
    dc->m_attributes.miterLimit = limit;
    return TRUE;
}

BOOL GetMiterLimit(HDC hdc, FLOAT* limit)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc || !limit)
        return FALSE;
    *limit = dc->m_attributes.miterLimit;
    return TRUE;
}
