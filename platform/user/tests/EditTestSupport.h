// Test support for the edit controls: a popup parent, a clipboard of the fixture's own (a file
// named for it and the process) emptied after each test, keys pressed through the headless
// backend, and the notifications a control sent the parent.
#pragma once

#include <string>
#include <vector>

#include "RecordingWindow.h"

namespace usertest {

class EditControlTest : public UserTest {
protected:
    // The parent at (0, 0), 400 by 300, and the clipboard in the file `clipboard` and the pid.
    void SetUpParentAndClipboard(const char* clipboard);
    void TearDown() override;

    // A key pressed and let go, alone or with the modifier held; each followed by a pump.
    static void Key(UINT vk);
    static void Held(UINT modifier, UINT vk);
    // The WM_COMMAND codes the parent had from the control `id`, in order.
    std::vector<int> NotificationsOf(int id);

    HWND m_parent = nullptr;
    std::string m_clipboard;
};

} // namespace usertest
