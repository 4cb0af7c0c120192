// One character's outline as the TrueType writer captures it: points in capture order (TrueType
// numbers them backwards), on-curve flags, contour starts and the stem edges of its hints, all in
// the 2048-unit output space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fontengine {

struct CapturedGlyph {
    std::vector<int16_t> x, y;
    std::vector<uint8_t> onCurve; // 1 on-curve, 0 off-curve
    std::vector<uint16_t> contourStarts = { 0 }; // entry k + 1: the point count after contour k
    std::vector<int16_t> verticalStems, horizontalStems; // edge pairs in the order received
    int16_t currentX = 0, currentY = 0;

    // Room for a number of points, so that capturing a usual character does not grow the buffers.
    void Reserve(size_t points)
    {
        x.reserve(points);
        y.reserve(points);
        onCurve.reserve(points);
    }
    uint16_t Points() const { return uint16_t(x.size()); }
    uint16_t Contours() const { return uint16_t(contourStarts.size() - 1); }
    // The TrueType number of captured point p, and back.
    uint16_t TrueTypeNumber(size_t p) const { return uint16_t(x.size() - 1 - p); }
};

} // namespace fontengine
