/*
 * Tests MDI frames, clients and document windows: activation, the window list in the menu,
 * maximising, arranging and the keyboard. SetUp builds a frame with a menu bar, then the client,
 * which is told which menu should hold the list. NewChild and Active talk to the client by
 * message, and ChildProc notes activation changes in a shared list that SetUp clears. The keyboard
 * tests run their own message loop, since MDI keys have to be offered to TranslateMDISysAccel
 * before they are dispatched.
 */
#include "RecordingWindow.h"

#include "platform/backend/headless.h"

using namespace usertest;

namespace {

// The first document window gets this id and the next ones count up from it. The range must stay
// clear of the frame's own commands, such as 100, and of the system commands, such as SC_CLOSE,
// because the frame tells them apart by number.
constexpr UINT FirstChild = 0xFF00;
constexpr char ChildClass[] = "MdiTestChild";
constexpr char FrameClass[] = "MdiTestFrame";
// Global because FrameProc is a plain function with no access to the fixture, yet DefFrameProc
// needs the client.
HWND theClient = nullptr;

// Activation changes seen by the document windows: (window, deactivated, activated).
struct Activation {
    HWND window;
    HWND deactivated;
    HWND activated;
    // Lets a test compare the whole list at once, order included.
    bool operator==(const Activation&) const = default;
};
std::vector<Activation> activations;

LRESULT CALLBACK ChildProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // A document window gets the window losing the activation in wParam and the one gaining it in
    // lParam. The message still goes on to DefMDIChildProc, which does the default work for it.
    if (m == WM_MDIACTIVATE)
        activations.push_back({ w, HWND(wp), HWND(lp) });
    return DefMDIChildProc(w, m, wp, lp);
}

LRESULT CALLBACK FrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefFrameProc(w, theClient, m, wp, lp);
}

class Mdi : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // Window classes last for the whole process while the fixture is made anew for each test;
        // registering the same name a second time would fail.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc {};
            wc.lpfnWndProc = ChildProc;
            wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
            wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
            wc.lpszClassName = ChildClass;
            ASSERT_NE(RegisterClass(&wc), 0);
            wc.lpfnWndProc = FrameProc;
            wc.lpszClassName = FrameClass;
            ASSERT_NE(RegisterClass(&wc), 0);
            registered = true;
        }
        activations.clear();
        frame = CreateWindowEx(0, FrameClass, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
            nullptr, nullptr, nullptr, nullptr);
        bar = CreateMenu();
        windowMenu = CreatePopupMenu();
        AppendMenu(windowMenu, MF_STRING, 100, "&Cascade");
        AppendMenu(bar, MF_POPUP, UINT_PTR(windowMenu), "&Window");
        SetMenu(frame, bar);
        RECT rc;
        GetClientRect(frame, &rc);
        // The window menu has to exist by now: the client receives this structure through the last
        // argument of its creation and adds the list to that menu.
        CLIENTCREATESTRUCT ccs { windowMenu, FirstChild };
        client = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
            rc.right, rc.bottom, frame, HMENU(1), nullptr, &ccs);
        ASSERT_NE(client, nullptr);
        theClient = client;
    }

    HWND NewChild(const char* title, DWORD style = WS_VISIBLE)
    {
        // CW_USEDEFAULT leaves place and size to the client, so tests that check positions arrange
        // the windows first.
        MDICREATESTRUCT mcs { ChildClass, title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
            CW_USEDEFAULT, style, 0 };
        return HWND(SendMessage(client, WM_MDICREATE, 0, LPARAM(&mcs)));
    }

    HWND Active(BOOL* maximized = nullptr)
    {
        // The message returns the active window and, if the pointer is not null, also writes
        // whether that window is maximised.
        return HWND(SendMessage(client, WM_MDIGETACTIVE, 0, LPARAM(maximized)));
    }

    std::string MenuText(HMENU menu, int position)
    {
        char text[64] {};
        GetMenuString(menu, UINT(position), text, int(sizeof text), MF_BYPOSITION);
        return text;
    }

    HWND frame = nullptr;
    HWND client = nullptr;
    HMENU bar = nullptr;
    HMENU windowMenu = nullptr;
};

