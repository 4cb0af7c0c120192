/*
 * Drives the edit controls under test and reads back what they told their parent. Key and Held
 * queue events in the headless backend and pump until they are handled, so NotificationsOf can
 * search the log straight afterwards.
 */
#include "EditTestSupport.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "platform/backend/headless.h"

namespace usertest {

namespace headless = platform::headless;

void EditControlTest::SetUpParentAndClipboard(const char* clipboard)
{
    m_parent = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 400, 300 });
    m_clipboard = ::testing::TempDir() + clipboard + std::to_string(getpid());
    // The last argument replaces an earlier value, so the name built here takes effect.
    setenv("PLATFORM_CLIPBOARD", m_clipboard.c_str(), 1);
}

// The clipboard gives up what the edit fields put there.
void EditControlTest::TearDown()
{
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    std::remove(m_clipboard.c_str());
    UserTest::TearDown();
}

void EditControlTest::Key(UINT vk)
{
    headless::SendKey(vk, true);
    headless::SendKey(vk, false);
    headless::PumpUntilIdle();
}

void EditControlTest::Held(UINT modifier, UINT vk)
{
    // The modifier stays down until Key has pumped, so the key's messages are handled with it
    // held.
    headless::SendKey(modifier, true);
    Key(vk);
    headless::SendKey(modifier, false);
    headless::PumpUntilIdle();
}

std::vector<int> EditControlTest::NotificationsOf(int id)
{
    std::vector<int> codes;
    // WM_COMMAND carries the control's id in the low word and the code in the high word.
    for (auto& r : Log())
        if (r.window == m_parent && r.message == WM_COMMAND && LOWORD(r.wParam) == id)
            codes.push_back(HIWORD(r.wParam));
    return codes;
}

} // namespace usertest
