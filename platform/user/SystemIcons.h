// The pictures of the system icons (IDI_APPLICATION ... IDI_WINLOGO), drawn on a 32 x 32 bitmap.
#pragma once

#include "platform/user/UserTypes.h"

namespace platform {

// Draws the shape in black on the mask (whose background is white), or in its colours on the
// image (whose background is black).
void DrawSystemIconPicture(UINT id, HDC dc, bool mask);

} // namespace platform
