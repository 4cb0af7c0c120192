/*
 * Checks window creation, showing, positioning, ordering and destruction, along with classes,
 * subclassing and a creation hook. Most tests clear the shared log just before the call of
 * interest and compare the exact message sequence afterwards; others query handles, styles,
 * z-order or the last error. Reactions stand in for an application's window procedure where a test
 * needs a particular answer. Clearing at the right moment matters, since creating a window already
 * records messages.
 */
#include "RecordingWindow.h"

#include "platform/backend/headless.h"

using namespace usertest;

namespace {

class Lifecycle : public UserTest { };

TEST_F(Lifecycle, ChildCreationFollowsThePlatformOrder)
{
    HWND parent = Create(WS_POPUP);
    Log().clear();
    HWND child = Create(WS_CHILD, parent, RECT { 5, 6, 55, 46 }, 0, 7);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(Names(MessagesOf(child)), "NCCREATE NCCALCSIZE CREATE SIZE MOVE");
    EXPECT_EQ(Names(MessagesOf(parent)), "PARENTNOTIFY");
    // These indexes run over both windows' messages. The child's SIZE and MOVE must be entries 3
    // and 4, so the parent's notification has to come after them. The size is 55 - 5 by 46 - 6, or
    // 50 by 40.
    auto& size = Log()[3];
    EXPECT_EQ(size.lParam, MAKELPARAM(50, 40));
    EXPECT_EQ(Log()[4].lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(GetDlgCtrlID(child), 7);
}

TEST_F(Lifecycle, OverlappedWindowsAskForTheirTrackSizesFirst)
{
    HWND w = Create(WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(Names(MessagesOf(w)), "GETMINMAXINFO NCCREATE NCCALCSIZE CREATE SIZE MOVE");
    // WS_CLIPSIBLINGS was not requested; creation adds it to the style.
    EXPECT_EQ(
        GetWindowLong(w, GWL_STYLE) & (WS_CLIPSIBLINGS | WS_CAPTION), LONG(WS_CLIPSIBLINGS | WS_CAPTION));
    RECT client, window;
    GetClientRect(w, &client);
    GetWindowRect(w, &window);
    // Growing the client rectangle by the frame for the same style must give back the window's
    // outer size.
    RECT adjusted = client;
    AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_EQ(adjusted.right - adjusted.left, window.right - window.left);
    EXPECT_EQ(adjusted.bottom - adjusted.top, window.bottom - window.top);
}

TEST_F(Lifecycle, CreateAnsweringMinusOneFailsAndStillDestroys)
{
    React([](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Answering -1 to WM_CREATE refuses the window. It was already past WM_NCCREATE, so it
        // still gets both destruction messages, but nothing about being shown in spite of
        // WS_VISIBLE.
        if (m == WM_CREATE)
            return -1;
        return std::nullopt;
    });
    HWND w = Create(WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(Names(Messages({})), "NCCREATE NCCALCSIZE CREATE DESTROY NCDESTROY");
}

TEST_F(Lifecycle, NcCreateFalseSendsOnlyNcDestroy)
{
    React([](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // FALSE is a real answer here, a filled optional holding 0, unlike nullopt, which would
        // pass the message on.
        if (m == WM_NCCREATE)
            return FALSE;
        return std::nullopt;
    });
    EXPECT_EQ(Create(WS_POPUP), nullptr);
    // WM_CREATE was never sent, so there is no matching WM_DESTROY.
    EXPECT_EQ(Names(Messages({})), "NCCREATE NCDESTROY");
}

TEST_F(Lifecycle, DestroyHidesMovesFocusThenDestroysParentFirstAndNcDestroysChildrenFirst)
{
    HWND parent = Create(WS_POPUP | WS_VISIBLE);
    HWND child = Create(WS_CHILD | WS_VISIBLE, parent, RECT { 0, 0, 20, 20 });
    HWND grandchild = Create(WS_CHILD | WS_VISIBLE, child, RECT { 0, 0, 10, 10 });
    // The focus sits on the deepest window, so destroying the top one has to take it away from a
    // descendant.
    SetFocus(grandchild);
    Log().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (auto& r : Log())
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY || r.message == WM_KILLFOCUS)
            order.emplace_back(r.window, r.message);
    // WM_DESTROY travels from parent to grandchild, while WM_NCDESTROY comes back up, so a
    // parent's final message arrives after those of its descendants.
    std::vector<std::pair<HWND, UINT>> expected = {
        { grandchild, WM_KILLFOCUS },
        { parent, WM_DESTROY },
        { child, WM_DESTROY },
        { grandchild, WM_DESTROY },
        { grandchild, WM_NCDESTROY },
        { child, WM_NCDESTROY },
        { parent, WM_NCDESTROY },
    };
    EXPECT_EQ(order, expected);
    // A visible window is hidden before it is destroyed, which makes the position change its first
    // message.
    EXPECT_EQ(MessagesOf(parent).front(), UINT(WM_WINDOWPOSCHANGING));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(grandchild));
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Lifecycle, CallsOnADestroyedWindowFailHarmlessly)
{
    HWND w = Create(WS_POPUP);
    DestroyWindow(w);
    // Zero is also a valid stored value, so only the last error tells a failure apart. It is reset
    // to keep an older error from passing the check.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_FALSE(SetWindowPos(w, nullptr, 0, 0, 1, 1, SWP_NOZORDER));
    EXPECT_FALSE(InvalidateRect(w, nullptr, TRUE));
    EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
    RECT r;
    EXPECT_FALSE(GetWindowRect(w, &r));
}

TEST_F(Lifecycle, WindowDestroyedInsideItsOwnHandlerStaysSafe)
{
    HWND w = Create(WS_POPUP);
    React([&](HWND window, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            // The handler goes on after its window is gone, and its answer of 5 must still come
            // back through DispatchMessage.
            DestroyWindow(window);
            EXPECT_FALSE(IsWindow(window));
            EXPECT_EQ(GetWindowLongPtr(window, GWLP_USERDATA), 0);
            return 5;
        }
        return std::nullopt;
    });
    PostMessage(w, WM_USER, 0, 0);
    // This second message is still queued when the first one destroys the window; the final peek
    // shows that it was discarded.
    PostMessage(w, WM_USER + 1, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(DispatchMessage(&msg), 5);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, WM_USER + 1, PM_REMOVE));
}

