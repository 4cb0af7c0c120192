/*
 * Paints and inverts rectangles given in logical coordinates. Each entry point looks up its device
 * context and returns FALSE when that, the rectangle or a required brush is missing. FillRect,
 * FrameRect and InvertRect then either hand logical rectangles to the recorder or paint them
 * through FillLogical, which converts to surface coordinates. DrawFocusRect converts first and
 * paints a region, because its dots and its thickness are measured in surface pixels.
 */
#include "platform/raster/Rects.h"

#include "platform/metafile/MetafileRecording.h"
#include "platform/raster/Blit.h"
#include "platform/raster/BlitInternal.h"
#include "platform/raster/Brush.h"
#include "platform/raster/BrushInternal.h"
#include "platform/raster/Coordinates.h"
#include "platform/raster/CoordinatesInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Paint.h"
#include "platform/raster/RasterOps.h"
#include "platform/raster/Region.h"
#include "platform/raster/SystemColors.h"
#include "platform/raster/SystemColorsInternal.h"

namespace {

// FillRect and FrameRect take a system colour index + 1 in place of a brush.
std::shared_ptr<platform::BrushObject> BrushArgument(HBRUSH brush)
{
    // Values from 1 to SystemColorCount are colour indexes plus one, so 6 selects colour 5. Zero
    // and larger values go to LookupBrush unchanged.
    auto value = reinterpret_cast<uintptr_t>(brush);
    if (value >= 1 && value <= uintptr_t(platform::SystemColorCount))
        brush = GetSysColorBrush(int(value - 1));
    return platform::LookupBrush(brush);
}

void FillLogical(
    platform::DeviceContext& dc, const platform::Fill& fill, LONG x, LONG y, LONG w, LONG h, BYTE rop)
{
    platform::Blit(dc, platform::LogicalAreaToSurface(dc, x, y, w, h), nullptr, fill, rop);
}

} // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    auto dc = platform::LookupDC(hdc);
    auto object = BrushArgument(brush);
    if (!dc || !rect || !object)
        return FALSE;
    // Recording takes the rectangle still in logical units and returns before a fill is built. The
    // 0xF0 used for painting is the operation index of PATCOPY.
    if (dc->m_recorder)
        return platform::RecordFills(*dc, object, { *rect }, PATCOPY);
    platform::Fill fill = platform::BrushFill(*dc, object.get(), false);
    FillLogical(*dc, fill, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, 0xF0);
    return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    auto dc = platform::LookupDC(hdc);
    auto object = BrushArgument(brush);
    if (!dc || !rect || !object)
        return FALSE;
    // Without this test a rectangle of zero width would still get its one-unit side strips.
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return TRUE;
    LONG w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (dc->m_recorder)
        return platform::RecordFills(*dc, object,
            { RECT { rect->left, rect->top, rect->right, rect->top + 1 },
                RECT { rect->left, rect->bottom - 1, rect->right, rect->bottom },
                RECT { rect->left, rect->top, rect->left + 1, rect->bottom },
                RECT { rect->right - 1, rect->top, rect->right, rect->bottom } },
            PATCOPY);
    // The strips overlap at the corners, which does no harm because PATCOPY ignores the old pixel.
    // {10, 10, 20, 15} gives 10 by 1 strips at y 10 and 14, and 1 by 5 strips at x 10 and 19.
    platform::Fill fill = platform::BrushFill(*dc, object.get(), false);
    FillLogical(*dc, fill, rect->left, rect->top, w, 1, 0xF0);
    FillLogical(*dc, fill, rect->left, rect->bottom - 1, w, 1, 0xF0);
    FillLogical(*dc, fill, rect->left, rect->top, 1, h, 0xF0);
    FillLogical(*dc, fill, rect->right - 1, rect->top, 1, h, 0xF0);
    return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* rect)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc || !rect)
        return FALSE;
    if (dc->m_recorder)
        return platform::RecordFills(*dc, nullptr, { *rect }, DSTINVERT);
    // 0x55 is the index of DSTINVERT, which reads only the destination, so a default Fill is
    // enough.
    FillLogical(*dc, platform::Fill {}, rect->left, rect->top, rect->right - rect->left,
        rect->bottom - rect->top, 0x55);
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc || !rect)
        return FALSE;
    RECT r = platform::LogicalRectToSurface(*dc, *rect);
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    // Every other pixel of the frame inverted, in a checkerboard fixed to the surface.
    platform::Fill dots;
    dots.patternWidth = dots.patternHeight = 2;
    uint32_t all = dc->Target().PixelMask();
    // Under 0x5A, pattern xor destination, an entry of all flips the pixel's mask bits and an
    // entry of 0 leaves the pixel alone.
    dots.pattern = { all, 0, 0, all };
    platform::Region frame(r);
    // A single region holds each corner once; under xor a corner painted twice would return to its
    // old value. When r is at most 2 pixels wide or high the inner rectangle is empty, and all of
    // r is the frame.
    frame = frame.Combine(platform::Region(RECT { r.left + 1, r.top + 1, r.right - 1, r.bottom - 1 }),
        platform::Region::Op::Diff);
    platform::PaintArea(*dc, frame, dots, 0x5A);
    return TRUE;
}
