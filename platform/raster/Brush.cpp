/*
 * Builds the brush kinds behind HBRUSH handles and describes an existing brush as a LOGBRUSH. Each
 * create function fills a BrushObject and registers it through InsertGdiObject, while
 * CreateBrushIndirect picks the kind from the style field. Rejected arguments set the last error
 * and return null before an object is made. A pattern brush keeps its own copy of the bitmap's
 * pixels beside the handle it was made from.
 */
#include "platform/raster/Brush.h"

#include <cstring>

#include "platform/base/LastError.h"
#include "platform/raster/Bitmap.h"
#include "platform/raster/BitmapInternal.h"
#include "platform/raster/BrushInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Surface.h"

namespace platform {

DWORD BrushObject::Type() const
{
    return OBJ_BRUSH;
}

int BrushObject::Describe(int size, void* buffer) const
{
    // A null buffer asks for the size needed, and a buffer too small for the whole structure gets
    // nothing.
    if (!buffer)
        return sizeof(LOGBRUSH);
    if (size < int(sizeof(LOGBRUSH)))
        return 0;
    // Works on a local copy, because a pattern brush keeps its handle apart from m_log and lbHatch
    // is filled in just for the caller.
    LOGBRUSH log = m_log;
    if (log.lbStyle == BS_PATTERN)
        log.lbHatch = reinterpret_cast<ULONG_PTR>(m_patternHandle);
    std::memcpy(buffer, &log, sizeof(LOGBRUSH));
    return sizeof(LOGBRUSH);
}

std::shared_ptr<BrushObject> LookupBrush(HGDIOBJ handle)
{
    return GdiObjectAs<BrushObject>(handle);
}

std::shared_ptr<BrushObject> MakeSolidBrush(COLORREF color)
{
    auto brush = std::make_shared<BrushObject>();
    brush->m_log.lbStyle = BS_SOLID;
    brush->m_log.lbColor = color;
    return brush;
}

} // namespace platform

HBRUSH CreateSolidBrush(COLORREF color)
{
    return HBRUSH(platform::InsertGdiObject(platform::MakeSolidBrush(color)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto brush = std::make_shared<platform::BrushObject>();
    brush->m_log.lbStyle = BS_HATCHED;
    brush->m_log.lbColor = color;
    brush->m_log.lbHatch = ULONG_PTR(hatch);
    return HBRUSH(platform::InsertGdiObject(brush));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    auto source = platform::LookupBitmap(bitmap);
    if (!source) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const platform::Surface& from = *source->m_surface;
    auto copy = std::make_shared<platform::Surface>(from.Width(), from.Height(), from.BitsPerPixel());
    copy->SetMasks(from.RedMask(), from.GreenMask(), from.BlueMask());
    copy->m_colors = from.m_colors;
    copy->m_monochromeDevice = from.BitsPerPixel() == 1;
    // Rows are copied whole by the source's stride, which relies on the copy having the same width
    // and depth.
    for (int y = 0; y < from.Height(); ++y)
        std::memcpy(copy->Row(y), from.Row(y), size_t(from.Stride()));
    auto brush = std::make_shared<platform::BrushObject>();
    brush->m_log.lbStyle = BS_PATTERN;
    brush->m_pattern = std::move(copy);
    // Kept so that Describe can report it; the pattern's pixels are in m_pattern, so later drawing
    // into the bitmap does not reach the brush.
    brush->m_patternHandle = bitmap;
    return HBRUSH(platform::InsertGdiObject(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* log)
{
    if (!log) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The style decides how lbHatch is read: a hatch number, a bitmap handle, or not at all.
    switch (log->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(log->lbColor);
    case BS_HATCHED:
        return CreateHatchBrush(int(log->lbHatch), log->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(log->lbHatch));
    case BS_NULL: {
        auto brush = std::make_shared<platform::BrushObject>();
        brush->m_log.lbStyle = BS_NULL;
        return HBRUSH(platform::InsertGdiObject(brush));
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}
