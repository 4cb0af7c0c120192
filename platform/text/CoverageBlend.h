// Blending an anti-aliased glyph's coverage into rows of 0RGB pixels in the text colour: a pixel
// of coverage 0 stays as it is, one of 255 becomes the ink, and between them each channel is
// mixed by the coverage (rounded) with the top byte cleared. Whole vectors of pixels at once
// where the processor has them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// How many pixels one step blends; Best is the widest this processor runs.
enum class CoverageLanes { One, Four, EightOverTwoRows, Best };

// Blends `rows` rows of `width` pixels, the first at `firstRow` and each next `rowStep` bytes on,
// under coverage bytes `coverageStride` apart a row.
void CoverRows(uint8_t* firstRow, ptrdiff_t rowStep, const uint8_t* coverage, size_t coverageStride,
    int width, int rows, uint32_t ink, CoverageLanes lanes = CoverageLanes::Best);

} // namespace platform
