/*
 * Registers the four control classes once per process, after EnsureWindowManager; later calls,
 * from whichever thread, find the work done.
 */
#include <mutex>

#include "platform/comctl/CommCtrl.h"
#include "platform/comctl/CommonControlClasses.h"
#include "platform/user/WindowManager.h"

using namespace platform;

void InitCommonControls()
{
    static std::once_flag registered;
    EnsureWindowManager();
    std::call_once(registered, [] {
        RegisterToolTipClass();
        RegisterTabControlClass();
        RegisterListViewClass();
        RegisterTrackbarClass();
    });
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    // dwICC selects nothing here; all four classes are registered together.
    InitCommonControls();
    return TRUE;
}
