/*
 * Asks MCI how many devices are installed, then fetches their names one by one until one matches.
 */
#include "media/MciDeviceInstalled.h"

namespace {

constexpr MCIDEVICEID AllDevices = 0xFFFF;

} // namespace

BOOL MciDeviceInstalled(LPCSTR deviceName)
{
    DWORD count = 0;
    MCI_SYSINFO_PARMSA info {};
    // The count comes back as a DWORD written through the string pointer, hence the cast.
    info.lpstrReturn = reinterpret_cast<LPSTR>(&count);
    info.dwRetSize = sizeof count;
    if (mciSendCommandA(AllDevices, MCI_SYSINFO, MCI_SYSINFO_QUANTITY, DWORD_PTR(&info)))
        return FALSE;
    // Device numbers start at 1, so the loop includes count itself.
    for (DWORD i = 1; i <= count; ++i) {
        char name[64] = {};
        info = MCI_SYSINFO_PARMSA {};
        info.lpstrReturn = name;
        info.dwRetSize = sizeof name;
        info.dwNumber = i;
        if (mciSendCommandA(AllDevices, MCI_SYSINFO, MCI_SYSINFO_NAME, DWORD_PTR(&info)))
            return FALSE;
        if (lstrcmpi(name, deviceName) == 0)
            return TRUE;
    }
    return FALSE;
}
