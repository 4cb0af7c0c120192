// The open dialog: its button row (the information button, Close and Play) laid out once at the
// bottom right, and its icon.
#include <gtest/gtest.h>

#include "platform/testing/Testing.h"
#include "player/OpenPreviewDialog.h"
#include "player/PlayerIds.h"

namespace {

// A control's rectangle in the dialog's client coordinates.
RECT InClient(HWND dialog, HWND control)
{
    RECT r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST(OpenPreviewDialogTest, TheButtonRowStandsAtTheBottomRightOnceAndTheIconIsThere)
{
    // The template's slider is a common control, registered as the program registers it.
    InitCommonControls();
    OpenPreviewDialog dialog(TRUE, "Shows", nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
        "Shows (*.shw)|*.shw||", nullptr);
    bool checked = false;
    platform::testing::WhenDialogOpens([&](HWND window) {
        HWND ok = ::GetDlgItem(window, IDOK);
        HWND cancel = ::GetDlgItem(window, IDCANCEL);
        HWND info
            = dialog.GetPane().GetSafeHwnd() ? ::GetDlgItem(dialog.GetPane().m_hWnd, IDC_INFO) : nullptr;
        ASSERT_TRUE(ok && cancel && info);
        RECT client;
        ::GetClientRect(window, &client);
        const RECT okRect = InClient(window, ok), cancelRect = InClient(window, cancel),
                   infoRect = InClient(window, info);
        // Right to left: the information button (given the OK button's size), Close, Play; 10
        // pixels apart, the rightmost ending 40 pixels from the right edge, the bottoms 20 above
        // the client area's bottom.
        EXPECT_EQ(infoRect.right, client.right - 40);
        EXPECT_EQ(cancelRect.right, infoRect.left - 10);
        EXPECT_EQ(okRect.right, cancelRect.left - 10);
        for (const RECT& r : { okRect, cancelRect, infoRect })
            EXPECT_EQ(r.bottom, client.bottom - 20);
        EXPECT_EQ(infoRect.right - infoRect.left, okRect.right - okRect.left);
        EXPECT_EQ(infoRect.bottom - infoRect.top, okRect.bottom - okRect.top);
        // A later size leaves the row where it is.
        RECT frame;
        ::GetWindowRect(window, &frame);
        ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 60, frame.bottom - frame.top + 40,
            SWP_NOMOVE | SWP_NOZORDER);
        const RECT after = InClient(window, ok);
        EXPECT_EQ(after.left, okRect.left);
        EXPECT_EQ(after.top, okRect.top);
        // The icon the dialog shows while minimized and while dragged.
        EXPECT_NE(::SendMessage(window, WM_QUERYDRAGICON, 0, 0), 0);
        checked = true;
        platform::testing::PressKey(window, VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_TRUE(checked);
    platform::testing::ForgetDialogActions();
}

} // namespace
