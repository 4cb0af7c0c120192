// The menu tracker's entry for the menu bar of a frame.
#pragma once

#include <optional>

#include "platform/user/WindowObject.h"

namespace platform {

// Tracks the bar of a frame: opened at an item by the mouse (screen point), by a mnemonic, or
// with the first item selected (Alt alone).
void TrackBar(Window& frame, std::optional<POINT> mouse, char mnemonic);

} // namespace platform
