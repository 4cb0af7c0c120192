/*
 * Sets up the window manager's own classes and the desktop window that covers the screen.
 * RegisterSystemClasses has to run before CreateDesktopWindow, which looks up the desktop class
 * and uses the result at once. The record is filled in by hand, and no creation messages are sent
 * from here.
 */
#include "platform/user/Desktop.h"

#include "platform/raster/Rects.h"
#include "platform/raster/Region.h"
#include "platform/raster/Screen.h"
#include "platform/raster/SystemColors.h"
#include "platform/raster/TestHooks.h"
#include "platform/user/Cursors.h"
#include "platform/user/Messages.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowManager.h"

namespace platform {

namespace {

    LRESULT CALLBACK DesktopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_ERASEBKGND) {
            ScreenFormat screen = CurrentScreenFormat();
            RECT all { 0, 0, screen.width, screen.height };
            // The size is asked for at each erase, so the fill follows the current screen format.
            FillRect(HDC(wParam), &all, GetSysColorBrush(COLOR_DESKTOP));
            return 1;
        }
        if (message == WM_NCHITTEST)
            return HTCLIENT;
        return DefWindowProc(window, message, wParam, lParam);
    }

} // namespace

void RegisterSystemClasses()
{
    RegisterSystemClass("#32769", DesktopProc, 0, 0, LoadCursor(nullptr, IDC_ARROW), nullptr);
    RegisterMenuClass();
    RegisterMessageBoxClass();
    RegisterDialogClass();
    RegisterStaticClass();
    RegisterButtonClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterComboBoxClasses();
    RegisterMdiClientClass();
}

std::shared_ptr<Window> CreateDesktopWindow()
{
    auto desktop = std::make_shared<Window>();
    desktop->windowClass = FindWindowClass("#32769", nullptr);
    // The class keeps a count of its windows, raised by hand for this one.
    desktop->windowClass->windows++;
    desktop->proc = DesktopProc;
    desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    ScreenFormat screen = CurrentScreenFormat();
    desktop->rect = RECT { 0, 0, screen.width, screen.height };
    // With client and window rectangles equal, the default frame painting finds nothing to draw.
    desktop->client = desktop->rect;
    desktop->created = true;
    InsertWindow(desktop);
    // The whole area starts out invalid with an erase due, so the first paint fills in the desktop
    // colour.
    desktop->update = Region(desktop->rect);
    desktop->erasePending = true;
    return desktop;
}

} // namespace platform
