// Help for the product's dialogs, property sheets and pages: a control's help from its dialog's
// table of control topics, the dialog's own topic, and the right-click What's-This menu.
#pragma once

#include "platform/framework.h"

// The application's help file (none without an application).
LPCSTR ApplicationHelpFile();

// Help on the control (HELP_WM_HELP with the table of the dialog helpId names); false when the
// dialog has no table.
BOOL ShowControlHelp(HWND control, UINT helpId);

// The dialog's own topic (HELP_CONTEXT), asked from the window from.
void ShowDialogHelp(HWND from, UINT helpId);

// A right-click on clicked at the point (screen, packed): helpControl becomes the window whose help
// is asked, and the What's-This menu is tracked unless that is the window itself (false: the caller
// gives the click its default handling).
bool TrackContextHelp(CWnd* window, HWND clicked, LPARAM point, HWND& helpControl);