TEST_F(Mdi, NewWindowsActivateAndAreListedInTheWindowMenu)
{
    HWND one = NewChild("One");
    HWND two = NewChild("Two");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(GetParent(one), client);
    EXPECT_EQ(Active(), two);
    // The first window has no predecessor, hence the null. When the second arrives, the one losing
    // the activation is told first and the new one after it, both with the same pair.
    EXPECT_EQ(activations,
        (std::vector<Activation> { { one, nullptr, one }, { one, one, two }, { two, one, two } }));
    EXPECT_EQ(GetWindowLong(one, GWL_EXSTYLE) & WS_EX_MDICHILD, WS_EX_MDICHILD);
    // The Cascade item, a separator and the two windows, which puts the windows at positions 2 and
    // 3.
    ASSERT_EQ(GetMenuItemCount(windowMenu), 4);
    EXPECT_EQ(MenuText(windowMenu, 2), "&1 One");
    EXPECT_EQ(MenuText(windowMenu, 3), "&2 Two");
    EXPECT_EQ(GetMenuState(windowMenu, FirstChild + 1, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    // The list's command activates its window; a title change shows in the list.
    SendMessage(frame, WM_COMMAND, FirstChild, 0);
    // The list item's id is the window's id, so the command FirstChild picks the first document.
    EXPECT_EQ(Active(), one);
    SetWindowText(one, "Uno");
    EXPECT_EQ(MenuText(windowMenu, 2), "&1 Uno");
    EXPECT_EQ(GetMenuState(windowMenu, FirstChild, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
}

TEST_F(Mdi, MaximisedWindowsPutTheirButtonsInTheMenuBarAndStayMaximisedAcrossActivation)
{
    HWND one = NewChild("One");
    HWND two = NewChild("Two");
    SendMessage(client, WM_MDIMAXIMIZE, WPARAM(two), 0);
    BOOL maximized = FALSE;
    EXPECT_EQ(Active(&maximized), two);
    EXPECT_TRUE(maximized);
    RECT clientArea, childClient;
    GetClientRect(client, &clientArea);
    GetClientRect(two, &childClient);
    EXPECT_EQ(childClient.right, clientArea.right) << "the caption and frame lie outside";
    EXPECT_EQ(childClient.bottom, clientArea.bottom);
    // The Window menu stands at 1, with the document's system menu put before it at 0 and three
    // buttons after it at 2 to 4, the last of which closes.
    ASSERT_EQ(GetMenuItemCount(bar), 5);
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(two, FALSE));
    EXPECT_EQ(GetMenuItemID(bar, 4), UINT(SC_CLOSE));
    SendMessage(client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(Active(&maximized), one);
    EXPECT_TRUE(maximized);
    // Being maximised passes to the newly active window, and the one left behind goes back to its
    // normal size.
    EXPECT_FALSE(IsZoomed(two));
    // The restore button, a system command through the frame, restores the active window.
    SendMessage(frame, WM_COMMAND, SC_RESTORE, 0);
    EXPECT_EQ(Active(&maximized), one);
    EXPECT_FALSE(maximized);
    // The system menu and the buttons are gone again, leaving the Window menu alone.
    EXPECT_EQ(GetMenuItemCount(bar), 1);
}

TEST_F(Mdi, ClosingTheActiveWindowActivatesTheNextOne)
{
    HWND one = NewChild("One");
    HWND two = NewChild("Two");
    HWND three = NewChild("Three");
    // The windows are removed in three ways: by WM_CLOSE, by DestroyWindow and by WM_MDIDESTROY.
    // The client has to keep its activation and menu right after each.
    SendMessage(three, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(three));
    EXPECT_EQ(Active(), two);
    DestroyWindow(two);
    EXPECT_EQ(Active(), one);
    // The Cascade item, the separator and the one window left.
    EXPECT_EQ(GetMenuItemCount(windowMenu), 3);
    EXPECT_EQ(GetDlgCtrlID(one), int(FirstChild));
    SendMessage(client, WM_MDIDESTROY, WPARAM(one), 0);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(GetMenuItemCount(windowMenu), 1) << "no list, no separator";
}

TEST_F(Mdi, CascadeAndTileArrangeTheVisibleWindows)
{
    HWND one = NewChild("One");
    HWND two = NewChild("Two");
    RECT area;
    GetClientRect(client, &area);
    auto placeOf = [this](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        // GetWindowRect answers in screen coordinates. The rectangle is converted as two points,
        // its top left and bottom right corners, to compare it with the client's area.
        MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    SendMessage(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    RECT top = placeOf(two), bottom = placeOf(one);
    EXPECT_EQ(top.top, 0) << "the active window first";
    EXPECT_EQ(top.right - top.left, area.right);
    // Horizontal tiling stacks the windows, so two of them meet at half the height; vertical
    // tiling below splits the width in the same way.
    EXPECT_EQ(bottom.top, area.bottom / 2);
    EXPECT_EQ(bottom.bottom, area.bottom);
    SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    EXPECT_EQ(placeOf(two).left, 0);
    EXPECT_EQ(placeOf(one).left, area.right / 2);
    SendMessage(client, WM_MDICASCADE, 0, 0);
    RECT back = placeOf(one), front = placeOf(two);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    EXPECT_EQ(back.left, 0);
    // Cascading runs from back to front, so the active window comes last and is moved by one step,
    // a caption and a frame, right and down.
    EXPECT_EQ(front.left, step);
    EXPECT_EQ(front.top, step);
    EXPECT_EQ(Active(), two);
}

TEST_F(Mdi, CtrlF4AndCtrlF6AreTheDocumentWindowKeys)
{
    HWND one = NewChild("One");
    HWND two = NewChild("Two");
    SetFocus(two);
    // Presses a key with Control held. The four events are queued first and then handled one by
    // one, with the accelerator translation ahead of the dispatch; a key it takes must not be
    // dispatched as well.
    auto press = [this](UINT vk) {
        platform::headless::SendKey(VK_CONTROL, true);
        platform::headless::SendKey(vk, true);
        platform::headless::SendKey(vk, false);
        platform::headless::SendKey(VK_CONTROL, false);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!TranslateMDISysAccel(client, &msg))
                DispatchMessage(&msg);
    };
    press(VK_F6);
    EXPECT_EQ(Active(), one);
    // The window closed is the one that Control and F6 just made active, so the second document is
    // left to take over.
    press(VK_F4);
    EXPECT_FALSE(IsWindow(one));
    EXPECT_EQ(Active(), two);
    // The keys released after the window closed are up, though their messages went with it.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_GE(GetKeyState(VK_F4), 0);
}

TEST_F(Mdi, AltF4InADocumentWindowClosesTheFrameNotTheDocument)
{
    HWND one = NewChild("One");
    SetFocus(one);
    // Stands in for the frame's window procedure to count close requests. A local class cannot
    // have static data members, so the count and the old procedure live as static variables inside
    // functions that return references.
    struct Closing {
        static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
        {
            if (message == WM_CLOSE) {
                ++Count();
                // Answering without the old procedure swallows the request, so the frame stays
                // open and the test can go on.
                return 0;
            }
            return CallWindowProc(Previous(), window, message, wParam, lParam);
        }
        static int& Count()
        {
            static int count = 0;
            return count;
        }
        static WNDPROC& Previous()
        {
            static WNDPROC previous = nullptr;
            return previous;
        }
    };
    Closing::Count() = 0;
    Closing::Previous() = WNDPROC(SetWindowLongPtr(frame, GWLP_WNDPROC, LONG_PTR(&Closing::Proc)));
    platform::headless::SendKey(VK_MENU, true);
    platform::headless::SendKey(VK_F4, true);
    platform::headless::SendKey(VK_F4, false);
    platform::headless::SendKey(VK_MENU, false);
    MSG msg;
    // Alt and F4 are not an MDI accelerator, unlike Control and F4, so the translation has to let
    // them through to the document's default handling, from where the close must reach the frame.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!TranslateMDISysAccel(client, &msg))
            DispatchMessage(&msg);
    // The old procedure goes back before the checks, so that later messages to the frame,
    // including a close, are handled normally again.
    SetWindowLongPtr(frame, GWLP_WNDPROC, LONG_PTR(Closing::Previous()));
    EXPECT_EQ(Closing::Count(), 1);
    EXPECT_TRUE(IsWindow(one));
}

} // namespace
