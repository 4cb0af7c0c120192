// The SDL backend: one host window that presents the virtual screen (full screen while a
// screen-sized popup is shown), host keyboard and mouse as the platform's input, the host
// clipboard, and sound through SDL's audio device.
#pragma once

#include <memory>

#include "platform/backend/Backend.h"

namespace platform {

// Null when SDL cannot open a display.
std::unique_ptr<Backend> MakeSdlBackend();

} // namespace platform
