/*
 * Positions windows from their screen rectangles and converts a control's rectangle to dialog
 * coordinates. Centring over a parent or another window falls back to the screen when that window
 * is absent or minimised.
 */
#include "utilities/winutils.h"

#include <algorithm>

#include "platform/win32.h"

namespace {

void MoveTo(HWND window, int x, int y)
{
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void CenterWindowOnScreen(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    int x = (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 2;
    // A window wider than the screen gives a negative x: 1200 on 1000 yields -100, which is raised
    // to minus the border width.
    MoveTo(window, std::max(x, -GetSystemMetrics(SM_CXBORDER)), std::max(y, -GetSystemMetrics(SM_CYBORDER)));
}

void CenterWindowOnParent(HWND window)
{
    CenterWindowOver(window, GetParent(window));
}

void CenterWindowOver(HWND window, HWND other)
{
    if (!other || IsIconic(other)) {
        CenterWindowOnScreen(window);
        return;
    }
    RECT over, rect;
    GetWindowRect(other, &over);
    GetWindowRect(window, &rect);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    int borderX = GetSystemMetrics(SM_CXBORDER);
    int borderY = GetSystemMetrics(SM_CYBORDER);
    int x = (over.left + over.right) / 2 - width / 2;
    int y = (over.top + over.bottom) / 2 - height / 2;
    // The left limit is applied last so that it wins when the window is too large for both,
    // keeping the top-left corner in view.
    x = std::max(std::min(x, GetSystemMetrics(SM_CXSCREEN) + borderX - width), -borderX);
    y = std::max(std::min(y, GetSystemMetrics(SM_CYSCREEN) + borderY - height), -borderY);
    MoveTo(window, x, y);
}

void GetDlgItemRectInDialog(HWND dialog, int controlId, LPRECT rect)
{
    HWND control = GetDlgItem(dialog, controlId);
    if (!control)
        return;
    GetWindowRect(control, rect);
    // The null window stands for screen coordinates, and the rectangle is converted as its two
    // corner points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(rect), 2);
}
