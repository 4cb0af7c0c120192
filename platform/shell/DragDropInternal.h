// The platform's own side of DragDrop.h, for its areas and its tests only; clients use the API
// that DragDrop.h declares.
#pragma once

#include <string>
#include <vector>

#include "platform/shell/DragDrop.h"

namespace platform {

// A backend delivers files dropped at a screen point: the window there, or the nearest ancestor
// that accepts files, gets WM_DROPFILES. Answers whether one took them.
bool DeliverFileDrop(POINT screen, const std::vector<std::string>& files);

} // namespace platform
