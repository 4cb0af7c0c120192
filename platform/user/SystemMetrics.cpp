/*
 * Answers queries for window-manager dimensions and a few system settings, and applies changes to
 * system colours. The metrics are constants except for the screen sizes, which come from the
 * current screen format on each call. The settings that can be changed live in one process-wide
 * record behind a mutex: set actions take their value from uiParam, and get actions write through
 * the caller's pointer. Colour changes skip that record, go to the raster side and are then
 * announced to the windows by a broadcast.
 */
#include "platform/user/SystemMetrics.h"

#include <mutex>

#include "platform/base/LastError.h"
#include "platform/raster/Screen.h"
#include "platform/raster/SystemColors.h"
#include "platform/raster/SystemColorsInternal.h"
#include "platform/raster/TestHooks.h"
#include "platform/user/Messages.h"
#include "platform/user/WindowStyles.h"

namespace {

// Lock mutex around any access to the other fields. The values start from these defaults and last
// only as long as the process.
struct SystemParameters {
    std::mutex mutex;
    BOOL screenSaveActive = TRUE;
    UINT screenSaveTimeout = 600;
    BOOL beep = TRUE;
};

// The local static is built on the first call, and C++ makes that construction happen once even
// when threads race to it.
SystemParameters& Parameters()
{
    static SystemParameters parameters;
    return parameters;
}

} // namespace

int GetSystemMetrics(int index)
{
    platform::ScreenFormat screen = platform::CurrentScreenFormat();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CXMAXTRACK:
        // The 8 is twice the frame width of 4 that SM_CXFRAME reports, one frame on each side: an
        // 800 wide screen gives 808 for SM_CXMAXIMIZED and 800 for SM_CXSCREEN.
        return screen.width + (index == SM_CXMAXIMIZED || index == SM_CXMAXTRACK ? 8 : 0);
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
    case SM_CYMAXIMIZED:
    case SM_CYMAXTRACK:
        return screen.height + (index == SM_CYMAXIMIZED || index == SM_CYMAXTRACK ? 8 : 0);
    case SM_CXFULLSCREEN:
        return screen.width;
    case SM_CYFULLSCREEN:
        // Takes off one caption height, the 19 of SM_CYCAPTION, so a 600 high screen gives 581.
        // Keep the two numbers in step.
        return screen.height - 19;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 18;
    case SM_CYSMCAPTION:
        return 16;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
        return 12;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXMINIMIZED:
        return 160;
    case SM_CYMINIMIZED:
        return 24;
    case SM_CXMINSPACING:
        return 160;
    case SM_CYMINSPACING:
        return 24;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    }
    // An index without a case ends here, for example SM_SWAPBUTTON or SM_DEBUG. The last error is
    // not set, so a caller cannot tell this from a metric whose value is 0.
    return 0;
}

LONG GetMenuCheckMarkDimensions()
{
    return MAKELONG(GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK));
}

UINT GetDoubleClickTime()
{
    return 500;
}

// The unnamed last argument is ignored, so the SPIF_ flags have no effect here.
BOOL SystemParametersInfo(UINT action, UINT uiParam, PVOID pvParam, UINT)
{
    auto& p = Parameters();
    std::lock_guard lock(p.mutex);
    // A get action with a null pvParam breaks out of the switch and shares the failure exit with
    // unknown actions.
    switch (action) {
    case SPI_GETSCREENSAVEACTIVE:
        if (!pvParam)
            break;
        *static_cast<BOOL*>(pvParam) = p.screenSaveActive;
        return TRUE;
    case SPI_SETSCREENSAVEACTIVE:
        // Any nonzero value is stored as TRUE, so a later get yields exactly 1 or 0.
        p.screenSaveActive = uiParam ? TRUE : FALSE;
        return TRUE;
    case SPI_GETSCREENSAVETIMEOUT:
        if (!pvParam)
            break;
        *static_cast<int*>(pvParam) = int(p.screenSaveTimeout);
        return TRUE;
    case SPI_SETSCREENSAVETIMEOUT:
        p.screenSaveTimeout = uiParam;
        return TRUE;
    case SPI_GETBEEP:
        if (!pvParam)
            break;
        *static_cast<BOOL*>(pvParam) = p.beep;
        return TRUE;
    case SPI_SETBEEP:
        p.beep = uiParam ? TRUE : FALSE;
        return TRUE;
    case SPI_GETWORKAREA: {
        if (!pvParam)
            break;
        // The work area is the whole screen; no strip is kept back for a task bar.
        platform::ScreenFormat screen = platform::CurrentScreenFormat();
        *static_cast<RECT*>(pvParam) = RECT { 0, 0, screen.width, screen.height };
        return TRUE;
    }
    case SPI_GETBORDER:
        if (!pvParam)
            break;
        *static_cast<int*>(pvParam) = 1;
        return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETKEYBOARDCUES:
    case SPI_GETSHOWSOUNDS:
        if (!pvParam)
            break;
        *static_cast<BOOL*>(pvParam) = FALSE;
        return TRUE;
    case SPI_GETMENUDROPALIGNMENT:
        if (!pvParam)
            break;
        *static_cast<BOOL*>(pvParam) = FALSE;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL SetSysColors(int count, const int* elements, const COLORREF* colors)
{
    // A count of 0 is accepted even with null arrays, and still sends the broadcast.
    if (count < 0 || (count > 0 && (!elements || !colors)))
        return FALSE;
    for (int i = 0; i < count; ++i)
        platform::SetSystemColor(elements[i], colors[i]);
    // Sent after the loop, so a window that repaints in response sees the complete new set of
    // colours.
    SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}
