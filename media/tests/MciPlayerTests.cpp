/*
 * Checks the MCI players at three levels: the state kept without a device, requests to a device
 * that opens clips from TEST_CLIPS, and playback in a window. In the playback tests AdvanceClock
 * picks the moment, and the frame number is read from the picture on the screen. Those tests share
 * a fixture that makes the parent window and a player with its name and display rect already set;
 * each test then opens the device before it plays.
 */
#include <gtest/gtest.h>

#include <string>

#include "media/MciDeviceInstalled.h"
#include "media/MciWindowPlayer.h"
#include "modelcore/Ref.h"
#include "platform/testing/Testing.h"

namespace {

CString Clip(const char* name)
{
    return CString(platform::WindowsPath(std::string(TEST_CLIPS) + "/" + name).c_str());
}

// The base keeps state only.
class PlainMedia : public MciMedia { };

template <typename T> Ref<T> Make()
{
    return adopt(new T);
}

TEST(MciMediaTest, SpeedScalesLengthAndFramePeriod)
{
    Ref<PlainMedia> media = Make<PlainMedia>();
    media->SetLength(1000);
    media->SetFramePeriod(40);
    struct Case {
        double speed, stored;
        LONG length, period;
    } cases[] = { { 0.0, 1.0, 1000, 40 }, { -0.0, 1.0, 1000, 40 }, { 2.0, 2.0, 500, 20 },
        { 3.0, 3.0, 333, 13 }, { -1.0, -1.0, 1000, 0 } };
    // One object goes through all rows, so each result must come from the original 1000 and not
    // from the row before: speed 3 gives 1000 / 3 = 333, where a length already halved to 500
    // would give 166. Speed 0 is stored as 1, and -1 keeps the length but answers a period of 0.
    for (const Case& c : cases) {
        media->SetSpeed(c.speed);
        EXPECT_EQ(media->GetSpeed(), c.stored) << c.speed;
        EXPECT_EQ(media->GetLength(), c.length) << c.speed;
        EXPECT_EQ(media->GetFramePeriod(), c.period) << c.speed;
    }
    Ref<MciPlayer> player = Make<MciPlayer>();
    player->SetSpeed(2.0);
    EXPECT_EQ(player->GetSpeed(), 1.0);
}

// Without a device every request fails, so an answer of 1 shows that nothing was sent.
TEST(MciPlayerTest, StateChangesThatNeedNoRequestSendNone)
{
    Ref<MciPlayer> player = Make<MciPlayer>();
    EXPECT_TRUE(player->Stop()); // already stopped
    EXPECT_TRUE(player->Freeze()); // not playing
    EXPECT_TRUE(player->Unfreeze()); // not frozen
    // The state changes even though the request fails, which is why the second Pause has nothing
    // left to send.
    EXPECT_FALSE(player->Pause()); // sent, and failed
    EXPECT_TRUE(player->IsPaused());
    EXPECT_TRUE(player->Pause()); // already paused
    EXPECT_TRUE(player->Freeze()); // paused: not playing
    EXPECT_TRUE(player->IsPaused());
    EXPECT_FALSE(player->Play());
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(player->Play());
    EXPECT_TRUE(player->IsFinished()); // playing without a device
    EXPECT_FALSE(player->Seek(0));
    EXPECT_EQ(player->GetPosition(), 0);
}

TEST(MciPlayerTest, DisplayRectIsKeptWhilePlayingOrPaused)
{
    Ref<MciPlayer> player = Make<MciPlayer>();
    RECT first { 1, 2, 3, 4 }, second { 5, 6, 7, 8 };
    player->SetDisplayRect(first);
    // Pause fails without a device but still sets the paused state, and that alone locks the rect
    // until Stop.
    player->Pause();
    player->SetDisplayRect(second);
    EXPECT_TRUE(EqualRect(&player->GetDisplayRect(), &first));
    player->Stop();
    player->SetDisplayRect(second);
    EXPECT_TRUE(EqualRect(&player->GetDisplayRect(), &second));
}

TEST(MciPlayerTest, OpenReadsRectLengthAndPeriod)
{
    struct Case {
        const char* clip;
        BOOL opens;
        RECT rect;
        LONG lengthMs, periodMs;
    } cases[] = {
        { "Pattern.avi", TRUE, { 0, 0, 160, 120 }, 2000, 40 },
        { "Silent.avi", TRUE, { 0, 0, 64, 48 }, 3000, 100 },
        { "Tone.mp2", TRUE, { 0, 0, 0, 0 }, 1500, 0 }, // no frames: no period
        { "Missing.avi", FALSE, {}, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        Ref<MciPlayer> player = Make<MciPlayer>();
        ASSERT_EQ(player->Open(Clip(c.clip), nullptr), c.opens);
        if (!c.opens) {
            EXPECT_EQ(player->GetDeviceId(), 0u);
            continue;
        }
        RECT rect;
        player->GetRect(rect);
        EXPECT_TRUE(EqualRect(&rect, &c.rect));
        EXPECT_NEAR(player->GetLength(), c.lengthMs, 30);
        EXPECT_EQ(player->GetFramePeriod(), c.periodMs);
        EXPECT_EQ(player->GetName(), Clip(c.clip));
        EXPECT_TRUE(player->Close());
        EXPECT_EQ(player->GetDeviceId(), 0u);
    }
}

TEST(MciPlayerTest, OpenRetriesWithTheBareNameAndKeepsTheDeviceOnFailure)
{
    std::string before = platform::CurrentDirectory();
    // With the clips' directory as the current one, a bare name is enough to find a clip. The
    // checks below don't end the test, so the old directory is restored even if one fails.
    ASSERT_TRUE(platform::SetCurrentDirectoryPath(platform::WindowsPath(TEST_CLIPS)));
    Ref<MciPlayer> player = Make<MciPlayer>();
    EXPECT_TRUE(player->Open("Q:\\ELSEWHERE\\Silent.avi", nullptr));
    MCIDEVICEID first = player->GetDeviceId();
    EXPECT_NE(first, 0u);
    // Neither the path nor the bare name finds a clip here, and the device opened before must
    // survive the failed try.
    EXPECT_FALSE(player->Open("Q:\\ELSEWHERE\\Nothing.avi", nullptr));
    EXPECT_EQ(player->GetDeviceId(), first);
    // A second open closes the first device.
    EXPECT_TRUE(player->Open("Pattern.avi", nullptr));
    // The old id is asked directly, past the player: a closed device answers that the id is
    // invalid.
    MCI_STATUS_PARMS status {};
    status.dwItem = MCI_STATUS_MODE;
    EXPECT_EQ(mciSendCommandA(first, MCI_STATUS, MCI_STATUS_ITEM, DWORD_PTR(&status)),
        DWORD(MCIERR_INVALID_DEVICE_ID));
    platform::SetCurrentDirectoryPath(before);
}

TEST(MciPlayerTest, ReadSourceRectOpensAndClosesTheDevice)
{
    Ref<MciWindowPlayer> player = Make<MciWindowPlayer>();
    player->SetName(Clip("Pattern.avi"));
    RECT rect {};
    EXPECT_TRUE(player->ReadSourceRect(rect));
    RECT expected { 0, 0, 160, 120 };
    EXPECT_TRUE(EqualRect(&rect, &expected));
    // This player counts in frames where MciPlayer counts in milliseconds: 2000 ms at 40 ms a
    // frame is 50.
    EXPECT_EQ(player->GetLength(), 50); // frames
    EXPECT_EQ(player->GetDeviceId(), 0u);
    EXPECT_TRUE(MciDeviceInstalled("DigitalVideo"));
    EXPECT_TRUE(MciDeviceInstalled("waveaudio"));
    EXPECT_FALSE(MciDeviceInstalled("cdaudio"));
}

// A window player in a playback window of 320 by 240.
class MciWindowPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASS wc {};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "MciPlaybackWindow";
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        RegisterClass(&wc);
        m_window = CreateWindow("MciPlaybackWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
            nullptr, nullptr, nullptr);
        m_player = adopt(new MciWindowPlayer);
        m_player->SetName(Clip("Pattern.avi"));
        RECT source;
        m_player->ReadSourceRect(source);
        m_player->SetDisplayRect(RECT { 40, 30, 200, 150 });
    }
    void TearDown() override
    {
        // The player goes before the window, since its child window lives inside it.
        m_player = nullptr;
        DestroyWindow(m_window);
        platform::headless::PumpUntilIdle();
    }
    // Reads the frame number that the clip shows as eight cells along its bottom edge, lowest bit
    // at the left; a cell whose low colour byte is above 128 counts as 1. Each cell is sampled in
    // the middle, for a width of 160 at x = 10, 30 and so on to 150. Frame 25 is 1 + 8 + 16, so
    // cells 0, 3 and 4 are bright.
    int FrameNumberAt(int left, int top, int width, int height)
    {
        HDC dc = GetDC(nullptr);
        platform::snapshot::Image screen = platform::snapshot::CaptureDC(dc);
        ReleaseDC(nullptr, dc);
        int number = 0;
        for (int bit = 0; bit < 8; ++bit) {
            uint32_t pixel = screen.At(left + (2 * bit + 1) * width / 16, top + height - height / 16);
            number |= (pixel & 0xFF) > 128 ? 1 << bit : 0;
        }
        return number;
    }
    HWND m_window = nullptr;
    Ref<MciWindowPlayer> m_player;
};

