// The platform's own side of Cursors.h, for its areas and its tests only; clients use the API
// that Cursors.h declares.
#pragma once

#include "platform/user/Cursors.h"

namespace platform {

struct CursorImage {
    int width = 0;
    int height = 0;
    POINT hotSpot {};
    UINT_PTR systemId = 0; // 32512... for system cursors
};

// What the backend draws: the current cursor, or none when hidden.
bool CurrentCursorImage(CursorImage& image);

} // namespace platform
