// The window manager's side of the timers: what falls due and when.
#pragma once

#include <optional>

#include "platform/user/UserTypes.h"

namespace platform {

// Marks timers that fell due (each once, however late) and takes a WM_TIMER for one of them that
// passes the filter; remove clears its mark.
bool TakeTimerMessage(MSG& out, HWND filter, bool remove);
// Milliseconds until the next timer falls due (0: one is due), none without timers.
std::optional<DWORD> NextTimerDue();
bool TimerMarked();
void KillWindowTimers(HWND window);

} // namespace platform
