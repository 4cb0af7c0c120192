/*
 * Drives the Win32 menu calls against a headless backend, first as plain data edits and then
 * through TrackPopupMenu's modal loop. That loop does not return until the menu closes, so a test
 * queues its keys or mouse input first and then opens the menu, which consumes them. Results come
 * back in three ways: the return value with TPM_RETURNCMD, a posted WM_COMMAND without it, and the
 * messages the fixture logs for the owner window. Handlers installed with React let a test act as
 * the owner while the loop is running.
 */
#include "RecordingWindow.h"

#include "platform/backend/headless.h"

using namespace usertest;
namespace headless = platform::headless;

namespace {

class Menus : public UserTest { };

// Positions and commands differ because the separator takes a position: 0 is 101, 1 the separator,
// 2 is the grayed 102 and 3 is 103. The tests below rely on these numbers and on the mnemonics s
// and x. The caller owns the handle unless the menu is attached to another one.
HMENU SampleMenu()
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 101, "&Open");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING | MF_GRAYED, 102, "&Save");
    AppendMenu(menu, MF_STRING, 103, "E&xit");
    return menu;
}

TEST_F(Menus, EditingByPositionAndByCommand)
{
    HMENU bar = CreateMenu();
    HMENU file = SampleMenu();
    ASSERT_TRUE(AppendMenu(bar, MF_POPUP, UINT_PTR(file), "&File"));
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 3), 103u);
    // An item that opens a popup has no command of its own, so the answer is -1 and not 0, which
    // is what a separator was given here.
    EXPECT_EQ(GetMenuItemID(bar, 0), UINT(-1));
    // MF_BYCOMMAND is zero, so leaving it out still means a search by command. The answer is the
    // previous state, here unchecked, while the next line reads the new one.
    EXPECT_EQ(CheckMenuItem(bar, 101, MF_CHECKED), DWORD(MF_UNCHECKED)) << "by command searches submenus";
    EXPECT_EQ(GetMenuState(file, 101, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(file, 999, MF_CHECKED), DWORD(-1));
    // The answer is again the old state, so MF_GRAYED here proves that the item was grayed before
    // this call enabled it.
    EXPECT_EQ(EnableMenuItem(file, 102, MF_ENABLED), BOOL(MF_GRAYED));
    char text[16];
    // The count leaves out the terminator but includes the ampersand, which is stored as part of
    // the text: "&Save" is 5.
    EXPECT_EQ(GetMenuString(file, 2, text, sizeof text, MF_BYPOSITION), 5);
    EXPECT_STREQ(text, "&Save");
    // The item is replaced in place: command 103 becomes 104 but stays at position 3.
    ASSERT_TRUE(ModifyMenu(file, 103, MF_BYCOMMAND | MF_STRING, 104, "&Quit"));
    EXPECT_EQ(GetMenuItemID(file, 3), 104u);
    // Inserting before position 0 moves the others down by one until the delete below takes the
    // new item out again.
    ASSERT_TRUE(InsertMenu(file, 0, MF_BYPOSITION | MF_STRING, 100, "&New"));
    EXPECT_EQ(GetMenuItemID(file, 0), 100u);
    ASSERT_TRUE(DeleteMenu(file, 100, MF_BYCOMMAND));
    EXPECT_FALSE(DeleteMenu(file, 100, MF_BYCOMMAND));
    // DeleteMenu would destroy the popup along with its item. RemoveMenu only detaches it, so from
    // here on destroying the bar no longer reaches the popup and it needs its own DestroyMenu.
    ASSERT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(file)) << "RemoveMenu keeps the submenu";
    DestroyMenu(file);
    DestroyMenu(bar);
    EXPECT_FALSE(IsMenu(bar));
}

TEST_F(Menus, TrackPopupMenuFollowsScriptedKeysAndPostsTheCommand)
{
    HWND owner = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 300, 300 });
    SetFocus(owner);
    HMENU menu = SampleMenu();
    // Three presses walk from nothing to 101, then 102, then 103, because the separator takes no
    // stop. Return then chooses 103.
    headless::SendKey(VK_DOWN, true);
    headless::SendKey(VK_DOWN, true);
    headless::SendKey(VK_DOWN, true);
    headless::SendKey(VK_RETURN, true);
    Log().clear();
    // Without TPM_RETURNCMD the result only tells success. The choice is posted to the owner, so
    // it is still in the queue afterwards and has to be peeked there, not looked up in the log.
    ASSERT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 50, 50, 0, owner, nullptr));
    EXPECT_EQ(Names(MessagesOf(owner, { WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP })),
        "INITMENUPOPUP ENTERMENULOOP EXITMENULOOP");
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(103)) << "the separator is skipped, the grayed item is selectable";
    DestroyMenu(menu);
}

