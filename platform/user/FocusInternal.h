// The platform's own side of Focus.h, for its areas and its tests only; clients use the API
// that Focus.h declares.
#pragma once

#include "platform/user/Focus.h"

namespace platform {

struct Window;

// Makes a top-level window the active one (state WA_ACTIVE or WA_CLICKACTIVE).
void ActivateWindow(Window& window, int state, bool bringToTop);
// A hidden or minimised active window hands activation to its owner or the next window.
void HiddenWindowLosesActivation(Window& window);
// The focus leaves a hidden child for its parent.
void MoveFocusFromHidden(Window& window);
// Before destruction: capture released, focus moved away, activation handed on.
void MoveFocusFrom(Window& window);
// Forgets every reference to a destroyed window (focus, activation, capture).
void ForgetFocusWindow(Window& window);

} // namespace platform
