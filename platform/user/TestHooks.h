// Test hooks of the window manager: the log of message boxes and beeps, the help requests WinHelp
// received (with whether a help viewer is there to show them), and the shared icons and cursors.
#pragma once

#include <string>
#include <vector>

#include "platform/user/UserTypes.h"

namespace platform {

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};

// Every box shown and every beep since the last clear, for tests.
std::vector<MessageBoxRecord> MessageBoxesShown();
std::vector<UINT> MessageBeeps();
void ClearMessageBoxLog();

struct WinHelpRequest {
    HWND window;
    std::string helpFile;
    UINT command;
    ULONG_PTR data;
    // HELP_WM_HELP and HELP_CONTEXTMENU: the control id / context id pairs up to the 0, 0 end.
    std::vector<DWORD> pairs;
    std::string key; // HELP_KEY, HELP_PARTIALKEY, HELP_COMMAND
};

std::vector<WinHelpRequest> WinHelpRequests();
void ClearWinHelpRequests();
void SetWinHelpAvailable(bool available);

// Frees the icons and cursors LoadIcon and LoadCursor loaded and share from the module's resources,
// as unloading the module would; for a test or fuzz target that changes the module's resources.
void ForgetSharedIcons(HINSTANCE instance);
void ForgetSharedCursors(HINSTANCE instance);

} // namespace platform
