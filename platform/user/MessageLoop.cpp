/*
 * Merges queued messages, pending paints and due timers into one stream for message loops, and
 * carries sent messages straight to window procedures. GetMessage, PeekMessage, WaitMessage and
 * PumpPending all go through RetrieveMessage; GetMessage and WaitMessage sleep in WaitForMessages
 * when it finds nothing. Posts are stamped with time and cursor position and wait in Queue(),
 * while sends bypass it. The last removed message leaves its time and position for GetMessageTime
 * and GetMessagePos.
 */
#include "platform/user/MessageLoop.h"

#include <thread>

#include "platform/backend/Backend.h"
#include "platform/backend/StopSignals.h"
#include "platform/base/Clock.h"
#include "platform/base/ClockInternal.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Atom.h"
#include "platform/user/Input.h"
#include "platform/user/InputInternal.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Messages.h"
#include "platform/user/Painting.h"
#include "platform/user/PaintingInternal.h"
#include "platform/user/TimerTable.h"
#include "platform/user/WindowManager.h"
#include "platform/user/WindowTree.h"

namespace platform {

namespace {

    struct LastMessage {
        DWORD time = 0;
        POINT pt {};
    };

    LastMessage& Last()
    {
        static LastMessage last;
        return last;
    }

    // Called only for messages really removed, so a peek changes neither the remembered position
    // nor the input state. WM_QUIT and WM_PAINT don't pass through here.
    void Retrieved(const MSG& msg)
    {
        Last().time = msg.time;
        Last().pt = msg.pt;
        NoteRetrieved(msg);
    }

    MSG Stamped(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return MSG { window, message, wParam, lParam, GetTickCount(), CursorPosition() };
    }

} // namespace

bool RetrieveMessage(MSG& msg, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    EnsureWindowManager();
    // Polling comes first so that fresh input can be found by the Take below.
    CurrentBackend().Poll();
    DeliverStopRequest();
    if (Queue().Take(msg, filter, filterMin, filterMax, remove)) {
        // With a filter, the message keeps the window it was matched against.
        if (!filter)
            RouteToCapture(msg);
        if (remove)
            Retrieved(msg);
        return true;
    }
    int exitCode = 0;
    // Reached only when no queued message passes the filter, so earlier posts come out before the
    // quit. The window and range filters don't apply to it.
    if (Queue().TakeQuit(exitCode, remove)) {
        msg = Stamped(nullptr, WM_QUIT, WPARAM(exitCode), 0);
        return true;
    }
    if (MessageInRange(WM_PAINT, filterMin, filterMax)) {
        while (Window* w = WindowNeedingPaint(filter)) {
            // Only the frame needs drawing, so WM_NCPAINT is sent directly and no WM_PAINT is
            // returned. The flag is cleared first: otherwise the same window would be found again
            // and the loop wouldn't end.
            if (w->frameDirty && w->update.IsEmpty() && !w->internalPaint) {
                w->frameDirty = false;
                SendMessage(w->handle, WM_NCPAINT, 1, 0);
                continue;
            }
            // Nothing is removed here, even with remove set: the window is reported again until it
            // has been painted.
            msg = Stamped(w->handle, WM_PAINT, 0, 0);
            return true;
        }
    }
    if (MessageInRange(WM_TIMER, filterMin, filterMax) && TakeTimerMessage(msg, filter, remove)) {
        msg.pt = CursorPosition();
        if (remove)
            Retrieved(msg);
        return true;
    }
    return false;
}

void WaitForMessages()
{
    Backend& backend = CurrentBackend();
    backend.Present();
    // Sleeping with a paint or timer already waiting would delay it until the next input.
    if (Queue().HasMessages() || WindowNeedingPaint(nullptr) || TimerMarked())
        return;
    std::optional<DWORD> next = NextTimerDue();
    backend.Wait(next ? *next : 0xFFFFFFFF);
}

void PumpPending()
{
    MSG msg;
    for (;;) {
        // Looks without removing, so that a WM_QUIT stays pending for the outer loop. Messages
        // posted by the handlers are dispatched in the same run.
        if (!RetrieveMessage(msg, nullptr, 0, 0, false))
            break;
        if (msg.message == WM_QUIT)
            break;
        RetrieveMessage(msg, nullptr, 0, 0, true);
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    CurrentBackend().Present();
}

} // namespace platform

using namespace platform;

LRESULT SendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (handle == HWND_BROADCAST) {
        // Handles are copied first and looked up again one by one, because a window procedure may
        // create or destroy windows.
        std::vector<HWND> topLevel;
        for (Window* w : Desktop().children)
            topLevel.push_back(w->handle);
        for (HWND h : topLevel)
            if (auto w = FindWindowRecord(h))
                CallWindowProcedure(w, message, wParam, lParam);
        return 1;
    }
    auto window = LookupWindow(handle);
    if (!window)
        return 0;
    return CallWindowProcedure(window, message, wParam, lParam);
}

