// Creating and destroying windows, their texts, longs and properties.
#pragma once

#include "platform/user/UserTypes.h"
#include "platform/user/WindowStyles.h"

// Messages in the platform's order: WM_GETMINMAXINFO (frames), WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE (-1 fails the create and destroys the window), WM_SIZE, WM_MOVE, WM_PARENTNOTIFY
// to the parent, then the show messages when WS_VISIBLE is given. WS_CHILD with WS_POPUP makes a
// popup owned by the parent.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
#define CreateWindow(className, windowName, style, x, y, width, height, parent, menu, instance, param)       \
    CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param)
// Hides the window, moves the focus away, destroys owned windows, sends WM_DESTROY to the window
// and then to its children, and WM_NCDESTROY to the children and last to the window.
BOOL DestroyWindow(HWND window);

LONG GetWindowLong(HWND window, int index);
LONG SetWindowLong(HWND window, int index, LONG value);
LONG_PTR GetWindowLongPtr(HWND window, int index);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
WORD GetWindowWord(HWND window, int index);
WORD SetWindowWord(HWND window, int index, WORD value);

// Through WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH.
BOOL SetWindowText(HWND window, LPCSTR text);
int GetWindowText(HWND window, LPSTR buffer, int maxCount);
int GetWindowTextLength(HWND window);

BOOL SetProp(HWND window, LPCSTR name, HANDLE data);
HANDLE GetProp(HWND window, LPCSTR name);
HANDLE RemoveProp(HWND window, LPCSTR name);

BOOL SetWindowContextHelpId(HWND window, DWORD contextId);
DWORD GetWindowContextHelpId(HWND window);
int GetDlgCtrlID(HWND window);
HWND GetDlgItem(HWND dialog, int id);

#define CreateWindowExA CreateWindowEx
#define CreateWindowA CreateWindow
#define GetWindowLongA GetWindowLong
#define SetWindowLongA SetWindowLong
#define GetWindowLongPtrA GetWindowLongPtr
#define SetWindowLongPtrA SetWindowLongPtr
#define SetWindowTextA SetWindowText
#define GetWindowTextA GetWindowText
#define GetWindowTextLengthA GetWindowTextLength
#define SetPropA SetProp
#define GetPropA GetProp
#define RemovePropA RemoveProp
