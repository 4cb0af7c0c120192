// Test support for the standard controls: a popup parent for them, the row height of the system
// font, a clipboard of the fixture's own (a file named for it and the process) emptied after each
// test, keys pressed through the headless backend, and the notifications a control sent.
#pragma once

#include <string>
#include <vector>

#include "RecordingWindow.h"

namespace usertest {

class ControlFixture : public UserTest {
protected:
    void TearDown() override;

    // The parent at (0, 0), 400 by 300.
    void SetUpParent();
    // The clipboard in the file `clipboard` and the pid under the test folder, until the test ends.
    void UsePrivateClipboard(const char* clipboard);
    // A visible child control of the parent.
    HWND Control(const char* className, DWORD style, RECT r, int id, const char* text = "");
    // The height of a text row in the system font.
    static int SystemFontRowHeight();

    // A key pressed and let go, alone or with the modifier held; each followed by a pump.
    static void Key(UINT vk);
    static void Held(UINT modifier, UINT vk);
    // The WM_COMMAND codes the parent had from the control `id`, in order.
    std::vector<int> NotificationsOf(int id);

    HWND m_parent = nullptr;
    std::string m_clipboard;
};

} // namespace usertest
