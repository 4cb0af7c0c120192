/*
 * Answers modal dialogs from inside their own message loops. WhenDialogOpens queues an action and
 * hooks window creation on the calling thread; the hook posts a message to a helper window, and
 * whichever loop dispatches it runs the next action. PressKey and TypeText send headless input and
 * pump after each event. Queue, hook and helper are shared statics, and the hook stays on the
 * thread of the first call, so scripts belong on that thread.
 */
#include "platform/testing/DialogScript.h"

#include <cstring>
#include <deque>

#include "platform/backend/headless.h"

namespace platform::testing {

namespace {

    constexpr UINT WM_RUN_ACTION = WM_APP + 0x3A1;

    struct Script {
        std::deque<std::function<void(HWND)>> actions;
        HHOOK hook = nullptr;
        HWND helper = nullptr;
    };

    Script& TheScript()
    {
        static Script script;
        return script;
    }

    LRESULT CALLBACK HelperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_RUN_ACTION)
            return DefWindowProc(window, message, wParam, lParam);
        Script& s = TheScript();
        HWND dialog = HWND(wParam);
        // The dialog may have closed, or the queue been cleared, since the message was posted.
        if (s.actions.empty() || !IsWindow(dialog))
            return 0;
        // Taken off the queue before it runs, so an action that opens another dialog leaves the
        // next action at the front.
        auto action = std::move(s.actions.front());
        s.actions.pop_front();
        action(dialog);
        return 0;
    }

    LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
    {
        Script& s = TheScript();
        if (code == HCBT_CREATEWND && !s.actions.empty()) {
            auto* create = reinterpret_cast<CBT_CREATEWND*>(lParam);
            const CREATESTRUCT* cs = create->lpcs;
            // The class may be an atom instead of a string, which strcmp must not touch. "#32770"
            // is the system dialog class; child dialogs do not use up an action.
            bool dialog = cs && cs->lpszClass && !IS_INTRESOURCE(cs->lpszClass)
                && std::strcmp(cs->lpszClass, "#32770") == 0 && !(cs->style & WS_CHILD);
            // Posted rather than called, because the window is only being created here; wParam is
            // its handle.
            if (dialog)
                PostMessage(s.helper, WM_RUN_ACTION, wParam, 0);
        }
        return CallNextHookEx(s.hook, code, wParam, lParam);
    }

} // namespace

void WhenDialogOpens(std::function<void(HWND)> action)
{
    Script& s = TheScript();
    if (!s.helper) {
        WNDCLASS wc {};
        wc.lpfnWndProc = HelperProc;
        wc.lpszClassName = "DialogScriptHelper";
        RegisterClass(&wc);
        s.helper = CreateWindowEx(
            0, "DialogScriptHelper", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }
    if (!s.hook)
        s.hook = SetWindowsHookEx(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
    s.actions.push_back(std::move(action));
}

void ForgetDialogActions()
{
    // The hook and helper stay; messages already posted find an empty queue and do nothing.
    TheScript().actions.clear();
}

void PumpDialog(HWND dialog)
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_RUN_ACTION) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        // Offers the message to filter hooks first, as a modal dialog loop does. IsWindow is asked
        // again for each message because handling one may destroy the dialog.
        if (IsWindow(dialog) && CallMsgFilter(&msg, MSGF_DIALOGBOX))
            continue;
        if (!IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

void PressKey(HWND dialog, UINT vk)
{
    headless::SendKey(vk, true);
    // Pumped between down and up, so the release goes to whatever has the focus after the press.
    PumpDialog(dialog);
    headless::SendKey(vk, false);
    PumpDialog(dialog);
}

void TypeText(HWND dialog, const char* text)
{
    for (; *text; ++text) {
        headless::SendChar(*text);
        PumpDialog(dialog);
    }
}

} // namespace platform::testing
