// The device behind a printer DC: it takes the DC's drawing as vector operations in device pixels
// (text as glyphs of the realized font, outlines, fills, images) instead of painting a surface,
// and knows the page's geometry. The printing area implements it.
#pragma once

#include <span>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/raster/PolygonFill.h"
#include "platform/raster/Region.h"

namespace platform {

class RealizedFont;
class Surface;

// A page in device pixels: the whole sheet, the printable part and its offset on the sheet.
struct PageGeometry {
    int dpi = 600;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int printableWidth = 0;
    int printableHeight = 0;
};

class PageDevice {
public:
    virtual ~PageDevice() = default;
    virtual const PageGeometry& Geometry() const = 0;

    // Everything is in device pixels of the printable area and drawn only inside `clip`.
    virtual void FillRegion(const Region& area, COLORREF color, const Region& clip) = 0;
    virtual void FillOutlines(
        std::span<const std::vector<PointF>> outlines, bool winding, COLORREF color, const Region& clip)
        = 0;
    // A pen's stroke: `width` in device pixels, `style` one of PS_SOLID ... PS_DASHDOTDOT.
    virtual void Stroke(const std::vector<PointF>& points, bool closed, COLORREF color, double width,
        int style, const Region& clip)
        = 0;
    // Glyphs of code page text, pen positions relative to `baseline`.
    virtual void Glyphs(const RealizedFont& font, POINT baseline, const char* text, int count,
        const LONG* pens, COLORREF color, const Region& clip)
        = 0;
    // Part of a surface stretched onto `dest`, mirrored as the flags say.
    // `rop` is the ternary operation's index: copies, ANDs (a mask on paper) and ORs are told apart.
    virtual void Image(const RECT& dest, const Surface& source, const RECT& sourceRect, bool flipX,
        bool flipY, BYTE rop, const Region& clip)
        = 0;
};

// The colour a fill paints with on a page (the first cell's of a pattern).
COLORREF PageFillColor(const Surface& target, const uint32_t pixel);

} // namespace platform
