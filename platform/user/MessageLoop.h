// The retrieval order behind GetMessage and PeekMessage: posted and input messages, WM_QUIT,
// WM_PAINT for windows that need it, then WM_TIMER for timers that fell due.
#pragma once

#include "platform/user/UserTypes.h"

namespace platform {

bool RetrieveMessage(MSG& msg, HWND filter, UINT filterMin, UINT filterMax, bool remove);
// Shows the screen and waits for something to retrieve (the next timer at the latest).
void WaitForMessages();
// Dispatches everything waiting, paints and due timers included; stops before WM_QUIT.
void PumpPending();

} // namespace platform
