/*
 * Keeps posted and input messages in arrival order in one deque, with a pending quit held apart as
 * a flag and exit code. One mutex guards them all. Posting adds under the lock and then signals
 * m_posted, on which WaitForPost sleeps; Take copies out the first entry that passes the filter.
 */
#include "platform/user/MessageQueue.h"

#include <chrono>
#include <vector>

#include "platform/user/Input.h"
#include "platform/user/InputInternal.h"
#include "platform/user/Messages.h"
#include "platform/user/WindowTree.h"

namespace platform {

MessageQueue& Queue()
{
    // Never deleted, so a thread still posting while the process exits finds the queue alive.
    static MessageQueue* queue = new MessageQueue;
    return *queue;
}

bool MessageInRange(UINT message, UINT filterMin, UINT filterMax)
{
    if (filterMin == 0 && filterMax == 0)
        return true;
    // Both ends are included.
    return message >= filterMin && message <= filterMax;
}

bool MessagePasses(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax)
{
    if (!MessageInRange(msg.message, filterMin, filterMax))
        return false;
    if (!filter)
        return true;
    if (filter == HWND(LONG_PTR(-1)))
        return msg.hwnd == nullptr;
    return msg.hwnd == filter || IsChild(filter, msg.hwnd);
}

void MessageQueue::Post(const MSG& msg, bool input)
{
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(Entry { msg, input });
    }
    // Signalled after unlocking, so the woken thread doesn't run straight into a held mutex.
    m_posted.notify_all();
}

void MessageQueue::PostFront(const MSG& msg)
{
    {
        std::lock_guard lock(m_mutex);
        // Marked as input, so Status counts a waiting WM_CHAR as QS_KEY.
        m_entries.push_front(Entry { msg, true });
    }
    m_posted.notify_all();
}

void MessageQueue::PostMouseMove(const MSG& msg)
{
    {
        std::lock_guard lock(m_mutex);
        // Only the last entry is compared: a click between two moves keeps both, and so its place
        // in the order. Replacing needs no signal, as the queue wasn't empty.
        if (!m_entries.empty() && m_entries.back().input && m_entries.back().msg.message == msg.message
            && m_entries.back().msg.hwnd == msg.hwnd) {
            m_entries.back().msg = msg;
            return;
        }
        m_entries.push_back(Entry { msg, true });
    }
    m_posted.notify_all();
}

bool MessageQueue::Take(MSG& out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (!MessagePasses(it->msg, filter, filterMin, filterMax))
            continue;
        out = it->msg;
        if (remove)
            m_entries.erase(it);
        return true;
    }
    return false;
}

void MessageQueue::PostQuit(int exitCode)
{
    {
        std::lock_guard lock(m_mutex);
        // A second quit before the first is taken just replaces the exit code.
        m_quit = true;
        m_exitCode = exitCode;
    }
    m_posted.notify_all();
}

bool MessageQueue::TakeQuit(int& exitCode, bool remove)
{
    std::lock_guard lock(m_mutex);
    if (!m_quit)
        return false;
    exitCode = m_exitCode;
    if (remove)
        m_quit = false;
    return true;
}

DWORD MessageQueue::Status()
{
    std::lock_guard lock(m_mutex);
    DWORD status = 0;
    for (auto& e : m_entries) {
        UINT m = e.msg.message;
        // The input flag decides before the number does, so a key message sent through PostMessage
        // counts as posted.
        if (!e.input)
            status |= QS_POSTMESSAGE;
        else if (m >= WM_KEYFIRST && m <= WM_KEYLAST)
            status |= QS_KEY;
        else if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE)
            status |= QS_MOUSEMOVE;
        else
            status |= QS_MOUSEBUTTON;
    }
    if (m_quit)
        status |= QS_POSTMESSAGE;
    return status;
}

void MessageQueue::WaitForPost(DWORD timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // Tested before sleeping and after each wake, so an earlier post isn't missed and a spurious
    // wake doesn't end the wait.
    auto ready = [this] { return !m_entries.empty() || m_quit; };
    if (timeoutMs == 0xFFFFFFFF)
        m_posted.wait(lock, ready);
    else
        m_posted.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

bool MessageQueue::HasMessages()
{
    std::lock_guard lock(m_mutex);
    return !m_entries.empty() || m_quit;
}

void MessageQueue::Purge(HWND window)
{
    // Collected under the lock and reported after it, so NoteRetrieved runs without the
    // non-recursive mutex held.
    std::vector<MSG> input;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [window, &input](const Entry& e) {
            if (e.msg.hwnd != window)
                return false;
            if (e.input)
                input.push_back(e.msg);
            return true;
        });
    }
    // Keys and buttons released on the way still count as released.
    for (const MSG& msg : input)
        NoteRetrieved(msg);
}

} // namespace platform
