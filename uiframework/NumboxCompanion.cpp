/*
 * Sizes a number box for its range, puts a caller's window procedure in front of it and passes on
 * focus and enabling from its control. HookNumbox stores the procedure it displaces, and
 * CallNumboxEdit later forwards to that one, so hooking has to come first.
 */
#include "uiframework/NumboxCompanion.h"

#include <cstdio>
#include <cstring>

#include "utilities/config.h"
#include "utilities/ctl3d.h"

SIZE NumboxTextExtent(int minimum, int maximum)
{
    char low[16], high[16];
    std::snprintf(low, sizeof(low), "%d", minimum);
    std::snprintf(high, sizeof(high), "%d", maximum);
    HDC screen = GetDC(nullptr);
    SIZE lowSize {}, highSize {};
    GetTextExtentPoint32(screen, low, int(std::strlen(low)), &lowSize);
    GetTextExtentPoint32(screen, high, int(std::strlen(high)), &highSize);
    ReleaseDC(nullptr, screen);
    const int length = int(std::strlen(high));
    // If digits are 8 pixels wide, a range of 0 to 100 gives 24 for "100", an average of 8, halved
    // to 4, and so a width of 28.
    int average = highSize.cx / length;
    if (length > 1)
        average /= 2;
    return SIZE { (lowSize.cx > highSize.cx ? lowSize.cx : highSize.cx) + average, highSize.cy };
}

void HookNumbox(HWND box, HWND control, WNDPROC proc, WNDPROC& editProc)
{
    if (CfgGet3DLook())
        SubclassControl3D(box);
    if (HWND parent = GetParent(control))
        if (LRESULT font = SendMessage(parent, WM_GETFONT, 0, 0))
            SendMessage(box, WM_SETFONT, WPARAM(font), 0);
    WNDPROC previous
        = reinterpret_cast<WNDPROC>(SetWindowLongPtr(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    // Hooking twice returns proc itself; storing that would make CallNumboxEdit call proc again
    // without end.
    if (previous != proc)
        editProc = previous;
}

LRESULT CallNumboxEdit(WNDPROC editProc, HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(box) || !editProc)
        return 0;
    return CallWindowProc(editProc, box, message, wParam, lParam);
}

std::optional<LRESULT> NumboxOwnerMessage(HWND control, HWND numbox, UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_SETFOCUS:
        if (numbox) {
            SetFocus(numbox);
            SendMessage(numbox, EM_SETSEL, 0, -1);
        }
        InvalidateRect(control, nullptr, TRUE);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(control, nullptr, TRUE);
        return 0;
    case WM_ENABLE:
        if (numbox) {
            EnableWindow(numbox, BOOL(wParam));
            InvalidateRect(control, nullptr, TRUE);
        }
        return 0;
    }
    return std::nullopt;
}
