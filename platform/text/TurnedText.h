// Text under a turning or shearing world transform: the run is laid out upright in a mask of
// coverage, and each surface pixel takes the mask's pixel found through the inverse of the turn.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/text/TextRender.h"

namespace platform {

class DeviceContext;

// Draws the placed run as ExtTextOut does (the opaque rectangle, the background box in the OPAQUE
// mode, glyphs, underline and strike-out, clipped to `rect` for ETO_CLIPPED), all turned.
void DrawTurnedRun(
    DeviceContext& dc, const RunPlacement& run, const char* text, int count, UINT options, const RECT* rect);

} // namespace platform