TEST_F(MciWindowPlayerTest, ChildWindowWaitsOffScreenThenPlaysOnTheDisplayRect)
{
    EXPECT_FALSE(m_player->Open(Clip("Pattern.avi"), nullptr));
    ASSERT_TRUE(m_player->Open(Clip("Pattern.avi"), m_window));
    CWnd* child = m_player->GetChildWindow();
    ASSERT_TRUE(child);
    EXPECT_EQ(::GetParent(child->GetSafeHwnd()), m_window);
    // Waiting off screen (the device's window state shows it there).
    RECT place;
    ::GetWindowRect(child->GetSafeHwnd(), &place);
    // The display rect's left edge of 40, moved 100000 to the right.
    EXPECT_EQ(place.left, 100040);
    EXPECT_EQ(m_player->GetLength(), 50);
    EXPECT_EQ(m_player->GetFramePeriod(), 40);
    EXPECT_TRUE(m_player->QueryCanStretch());
    EXPECT_TRUE(m_player->GetCanStretch());

    ASSERT_TRUE(m_player->Play());
    EXPECT_TRUE(::IsWindowVisible(child->GetSafeHwnd()));
    ::GetWindowRect(child->GetSafeHwnd(), &place);
    RECT expected { 40, 30, 200, 150 };
    EXPECT_TRUE(EqualRect(&place, &expected));
    platform::headless::AdvanceClock(1000);
    // The clock has moved 1000 ms, which at 40 ms a frame is frame 25.
    EXPECT_EQ(FrameNumberAt(40, 30, 160, 120), 25);
    EXPECT_NEAR(m_player->GetPosition(), 1000, 1);
    EXPECT_FALSE(m_player->IsFinished());
    ASSERT_TRUE(m_player->Pause());
    platform::headless::AdvanceClock(500);
    EXPECT_NEAR(m_player->GetPosition(), 1000, 1);
    ASSERT_TRUE(m_player->Play());
    // Playing goes on from 1000, so this reaches 2200 ms, past the clip's 2000.
    platform::headless::AdvanceClock(1200);
    EXPECT_TRUE(m_player->IsFinished()); // played to the end
    EXPECT_TRUE(m_player->Close());
    EXPECT_EQ(m_player->GetChildWindow(), nullptr);
    EXPECT_EQ(m_player->GetDeviceId(), 0u);
}

