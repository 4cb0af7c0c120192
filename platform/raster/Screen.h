// The virtual screen: one surface of the size and depth PLATFORM_SCREEN gives ("1024x768x32" by
// default, or the display's size under a backend with a display; depths 1, 4, 8, 16, 24 and 32). Screen
// device contexts draw into it; the window manager composes windows onto it and the backend presents it, told
// of every change by the damage hook.
#pragma once

#include <functional>
#include <memory>

#include "platform/raster/Surface.h"
#include "platform/raster/TestHooks.h"

namespace platform {

// Parses "WIDTHxHEIGHTxDEPTH"; anything else gives the default format.
ScreenFormat ParseScreenFormat(const char* text);

// The screen surface, made on first use from PLATFORM_SCREEN.
std::shared_ptr<Surface> ScreenSurface();
// An 8-bit screen is a palette device with a system palette; the others are not.
bool ScreenIsPaletteDevice();

// Called with the changed rectangle (screen pixels) after any drawing on the screen surface.
using ScreenDamageHook = std::function<void(const RECT& changed)>;
void SetScreenDamageHook(ScreenDamageHook hook);
void NotifyScreenDamage(const RECT& changed);

} // namespace platform
