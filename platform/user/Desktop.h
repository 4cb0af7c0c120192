// The desktop window (the whole screen, behind every top-level window) and the classes the window
// manager registers itself.
#pragma once

#include <memory>

#include "platform/user/WindowObject.h"

namespace platform {

void RegisterSystemClasses();
std::shared_ptr<Window> CreateDesktopWindow();

} // namespace platform