TEST_F(MciWindowPlayerTest, FullScreenPlaysIntoThePlaybackWindow)
{
    // With full screen chosen before Open no child window is made. The picture fills the playback
    // window, so the frame number is read over the whole 320 by 240.
    m_player->SetFullScreen(TRUE);
    ASSERT_TRUE(m_player->Open(Clip("Pattern.avi"), m_window));
    EXPECT_EQ(m_player->GetChildWindow(), nullptr);
    ASSERT_TRUE(m_player->Play());
    platform::headless::AdvanceClock(400);
    EXPECT_EQ(FrameNumberAt(0, 0, 320, 240), 10);
    ASSERT_TRUE(m_player->Stop());
    EXPECT_FALSE(m_player->IsFullScreen());
}

TEST_F(MciWindowPlayerTest, RepeatsPlayAgainFromTheStart)
{
    ASSERT_TRUE(m_player->Open(Clip("Pattern.avi"), m_window));
    m_player->SetRepeatCount(1);
    ASSERT_TRUE(m_player->ResetRepeats());
    ASSERT_TRUE(m_player->Play());
    platform::headless::AdvanceClock(1000);
    // At 1000 of 2000 ms the clip isn't finished, so the repeat is not used yet.
    EXPECT_TRUE(m_player->OnPlayEnd()); // not finished: goes on
    EXPECT_TRUE(m_player->IsPlaying());
    platform::headless::AdvanceClock(1100);
    // 2100 ms is past the end: the one repeat is used up and playing starts again near 0.
    EXPECT_TRUE(m_player->OnPlayEnd());
    EXPECT_TRUE(m_player->IsPlaying());
    EXPECT_EQ(m_player->GetRemainingRepeats(), 0);
    EXPECT_LT(m_player->GetPosition(), 100);
    platform::headless::AdvanceClock(2100);
    // The end comes again with no repeats left, so the player stops; the answer is TRUE in this
    // case too.
    EXPECT_TRUE(m_player->OnPlayEnd());
    EXPECT_TRUE(m_player->IsStopped());
}

} // namespace
