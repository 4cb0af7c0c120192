// The queue of posted and input messages. There is one queue: the process's windows all belong
// to the thread that runs its message loop; other threads only post (sound callbacks do).
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/user/UserTypes.h"

namespace platform {

class MessageQueue {
public:
    // Thread-safe; wakes a waiting message loop.
    void Post(const MSG& msg, bool input = false);
    // A mouse move replaces a mouse move for the same window still at the end of the queue.
    void PostMouseMove(const MSG& msg);
    // Ahead of everything queued (TranslateMessage's characters come next).
    void PostFront(const MSG& msg);
    // The first message that passes the filter (see MessagePasses).
    bool Take(MSG& out, HWND filter, UINT filterMin, UINT filterMax, bool remove);
    void PostQuit(int exitCode);
    // A pending quit, taken when remove is set.
    bool TakeQuit(int& exitCode, bool remove);
    // QS_ bits of what is queued.
    DWORD Status();
    // Blocks until something is posted, or timeoutMs of host time passes (INFINITE: no limit).
    void WaitForPost(DWORD timeoutMs);
    bool HasMessages();
    // Drops queued messages for a destroyed window (its input still moves the key state).
    void Purge(HWND window);

private:
    struct Entry {
        MSG msg;
        bool input;
    };
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<Entry> m_entries;
    bool m_quit = false;
    int m_exitCode = 0;
};

MessageQueue& Queue();
// A message for this window (or one of its children; (HWND)-1 takes only null-window messages)
// within the range (0, 0: every message).
bool MessagePasses(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax);
bool MessageInRange(UINT message, UINT filterMin, UINT filterMax);

} // namespace platform
