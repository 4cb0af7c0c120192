// The nested message loop of system modal operations (menus, moving and sizing, scroll bars).
#pragma once

#include "platform/backend/Backend.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Messages.h"

namespace platform {

// handle(msg) sees every message first and answers true when it took it; the loop ends when
// finished() is true. Answers false when it ended on WM_QUIT (posted again) or had nothing left
// to wait for.
template <class Handle, class Finished> bool RunModal(Handle&& handle, Finished&& finished)
{
    MSG msg;
    while (!finished()) {
        if (!RetrieveMessage(msg, nullptr, 0, 0, true)) {
            if (!CurrentBackend().CanWaitForInput())
                return false;
            WaitForMessages();
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            return false;
        }
        if (handle(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return true;
}

} // namespace platform
