/*
 * Answers help requests through WinHelp, with the control table of the dialog that helpId names or
 * with that dialog's own topic, or through the tracked What's-This menu.
 */
#include "uiframework/ControlHelp.h"

#include "uiframework/ControlHelpTable.h"
#include "uiframework/WhatsThisMenu.h"
#include "utilities/uiservices.h"

LPCSTR ApplicationHelpFile()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pszHelpFilePath : nullptr;
}

// TRUE means only that a table was found; what WinHelp answers is not looked at.
BOOL ShowControlHelp(HWND control, UINT helpId)
{
    ControlHelpTable table;
    if (!LoadControlHelpTable(LibGetResourceInstance(), helpId, table))
        return FALSE;
    ::WinHelp(control, ApplicationHelpFile(), HELP_WM_HELP, ULONG_PTR(table.pairs.data()));
    return TRUE;
}

void ShowDialogHelp(HWND from, UINT helpId)
{
    ControlHelpTable table;
    if (LoadControlHelpTable(LibGetResourceInstance(), helpId, table))
        ::WinHelp(from, ApplicationHelpFile(), HELP_CONTEXT, table.DialogContext(helpId));
}

bool TrackContextHelp(CWnd* window, HWND clicked, LPARAM point, HWND& helpControl)
{
    // Screen coordinates can be negative on a monitor left of the primary one, so short keeps the
    // sign: 0xFFF6 becomes -10.
    POINT pt { short(LOWORD(point)), short(HIWORD(point)) };
    helpControl = WhatsThisTarget(window->m_hWnd, clicked, pt);
    if (helpControl == window->m_hWnd)
        return false;
    TrackWhatsThisMenu(window, pt);
    return true;
}
