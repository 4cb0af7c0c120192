/*
 * Drives a tooltip control over a window with two buttons and checks, on a virtual clock, when the
 * tip shows and hides and which notices its owner gets. Tests register buttons with AddTool, then
 * Play turns a string of steps into mouse messages and clock advances, with Mouse pumping and
 * relaying the messages. The tooltip reports to OwnerProc, which logs into one list for the whole
 * process; Joined turns it into text to compare. That list outlives a test, so it must be cleared
 * before steps whose notices are compared.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/win32.h"

namespace headless = platform::headless;

namespace {

constexpr int ButtonA = 100;
constexpr int ButtonB = 101;

struct Notices {
    std::vector<std::string> seen;
};

Notices& Seen()
{
    static Notices notices;
    return notices;
}

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Tools are added with TTF_IDISHWND, so idFrom holds the button's window handle; its
        // control ID gives the log a stable 100 or 101.
        std::string tool = std::to_string(GetDlgCtrlID(HWND(header->idFrom)));
        if (header->code == TTN_NEEDTEXT) {
            auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
            Seen().seen.push_back("need " + tool);
            std::snprintf(info->szText, sizeof info->szText, "Tip for %s", tool.c_str());
        } else if (header->code == TTN_SHOW) {
            Seen().seen.push_back("show " + tool);
        } else if (header->code == TTN_POP) {
            Seen().seen.push_back("pop " + tool);
        }
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class ToolTips : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitCommonControls();
        static bool registered = false;
        // The window class outlives a single test, and registering the same name again would fail.
        if (!registered) {
            WNDCLASS wc {};
            wc.lpfnWndProc = OwnerProc;
            wc.lpszClassName = "ToolTipOwner";
            wc.hbrBackground = HBRUSH(COLOR_3DFACE + 1);
            RegisterClass(&wc);
            registered = true;
        }
        Seen().seen.clear();
        m_owner = CreateWindowEx(0, "ToolTipOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
            nullptr, nullptr, nullptr);
        m_a = CreateWindowEx(0, "Button", "A", WS_CHILD | WS_VISIBLE, 20, 20, 100, 30, m_owner,
            HMENU(ButtonA), nullptr, nullptr);
        m_b = CreateWindowEx(0, "Button", "B", WS_CHILD | WS_VISIBLE, 200, 20, 100, 30, m_owner,
            HMENU(ButtonB), nullptr, nullptr);
        m_tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
            CW_USEDEFAULT, CW_USEDEFAULT, m_owner, nullptr, nullptr, nullptr);
        // Parks the pointer inside the owner but off both buttons, so that a test starts with no
        // tool under it.
        headless::SendMouse(WM_MOUSEMOVE, 390, 290);
        headless::PumpUntilIdle();
    }
    void TearDown() override
    {
        DestroyWindow(m_tip);
        DestroyWindow(m_owner);
        headless::PumpUntilIdle();
    }

    void AddTool(HWND button, UINT flags)
    {
        TOOLINFO ti {};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_IDISHWND | flags;
        ti.hwnd = m_owner;
        ti.uId = UINT_PTR(button);
        // Makes the tooltip ask the owner for the text, hence the "need" before each "show" in the
        // expected notices.
        ti.lpszText = LPSTR_TEXTCALLBACK;
        ASSERT_TRUE(SendMessage(m_tip, TTM_ADDTOOL, 0, LPARAM(&ti)));
    }

    // Mouse input over the owner's client point; relayed by hand unless the tools watch
    // themselves.
    void Mouse(UINT message, int x, int y)
    {
        POINT screen { x, y };
        ClientToScreen(m_owner, &screen);
        headless::SendMouse(message, screen.x, screen.y, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Relaying is for mouse messages only and comes before dispatch; a subclassed tool
            // must work without it.
            if (m_relay && msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
                SendMessage(m_tip, TTM_RELAYEVENT, 0, LPARAM(&msg));
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    // Steps: "A" / "B" / "off" move the pointer there, "down" presses the button where it is,
    // a number waits that many milliseconds on the virtual clock.
    void Play(const std::string& steps)
    {
        std::istringstream in(steps);
        std::string step;
        while (in >> step) {
            // m_x keeps the column so that "down" presses and releases over the same button. "A2"
            // is a small move within button A, from (40, 30) to (50, 32). A word that is neither a
            // known step nor a number makes std::stoi throw.
            if (step == "A")
                Mouse(WM_MOUSEMOVE, m_x = 40, 30);
            else if (step == "A2")
                Mouse(WM_MOUSEMOVE, m_x = 50, 32);
            else if (step == "B")
                Mouse(WM_MOUSEMOVE, m_x = 220, 30);
            else if (step == "off")
                Mouse(WM_MOUSEMOVE, m_x = 150, 150);
            else if (step == "down")
                Mouse(WM_LBUTTONDOWN, m_x, 30), Mouse(WM_LBUTTONUP, m_x, 30);
            else
                headless::AdvanceClock(DWORD(std::stoi(step)));
        }
    }

    std::string Joined() const
    {
        std::string out;
        for (const std::string& s : Seen().seen)
            out += (out.empty() ? "" : ", ") + s;
        return out;
    }

    HWND m_owner = nullptr, m_a = nullptr, m_b = nullptr, m_tip = nullptr;
    bool m_relay = true;
    int m_x = 0;
};

TEST_F(ToolTips, TipsFollowTheDelaysOnTheVirtualClock)
{
    struct Case {
        const char* steps;
        bool visible;
        const char* notices;
    };
    // The rows pin 500 ms before the first tip, 5000 ms on show and 100 ms when moving from a
    // shown tip to another tool. "A 300 A2 200" shows at 300 + 200 = 500, so moving within a tool
    // does not restart the first delay; "A 500 3000 A2 4000" is still up after 7000 ms, so it does
    // restart the hiding one. After "A 200 off 500" no tip has shown, so B needs its full 500.
    const Case cases[] = {
        { "A 499", false, "" },
        { "A 500", true, "need 100, show 100" },
        { "A 300 A2 200", true, "need 100, show 100" },
        { "A 500 4999", true, "need 100, show 100" },
        { "A 500 5000", false, "need 100, show 100, pop 100" },
        { "A 500 3000 A2 4000", true, "need 100, show 100" },
        { "A 500 B 99", false, "need 100, show 100, pop 100" },
        { "A 500 B 100", true, "need 100, show 100, pop 100, need 101, show 101" },
        { "A 500 off 500", false, "need 100, show 100, pop 100" },
        { "A 200 off 500 B 499", false, "" },
        { "A 500 down", false, "need 100, show 100, pop 100" },
        { "A 500 down 1000", false, "need 100, show 100, pop 100" },
    };
    AddTool(m_a, 0);
    AddTool(m_b, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Seen().seen.clear();
        Play(c.steps);
        EXPECT_EQ(IsWindowVisible(m_tip) != 0, c.visible);
        EXPECT_EQ(Joined(), c.notices);
        // The rows share one tooltip, so it is brought back to rest here; the clear at the top of
        // the loop drops any notices this causes.
        Play("off 1000");
        SendMessage(m_tip, TTM_POP, 0, 0);
    }
}

TEST_F(ToolTips, ASubclassedToolNeedsNoRelayAndGetsItsProcedureBack)
{
    m_relay = false;
    auto own = GetWindowLongPtr(m_a, GWLP_WNDPROC);
    AddTool(m_a, TTF_SUBCLASS);
    EXPECT_NE(GetWindowLongPtr(m_a, GWLP_WNDPROC), own);
    Play("A 500");
    EXPECT_TRUE(IsWindowVisible(m_tip));
    EXPECT_EQ(Joined(), "need 100, show 100");

    RECT tip, button;
    GetWindowRect(m_tip, &tip);
    GetWindowRect(m_a, &button);
    // The owner sits at the screen's origin and the pointer is at y = 30, which is button.top + 10
    // = 20 + 10.
    EXPECT_GT(tip.top, button.top + 10) << "the tip sits below the pointer";

    TOOLINFO ti {};
    ti.cbSize = sizeof ti;
    ti.hwnd = m_owner;
    ti.uId = UINT_PTR(m_a);
    SendMessage(m_tip, TTM_DELTOOL, 0, LPARAM(&ti));
    EXPECT_FALSE(IsWindowVisible(m_tip));
    EXPECT_EQ(GetWindowLongPtr(m_a, GWLP_WNDPROC), own);
    EXPECT_EQ(SendMessage(m_tip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

TEST_F(ToolTips, AnInactiveTooltipShowsNothingAndDelaysCanBeSet)
{
    AddTool(m_a, 0);
    SendMessage(m_tip, TTM_ACTIVATE, FALSE, 0);
    Play("A 1000");
    EXPECT_FALSE(IsWindowVisible(m_tip));
    SendMessage(m_tip, TTM_ACTIVATE, TRUE, 0);
    // One automatic value sets all three delays: 100 to show, ten times that to stay up, a fifth
    // of it to reshow.
    SendMessage(m_tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 100);
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 1000);
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 20);
    // The pointer still rests on A from the inactive run, so it leaves and returns to start a new
    // delay.
    Play("off A 100");
    EXPECT_TRUE(IsWindowVisible(m_tip));
    Play("1000");
    EXPECT_FALSE(IsWindowVisible(m_tip));
}

} // namespace
