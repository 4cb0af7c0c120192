/*
 * Checks the order and the filters of the message queue and the behaviour of timers. Posted
 * messages come first in their own order, while quit and timer messages are made up only when no
 * posted one matches. The timer tests move time themselves, through AdvanceClock or Sleep, and so
 * can expect exact counts of ticks.
 */
#include "RecordingWindow.h"

#include <thread>

#include "platform/backend/headless.h"

using namespace usertest;

namespace {

class Queue : public UserTest { };

TEST_F(Queue, PostedMessagesComeInOrderAndPeekHonoursRangesAndRemoval)
{
    HWND w = Create(WS_POPUP);
    PostMessage(w, WM_USER + 2, 0, 0);
    PostMessage(w, WM_USER + 1, 0, 0);
    PostMessage(nullptr, WM_USER + 3, 0, 0);
    MSG msg;
    // The range skips the older message, and PM_NOREMOVE leaves this one in the queue, where the
    // GetMessage below finds it again.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    // A window of -1 asks only for messages posted to no window, so the two older window messages
    // are passed over.
    ASSERT_TRUE(PeekMessage(&msg, HWND(LONG_PTR(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 3));
    EXPECT_EQ(msg.hwnd, nullptr);
    ASSERT_TRUE(PeekMessage(&msg, w, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 2));
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
}

TEST_F(Queue, QuitComesAfterPostedMessagesAndEndsGetMessage)
{
    HWND w = Create(WS_POPUP);
    // The quit is requested first but delivered last, because it waits until the posted message is
    // gone.
    PostQuitMessage(3);
    PostMessage(w, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    // GetMessage answers FALSE for WM_QUIT but still fills in the message, with the exit code in
    // wParam. Taking it uses it up, so the peek below finds nothing.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(3));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, GetMessageOnAStaleWindowAnswersMinusOne)
{
    HWND w = Create(WS_POPUP);
    DestroyWindow(w);
    MSG msg;
    // The error answer is -1, which is not FALSE: a loop that only tests for nonzero would go on
    // with an unfilled message.
    EXPECT_EQ(GetMessage(&msg, w, 0, 0), -1);
}

TEST_F(Queue, PostsFromAnotherThreadWakeTheLoop)
{
    HWND w = Create(WS_POPUP);
    std::thread poster([w] { PostMessage(w, WM_USER + 9, 1, 2); });
    MSG msg;
    // Works in either order: the message may already be queued, or arrive while the loop is
    // waiting.
    ASSERT_TRUE(GetMessage(&msg, nullptr, WM_USER + 9, WM_USER + 9));
    EXPECT_EQ(msg.lParam, 2);
    poster.join();
}

TEST_F(Queue, RegisteredMessagesAreSharedByName)
{
    // Registered messages lie from 0xC000 upwards. The name is compared without regard to case.
    UINT a = RegisterWindowMessage("tovik.test.message");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("TOVIK.TEST.MESSAGE"), a);
}

TEST_F(Queue, BroadcastReachesEveryTopLevelWindow)
{
    HWND a = Create(WS_POPUP);
    HWND b = Create(WS_POPUP);
    HWND child = Create(WS_CHILD, a);
    // MessagesOf is used without a filter below, so the messages from creating the windows have to
    // go first.
    Log().clear();
    SendMessage(HWND_BROADCAST, WM_USER, 0, 0);
    EXPECT_EQ(MessagesOf(a).size(), 1u);
    EXPECT_EQ(MessagesOf(b).size(), 1u);
    EXPECT_TRUE(MessagesOf(child).empty());
}

class Timers : public UserTest { };

TEST_F(Timers, FireOnTheVirtualClockAndCoalesceAfterALongHandler)
{
    HWND w = Create(WS_POPUP);
    int ticks = 0;
    React([&](HWND, UINT m, WPARAM id, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER && id == 42) {
            // The second tick comes at 200 and its handler ends at 1200. The periods missed in
            // between leave one pending message, which makes the third tick.
            if (++ticks == 2)
                Sleep(1000); // a long handler: ten periods pass inside it
            return 0;
        }
        return std::nullopt;
    });
    ASSERT_EQ(SetTimer(w, 42, 100, nullptr), 42u);
    platform::headless::AdvanceClock(99);
    EXPECT_EQ(ticks, 0);
    platform::headless::AdvanceClock(1);
    EXPECT_EQ(ticks, 1);
    platform::headless::AdvanceClock(100);
    EXPECT_EQ(ticks, 3) << "the ten periods missed during the second handler give one message";
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(ticks, 3);
    // Three full periods give three ticks, so the long handler has not left the timer out of step.
    platform::headless::AdvanceClock(300);
    EXPECT_EQ(ticks, 6);
    // The first call finds the timer and the second does not, and later periods add no ticks.
    EXPECT_TRUE(KillTimer(w, 42));
    EXPECT_FALSE(KillTimer(w, 42));
    platform::headless::AdvanceClock(500);
    EXPECT_EQ(ticks, 6);
}

TEST_F(Timers, TimerMessagesWaitForPostedOnes)
{
    HWND w = Create(WS_POPUP);
    SetTimer(w, 1, 10, nullptr);
    // Two periods pass before the post, so the timer is due first and still comes second. The two
    // periods also give only one message, which is why the last peek fails.
    Sleep(20);
    PostMessage(w, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    KillTimer(w, 1);
}

TEST_F(Timers, CallbackTimersRunFromDispatch)
{
    // A timer callback is a plain function pointer, so the lambda can capture nothing and its
    // counter must be static. It is reset for repeated runs.
    static int calls;
    calls = 0;
    // Without a window the id passed in is not used; the system picks one and returns it, and
    // KillTimer needs that one.
    UINT_PTR id = SetTimer(nullptr, 0, 50, [](HWND, UINT message, UINT_PTR, DWORD) {
        EXPECT_EQ(message, UINT(WM_TIMER));
        ++calls;
    });
    ASSERT_NE(id, 0u);
    platform::headless::AdvanceClock(150);
    EXPECT_EQ(calls, 3);
    KillTimer(nullptr, id);
}

TEST_F(Timers, DestroyingTheWindowKillsItsTimers)
{
    HWND w = Create(WS_POPUP);
    SetTimer(w, 5, 10, nullptr);
    DestroyWindow(w);
    EXPECT_FALSE(KillTimer(w, 5));
}

} // namespace
