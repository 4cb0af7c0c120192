// Context help for dialogs: per-dialog help maps (custom resources of type 0x1000 named by the
// dialog's id, holding pairs of control id and help context) handed to WinHelp, and the help file
// of the host application.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/user/Help.h"

constexpr UINT HelpMapResourceType = 0x1000;

// WM_HELP: popup help for the item window with the dialog's map; answers 1.
int HelpOnContextHelp(HINSTANCE instance, LPCSTR helpFile, HWND ignored, const HELPINFO* info, UINT dialogId);
// WM_CONTEXTMENU: 0 when the screen point lies outside the window's client area; otherwise the
// context-menu help with the dialog's map (when it has one) and 1.
int HelpOnContextMenu(HINSTANCE instance, LPCSTR helpFile, HWND window, POINT screenPoint, UINT dialogId);
// The topic of a help context.
BOOL HelpShowContext(LPCSTR helpFile, HWND window, DWORD context);
// The host application's help file path, at most size characters with the terminator; its length.
int GetHelpFilePath(LPSTR buffer, int size);
