/*
 * Covers message boxes, beeps and help requests, and then screen metrics, colours, cursors, the
 * caret and window scroll bars. A box cannot wait for a user here, so its answer is queued before
 * the MessageBox call, and the backend's records show afterwards what was asked. Messages that the
 * windows received are read from the fixture's log, which is cleared right before the step under
 * test. Settings that outlive a window, such as colours, are put back by the test that changes
 * them.
 */
#include "RecordingWindow.h"

#include "platform/backend/headless.h"
#include "platform/user/CaretsInternal.h"
#include "platform/user/TestHooks.h"

using namespace usertest;
namespace headless = platform::headless;

namespace {

class MessageBoxes : public UserTest { };

TEST_F(MessageBoxes, AnswerComesFromTheHookAndTheOwnerIsDisabledMeanwhile)
{
    HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The records are counted below, so those of earlier boxes have to go first.
    platform::ClearMessageBoxLog();
    Log().clear();
    // Must come before MessageBox, which does not return until it has an answer.
    headless::AnswerMessageBox(IDNO);
    EXPECT_EQ(MessageBox(owner, "Save changes?", "Lavrin", MB_YESNO | MB_ICONQUESTION), IDNO);
    // The box cancels the active window's modes, and disabling the owner does too.
    EXPECT_EQ(Names(MessagesOf(owner, { WM_ENABLE, WM_CANCELMODE })), "CANCELMODE CANCELMODE ENABLE ENABLE");
    // The names above only show that two WM_ENABLE messages came. Their wParam gives the order:
    // FALSE while the box is up, then TRUE before the call returns.
    auto enables = std::vector<WPARAM> {};
    for (auto& r : Log())
        if (r.window == owner && r.message == WM_ENABLE)
            enables.push_back(r.wParam);
    EXPECT_EQ(enables, (std::vector<WPARAM> { FALSE, TRUE }));
    EXPECT_TRUE(IsWindowEnabled(owner));
    auto shown = platform::MessageBoxesShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Save changes?");
    EXPECT_EQ(shown[0].answer, IDNO);
    // Closing the box gives the activation back to its owner.
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(MessageBoxes, WithoutAnOwnerEveryTopLevelWindowIsDisabled)
{
    HWND a = Create(WS_POPUP | WS_VISIBLE);
    // This window is created without WS_VISIBLE, so the test also shows that hidden top-level
    // windows are disabled.
    HWND b = Create(WS_POPUP);
    Log().clear();
    headless::AnswerMessageBox(IDOK);
    EXPECT_EQ(MessageBox(nullptr, "Done", "Player", MB_OK), IDOK);
    // The pair is one message for disabling and one for enabling again.
    EXPECT_EQ(Names(MessagesOf(a, { WM_ENABLE })), "ENABLE ENABLE");
    EXPECT_EQ(Names(MessagesOf(b, { WM_ENABLE })), "ENABLE ENABLE");
}

TEST_F(MessageBoxes, NoQueuedAnswerTakesTheDefaultButton)
{
    // MB_DEFBUTTON2 makes the second button, Cancel, the default. The next call names no default,
    // so the first button, Yes, is taken.
    EXPECT_EQ(MessageBox(nullptr, "Sure?", "Q", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "Sure?", "Q", MB_YESNOCANCEL), IDYES);
}

// SendMessage runs the editor's handler directly, and that handler loops until the player's timer
// has fired three times. The timer messages can only arrive through the inner loop, as the test
// itself pumps nothing.
TEST_F(MessageBoxes, ModalLoopInsideAHandlerKeepsOtherWindowsServed)
{
    HWND player = Create(WS_POPUP | WS_VISIBLE);
    HWND editor = Create(WS_POPUP | WS_VISIBLE);
    int ticks = 0;
    React([&](HWND window, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (window == player && m == WM_TIMER) {
            ++ticks;
            return 0;
        }
        if (window == editor && m == WM_USER) {
            // A modal loop of the handler's own: it must keep dispatching to the other window.
            MSG msg;
            // The tick count is tested before GetMessage, so the loop ends right after the third
            // tick and does not wait for a fourth. A WM_QUIT would end it as well.
            while (ticks < 3 && GetMessage(&msg, nullptr, 0, 0))
                DispatchMessage(&msg);
            return 1;
        }
        return std::nullopt;
    });
    SetTimer(player, 1, 40, nullptr);
    // The 1 is returned only after the inner loop has finished, so the count below is final.
    EXPECT_EQ(SendMessage(editor, WM_USER, 0, 0), 1);
    EXPECT_EQ(ticks, 3);
    KillTimer(player, 1);
}

TEST_F(MessageBoxes, BeepsAreRecorded)
{
    // The whole list of beeps is compared below, so it has to start out empty.
    platform::ClearMessageBoxLog();
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
    EXPECT_EQ(platform::MessageBeeps(), std::vector<UINT> { MB_ICONEXCLAMATION });
}

TEST_F(MessageBoxes, WinHelpRecordsAndCanFail)
{
    platform::ClearWinHelpRequests();
    // HELP_WM_HELP takes pairs of control and help context identifiers, closed by a pair of zeros.
    // The record keeps the pairs without that end mark.
    DWORD pairs[] = { 1001, 5001, 0, 0 };
    // The file does not exist, so the call fails, but the request is recorded all the same.
    EXPECT_FALSE(WinHelp(nullptr, "/nonexistent/LAVRIN.HLP", HELP_WM_HELP, ULONG_PTR(pairs)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    auto requests = platform::WinHelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].pairs, (std::vector<DWORD> { 1001, 5001 }));
    // HELP_QUIT opens no file, so it succeeds without a name.
    EXPECT_TRUE(WinHelp(nullptr, nullptr, HELP_QUIT, 0));
}

class Metrics : public UserTest { };

TEST_F(Metrics, ScreenMetricsFollowTheVirtualScreenAndColoursChangeWithANotice)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    RECT work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.right, 1024);
    BOOL active = FALSE;
    ASSERT_TRUE(SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0));
    ASSERT_TRUE(SystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
    EXPECT_FALSE(active);
    // The setting is not tied to a window, so it is switched on again for whatever runs next.
    SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
    HWND w = Create(WS_POPUP);
    Log().clear();
    // Kept so that the last line can restore the colour, which is shared by all windows.
    COLORREF old = GetSysColor(COLOR_BTNFACE);
    int element = COLOR_BTNFACE;
    COLORREF changed = RGB(1, 2, 3);
    // The call takes two parallel arrays; with a count of 1 the addresses of single variables will
    // do.
    SetSysColors(1, &element, &changed);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), changed);
    EXPECT_EQ(MessagesOf(w, { WM_SYSCOLORCHANGE }).size(), 1u);
    SetSysColors(1, &element, &old);
}

