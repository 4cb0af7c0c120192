// Glyph scaling and clipping: how outline units map to 16-bit device units with sub-pixel bits, the
// axis-aligned fast paths, the font pixel box and the clip limits of the bitmap modes.
#pragma once

#include "fonts/EngineContext.h"

namespace fontengine {

// Runs after the combined matrix is formed (and when an instance makes another source current).
void SetUpScaling(FontEngineContext* context);
// Derives the axis modes, scales, map offsets and hinted flags from the coefficients.
void DeriveAxisAlignment(FontEngineContext* context);
void ComputeClipLimits(FontEngineContext* context);

// The general mapping of an outline point to device units.
int16_t GeneralX(const FontEngineContext* context, int32_t x, int32_t y);
int16_t GeneralY(const FontEngineContext* context, int32_t x, int32_t y);

// Clip limits by index.
enum ClipLimit {
    CLIP_OUT_X_LOW,
    CLIP_OUT_X_HIGH,
    CLIP_OUT_Y_LOW,
    CLIP_OUT_Y_HIGH,
    CLIP_IN_X_LOW,
    CLIP_IN_X_HIGH,
    CLIP_IN_Y_LOW,
    CLIP_IN_Y_HIGH
};

} // namespace fontengine
