/*
 * Passes help requests from dialogs on to WinHelp and copies out the application's help file path.
 * Both context functions look up a map in the resources under the dialog's id and hand it to
 * WinHelp, which picks the topic for the control. A dialog without a map shows nothing, yet the
 * request still counts as handled.
 */
#include "utilities/help.h"

#include <cstring>

#include "platform/framework.h"
#include "platform/win32.h"

namespace {

// The dialog's help map, or null when it has none.
const DWORD* HelpMap(HINSTANCE instance, UINT dialogId)
{
    HRSRC resource = FindResource(instance, MAKEINTRESOURCE(dialogId), MAKEINTRESOURCE(HelpMapResourceType));
    HGLOBAL data = resource ? LoadResource(instance, resource) : nullptr;
    return data ? static_cast<const DWORD*>(LockResource(data)) : nullptr;
}

} // namespace

int HelpOnContextHelp(HINSTANCE instance, LPCSTR helpFile, HWND, const HELPINFO* info, UINT dialogId)
{
    if (const DWORD* map = HelpMap(instance, dialogId))
        WinHelp(HWND(info->hItemHandle), helpFile, HELP_WM_HELP, ULONG_PTR(map));
    return 1;
}

int HelpOnContextMenu(HINSTANCE instance, LPCSTR helpFile, HWND window, POINT screenPoint, UINT dialogId)
{
    POINT point = screenPoint;
    ScreenToClient(window, &point);
    RECT client;
    GetClientRect(window, &client);
    // A point outside the client area, such as on the title bar, answers 0 and opens no help.
    if (!PtInRect(&client, point))
        return 0;
    if (const DWORD* map = HelpMap(instance, dialogId))
        WinHelp(window, helpFile, HELP_CONTEXTMENU, ULONG_PTR(map));
    return 1;
}

BOOL HelpShowContext(LPCSTR helpFile, HWND window, DWORD context)
{
    return WinHelp(window, helpFile, HELP_CONTEXT, context);
}

int GetHelpFilePath(LPSTR buffer, int size)
{
    if (size <= 0)
        return 0;
    CWinApp* app = AfxGetApp();
    // Without an application object or a path the buffer becomes an empty string and the length 0.
    const char* path = app && app->m_pszHelpFilePath ? app->m_pszHelpFilePath : "";
    lstrcpyn(buffer, path, size);
    return int(std::strlen(buffer));
}
