// The SDL backend: one host window that presents the virtual screen (full screen while a
// screen-sized popup is shown), host keyboard and mouse as the platform's input, the host
// clipboard, and sound through SDL's audio device.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/Backend.h"

namespace platform {

// Null, with the reason, when SDL finds no display (SDL's display-less drivers count as none
// unless SDL_VIDEODRIVER asks for them). Without PLATFORM_SCREEN the virtual screen takes the
// size of the desktop's display mode and keeps it.
std::unique_ptr<Backend> MakeSdlBackend(std::string& reason);

} // namespace platform
