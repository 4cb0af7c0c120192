#include "platform/backend/StopSignals.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/user/Focus.h"
#include "platform/user/Messages.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClass.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    std::atomic<bool> g_stopRequested { false };
    // A dialog box closed for a stop request: once it has gone, the request goes on to the window
    // under it, so a program with a box up still ends.
    HWND g_closingBox = nullptr;

    bool IsDialogBox(HWND window)
    {
        char name[16] {};
        return GetClassName(window, name, int(sizeof name)) && std::strcmp(name, "#32770") == 0;
    }

    bool BoxClosed()
    {
        return g_closingBox && !IsWindow(g_closingBox);
    }

    extern "C" void OnStopSignal(int signal)
    {
        g_stopRequested.store(true);
        // A program that never looks at its queue again still ends at the next signal.
        std::signal(signal, SIG_DFL);
    }

} // namespace

void InstallStopSignals()
{
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

bool StopRequested()
{
    return g_stopRequested.load() || BoxClosed();
}

void DeliverStopRequest()
{
    if (g_stopRequested.exchange(false))
        InstallStopSignals();
    else if (!BoxClosed())
        return;
    g_closingBox = nullptr;
    if (HWND active = GetActiveWindow()) {
        PostMessage(active, WM_CLOSE, 0, 0);
        if (IsDialogBox(active))
            g_closingBox = active;
        return;
    }
    bool posted = false;
    for (Window* w : Desktop().children) {
        if (w->style & WS_VISIBLE) {
            PostMessage(w->handle, WM_CLOSE, 0, 0);
            posted = true;
        }
    }
    if (!posted)
        PostQuitMessage(0);
}

} // namespace platform