TEST_F(Metrics, CursorsAnswerThePreviousOneAndCountShows)
{
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    // System cursors are shared, so loading one twice gives the same handle.
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    // Puts a known cursor in place, because each of the next two calls answers the one set before
    // it.
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    // ShowCursor answers the new count, so one less than the first answer is the count before the
    // test. Up, down, down and up again brings it back there.
    int base = ShowCursor(TRUE) - 1;
    EXPECT_EQ(ShowCursor(FALSE), base);
    EXPECT_EQ(ShowCursor(FALSE), base - 1);
    ShowCursor(TRUE);
}

TEST_F(Metrics, CaretHidesNestAndFollowsItsOwner)
{
    HWND w = Create(WS_POPUP | WS_VISIBLE);
    // A new caret starts hidden, so it takes one ShowCaret to see it.
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 14));
    EXPECT_TRUE(ShowCaret(w));
    EXPECT_TRUE(SetCaretPos(5, 6));
    POINT p;
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.x, 5);
    // Hides add up: two hides need two shows. After the first show the caret is still not drawn,
    // after the second it is.
    EXPECT_TRUE(HideCaret(w));
    EXPECT_TRUE(HideCaret(w));
    EXPECT_TRUE(ShowCaret(w));
    RECT where;
    EXPECT_FALSE(platform::CaretDrawn(where));
    EXPECT_TRUE(ShowCaret(w));
    EXPECT_TRUE(platform::CaretDrawn(where));
    // The caret goes with its window, so there is no position left to ask for.
    DestroyWindow(w);
    EXPECT_FALSE(GetCaretPos(&p));
}

TEST_F(Metrics, WindowScrollBarsKeepThePositionInRangeAndHideWhenNothingScrolls)
{
    HWND w = Create(WS_POPUP | WS_VISIBLE);
    SCROLLINFO info { sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0 };
    // The highest position is the maximum minus the page plus one, 99 - 10 + 1 = 90, so the
    // requested 95 is cut to 90.
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &info, TRUE), 90);
    // The window was created without a scroll bar; setting a range that scrolls adds the style,
    // and the client area loses the width of the bar.
    EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
    // The answer is the old position, 90. The new one, -5, is cut to the minimum 0.
    EXPECT_EQ(SetScrollPos(w, SB_VERT, -5, FALSE), 90);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
    // A range of 0 to 0 leaves nothing to scroll, so the bar and its style go away again.
    SetScrollRange(w, SB_VERT, 0, 0, TRUE);
    EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(Metrics, ScrollBarArrowClickSendsLineAndEndScroll)
{
    HWND w = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT { 0, 0, 200, 200 });
    SCROLLINFO info { sizeof info, SIF_RANGE | SIF_POS, 0, 50, 0, 10, 0 };
    SetScrollInfo(w, SB_VERT, &info, TRUE);
    headless::PumpUntilIdle();
    Log().clear();
    // The window covers 0 to 200 in both directions, so this point is on the arrow at the lower
    // end of the bar.
    headless::SendMouse(WM_LBUTTONDOWN, 195, 195, MK_LBUTTON);
    headless::SendMouse(WM_LBUTTONUP, 195, 195, 0);
    headless::PumpUntilIdle();
    // Only the low word is the scroll code. The press gives the line step and the release ends the
    // scrolling.
    std::vector<WORD> codes;
    for (auto& r : Log())
        if (r.window == w && r.message == WM_VSCROLL)
            codes.push_back(LOWORD(r.wParam));
    EXPECT_EQ(codes, (std::vector<WORD> { SB_LINEDOWN, SB_ENDSCROLL }));
}

} // namespace
