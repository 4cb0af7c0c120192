// Window hooks of the thread: WH_CBT tells of windows being created (before their first message,
// so a class library can attach its object) and destroyed.
#pragma once

#include "platform/user/UserTypes.h"

#define WH_CBT 5
#define HCBT_CREATEWND 3
#define HCBT_DESTROYWND 4

typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

struct CBT_CREATEWND {
    CREATESTRUCT* lpcs;
    HWND hwndInsertAfter;
};
typedef CBT_CREATEWND* LPCBT_CREATEWND;

// Only WH_CBT, for the calling thread (threadId 0 or the current one).
HHOOK SetWindowsHookEx(int hookId, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

#define SetWindowsHookExA SetWindowsHookEx

namespace platform {

// Runs the WH_CBT chain; a nonzero answer forbids the operation.
LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam);

} // namespace platform
