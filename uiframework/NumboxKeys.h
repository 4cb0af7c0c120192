// The keys the circle and slider controls share: what their number box hands back to the control,
// the keys that pass the focus on, and the value a step key gives.
#pragma once

#include <optional>

#include "platform/win32.h"

// Keys the number box sends to its control instead of editing with them.
bool IsNumboxForwardedKey(WPARAM key);

// Tab, Enter and Escape give the focus to the parent and pass the key on to it; true when key was one.
bool PassFocusOnKey(HWND window, WPARAM key, LPARAM lParam);

// The value after a step key (Page Up/Down two steps, arrows one, Home and End the ends), not
// clamped; nothing for any other key.
std::optional<int> SteppedValue(WPARAM key, int value, int step, int minimum, int maximum);
