/*
 * Keeps the table that maps window handles to shared records, with one mutex around each access.
 * Lookups return a shared reference, so a record outlives its removal from the table for as long
 * as a caller holds it.
 */
#include "platform/user/WindowObject.h"

#include <mutex>

#include "platform/base/LastError.h"

namespace platform {

namespace {

    struct WindowTable {
        std::mutex mutex;
        std::map<UINT_PTR, std::shared_ptr<Window>> windows;
        // Handles grow by 16 from here and are never reused, so a stale one stays stale.
        UINT_PTR next = 0x20010;
    };

    WindowTable& Table()
    {
        static WindowTable* table = new WindowTable;
        return *table;
    }

} // namespace

std::shared_ptr<Window> FindWindowRecord(HWND handle)
{
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.windows.find(UINT_PTR(handle));
    return it == table.windows.end() ? nullptr : it->second;
}

std::shared_ptr<Window> LookupWindow(HWND handle)
{
    auto window = FindWindowRecord(handle);
    if (!window)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

HWND InsertWindow(std::shared_ptr<Window> window)
{
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    HWND handle = HWND(table.next);
    table.next += 16;
    // Stored before the move, which leaves the local pointer empty.
    window->handle = handle;
    table.windows[UINT_PTR(handle)] = std::move(window);
    return handle;
}

void RemoveWindow(HWND handle)
{
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    table.windows.erase(UINT_PTR(handle));
}

// Returns a snapshot, so callers can create or destroy windows while going through it. The map is
// sorted by handle, and growing handles make that creation order.
std::vector<std::shared_ptr<Window>> AllWindows()
{
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    std::vector<std::shared_ptr<Window>> all;
    all.reserve(table.windows.size());
    for (auto& [handle, window] : table.windows)
        all.push_back(window);
    return all;
}

bool IsLiveWindow(HWND handle)
{
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // Only presence in the table counts: a window being destroyed is live until RemoveWindow.
    return table.windows.count(UINT_PTR(handle)) != 0;
}

} // namespace platform
