// The multiple-document interface: the "MDIClient" window class that holds a frame's document
// windows (creation, activation, maximising, cascading and tiling through WM_MDI* messages, and the
// list of document windows at the end of the frame's Window menu), and the default procedures of
// the frame and of its document windows.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/user/UserTypes.h"

// The creation parameter of an MDI client: the Window menu (its list of document windows follows
// a separator at its end) and the command id of the first document window.
struct CLIENTCREATESTRUCT {
    HANDLE hWindowMenu;
    UINT idFirstChild;
};
typedef CLIENTCREATESTRUCT* LPCLIENTCREATESTRUCT;

// WM_MDICREATE's parameter; the document window's WM_CREATE sees it as lpCreateParams.
struct MDICREATESTRUCT {
    LPCSTR szClass;
    LPCSTR szTitle;
    HANDLE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;
};
typedef MDICREATESTRUCT* LPMDICREATESTRUCT;

#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
#define MDIS_ALLCHILDSTYLES 0x0001

// The frame: commands of the window list activate that document window, system commands of the
// menu bar's buttons go to the maximised one, and WM_SIZE lays the client over the client area.
LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
// A document window: WM_CLOSE, maximise, restore, next window and activation go through the client.
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes the active document window, Ctrl+F6 and Ctrl+Tab move to the next one.
BOOL TranslateMDISysAccel(HWND client, LPMSG message);
