/*
 * Checks which requests the help functions send to WinHelp, read back from the platform's log of
 * them. Popup and context menu help look up a dialog's map by its resource id, and a dialog
 * without a map counts as handled but sends nothing. The fixture supplies a real window, as the
 * requests name it and the context menu test depends on its position.
 */
#include <gtest/gtest.h>

#include "UtilitiesTestIds.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "utilities/help.h"

namespace {

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared here and again in TearDown, so requests pass neither into nor out of a test.
        platform::ClearWinHelpRequests();
        // A popup without a border, so its client area is the whole window: x from 100 to 149 and
        // y from 100 to 139.
        m_window = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 50, 40, nullptr, nullptr,
            GetModuleHandle(nullptr), nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(m_window);
        platform::ClearWinHelpRequests();
    }
    HWND m_window = nullptr;
};

} // namespace

TEST_F(HelpTest, PopupHelpTakesTheDialogsMap)
{
    HELPINFO info {};
    info.cbSize = sizeof info;
    info.hItemHandle = m_window;
    EXPECT_EQ(HelpOnContextHelp(GetModuleHandle(nullptr), "LAVRIN.HLP", nullptr, &info, IDD_TEST_HELP), 1);
    EXPECT_EQ(HelpOnContextHelp(GetModuleHandle(nullptr), "LAVRIN.HLP", nullptr, &info, IDD_TEST_NO_HELP), 1);
    const auto requests = platform::WinHelpRequests();
    ASSERT_EQ(requests.size(), 1u) << "a dialog without a map asks for nothing";
    EXPECT_EQ(requests[0].window, m_window);
    EXPECT_EQ(requests[0].command, UINT(HELP_WM_HELP));
    // A flat list in which control ids and help topics alternate: 0 with 500, 100 with 1000, 101
    // with 1001.
    const std::vector<DWORD> pairs = { 0, 500, 100, 1000, 101, 1001 };
    EXPECT_EQ(requests[0].pairs, pairs);
}

TEST_F(HelpTest, ContextMenuHelpOnlyInsideTheClientArea)
{
    struct Case {
        POINT point;
        UINT dialog;
        int answer;
        size_t requests;
    };
    // The points lie on either side of the edges: x 99 is one pixel too far left, (149, 139) is
    // the last pixel inside, and y 140 is one below. Outside, the answer is 0, which differs from
    // the 1 of a dialog without a map.
    const Case cases[] = {
        { { 99, 120 }, IDD_TEST_HELP, 0, 0 },
        { { 149, 139 }, IDD_TEST_HELP, 1, 1 },
        { { 120, 120 }, IDD_TEST_NO_HELP, 1, 0 },
        { { 120, 140 }, IDD_TEST_HELP, 0, 0 },
    };
    for (const Case& c : cases) {
        platform::ClearWinHelpRequests();
        EXPECT_EQ(
            HelpOnContextMenu(GetModuleHandle(nullptr), "LAVRIN.HLP", m_window, c.point, c.dialog), c.answer)
            << c.point.x << "," << c.point.y;
        const auto requests = platform::WinHelpRequests();
        // Has to stop the test on a mismatch, because requests[0] is read next.
        ASSERT_EQ(requests.size(), c.requests);
        if (c.requests) {
            EXPECT_EQ(requests[0].command, UINT(HELP_CONTEXTMENU));
            EXPECT_EQ(requests[0].window, m_window);
        }
    }
}

TEST_F(HelpTest, AContextTopic)
{
    HelpShowContext("LAVRIN.HLP", m_window, 42);
    const auto requests = platform::WinHelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, UINT(HELP_CONTEXT));
    // The topic number travels as the request's data; no pairs are involved.
    EXPECT_EQ(requests[0].data, 42u);
    EXPECT_EQ(requests[0].helpFile, "LAVRIN.HLP");
    char path[8] = "x";
    EXPECT_EQ(GetHelpFilePath(path, sizeof path), 0) << "no application, no help file";
}
