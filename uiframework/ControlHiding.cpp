/*
 * Tells from a message whether a control is about to hide, and invalidates the parent's area
 * around it.
 */
#include "uiframework/ControlHiding.h"

bool IsHidingMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SHOWWINDOW:
        return !wParam;
    case WM_WINDOWPOSCHANGING:
        return (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW) != 0;
    }
    return false;
}

void RepaintParentUnder(HWND window, int margin)
{
    HWND parent = GetParent(window);
    if (!parent)
        return;
    RECT r;
    GetWindowRect(window, &r);
    // InvalidateRect wants the parent's client coordinates, while GetWindowRect answers in screen
    // ones.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    InflateRect(&r, margin, margin);
    InvalidateRect(parent, &r, TRUE);
}