TEST_F(Menus, ReturnCmdAnswersTheChoiceAndGrayedItemsCannotBeChosen)
{
    HWND owner = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 300, 300 });
    SetFocus(owner);
    HMENU menu = SampleMenu();
    // The letter matches the mnemonic of the grayed item, which neither chooses nor closes. The
    // Escape behind it is what ends the loop, and 0 stands for no choice.
    headless::SendChar('s');
    headless::SendKey(VK_ESCAPE, true);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
    // A mnemonic of an enabled item chooses at once, with no Return needed.
    headless::SendChar('x');
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 103);
    MSG msg;
    // With TPM_RETURNCMD the choice is only returned, so no WM_COMMAND may be waiting for the
    // owner.
    EXPECT_FALSE(PeekMessage(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    DestroyMenu(menu);
}

TEST_F(Menus, NothingScriptedCancelsInsteadOfHanging)
{
    HWND owner = Create(WS_POPUP | WS_VISIBLE);
    HMENU menu = SampleMenu();
    // The input queue is empty here, so the loop has nothing that could ever close the menu and
    // must give up by itself with 0.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
    DestroyMenu(menu);
}

TEST_F(Menus, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner)
{
    HWND owner = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 300, 300 });
    SetFocus(owner);
    // The handler has to be in place before the menu opens, since items are measured before the
    // popup can be sized. Returning nullopt leaves a message unanswered by the handler.
    React([](HWND, UINT m, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (m == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // For MF_OWNERDRAW the text argument of AppendMenu is plain data for the owner and is
            // not read as a string, so 77 arrives here unchanged.
            EXPECT_EQ(measure->itemData, ULONG_PTR(77));
            measure->itemWidth = 40;
            measure->itemHeight = 20;
            return TRUE;
        }
        if (m == WM_DRAWITEM) {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(draw->CtlType, UINT(ODT_MENU));
            // The height must be the 20 answered to WM_MEASUREITEM, also for the second item,
            // which MF_MENUBREAK puts into a column of its own.
            EXPECT_EQ(draw->rcItem.bottom - draw->rcItem.top, 20);
            return TRUE;
        }
        return std::nullopt;
    });
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_OWNERDRAW, 201, reinterpret_cast<LPCSTR>(77));
    AppendMenu(menu, MF_OWNERDRAW | MF_MENUBREAK, 202, reinterpret_cast<LPCSTR>(77));
    headless::SendKey(VK_ESCAPE, true);
    TrackPopupMenu(menu, 0, 10, 10, 0, owner, nullptr);
    // Two items give exactly two measurements, while painting may happen more than once, so draws
    // only have a lower bound.
    EXPECT_EQ(MessagesOf(owner, { WM_MEASUREITEM }).size(), 2u);
    EXPECT_GE(MessagesOf(owner, { WM_DRAWITEM }).size(), 2u);
    DestroyMenu(menu);
}

TEST_F(Menus, APopupOpenedByAPressIgnoresTheReleaseOfThatPressUntilThePointerMoves)
{
    // Pressed in the screen's corner, the menu is pushed onto the screen under the pointer, which
    // then rests on its last item, as in the player's hot corner.
    const int right = GetSystemMetrics(SM_CXSCREEN), bottom = GetSystemMetrics(SM_CYSCREEN);
    // On a 1024 by 768 screen this is (1012, 760), too close to the corner for the popup to fit to
    // the right of it and below.
    const POINT press { right - 12, bottom - 8 };
    struct Case {
        const char* what;
        bool moveFirst;
        int expected;
    } cases[] = {
        { "released where pressed", false, 0 },
        { "moved within the last item, then released", true, 103 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND owner = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, right, bottom });
        SetFocus(owner);
        HMENU menu = SampleMenu();
        // The start value tells a menu that was never tracked (-1) from one that was cancelled
        // (0).
        int chosen = -1;
        // The menu is tracked inside the button handler, so the move and the release queued behind
        // the press are taken by the menu's loop and not by the owner.
        React([&](HWND window, UINT m, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (m != WM_LBUTTONDOWN)
                return std::nullopt;
            POINT p { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
            // Mouse messages carry client coordinates, but TrackPopupMenu wants screen
            // coordinates.
            ClientToScreen(window, &p);
            chosen = TrackPopupMenu(menu, TPM_RETURNCMD, p.x, p.y, 0, window, nullptr);
            return 0;
        });
        // With a move the release is 10 left and 1 up of the press, (1002, 759) for the numbers
        // above, which is still on the last item. Without one it is the very same point, and the
        // ignored release leaves the loop without input, so it ends with 0.
        const POINT release { press.x - (c.moveFirst ? 10 : 0), press.y - (c.moveFirst ? 1 : 0) };
        headless::SendMouse(WM_LBUTTONDOWN, press.x, press.y, MK_LBUTTON);
        if (c.moveFirst)
            headless::SendMouse(WM_MOUSEMOVE, release.x, release.y, MK_LBUTTON);
        headless::SendMouse(WM_LBUTTONUP, release.x, release.y, 0);
        headless::PumpUntilIdle();
        EXPECT_EQ(chosen, c.expected);
        // The handler refers to locals of this round, so it is replaced before they go out of
        // scope and before DestroyWindow sends further messages.
        React([](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return std::nullopt; });
        DestroyMenu(menu);
        DestroyWindow(owner);
    }
}

