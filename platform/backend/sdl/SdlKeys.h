// Host keys and buttons as the platform's virtual keys and mouse messages.
#pragma once

#include <SDL.h>

#include "platform/base/WinTypes.h"

namespace platform {

// 0 for keys the platform has no code for.
UINT VirtualKeyOf(SDL_Keycode key);
// WM_xBUTTONDOWN (or UP) for an SDL button, 0 for others.
UINT ButtonMessage(Uint8 button, bool down);
// MK_ flags from the host's button and modifier state.
WPARAM MouseKeys(Uint32 buttons, SDL_Keymod mods);

} // namespace platform
