// Timers on the platform clock. WM_TIMER is produced only when the queue has nothing else, and a
// timer that fell due several times while the program was busy gives one message, not a backlog.
#pragma once

#include "platform/user/UserTypes.h"

// With a window: the id given (an existing timer of the window is reset). Without one: a new id.
// A callback is called by DispatchMessage instead of the window procedure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC callback);
BOOL KillTimer(HWND window, UINT_PTR id);

#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF
