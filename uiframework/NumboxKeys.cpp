/*
 * Tests and translates key codes for controls paired with a number box; the three functions are
 * independent and keep no state.
 */
#include "uiframework/NumboxKeys.h"

bool IsNumboxForwardedKey(WPARAM key)
{
    // Left and Right are not in the list, so the box does not hand them on.
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
        return true;
    }
    return false;
}

bool PassFocusOnKey(HWND window, WPARAM key, LPARAM lParam)
{
    if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE)
        return false;
    SetFocus(GetParent(window));
    SendMessage(GetParent(window), WM_KEYDOWN, key, lParam);
    return true;
}

// With step 5, Page Up takes 98 to 108 even when maximum is 100, so callers must clamp.
std::optional<int> SteppedValue(WPARAM key, int value, int step, int minimum, int maximum)
{
    switch (key) {
    case VK_PRIOR:
        return value + 2 * step;
    case VK_NEXT:
        return value - 2 * step;
    case VK_HOME:
        return minimum;
    case VK_END:
        return maximum;
    case VK_UP:
    case VK_RIGHT:
        return value + step;
    case VK_DOWN:
    case VK_LEFT:
        return value - step;
    }
    return std::nullopt;
}
