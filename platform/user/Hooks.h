// Window hooks of the thread: WH_CBT tells of windows being created (before their first message,
// so a class library can attach its object) and destroyed; WH_MSGFILTER sees each message a modal
// loop of the system (a dialog box's) takes, before the loop handles it.
#pragma once

#include "platform/user/UserTypes.h"

#define WH_MSGFILTER (-1)
#define WH_CBT 5
#define MSGF_DIALOGBOX 0
#define HCBT_CREATEWND 3
#define HCBT_DESTROYWND 4

typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

struct CBT_CREATEWND {
    CREATESTRUCT* lpcs;
    HWND hwndInsertAfter;
};
typedef CBT_CREATEWND* LPCBT_CREATEWND;

// WH_CBT and WH_MSGFILTER, for the calling thread (threadId 0 or the current one).
HHOOK SetWindowsHookEx(int hookId, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Offers msg to the WH_MSGFILTER hooks (lParam the MSG); TRUE when one took it.
BOOL CallMsgFilter(LPMSG msg, int code);

#define SetWindowsHookExA SetWindowsHookEx
#define CallMsgFilterA CallMsgFilter
