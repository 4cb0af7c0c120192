// Sent and posted messages, the message loop and the window procedure calls.
#pragma once

#include "platform/user/UserTypes.h"
#include "platform/user/WindowMessages.h"

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002
#define SMTO_NOTIMEOUTIFNOTHUNG 0x0008

// Calls the window procedure at once, also from inside another handler.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sent to a window of this process: it answers before the timeout can pass.
LRESULT SendMessageTimeout(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs, PDWORD_PTR result);
// Queues a message; safe from any thread. A null window posts to the queue itself, and
// HWND_BROADCAST to every top-level window.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// FALSE for WM_QUIT, -1 for a window handle that is not valid.
BOOL GetMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Posts WM_CHAR (WM_SYSCHAR) for a key message that stands for a character.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Waits until the queue has something to retrieve.
BOOL WaitMessage();
// Screen position (packed as in lParam) and time of the last message retrieved.
DWORD GetMessagePos();
LONG GetMessageTime();
// Messages are only sent within one thread here, so this is always FALSE.
BOOL InSendMessage();
// A message number in 0xC000-0xFFFF shared by every caller of the same name (case ignored).
UINT RegisterWindowMessage(LPCSTR name);
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
DWORD GetCurrentThreadId();
// Input messages, posted messages, paints and timers waiting in the queue (QS_ bits).
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();

#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT)
#define QS_ALLINPUT (QS_ALLEVENTS | QS_SENDMESSAGE)

#define SendMessageA SendMessage
#define SendMessageTimeoutA SendMessageTimeout
#define PostMessageA PostMessage
#define PostThreadMessageA PostThreadMessage
#define GetMessageA GetMessage
#define PeekMessageA PeekMessage
#define DispatchMessageA DispatchMessage
#define RegisterWindowMessageA RegisterWindowMessage
#define CallWindowProcA CallWindowProc
#define DefWindowProcA DefWindowProc
