#include "platform/user/Hooks.h"

#include <algorithm>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/user/Messages.h"

namespace platform {

namespace {

    struct Hook {
        HHOOK handle;
        HOOKPROC proc;
    };

    struct HookChain {
        std::vector<Hook> hooks; // the newest first
        UINT_PTR next = 0x50010;
    };

    HookChain& Chain()
    {
        static HookChain* chain = new HookChain;
        return *chain;
    }

    LRESULT CallFrom(size_t index, int code, WPARAM wParam, LPARAM lParam)
    {
        auto& hooks = Chain().hooks;
        if (index >= hooks.size())
            return 0;
        return hooks[index].proc(code, wParam, lParam);
    }

} // namespace

LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam)
{
    return CallFrom(0, code, wParam, lParam);
}

} // namespace platform

using namespace platform;

HHOOK SetWindowsHookEx(int hookId, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    if (hookId != WH_CBT || !proc || (threadId && threadId != GetCurrentThreadId())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& chain = Chain();
    HHOOK handle = HHOOK(chain.next);
    chain.next += 16;
    chain.hooks.insert(chain.hooks.begin(), Hook { handle, proc });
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
    size_t next = it == hooks.end() ? hooks.size() : size_t(it - hooks.begin()) + 1;
    return CallFrom(next, code, wParam, lParam);
}
