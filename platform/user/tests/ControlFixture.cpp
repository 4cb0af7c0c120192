/*
 * Gives control tests a parent window, child controls, key presses and a view of the notifications
 * sent. SetUpParent has to run before Control and NotificationsOf are of use, since both work
 * through m_parent. TearDown touches the clipboard just when UsePrivateClipboard has filled
 * m_clipboard.
 */
#include "ControlFixture.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "platform/backend/headless.h"

namespace usertest {

namespace headless = platform::headless;

void ControlFixture::SetUpParent()
{
    m_parent = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 400, 300 });
}

void ControlFixture::UsePrivateClipboard(const char* clipboard)
{
    m_clipboard = ::testing::TempDir() + clipboard + std::to_string(getpid());
    setenv("PLATFORM_CLIPBOARD", m_clipboard.c_str(), 1);
}

// The clipboard gives up what the controls put there.
void ControlFixture::TearDown()
{
    if (!m_clipboard.empty()) {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        std::remove(m_clipboard.c_str());
    }
    UserTest::TearDown();
}

// The rect gives edges, not a size: { 10, 10, 130, 110 } makes a control 120 by 100. For a child
// window the menu argument carries the control id.
HWND ControlFixture::Control(const char* className, DWORD style, RECT r, int id, const char* text)
{
    return CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
        r.bottom - r.top, m_parent, HMENU(UINT_PTR(id)), nullptr, nullptr);
}

int ControlFixture::SystemFontRowHeight()
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics {};
    GetTextMetrics(dc, &metrics);
    // The DC's own font goes back in before the DC is released.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
}

void ControlFixture::Key(UINT vk)
{
    headless::SendKey(vk, true);
    headless::SendKey(vk, false);
    headless::PumpUntilIdle();
}

void ControlFixture::Held(UINT modifier, UINT vk)
{
    headless::SendKey(modifier, true);
    // Key pumps while the modifier is still down, so handlers that ask for the key state see it
    // held.
    Key(vk);
    headless::SendKey(modifier, false);
    headless::PumpUntilIdle();
}

// WM_COMMAND packs the control id in the low word and the code in the high one. The result reaches
// back to the last time Log() was cleared.
std::vector<int> ControlFixture::NotificationsOf(int id)
{
    std::vector<int> codes;
    for (auto& r : Log())
        if (r.window == m_parent && r.message == WM_COMMAND && LOWORD(r.wParam) == id)
            codes.push_back(HIWORD(r.wParam));
    return codes;
}

} // namespace usertest
