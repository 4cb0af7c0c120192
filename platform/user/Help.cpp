/*
 * Answers help requests without a viewer by keeping a log of them. WinHelp copies what the caller
 * passed into a request, appends it to the log, and only then decides whether the call succeeds,
 * so refused requests are logged too. The log and its availability flag share one mutex, and
 * readers get a copy of the list.
 */
#include "platform/user/Help.h"

#include <cstring>
#include <mutex>

#include "platform/backend/Backend.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileManagement.h"
#include "platform/user/MessageBox.h"
#include "platform/user/TestHooks.h"

namespace platform {

namespace {

    struct HelpLog {
        std::mutex mutex;
        std::vector<WinHelpRequest> requests;
        bool available = true;
    };

    HelpLog& Log()
    {
        static HelpLog log;
        return log;
    }

} // namespace

std::vector<WinHelpRequest> WinHelpRequests()
{
    std::lock_guard lock(Log().mutex);
    return Log().requests;
}

void ClearWinHelpRequests()
{
    std::lock_guard lock(Log().mutex);
    Log().requests.clear();
}

void SetWinHelpAvailable(bool available)
{
    std::lock_guard lock(Log().mutex);
    Log().available = available;
}

} // namespace platform

using namespace platform;

BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data)
{
    WinHelpRequest request { window, helpFile ? helpFile : "", command, data, {}, {} };
    // For these two commands data points to DWORD pairs ended by a pair of zeros. A pair with one
    // zero is kept: (5, 0) is copied, (0, 0) stops the loop. The bound of 4096 pairs ends the walk
    // when no terminator turns up.
    if ((command == HELP_WM_HELP || command == HELP_CONTEXTMENU) && data) {
        const DWORD* pairs = reinterpret_cast<const DWORD*>(data);
        for (int i = 0; i < 4096 && (pairs[0] || pairs[1]); ++i, pairs += 2) {
            request.pairs.push_back(pairs[0]);
            request.pairs.push_back(pairs[1]);
        }
    }
    if ((command == HELP_KEY || command == HELP_PARTIALKEY || command == HELP_COMMAND) && data)
        request.key = reinterpret_cast<const char*>(data);
    bool available;
    {
        // The lock ends before the message box opens: its modal loop can dispatch messages that
        // call WinHelp again, and this mutex is not recursive.
        std::lock_guard lock(Log().mutex);
        Log().requests.push_back(request);
        available = Log().available;
    }
    // HELP_QUIT and a null file name skip the file check, but not the availability flag.
    if (!available
        || (command != HELP_QUIT && helpFile && GetFileAttributes(helpFile) == INVALID_FILE_ATTRIBUTES)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // On a desktop the request is answered: there is no help viewer to show the topic.
    if (command != HELP_QUIT && std::strcmp(CurrentBackend().Name(), "headless") != 0) {
        bool popup = command == HELP_CONTEXTPOPUP || command == HELP_WM_HELP || command == HELP_CONTEXTMENU;
        MessageBox(window, popup ? "No help is available for this item." : "Help is not installed.", "Help",
            MB_OK | MB_ICONINFORMATION);
    }
    return TRUE;
}
