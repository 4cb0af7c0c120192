/*
 * Checks the window placement helpers with real popup windows on a screen of fixed size. The
 * fixture registers a plain window class, Popup creates windows and records them, and TearDown
 * destroys them. The expected positions follow from centring and then limiting the window to one
 * border beyond the screen.
 */
#include <gtest/gtest.h>

#include "platform/win32.h"
#include "utilities/winutils.h"

namespace {

// Popup windows on the 1024 x 768 test screen.
class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASS windowClass = {};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.lpszClassName = "PlacementTestWindow";
        RegisterClass(&windowClass);
    }
    HWND Popup(int x, int y, int width, int height, HWND owner = nullptr)
    {
        HWND window = CreateWindowEx(0, "PlacementTestWindow", "", WS_POPUP | WS_VISIBLE, x, y, width, height,
            owner, nullptr, nullptr, nullptr);
        m_windows.push_back(window);
        return window;
    }
    void TearDown() override
    {
        // Newest first, so an owned window goes before its owner, whose destruction would take the
        // owned one along. The class can be unregistered only once its windows are gone.
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
            DestroyWindow(*it);
        UnregisterClass("PlacementTestWindow", nullptr);
    }
    static RECT RectOf(HWND window)
    {
        RECT rect;
        GetWindowRect(window, &rect);
        return rect;
    }
    std::vector<HWND> m_windows;
};

} // namespace

TEST_F(WindowPlacementTest, CentresOnTheScreen)
{
    HWND window = Popup(5, 5, 200, 100);
    CenterWindowOnScreen(window);
    RECT rect = RectOf(window);
    EXPECT_EQ(rect.left, (1024 - 200) / 2);
    EXPECT_EQ(rect.top, (768 - 100) / 2);
    EXPECT_EQ(rect.right - rect.left, 200) << "the size stays";
}

TEST_F(WindowPlacementTest, AWindowLargerThanTheScreenStopsOneBorderOut)
{
    HWND window = Popup(5, 5, 2000, 1000);
    // Plain centring would give left -488 and top -116; the limit moves the window to one border
    // outside the top left corner.
    CenterWindowOnScreen(window);
    RECT rect = RectOf(window);
    EXPECT_EQ(rect.left, -GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(rect.top, -GetSystemMetrics(SM_CYBORDER));
}

TEST_F(WindowPlacementTest, CentresOverAnotherWindow)
{
    HWND other = Popup(100, 100, 400, 300);
    HWND window = Popup(0, 0, 100, 50);
    CenterWindowOver(window, other);
    RECT rect = RectOf(window);
    // 100 + (400 - 100) / 2 = 250, and for the top 100 + (300 - 50) / 2 = 225.
    EXPECT_EQ(rect.left, 250);
    EXPECT_EQ(rect.top, 225);
}

TEST_F(WindowPlacementTest, StaysOnTheScreenOverAWindowAtItsEdge)
{
    HWND other = Popup(900, 700, 200, 200);
    HWND window = Popup(0, 0, 300, 200);
    // Centred, the window would span 850 to 1150 and 700 to 900, so it is pushed back from the
    // right and bottom edges.
    CenterWindowOver(window, other);
    RECT rect = RectOf(window);
    EXPECT_EQ(rect.right, 1024 + GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(rect.bottom, 768 + GetSystemMetrics(SM_CYBORDER));
}

TEST_F(WindowPlacementTest, CentresOnTheScreenWithoutAParentOrOverAMinimisedOne)
{
    HWND window = Popup(0, 0, 200, 100);
    CenterWindowOnParent(window);
    EXPECT_EQ(RectOf(window).left, 412);
    HWND owner = Popup(0, 0, 300, 300);
    HWND owned = Popup(700, 500, 100, 100, owner);
    CenterWindowOnParent(owned);
    // Centred over the owner: (300 - 100) / 2 = 100. Once the owner is minimised the screen takes
    // its place: (1024 - 100) / 2 = 462.
    EXPECT_EQ(RectOf(owned).left, 100);
    ShowWindow(owner, SW_MINIMIZE);
    CenterWindowOnParent(owned);
    EXPECT_EQ(RectOf(owned).left, 462);
}

TEST_F(WindowPlacementTest, DialogItemRectangleInClientCoordinates)
{
    HWND dialog = Popup(100, 100, 300, 200);
    HWND control = CreateWindowEx(0, "PlacementTestWindow", "", WS_CHILD | WS_VISIBLE, 10, 20, 30, 40, dialog,
        reinterpret_cast<HMENU>(5), nullptr, nullptr);
    RECT rect = { -1, -1, -1, -1 };
    // On the screen the control starts at 110, 120; the dialog's origin is taken off, and right
    // and bottom are 10 + 30 and 20 + 40.
    GetDlgItemRectInDialog(dialog, 5, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 40);
    EXPECT_EQ(rect.bottom, 60);
    // The dialog has no control 6, so the rectangle must keep its values.
    RECT untouched = { 1, 2, 3, 4 };
    GetDlgItemRectInDialog(dialog, 6, &untouched);
    EXPECT_EQ(untouched.left, 1);
    EXPECT_EQ(untouched.bottom, 4);
    DestroyWindow(control);
}
