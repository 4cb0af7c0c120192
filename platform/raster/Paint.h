// Painting pixels of a DC's surface with a raster operation: solid colours for pens, tiled
// patterns for brushes (aligned to the brush origin), all clipped to what the DC may draw on.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/Region.h"
#include "platform/raster/Surface.h"

namespace platform {

class DeviceContext;
class BrushObject;
class Surface;

// What a fill paints with, in the target surface's pixel format.
struct Fill {
    bool none = false; // a null brush or pen paints nothing
    uint32_t pixel = 0;
    // A tiled pattern (brushes other than solid ones); pattern pixel (0, 0) lands on `origin`.
    std::vector<uint32_t> pattern;
    int patternWidth = 0;
    int patternHeight = 0;
    // For a hatch in transparent background mode: 1 where the pattern paints.
    std::vector<uint8_t> paints;
    POINT origin { 0, 0 };

    bool Solid() const { return pattern.empty(); }
    void PatternRow(LONG y, LONG x, size_t count, uint32_t* out) const;
    void PaintsRow(LONG y, LONG x, size_t count, uint8_t* out) const;
    // For a 1-bit target `rowBytes` bytes wide: row y of the tiled pattern as the bytes that meet
    // each byte of the target's row; null when the tile is wider than MaxBitPeriod. Made once per
    // fill.
    static constexpr int MaxBitPeriod = 64;
    const BYTE* BitPatternBytes(LONG y, size_t rowBytes) const;

private:
    mutable std::vector<BYTE> m_bitRows;
    mutable size_t m_bitRowBytes = 0;

    // Cells [x, x + count) of row y of a pattern-sized tile laid from `origin`.
    template <class T> void TileRow(const T* tile, LONG y, LONG x, size_t count, T* out) const;
};

Fill SolidFill(const DeviceContext& dc, COLORREF color);
// The brush realized for the DC's surface; `shapeFill` lets the background mode make hatches
// transparent, as figures do.
Fill BrushFill(const DeviceContext& dc, const BrushObject* brush, bool shapeFill);
Fill SelectedBrushFill(const DeviceContext& dc, bool shapeFill);

// Paints these surface pixels, clipped to the DC's drawable region.
void PaintArea(DeviceContext& dc, const Region& area, const Fill& fill, BYTE ropIndex);
void PaintRect(DeviceContext& dc, const RECT& surfaceRect, const Fill& fill, BYTE ropIndex);
// The same for runs painted run by run without making their region: runs that do not overlap, as a
// filled figure gives them, or any runs under an operation that does not read the destination.
void PaintSpans(DeviceContext& dc, const std::vector<Span>& spans, const Fill& fill, BYTE ropIndex);

// The rows of a rectangle of surface pixels, already clipped: on 1-bit surfaces a result of one
// value is written a row at a time.
void PaintRows(Surface& surface, const RECT& rect, const Fill& fill, BYTE ropIndex);

// One row of a surface: reads [x, x + count) into words, applies the operation, writes back.
void PaintRow(
    Surface& surface, LONG y, LONG x, LONG count, const Fill& fill, const uint32_t* source, BYTE ropIndex);

} // namespace platform