TEST_F(Menus, MenuBarClickOpensThePopupAndAClickChooses)
{
    HMENU bar = CreateMenu();
    HMENU file = SampleMenu();
    AppendMenu(bar, MF_POPUP, UINT_PTR(file), "&File");
    HWND frame = CreateWindow(RecordingClass, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
        nullptr, bar, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    headless::PumpUntilIdle();
    RECT window, client;
    GetWindowRect(frame, &window);
    GetClientRect(frame, &client);
    POINT origin { 0, 0 };
    ClientToScreen(frame, &origin);
    // The bar lies directly above the client area, so half its height above the client origin is
    // its middle.
    int barY = origin.y - GetSystemMetrics(SM_CYMENU) / 2;
    // Checks the point before clicking, so that a wrong layout fails here and not as a missing
    // command later.
    EXPECT_EQ(SendMessage(frame, WM_NCHITTEST, 0, MAKELPARAM(origin.x + 5, barY)), HTMENU);
    // One gesture does both steps: the press on the bar opens the popup and the release over its
    // first item chooses 101.
    headless::SendMouse(WM_LBUTTONDOWN, origin.x + 5, barY, MK_LBUTTON);
    // The first item of the popup sits just below the bar.
    headless::SendMouse(WM_LBUTTONUP, origin.x + 10, origin.y + 8, 0);
    headless::PumpUntilIdle();
    // The pump has already dispatched the posted command, so it is looked up in the log and no
    // longer in the queue.
    auto command = std::find_if(Log().begin(), Log().end(), [](auto& r) { return r.message == WM_COMMAND; });
    ASSERT_NE(command, Log().end());
    EXPECT_EQ(command->wParam, WPARAM(101));
}

TEST_F(Menus, ASubmenuOpensRightOfItsParentOrLeftOfItWhenTheScreenEndsFirst)
{
    const int right = GetSystemMetrics(SM_CXSCREEN);
    for (bool nearRight : { false, true }) {
        SCOPED_TRACE(nearRight ? "at the screen's right edge" : "with room on the right");
        HWND owner = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, right, 300 });
        SetFocus(owner);
        HMENU sub = SampleMenu();
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_POPUP, UINT_PTR(sub), "&More");
        std::vector<RECT> popups;
        React([&](HWND, UINT m, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            // The first item of the submenu being selected is the moment at which both popups are
            // on the screen. The check for an empty list takes the rectangles only once.
            if (m == WM_MENUSELECT && HMENU(lParam) == sub && LOWORD(wParam) == 101 && popups.empty()) {
                // "#32768" is the system's window class for popup menus. Passing the last window
                // found continues the search after it.
                for (HWND w = FindWindowEx(nullptr, nullptr, "#32768", nullptr); w;
                     w = FindWindowEx(nullptr, w, "#32768", nullptr)) {
                    RECT r;
                    GetWindowRect(w, &r);
                    popups.push_back(r);
                }
            }
            return std::nullopt;
        });
        // Down selects the only item, Right opens its submenu with 101 selected, and the two
        // Escapes close the submenu and then its parent.
        headless::SendKey(VK_DOWN, true);
        headless::SendKey(VK_RIGHT, true);
        headless::SendKey(VK_ESCAPE, true);
        headless::SendKey(VK_ESCAPE, true);
        TrackPopupMenu(menu, TPM_RETURNCMD, nearRight ? right - 1 : 10, 10, 0, owner, nullptr);
        ASSERT_EQ(popups.size(), 2u);
        // The submenu (four items) is taller than its parent (one); the two overlap by their borders.
        auto height = [](const RECT& r) { return r.bottom - r.top; };
        // The order in which windows are found is not relied on; the heights tell which is which.
        // Both names must be references into the vector, because the next line compares addresses.
        const RECT& parent = height(popups[0]) < height(popups[1]) ? popups[0] : popups[1];
        const RECT& opened = &parent == &popups[0] ? popups[1] : popups[0];
        if (nearRight)
            EXPECT_LE(opened.right, parent.left + 8) << opened.right << " " << parent.left;
        else
            EXPECT_GE(opened.left, parent.right - 8) << opened.left << " " << parent.right;
        // The handler refers to this round's locals, so it goes before they do. DestroyMenu below
        // also destroys the attached submenu.
        React([](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return std::nullopt; });
        DestroyMenu(menu);
        DestroyWindow(owner);
    }
}

} // namespace