TEST_F(Lifecycle, ShowWindowActivatesInThePlatformOrder)
{
    HWND w = Create(WS_OVERLAPPEDWINDOW);
    Log().clear();
    ShowWindow(w, SW_SHOWNORMAL);
    // Activation happens inside the position change: its messages fall between WINDOWPOSCHANGING
    // and WINDOWPOSCHANGED. Hiding below nests deactivation in the same way.
    EXPECT_EQ(Names(MessagesOf(w,
                  { WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_ACTIVATEAPP, WM_NCACTIVATE,
                      WM_ACTIVATE, WM_SETFOCUS })),
        "SHOWWINDOW WINDOWPOSCHANGING ACTIVATEAPP NCACTIVATE ACTIVATE SETFOCUS WINDOWPOSCHANGED");
    auto changed
        = std::find_if(Log().begin(), Log().end(), [](auto& r) { return r.message == WM_WINDOWPOSCHANGED; });
    ASSERT_NE(changed, Log().end());
    // Only the pointer value is tested; the WINDOWPOS it pointed to belonged to a message that has
    // already been handled.
    EXPECT_TRUE(reinterpret_cast<WINDOWPOS*>(changed->lParam) != nullptr);
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    Log().clear();
    // ShowWindow returns whether the window was visible before the call, not whether the call
    // succeeded.
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_EQ(Names(MessagesOf(w,
                  { WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE,
                      WM_KILLFOCUS, WM_ACTIVATEAPP })),
        "SHOWWINDOW WINDOWPOSCHANGING NCACTIVATE ACTIVATE KILLFOCUS ACTIVATEAPP WINDOWPOSCHANGED");
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(Lifecycle, HidingFlagReachesWindowPosChanging)
{
    HWND parent = Create(WS_POPUP | WS_VISIBLE);
    HWND child = Create(WS_CHILD | WS_VISIBLE, parent);
    UINT seen = 0;
    React([&](HWND window, UINT m, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (window == child && m == WM_WINDOWPOSCHANGING)
            seen = reinterpret_cast<WINDOWPOS*>(lParam)->flags;
        return std::nullopt;
    });
    // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(seen & SWP_HIDEWINDOW);
    EXPECT_FALSE(IsWindowVisible(child));
}

TEST_F(Lifecycle, SetWindowPosSendsSizeAndMoveOnlyWhenTheClientChanges)
{
    // The one-pixel border makes client and window coordinates differ, so the checks show which of
    // them a message carries.
    HWND w = Create(WS_POPUP | WS_BORDER);
    Log().clear();
    SetWindowPos(w, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Names(MessagesOf(w)), "WINDOWPOSCHANGING WINDOWPOSCHANGED MOVE");
    // WM_MOVE reports the client origin: 30 + 1 and 40 + 1.
    EXPECT_EQ(Log().back().lParam, MAKELPARAM(31, 41));
    Log().clear();
    SetWindowPos(w, nullptr, 0, 0, 100, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Names(MessagesOf(w)), "WINDOWPOSCHANGING NCCALCSIZE WINDOWPOSCHANGED SIZE");
    // WM_SIZE reports the client size, with a border pixel off each side: 100 - 2 and 50 - 2.
    EXPECT_EQ(Log().back().lParam, MAKELPARAM(98, 48));
}

TEST_F(Lifecycle, EnableWindowSendsEnableOnChangeOnly)
{
    HWND w = Create(WS_POPUP);
    Log().clear();
    // The result tells whether the window was disabled before the call: no, then yes, then yes.
    // The middle call changes nothing, so three calls send two messages.
    EXPECT_FALSE(EnableWindow(w, FALSE));
    EXPECT_TRUE(EnableWindow(w, FALSE));
    EXPECT_TRUE(EnableWindow(w, TRUE));
    EXPECT_EQ(Names(MessagesOf(w, { WM_ENABLE })), "ENABLE ENABLE");
    EXPECT_TRUE(IsWindowEnabled(w));
}

TEST_F(Lifecycle, PopupWithChildStyleIsOwnedByTheParent)
{
    HWND owner = Create(WS_POPUP);
    // WS_POPUP wins when both styles are given: WS_CHILD is dropped and the window passed as
    // parent becomes the owner.
    HWND popup = Create(WS_POPUP | WS_CHILD, owner);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetWindowLong(popup, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    // GetParent reports the owner of a popup, whereas GA_PARENT follows the real parent, which is
    // the desktop.
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_EQ(GetAncestor(popup, GA_PARENT), GetDesktopWindow());
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(Lifecycle, ZOrderKeepsTopmostWindowsInFront)
{
    HWND a = Create(WS_POPUP | WS_VISIBLE);
    HWND topmost = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 10, 10 }, WS_EX_TOPMOST);
    HWND b = Create(WS_POPUP | WS_VISIBLE);
    // Although b was created last, it enters below the topmost window and above a.
    EXPECT_EQ(GetTopWindow(nullptr), topmost);
    EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    // HWND_TOP on an ordinary window means the top of the ordinary ones, still behind the topmost
    // window.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), a);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
}

TEST_F(Lifecycle, OwnedWindowsStayAboveTheirOwner)
{
    HWND owner = Create(WS_POPUP | WS_VISIBLE);
    HWND palette = Create(WS_POPUP | WS_VISIBLE, owner);
    HWND sub = Create(WS_POPUP | WS_VISIBLE, palette);
    HWND other = Create(WS_POPUP | WS_VISIBLE);
    // An unrelated window created last starts in front, so raising the owner has something to
    // pass.
    EXPECT_EQ(GetTopWindow(nullptr), other);
    // The owner brought to the top takes what it owns with it, in their order.
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(nullptr), sub);
    EXPECT_EQ(GetWindow(sub, GW_HWNDNEXT), palette);
    EXPECT_EQ(GetWindow(palette, GW_HWNDNEXT), owner);
    EXPECT_EQ(GetWindow(owner, GW_HWNDNEXT), other);
    // An owned window sent to the bottom stops just above its owner.
    SetWindowPos(palette, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(palette, GW_HWNDNEXT), owner);
    EXPECT_EQ(GetWindow(sub, GW_HWNDNEXT), palette);
}

