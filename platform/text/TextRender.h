// The engine under the text calls: pen positions of a run of glyphs, the conversion of text
// sizes between device and logical units, and the painting of glyphs onto a DC's surface in the
// text colour (blended by coverage for anti-aliased fonts), clipped to a region.
#pragma once

#include <vector>

#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Region.h"
#include "platform/text/Font.h"
#include "platform/text/FontInternal.h"
#include "platform/text/RealizedFont.h"

namespace platform {

class DeviceContext;
struct DcAttributes;

// Pen positions of each glyph from the run's start, in device pixels, and the run's end last:
// the font's advances, or the caller's logical advances converted (cumulatively, so that no
// rounding adds up).
std::vector<LONG> PenPositions(
    const DcAttributes& a, const RealizedFont& font, const char* text, int count, const INT* logicalAdvances);
LONG RunWidth(const RealizedFont& font, const char* text, int count);

// Device sizes as logical ones, and back, along x and y.
LONG LogicalWidth(const DcAttributes& a, LONG deviceWidth);
LONG LogicalHeight(const DcAttributes& a, LONG deviceHeight);

// Where a run of text goes on the DC's surface, by the text alignment (the current position for
// TA_UPDATECP), in the DC's font.
struct RunPlacement {
    FontObject::Realization font;
    std::vector<LONG> pens;
    POINT reference {}; // logical
    LONG start = 0; // surface x of the run's left edge
    LONG baseline = 0; // surface y of the baseline
    LONG width = 0; // device pixels
};
RunPlacement PlaceRun(
    const DeviceContext& dc, int x, int y, const char* text, int count, const INT* logicalAdvances);
// The logical distances from each character to the next that the font's own advances come to,
// as a metafile records them: the differences of the cumulative positions, so none adds up.
std::vector<INT> OwnAdvances(const DcAttributes& a, const std::vector<LONG>& pens);
// Moves the current position past the run when the alignment says TA_UPDATECP.
void AdvanceCurrentPosition(DcAttributes& a, const RunPlacement& run);

// Paints the glyphs with their pens at baseline.x + pens[i] on row baseline.y (surface pixels),
// inside `clip`, and answers the bounds of what it touched.
RECT PaintGlyphs(DeviceContext& dc, const RealizedFont& font, POINT baseline, const char* text, int count,
    const LONG* pens, const Region& clip, COLORREF color);

} // namespace platform
