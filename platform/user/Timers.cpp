/*
 * Keeps window timers and windowless timers in one table and turns those that fell due into
 * WM_TIMER messages. SetTimer and KillTimer edit the table; TakeTimerMessage and TimerMarked first
 * mark what is due and then look at the marks, while NextTimerDue only works out a wait and marks
 * nothing. No thread runs here, so a timer advances only when one of these functions looks at the
 * clock.
 */
#include "platform/user/Timers.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/ClockInternal.h"
#include "platform/base/LastError.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/TimerTable.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/WindowObject.h"

namespace platform {

namespace {

    // The due time is in clock milliseconds. The mark is a flag and not a count, which is what
    // limits a late timer to one pending message.
    struct Timer {
        HWND window;
        UINT_PTR id;
        UINT elapse;
        TIMERPROC callback;
        uint64_t due;
        bool marked = false;
    };

    // Hold the mutex for any access. It is recursive, so a call made under it can re-enter these
    // functions on the same thread without deadlock.
    struct TimerState {
        std::recursive_mutex mutex;
        std::vector<Timer> timers;
        // Starts at 1 because SetTimer returns 0 for failure.
        UINT_PTR nextThreadId = 1;
    };

    TimerState& Timers()
    {
        // Never deleted, so calls made while static objects are being destroyed still find the
        // table.
        static TimerState* state = new TimerState;
        return *state;
    }

    // The caller must hold the lock. The next due time counts from now, not from the missed one:
    // with a period of 100 and due at 1000, a call at 1350 marks once and sets 1450.
    void MarkDue(TimerState& state)
    {
        uint64_t now = Clock().Milliseconds();
        for (Timer& t : state.timers)
            if (now >= t.due) {
                t.marked = true;
                t.due = now + t.elapse;
            }
    }

} // namespace

bool TakeTimerMessage(MSG& out, HWND filter, bool remove)
{
    auto& state = Timers();
    std::lock_guard lock(state.mutex);
    MarkDue(state);
    for (Timer& t : state.timers) {
        if (!t.marked)
            continue;
        MSG msg { t.window, WM_TIMER, t.id, LPARAM(t.callback), DWORD(Clock().Milliseconds()), {} };
        if (!MessagePasses(msg, filter, WM_TIMER, WM_TIMER))
            continue;
        // Without remove the mark stays, and the next call can report the same timer again.
        if (remove)
            t.marked = false;
        out = msg;
        return true;
    }
    return false;
}

std::optional<DWORD> NextTimerDue()
{
    auto& state = Timers();
    std::lock_guard lock(state.mutex);
    if (state.timers.empty())
        return std::nullopt;
    uint64_t now = Clock().Milliseconds();
    uint64_t soonest = UINT64_MAX;
    for (Timer& t : state.timers) {
        // Checks the due time as well as the mark, since nothing here has called MarkDue.
        if (t.marked || t.due <= now)
            return DWORD(0);
        soonest = std::min(soonest, t.due - now);
    }
    // The cap keeps the narrowing to DWORD from losing high bits.
    return DWORD(std::min<uint64_t>(soonest, 0x7FFFFFFF));
}

bool TimerMarked()
{
    auto& state = Timers();
    std::lock_guard lock(state.mutex);
    MarkDue(state);
    for (Timer& t : state.timers)
        if (t.marked)
            return true;
    return false;
}

void KillWindowTimers(HWND window)
{
    auto& state = Timers();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.timers, [window](const Timer& t) { return t.window == window; });
}

} // namespace platform

using namespace platform;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback)
{
    if (window && !LookupWindow(window))
        return 0;
    // A period of 0 becomes 10 milliseconds.
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    auto& state = Timers();
    std::lock_guard lock(state.mutex);
    uint64_t due = Clock().Milliseconds() + elapse;
    if (window) {
        for (Timer& t : state.timers)
            if (t.window == window && t.id == id) {
                // Replacing the whole entry restarts the period and also drops a pending mark.
                t = Timer { window, id, elapse, callback, due };
                // Id 0 is stored as 0, but 1 is returned so that success does not look like
                // failure. KillTimer still needs the 0.
                return id ? id : 1;
            }
        state.timers.push_back(Timer { window, id, elapse, callback, due });
        return id ? id : 1;
    }
    if (id) {
        for (Timer& t : state.timers)
            if (!t.window && t.id == id) {
                t = Timer { nullptr, id, elapse, callback, due };
                return id;
            }
    }
    // Reached when the id names no existing windowless timer; the requested id is then dropped and
    // the caller must use the returned one.
    UINT_PTR newId = state.nextThreadId++;
    state.timers.push_back(Timer { nullptr, newId, elapse, callback, due });
    return newId;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    auto& state = Timers();
    std::lock_guard lock(state.mutex);
    auto before = state.timers.size();
    // A mark not yet taken goes with the entry, so a killed timer gives no late message.
    std::erase_if(state.timers, [&](const Timer& t) { return t.window == window && t.id == id; });
    if (state.timers.size() == before) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
