#include "platform/backend/StopSignals.h"

#include <atomic>
#include <csignal>

#include "platform/user/Focus.h"
#include "platform/user/Messages.h"
#include "platform/user/Window.h"
#include "platform/user/WindowManager.h"

namespace platform {

namespace {

    std::atomic<bool> g_stopRequested { false };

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
    return g_stopRequested.load();
}

void DeliverStopRequest()
{
    if (!g_stopRequested.exchange(false))
        return;
    InstallStopSignals();
    if (HWND active = GetActiveWindow()) {
        PostMessage(active, WM_CLOSE, 0, 0);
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
