// The parts of a scroll bar (arrows, track, thumb) for drawing and tracking it.
#pragma once

#include "platform/user/WindowObject.h"

namespace platform {

struct ScrollBarParts {
    RECT lineUp {};
    RECT lineDown {};
    RECT track {}; // between the arrows
    RECT thumb {};
};

ScrollBarParts ScrollBarPartsOf(const ScrollBarState& state, const RECT& area, bool vertical);
// The position the thumb stands for when its leading edge is at `offset` pixels into the track.
int ScrollPosForThumb(const ScrollBarState& state, const ScrollBarParts& parts, bool vertical, int offset);
void DrawScrollBar(HDC dc, const ScrollBarState& state, const RECT& area, bool vertical);

} // namespace platform
