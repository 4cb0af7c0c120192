/*
 * Runs WDialog modally and checks its result, its template, its tooltip and the state of its owner
 * afterwards. TestDialog chooses the module for the template, can throw during initialisation and
 * can put a recording window procedure over the tooltip. As DoModal blocks, a test first registers
 * a script that acts on the open dialog and ends it. The relayed messages and the tooltip's former
 * procedure are globals, because a window procedure has no object to keep them in.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/testing/Testing.h"
#include "uiframework/FrameworkIds.h"
#include "uiframework/WDialog.h"

namespace {

using namespace ui_test;

// Records the messages relayed to the dialog's tooltip.
std::vector<UINT> g_relayed;
// The tooltip's own procedure, to which the recorder passes each message on. There is one slot, so
// one tooltip can be recorded at a time.
WNDPROC g_tooltipProc = nullptr;

LRESULT CALLBACK RecordingTooltipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message structure is the sender's and need not outlive the call, so its number is copied
    // out and no pointer is kept.
    if (message == TTM_RELAYEVENT && lParam)
        g_relayed.push_back(reinterpret_cast<const MSG*>(lParam)->message);
    return CallWindowProc(g_tooltipProc, window, message, wParam, lParam);
}

class TestDialog : public WDialog {
public:
    explicit TestDialog(UINT id, CWnd* parent = nullptr)
        : WDialog(id, parent)
    {
    }
    BOOL OnInitDialog() override
    {
        // The base class goes first, as the tooltip looked for below is made by then.
        WDialog::OnInitDialog();
        // Counted before the throw, so a failed initialisation counts as well.
        ++m_inits;
        if (m_throwOnInit)
            throw std::runtime_error("initialisation fails");
        if (m_recordTooltip && m_pToolTip) {
            m_tooltips.push_back(m_pToolTip->m_hWnd);
            g_tooltipProc = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtr(m_pToolTip->m_hWnd, GWLP_WNDPROC, LONG_PTR(&RecordingTooltipProc)));
        }
        return TRUE;
    }
    // Null stands for no choice of its own; the caption test shows that the template then comes
    // from the other module.
    HINSTANCE GetTemplateInstance() override { return m_module; }

    bool m_throwOnInit = false;
    bool m_recordTooltip = false;
    HINSTANCE m_module = nullptr;
    int m_inits = 0;
    std::vector<HWND> m_tooltips;
};

std::string Caption(HWND window)
{
    char text[128] = "";
    ::GetWindowText(window, text, sizeof text);
    return text;
}

class WDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Resources(), nullptr);
        m_owner = ::CreateWindowEx(
            0, "Static", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        m_ownerWnd.Attach(m_owner);
    }
    void TearDown() override
    {
        platform::testing::ForgetDialogActions();
        // The wrapper must let go of the handle before the window is destroyed, or its destructor
        // would try to destroy the window again.
        m_ownerWnd.Detach();
        ::DestroyWindow(m_owner);
    }
    HWND m_owner = nullptr;
    CWnd m_ownerWnd;
};

TEST_F(WDialogTest, AFailingInitialisationEndsTheDialogWithThreeAndFreesTheOwner)
{
    TestDialog dialog(IDD_PLAIN, &m_ownerWnd);
    dialog.m_module = ::GetModuleHandle(nullptr);
    dialog.m_throwOnInit = true;
    // IDABORT is 3, the number in the test's name. The exception must not get out of DoModal.
    EXPECT_EQ(dialog.DoModal(), IDABORT);
    EXPECT_EQ(dialog.m_inits, 1);
    EXPECT_TRUE(::IsWindowEnabled(m_owner));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(WDialogTest, TheTemplateComesFromTheModuleTheDialogChooses)
{
    // Both modules hold the welcome screen's template; only the chosen one gives its caption.
    struct Case {
        HINSTANCE module;
        const char* caption;
    };
    // The two captions differ, so the caption seen tells which module the template came from.
    for (const Case& c : { Case { nullptr, "" }, Case { ::GetModuleHandle(nullptr), "The program's own" } }) {
        TestDialog dialog(IDD_WELCOME_SCREEN, &m_ownerWnd);
        dialog.m_module = c.module;
        std::string seen = "none";
        platform::testing::WhenDialogOpens([&](HWND window) {
            seen = Caption(window);
            ::EndDialog(window, 7);
        });
        // The 7 given to EndDialog shows that the script ended the dialog, as a failed creation
        // would give -1.
        EXPECT_EQ(dialog.DoModal(), 7);
        EXPECT_EQ(seen, c.caption);
    }
}

TEST_F(WDialogTest, ANumberedTemplateMissingFromEveryModuleGivesMinusOne)
{
    // No script is registered, because no dialog opens that could run it.
    TestDialog dialog(777, &m_ownerWnd);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(::IsWindowEnabled(m_owner));
}

TEST_F(WDialogTest, MouseMessagesOfChildrenReachTheTooltipButNotDoubleClicks)
{
    TestDialog dialog(IDD_PLAIN, &m_ownerWnd);
    dialog.m_module = ::GetModuleHandle(nullptr);
    dialog.m_recordTooltip = true;
    g_relayed.clear();
    platform::testing::WhenDialogOpens([&](HWND window) {
        RECT edit;
        ::GetWindowRect(::GetDlgItem(window, IDC_PLAIN_EDIT), &edit);
        int x = edit.left + 5, y = edit.top + 5;
        // Two clicks with the left button, the second press arriving as a double-click, then one
        // with the right. The double-click is not relayed but its release is, so two WM_LBUTTONUP
        // follow each other in the expected list.
        for (UINT message : { WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                 WM_RBUTTONDOWN, WM_RBUTTONUP }) {
            platform::headless::SendMouse(message, x, y);
            // Handles each message before the next one is sent, so that the recorded order is the
            // order of sending.
            platform::testing::PumpDialog(window);
        }
        ::EndDialog(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Moves the platform makes up on the way may come too; the clicks come in order, no double-click.
    std::vector<UINT> clicks;
    for (UINT m : g_relayed)
        if (m != WM_MOUSEMOVE)
            clicks.push_back(m);
    EXPECT_EQ(clicks,
        (std::vector<UINT> { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP }));
    ASSERT_FALSE(g_relayed.empty());
    EXPECT_EQ(g_relayed.front(), UINT(WM_MOUSEMOVE));
}

TEST_F(WDialogTest, EachRunMakesAFreshTooltipAndLeavesNoneBehind)
{
    TestDialog dialog(IDD_PLAIN, &m_ownerWnd);
    dialog.m_module = ::GetModuleHandle(nullptr);
    dialog.m_recordTooltip = true;
    // The same object is run twice: the first run must leave it fit for the second, with the
    // tooltip pointer back at null.
    for (int run = 0; run < 2; ++run) {
        platform::testing::WhenDialogOpens([](HWND window) { ::EndDialog(window, IDOK); });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_pToolTip, nullptr);
    }
    // One handle from each run. Both windows must be gone although the dialog object still exists.
    ASSERT_EQ(dialog.m_tooltips.size(), 2u);
    for (HWND tooltip : dialog.m_tooltips)
        EXPECT_FALSE(::IsWindow(tooltip));
}

} // namespace