TEST_F(Lifecycle, SubclassChainCallsThroughCallWindowProc)
{
    HWND w = Create(WS_POPUP);
    // A lambda converted to a plain window procedure cannot capture, so the state it uses is
    // static. Static state survives the test, hence the clear below.
    static WNDPROC previous;
    static std::vector<int> calls;
    calls.clear();
    previous = WNDPROC(
        SetWindowLongPtr(w, GWLP_WNDPROC, LONG_PTR(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_USER)
                calls.push_back(1);
            return CallWindowProc(previous, h, m, wp, lp);
        })));
    ASSERT_NE(previous, nullptr);
    Log().clear();
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_EQ(calls, std::vector<int> { 1 });
    // The recorder is now the previous procedure, so seeing USER in the log shows that the message
    // was passed along the chain.
    EXPECT_EQ(Names(MessagesOf(w)), "USER");
    SetLastError(0);
    // The procedure can be replaced only through the pointer-sized call; the LONG version refuses
    // this index and sets an error.
    EXPECT_EQ(SetWindowLong(w, GWL_WNDPROC, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
}

TEST_F(Lifecycle, ExtraBytesArePointerWideWordsWithBoundsChecks)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = DefWindowProc;
    // Room for two pointer-sized words, so with 8-byte pointers the valid offsets run from 0 to 8.
    wc.cbWndExtra = 2 * sizeof(LONG_PTR);
    wc.lpszClassName = "ExtraBytes";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND w = CreateWindow("ExtraBytes", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // The value needs more than 32 bits, so storing only the low half would be noticed.
    LONG_PTR pointer = LONG_PTR(0x123456789ABCLL);
    EXPECT_EQ(SetWindowLongPtr(w, sizeof(LONG_PTR), pointer), 0);
    EXPECT_EQ(GetWindowLongPtr(w, sizeof(LONG_PTR)), pointer);
    SetLastError(0);
    // With 8-byte pointers this is offset 12: it starts inside the 16 extra bytes, but the word
    // would end at 20.
    EXPECT_EQ(GetWindowLongPtr(w, 2 * sizeof(LONG_PTR) - 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
    // A class cannot be removed while one of its windows exists, so the same call succeeds after
    // DestroyWindow.
    EXPECT_FALSE(UnregisterClass("ExtraBytes", nullptr));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("ExtraBytes", nullptr));
}

TEST_F(Lifecycle, ClassesAreKeyedByNameAndModule)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Keyed";
    wc.style = CS_HREDRAW | CS_VREDRAW;
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    WNDCLASS info {};
    // Class names are compared without regard to case.
    EXPECT_TRUE(GetClassInfo(nullptr, "KEYED", &info));
    EXPECT_EQ(info.style, UINT(CS_HREDRAW | CS_VREDRAW));
    EXPECT_TRUE(UnregisterClass("Keyed", nullptr));
    EXPECT_FALSE(GetClassInfo(nullptr, "Keyed", &info));
    // Unregistering frees the name, so the same structure can be registered again.
    EXPECT_NE(RegisterClass(&wc), 0);
    EXPECT_TRUE(UnregisterClass("Keyed", nullptr));
}

TEST_F(Lifecycle, DeferredBatchAppliesEveryPosition)
{
    HWND parent = Create(WS_POPUP);
    HWND a = Create(WS_CHILD, parent);
    HWND b = Create(WS_CHILD, parent);
    HDWP batch = BeginDeferWindowPos(2);
    // The handle is taken from each call's result, since the batch may be moved as it grows.
    batch = DeferWindowPos(batch, a, nullptr, 1, 2, 3, 4, SWP_NOZORDER);
    batch = DeferWindowPos(batch, b, nullptr, 5, 6, 7, 8, SWP_NOZORDER);
    ASSERT_TRUE(EndDeferWindowPos(batch));
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    POINT origin { 0, 0 };
    ClientToScreen(parent, &origin);
    // GetWindowRect gives screen coordinates, so the parent's client origin is subtracted to get
    // back the requested x of 1.
    EXPECT_EQ(ra.left - origin.x, 1);
    EXPECT_EQ(rb.bottom - rb.top, 8);
    // Ending a batch uses up its handle, so a second end must fail.
    EXPECT_FALSE(EndDeferWindowPos(batch));
}

TEST_F(Lifecycle, TextGoesThroughTheTextMessages)
{
    HWND w = Create(WS_POPUP);
    Log().clear();
    SetWindowText(w, "Hello");
    char buffer[4];
    // Four bytes hold three characters and the terminator. The count returned is what was copied,
    // while the length query still reports all five.
    EXPECT_EQ(GetWindowText(w, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "Hel");
    EXPECT_EQ(GetWindowTextLength(w), 5);
    // Set, get and length query are messages 12, 13 and 14; Names has no words for them and prints
    // the numbers.
    EXPECT_EQ(Names(MessagesOf(w)), "12 13 14");
}

} // namespace

namespace {

// A hook procedure is a plain callback without a context argument, so its handle and its findings
// live at namespace scope.
HHOOK cbtHook;
std::vector<std::pair<int, HWND>> hooked;

LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    hooked.emplace_back(code, HWND(wParam));
    if (code == HCBT_CREATEWND) {
        auto* create = reinterpret_cast<CBT_CREATEWND*>(lParam);
        EXPECT_STREQ(create->lpcs->lpszName, "hooked");
        // This relies on the test clearing the log just before it creates the window.
        EXPECT_TRUE(usertest::Log().empty()) << "the hook runs before the window's first message";
    }
    return CallNextHookEx(cbtHook, code, wParam, lParam);
}

TEST_F(Lifecycle, CbtHookSeesCreationBeforeAnyMessageAndDestruction)
{
    hooked.clear();
    cbtHook = SetWindowsHookEx(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(cbtHook, nullptr);
    Log().clear();
    HWND w
        = CreateWindow(RecordingClass, "hooked", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(w);
    // The hook is removed before teardown, so it does not see windows destroyed there or in later
    // tests.
    EXPECT_TRUE(UnhookWindowsHookEx(cbtHook));
    // The window is never shown, so no activation is reported between its creation and its
    // destruction.
    EXPECT_EQ(hooked, (std::vector<std::pair<int, HWND>> { { HCBT_CREATEWND, w }, { HCBT_DESTROYWND, w } }));
}

} // namespace