LRESULT SendMessageTimeout(
    HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT, PDWORD_PTR result)
{
    if (handle != HWND_BROADCAST && !LookupWindow(handle))
        return 0;
    // The procedure's answer goes out through result; the return value only says that the window
    // existed.
    LRESULT answer = SendMessage(handle, message, wParam, lParam);
    if (result)
        *result = DWORD_PTR(answer);
    return 1;
}

BOOL PostMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (handle == HWND_BROADCAST) {
        std::vector<HWND> topLevel;
        for (auto& w : AllWindows())
            if (w->parent && IsDesktop(*w->parent))
                topLevel.push_back(w->handle);
        for (HWND h : topLevel)
            Queue().Post(Stamped(h, message, wParam, lParam));
        return TRUE;
    }
    if (handle && !IsLiveWindow(handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Queue().Post(Stamped(handle, message, wParam, lParam));
    return TRUE;
}

BOOL PostThreadMessage(DWORD, UINT message, WPARAM wParam, LPARAM lParam)
{
    Queue().Post(Stamped(nullptr, message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    Queue().PostQuit(exitCode);
}

BOOL GetMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return -1;
    if (window && window != HWND(LONG_PTR(-1)) && !LookupWindow(window))
        return -1;
    for (;;) {
        // WM_QUIT gives FALSE and ends the usual loop. PeekMessage returns TRUE for it, so its
        // callers must check the message themselves.
        if (RetrieveMessage(*msg, window, filterMin, filterMax, true))
            return msg->message != WM_QUIT;
        WaitForMessages();
    }
}

BOOL PeekMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    if (window && window != HWND(LONG_PTR(-1)) && !LookupWindow(window))
        return FALSE;
    if (RetrieveMessage(*msg, window, filterMin, filterMax, removeFlags & PM_REMOVE))
        return TRUE;
    // Keeps the screen current for programs that only peek and never block.
    CurrentBackend().Present();
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    // A timer with a callback bypasses the window procedure, and gets the current tick count
    // rather than the message's time.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    auto window = FindWindowRecord(msg->hwnd);
    if (!window)
        return 0;
    return CallWindowProcedure(window, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage()
{
    EnsureWindowManager();
    MSG msg;
    if (!RetrieveMessage(msg, nullptr, 0, 0, false))
        WaitForMessages();
    return TRUE;
}

DWORD GetMessagePos()
{
    // Going through SHORT keeps the sign of coordinates left of or above the origin: (-5, 10)
    // packs to 0x000AFFFB.
    return DWORD(MAKELONG(WORD(SHORT(Last().pt.x)), WORD(SHORT(Last().pt.y))));
}

LONG GetMessageTime()
{
    return LONG(Last().time);
}

BOOL InSendMessage()
{
    return FALSE;
}

UINT RegisterWindowMessage(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return GlobalAddAtom(name);
}

LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return 0;
    auto keep = FindWindowRecord(window);
    return proc(window, message, wParam, lParam);
}

DWORD GetCurrentThreadId()
{
    // The mask clears the top bit, so the id stays positive when read as signed.
    return DWORD(std::hash<std::thread::id>()(std::this_thread::get_id()) & 0x7FFFFFFF);
}

DWORD GetQueueStatus(UINT flags)
{
    DWORD status = Queue().Status();
    if (WindowNeedingPaint(nullptr))
        status |= QS_PAINT;
    if (TimerMarked())
        status |= QS_TIMER;
    // Both halves carry the same bits: a posted message and a waiting paint give 0x00280028 when
    // both flags are asked for.
    return MAKELONG(status & flags, status & flags);
}

BOOL GetInputState()
{
    return (Queue().Status() & (QS_KEY | QS_MOUSEBUTTON)) != 0;
}
