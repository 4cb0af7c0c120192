/*
 * Keeps the installed hooks in one list, newest first, and runs them by kind. A dispatch calls
 * just the newest hook of its kind; the older ones run only if that hook passes the call on
 * through CallNextHookEx, which continues from the hook's own place in the list.
 */
#include "platform/user/Hooks.h"

#include <algorithm>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/user/HooksInternal.h"
#include "platform/user/Messages.h"

namespace platform {

namespace {

    struct Hook {
        HHOOK handle;
        int id;
        HOOKPROC proc;
    };

    struct HookChain {
        std::vector<Hook> hooks; // the newest first
        // Handles step by 16 (0x50010, 0x50020 and so on) and are not reused, so a removed hook's
        // handle does not match a later hook.
        UINT_PTR next = 0x50010;
    };

    HookChain& Chain()
    {
        // Allocated once and not freed, so the chain can still be used while static objects are
        // being destroyed.
        static HookChain* chain = new HookChain;
        return *chain;
    }

    // The first hook of the kind from index on.
    LRESULT CallFrom(size_t index, int id, int code, WPARAM wParam, LPARAM lParam)
    {
        auto& hooks = Chain().hooks;
        while (index < hooks.size() && hooks[index].id != id)
            ++index;
        // With no hook left the answer is 0, which callers read as no objection and not handled.
        if (index >= hooks.size())
            return 0;
        return hooks[index].proc(code, wParam, lParam);
    }

} // namespace

LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam)
{
    return CallFrom(0, WH_CBT, code, wParam, lParam);
}

} // namespace platform

using namespace platform;

HHOOK SetWindowsHookEx(int hookId, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    if ((hookId != WH_CBT && hookId != WH_MSGFILTER) || !proc
        || (threadId && threadId != GetCurrentThreadId())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& chain = Chain();
    HHOOK handle = HHOOK(chain.next);
    chain.next += 16;
    chain.hooks.insert(chain.hooks.begin(), Hook { handle, hookId, proc });
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto& hooks = Chain().hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
    if (it == hooks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto& hooks = Chain().hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
    if (it == hooks.end())
        return 0;
    // The search starts one past the caller and skips other kinds. With the list CBT, MSGFILTER,
    // CBT, a call from index 0 starts at 1, passes over the filter and runs index 2. A handle no
    // longer in the list has no place to go on from and gets 0.
    return CallFrom(size_t(it - hooks.begin()) + 1, it->id, code, wParam, lParam);
}

BOOL CallMsgFilter(LPMSG msg, int code)
{
    return msg && CallFrom(0, WH_MSGFILTER, code, 0, LPARAM(msg)) != 0;
}
