/*
 * Drives media devices through mciSendCommandA as a program would, under a headless platform whose
 * clock moves only when a test advances it, so positions, modes and pictures can be compared
 * exactly. The fixture supplies a visible window and closes the device a test leaves in m_id.
 * Clips carry their frame number as light and dark blocks, which lets a test read from the screen
 * which frame is showing; VideoDecoder then supplies the reference pixels. The last test feeds in
 * altered copies of a clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/mm/Mci.h"
#include "platform/mm/MediaInput.h"
#include "platform/mm/VideoDecoder.h"
#include "platform/mm/WaveOut.h"
#include "platform/testing/Testing.h"

namespace {

using platform::snapshot::Image;

std::string Clip(const char* name)
{
    return std::string(TEST_CLIPS) + "/" + name;
}

MCIERROR Send(MCIDEVICEID id, UINT message, DWORD_PTR flags, void* parameters = nullptr)
{
    return mciSendCommandA(id, message, flags, DWORD_PTR(parameters));
}

// Only the element name is given, so the file itself decides the device. On failure the id becomes
// 0, which TearDown takes as nothing to close.
MCIERROR OpenElement(const std::string& name, MCIDEVICEID& id)
{
    MCI_OPEN_PARMSA open {};
    open.lpstrElementName = name.c_str();
    MCIERROR error = Send(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, &open);
    id = error ? 0 : open.wDeviceID;
    return error;
}

// A refused status item is recorded as a failure but does not stop the test, so callers can use
// the value directly inside a comparison.
DWORD_PTR Status(MCIDEVICEID id, DWORD item)
{
    MCI_STATUS_PARMS status {};
    status.dwItem = item;
    EXPECT_EQ(Send(id, MCI_STATUS, MCI_STATUS_ITEM, &status), 0u) << "status item " << item;
    return status.dwReturn;
}

// The format stays with the device and changes the unit of later lengths, positions, seeks and
// play ranges.
MCIERROR SetTimeFormat(MCIDEVICEID id, DWORD format)
{
    MCI_SET_PARMS set {};
    set.dwTimeFormat = format;
    return Send(id, MCI_SET, MCI_SET_TIME_FORMAT, &set);
}

MCIERROR SeekTo(MCIDEVICEID id, DWORD to)
{
    MCI_SEEK_PARMS seek {};
    seek.dwTo = to;
    return Send(id, MCI_SEEK, MCI_TO, &seek);
}

// Filled by NoticeProc as messages are dispatched, so a test must pump messages before it looks
// here.
std::vector<std::pair<WPARAM, LPARAM>> g_notices;

LRESULT CALLBACK NoticeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MM_MCINOTIFY)
        g_notices.push_back({ wParam, lParam });
    return DefWindowProc(window, message, wParam, lParam);
}

// A device opened on a clip, with a visible window of 160 by 120 to show it in.
class MediaDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASS wc {};
        wc.lpfnWndProc = NoticeProc;
        wc.lpszClassName = "MediaDeviceTestWindow";
        wc.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
        RegisterClass(&wc);
        m_window = CreateWindow("MediaDeviceTestWindow", "", WS_POPUP | WS_VISIBLE, 100, 80, 160, 120,
            nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_window);
        platform::headless::PumpUntilIdle();
        // Drops sound left by an earlier test, so that a later take returns just what this one
        // played.
        platform::headless::TakePlayedAudio();
        g_notices.clear();
    }
    void TearDown() override
    {
        // A test that closes its own device must set m_id back to 0, or this close would fail on
        // an id that is gone.
        if (m_id) {
            EXPECT_EQ(Send(m_id, MCI_CLOSE, 0), 0u);
        }
        DestroyWindow(m_window);
        platform::headless::PumpUntilIdle();
    }
    void Open(const char* clip) { ASSERT_EQ(OpenElement(Clip(clip), m_id), 0u) << clip; }
    void ShowIn(HWND window)
    {
        MCI_DGV_WINDOW_PARMSA parameters {};
        parameters.hWnd = window;
        ASSERT_EQ(Send(m_id, MCI_WINDOW, MCI_DGV_WINDOW_HWND, &parameters), 0u);
    }
    // The window's client area as it is on the screen.
    Image Shown() const
    {
        HDC dc = GetDC(m_window);
        Image screen = platform::snapshot::CaptureDC(dc);
        ReleaseDC(m_window, dc);
        POINT origin {};
        // The capture is in screen coordinates, so each client pixel is read at the window's
        // origin plus its own position.
        ClientToScreen(m_window, &origin);
        RECT client;
        GetClientRect(m_window, &client);
        Image shown { client.right, client.bottom, {} };
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                shown.pixels.push_back(screen.At(origin.x + x, origin.y + y));
        return shown;
    }
    // The frame number the test pattern carries in its bottom row of blocks.
    static int FrameNumberIn(const Image& image, const RECT& area)
    {
        int width = area.right - area.left, height = area.bottom - area.top;
        // Samples the middle of the bottom row of blocks. In an area 120 high this is 120 - 7 =
        // 113 lines down.
        int y = area.top + height - height / 16;
        int number = 0;
        for (int bit = 0; bit < 8; ++bit) {
            // The row is eight blocks wide and the leftmost is bit 0. At width 160 the block
            // centres are at x = 10, 30, 50 and so on up to 150.
            uint32_t pixel = image.At(area.left + (2 * bit + 1) * width / 16, y);
            int light = int((pixel >> 16) & 0xFF) + int((pixel >> 8) & 0xFF) + int(pixel & 0xFF);
            // A block counts as lit when its three channels average above 128, which tolerates
            // compression and scaling noise. Frame 25 is 16 + 8 + 1, so blocks 0, 3 and 4 are
            // light.
            number |= light > 3 * 128 ? 1 << bit : 0;
        }
        return number;
    }
    // The decoder's own frame, scaled as the device scales it.
    static Image DecodedFrame(const char* clip, int64_t frame, int width, int height)
    {
        // A fresh decoder is opened on each call, so the reference does not depend on what the
        // device under test has decoded before.
        platform::MediaOpenResult result;
        auto decoder = platform::VideoDecoder::Open(Clip(clip), result);
        Image image { width, height, std::vector<uint32_t>(size_t(width) * height) };
        EXPECT_TRUE(
            decoder && decoder->DecodeFrame(frame) && decoder->Scale(width, height, image.pixels.data()));
        return image;
    }

    HWND m_window = nullptr;
    MCIDEVICEID m_id = 0;
};

TEST_F(MediaDeviceTest, FileChoosesTheDeviceAndItsCapabilities)
{
    // Length, frames and speed agree with each other: speed is frames per second times 1000, so 50
    // frames at 25000 last 2000 ms and 30 frames at 10000 last 3000 ms.
    struct Case {
        const char* clip;
        DWORD hasVideo, hasAudio;
        DWORD lengthMs, frames, speed;
        RECT source;
    } cases[] = {
        { "Pattern.avi", TRUE, TRUE, 2000, 50, 25000, { 0, 0, 160, 120 } },
        { "Pattern.mpg", TRUE, TRUE, 2000, 50, 25000, { 0, 0, 160, 120 } },
        { "Silent.avi", TRUE, FALSE, 3000, 30, 10000, { 0, 0, 64, 48 } },
        { "Tone.mp2", FALSE, TRUE, 1500, 0, 0, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // Each clip uses a local id and is closed inside the loop, so the fixture's m_id stays 0.
        MCIDEVICEID id;
        ASSERT_EQ(OpenElement(Clip(c.clip), id), 0u);
        MCI_GETDEVCAPS_PARMS caps {};
        caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
        EXPECT_EQ(Send(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, &caps), 0u);
        EXPECT_EQ(caps.dwReturn, DWORD(MCI_DEVTYPE_DIGITAL_VIDEO));
        caps.dwItem = MCI_GETDEVCAPS_HAS_VIDEO;
        Send(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, &caps);
        EXPECT_EQ(caps.dwReturn, c.hasVideo);
        // Stretching is asked for twice, with the digital-video item and with the animation item.
        // The device answers the first according to whether it has pictures and refuses the
        // second.
        caps.dwItem = MCI_DGV_GETDEVCAPS_CAN_STRETCH;
        EXPECT_EQ(Send(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, &caps), 0u);
        EXPECT_EQ(caps.dwReturn, c.hasVideo);
        caps.dwItem = MCI_GETDEVCAPS_HAS_AUDIO;
        Send(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, &caps);
        EXPECT_EQ(caps.dwReturn, c.hasAudio);
        caps.dwItem = MCI_ANIM_GETDEVCAPS_CAN_STRETCH;
        EXPECT_EQ(Send(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, &caps), DWORD(MCIERR_UNSUPPORTED_FUNCTION));

        // The length in milliseconds gets some slack here, while the length in frames below must
        // match exactly.
        EXPECT_NEAR(double(Status(id, MCI_STATUS_LENGTH)), c.lengthMs, 30);
        EXPECT_EQ(Status(id, MCI_ANIM_STATUS_SPEED), c.speed);
        EXPECT_EQ(Status(id, MCI_STATUS_MODE), DWORD(MCI_MODE_STOP));
        EXPECT_EQ(Status(id, MCI_STATUS_TIME_FORMAT), DWORD(MCI_FORMAT_MILLISECONDS));
        if (c.hasVideo) {
            ASSERT_EQ(SetTimeFormat(id, MCI_FORMAT_FRAMES), 0u);
            EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), c.frames);
            EXPECT_EQ(Status(id, MCI_STATUS_TIME_FORMAT), DWORD(MCI_FORMAT_FRAMES));
        } else {
            // A clip without pictures has no frames to count in, so the format is refused.
            EXPECT_EQ(SetTimeFormat(id, MCI_FORMAT_FRAMES), DWORD(MCIERR_BAD_TIME_FORMAT));
        }
        EXPECT_EQ(SetTimeFormat(id, 5), DWORD(MCIERR_BAD_TIME_FORMAT));

        MCI_DGV_RECT_PARMS where {};
        EXPECT_EQ(Send(id, MCI_WHERE, MCI_DGV_WHERE_SOURCE, &where), 0u);
        // The sound-only clip is expected to report an empty source rectangle.
        EXPECT_TRUE(EqualRect(&where.rc, &c.source));
        EXPECT_EQ(Send(id, MCI_REALIZE, MCI_WAIT), 0u);
        EXPECT_EQ(Send(id, MCI_CLOSE, 0), 0u);
        // Once closed, the id itself must be refused, whatever parameter block comes with it.
        EXPECT_EQ(Send(id, MCI_STATUS, MCI_STATUS_ITEM, &where), DWORD(MCIERR_INVALID_DEVICE_ID));
    }
}

TEST_F(MediaDeviceTest, PositionsInBothTimeFormats)
{
    Open("Pattern.avi");
    // The rows run in order on one device, so a refused seek must leave the position of the row
    // before it. At 40 ms a frame, 1039 ms lies in frame 25 (1039 / 40 = 25.975, rounded down) and
    // frame 7 starts at 280 ms. The end itself, 2000 ms or frame 50, is a valid target; one step
    // more is out of range.
    struct Case {
        DWORD format, seekTo;
        MCIERROR error;
        DWORD positionMs, positionFrames;
    } cases[] = {
        { MCI_FORMAT_MILLISECONDS, 0, 0, 0, 0 },
        { MCI_FORMAT_MILLISECONDS, 1000, 0, 1000, 25 },
        { MCI_FORMAT_MILLISECONDS, 1039, 0, 1039, 25 },
        { MCI_FORMAT_MILLISECONDS, 2000, 0, 2000, 50 },
        { MCI_FORMAT_MILLISECONDS, 2001, MCIERR_OUTOFRANGE, 2000, 50 },
        { MCI_FORMAT_FRAMES, 7, 0, 280, 7 },
        { MCI_FORMAT_FRAMES, 49, 0, 1960, 49 },
        { MCI_FORMAT_FRAMES, 51, MCIERR_OUTOFRANGE, 1960, 49 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seekTo);
        ASSERT_EQ(SetTimeFormat(m_id, c.format), 0u);
        EXPECT_EQ(SeekTo(m_id, c.seekTo), c.error);
        // The same position is read in both units, whichever one the seek was given in.
        SetTimeFormat(m_id, MCI_FORMAT_MILLISECONDS);
        EXPECT_EQ(Status(m_id, MCI_STATUS_POSITION), c.positionMs);
        SetTimeFormat(m_id, MCI_FORMAT_FRAMES);
        EXPECT_EQ(Status(m_id, MCI_STATUS_POSITION), c.positionFrames);
    }
    // The loop leaves the device counting in frames, which is why the end reads 50 here.
    MCI_SEEK_PARMS seek {};
    EXPECT_EQ(Send(m_id, MCI_SEEK, MCI_SEEK_TO_START, &seek), 0u);
    EXPECT_EQ(Status(m_id, MCI_STATUS_POSITION), 0u);
    EXPECT_EQ(Send(m_id, MCI_SEEK, MCI_SEEK_TO_END, &seek), 0u);
    EXPECT_EQ(Status(m_id, MCI_STATUS_POSITION), 50u);
    // A seek needs a flag that says where to go, and one with MCI_TO needs a parameter block to
    // hold the target.
    EXPECT_EQ(Send(m_id, MCI_SEEK, 0, &seek), DWORD(MCIERR_MISSING_PARAMETER));
    EXPECT_EQ(Send(m_id, MCI_SEEK, MCI_TO, nullptr), DWORD(MCIERR_NULL_PARAMETER_BLOCK));
}

TEST_F(MediaDeviceTest, PlayPauseSeekAndStopFollowTheClock)
{
    Open("Silent.avi");
    // Positions build on one another: play runs 400 ms, the pause holds there for 300 ms, and 250
    // ms more of play reaches 650. The long play would pass the 3000 ms end, so it is held to
    // that.
    struct Step {
        UINT message;
        DWORD advanceMs;
        DWORD mode, positionMs;
    } steps[] = {
        { MCI_PLAY, 400, MCI_MODE_PLAY, 400 }, { MCI_PAUSE, 300, MCI_MODE_PAUSE, 400 },
        { MCI_PLAY, 250, MCI_MODE_PLAY, 650 }, { MCI_STOP, 500, MCI_MODE_STOP, 650 },
        { MCI_PLAY, 5000, MCI_MODE_STOP, 3000 }, // plays to the end and stops there
        { MCI_SEEK, 100, MCI_MODE_STOP, 1200 }, { MCI_PLAY, 100, MCI_MODE_PLAY, 1300 },
        { MCI_SEEK, 100, MCI_MODE_STOP, 1200 }, // seeking stops a play
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.message);
        // Seek is the only step that needs a target, always 1200 ms; the other commands are sent
        // without a parameter block.
        if (step.message == MCI_SEEK)
            ASSERT_EQ(SeekTo(m_id, 1200), 0u);
        else
            ASSERT_EQ(Send(m_id, step.message, 0), 0u);
        // The clock also advances after a pause, stop or seek, to show that the position then
        // stands still.
        platform::headless::AdvanceClock(step.advanceMs);
        EXPECT_EQ(Status(m_id, MCI_STATUS_MODE), step.mode);
        EXPECT_EQ(Status(m_id, MCI_STATUS_POSITION), step.positionMs);
    }
}

TEST_F(MediaDeviceTest, PlayRangesAndNotices)
{
    Open("Silent.avi");
    SetTimeFormat(m_id, MCI_FORMAT_FRAMES);
    MCI_PLAY_PARMS play {};
    play.dwCallback = DWORD_PTR(m_window);
    // At 10 frames a second, frames 5 to 10 take 500 ms. After 499 ms the play must still be
    // running, and 20 ms later it must have stopped exactly on frame 10, not beyond it.
    play.dwFrom = 5;
    play.dwTo = 10;
    ASSERT_EQ(Send(m_id, MCI_PLAY, MCI_FROM | MCI_TO | MCI_NOTIFY, &play), 0u);
    platform::headless::AdvanceClock(499);
    EXPECT_EQ(Status(m_id, MCI_STATUS_MODE), DWORD(MCI_MODE_PLAY));
    EXPECT_TRUE(g_notices.empty());
    platform::headless::AdvanceClock(20);
    EXPECT_EQ(Status(m_id, MCI_STATUS_MODE), DWORD(MCI_MODE_STOP));
    EXPECT_EQ(Status(m_id, MCI_STATUS_POSITION), 10u);
    // The notice arrives as a posted window message and is recorded only when it is dispatched.
    platform::headless::PumpUntilIdle();
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0], std::make_pair(WPARAM(MCI_NOTIFY_SUCCESSFUL), LPARAM(m_id)));

    // A play that is stopped is aborted; one that another play replaces is superseded.
    g_notices.clear();
    // The block still asks for frames 5 to 10. The first play is stopped and the second is
    // replaced by the third. The clock does not move, so the third is still running and adds no
    // notice, leaving two.
    ASSERT_EQ(Send(m_id, MCI_PLAY, MCI_FROM | MCI_TO | MCI_NOTIFY, &play), 0u);
    ASSERT_EQ(Send(m_id, MCI_STOP, MCI_WAIT), 0u);
    ASSERT_EQ(Send(m_id, MCI_PLAY, MCI_FROM | MCI_TO | MCI_NOTIFY, &play), 0u);
    ASSERT_EQ(Send(m_id, MCI_PLAY, MCI_FROM | MCI_TO | MCI_NOTIFY, &play), 0u);
    platform::headless::PumpUntilIdle();
    ASSERT_EQ(g_notices.size(), 2u);
    EXPECT_EQ(g_notices[0].first, WPARAM(MCI_NOTIFY_ABORTED));
    EXPECT_EQ(g_notices[1].first, WPARAM(MCI_NOTIFY_SUPERSEDED));

    // The clip has 30 frames, so 31 is out of range as a start or as an end; the last pair has its
    // end before its start.
    struct Bad {
        DWORD from, to;
    } bad[] = { { 31, 31 }, { 0, 31 }, { 10, 5 } };
    for (const Bad& b : bad) {
        play.dwFrom = b.from;
        play.dwTo = b.to;
        EXPECT_EQ(Send(m_id, MCI_PLAY, MCI_FROM | MCI_TO, &play), DWORD(MCIERR_OUTOFRANGE))
            << b.from << " " << b.to;
    }
    EXPECT_EQ(Send(m_id, MCI_PLAY, MCI_MCIAVI_PLAY_WINDOW | MCI_MCIAVI_PLAY_FULLSCREEN, &play),
        DWORD(MCIERR_FLAGS_NOT_COMPATIBLE));
}

TEST_F(MediaDeviceTest, FramesAreShownAtTheirClockTimes)
{
    Open("Pattern.avi");
    ShowIn(m_window);
    ASSERT_EQ(Send(m_id, MCI_PLAY, 0), 0u);
    // A frame stays up for 40 ms: at 390 ms it is still frame 9 and at 400 ms it is frame 10. At
    // 2600 ms the clip has ended, and the last frame, 49, must remain on the screen.
    struct Case {
        DWORD atMs;
        int frame;
    } cases[] = { { 0, 0 }, { 40, 1 }, { 390, 9 }, { 400, 10 }, { 1000, 25 }, { 1990, 49 }, { 2600, 49 } };
    DWORD elapsed = 0;
    RECT client { 0, 0, 160, 120 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atMs);
        // The clock takes steps, not absolute times, so each row advances by its distance from the
        // previous one.
        platform::headless::AdvanceClock(c.atMs - elapsed);
        elapsed = c.atMs;
        Image shown = Shown();
        EXPECT_EQ(FrameNumberIn(shown, client), c.frame);
        Image decoded = DecodedFrame("Pattern.avi", c.frame, 160, 120);
        // The block check tells which frame is up; this one requires every pixel to equal the
        // decoder's own output.
        EXPECT_EQ(platform::snapshot::Compare(shown, decoded).pixels, 0u);
    }
}

TEST_F(MediaDeviceTest, PicturesAreScaledToTheDestinationAndFreezeHolds)
{
    Open("Pattern.avi");
    ShowIn(m_window);
    MCI_DGV_RECT_PARMS put {};
    put.rc = RECT { 20, 10, 80, 60 }; // left, top, width, height
    ASSERT_EQ(Send(m_id, MCI_PUT, MCI_DGV_PUT_DESTINATION, &put), 0u);
    MCI_DGV_RECT_PARMS where {};
    ASSERT_EQ(Send(m_id, MCI_WHERE, MCI_DGV_WHERE_DESTINATION, &where), 0u);
    EXPECT_TRUE(EqualRect(&where.rc, &put.rc));
    // A destination of zero width is refused. The earlier one must survive, since the checks below
    // still expect the picture there.
    put.rc = RECT { 0, 0, 0, 10 };
    EXPECT_EQ(Send(m_id, MCI_PUT, MCI_DGV_PUT_DESTINATION, &put), DWORD(MCIERR_OUTOFRANGE));

    // 800 ms at 40 ms a frame is frame 20.
    ASSERT_EQ(SeekTo(m_id, 800), 0u);
    platform::headless::PumpUntilIdle();
    Image shown = Shown();
    // The same destination written as edges for reading the blocks: right is 20 + 80 = 100 and
    // bottom is 10 + 60 = 70.
    RECT area { 20, 10, 100, 70 };
    EXPECT_EQ(FrameNumberIn(shown, area), 20);
    Image decoded = DecodedFrame("Pattern.avi", 20, 80, 60);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            bool inside = x >= 20 && x < 100 && y >= 10 && y < 70;
            // Outside the destination the window must keep the black of its class brush, so the
            // picture may not spill over by even one pixel.
            uint32_t expected = inside ? decoded.At(x - 20, y - 10) : 0;
            ASSERT_EQ(shown.At(x, y), expected) << x << "," << y;
        }

    // Frozen, the picture stays while the clock goes on; unfrozen, it catches up.
    ASSERT_EQ(Send(m_id, MCI_PLAY, 0), 0u);
    ASSERT_EQ(Send(m_id, MCI_FREEZE, MCI_WAIT), 0u);
    platform::headless::AdvanceClock(400);
    EXPECT_EQ(FrameNumberIn(Shown(), area), 20);
    // Freezing stops the picture but not the play: 800 + 400 = 1200 ms, which is the start of
    // frame 30.
    EXPECT_EQ(Status(m_id, MCI_STATUS_POSITION), 1200u);
    // The clock is not advanced after this, so frame 30 has to appear through the unfreeze alone.
    ASSERT_EQ(Send(m_id, MCI_UNFREEZE, MCI_WAIT), 0u);
    EXPECT_EQ(FrameNumberIn(Shown(), area), 30);

    // A repaint of the window puts the picture back.
    ASSERT_EQ(Send(m_id, MCI_PAUSE, MCI_WAIT), 0u);
    InvalidateRect(m_window, nullptr, TRUE);
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(FrameNumberIn(Shown(), area), 30);
}

TEST_F(MediaDeviceTest, FullScreenPlayFillsTheWindow)
{
    Open("Silent.avi");
    ShowIn(m_window);
    MCI_PLAY_PARMS play {};
    ASSERT_EQ(Send(m_id, MCI_PLAY, MCI_MCIAVI_PLAY_FULLSCREEN, &play), 0u);
    // At 10 frames a second, 1500 ms is frame 15. The 64 by 48 source must cover the whole 160 by
    // 120 client area.
    platform::headless::AdvanceClock(1500);
    Image shown = Shown();
    EXPECT_EQ(FrameNumberIn(shown, RECT { 0, 0, 160, 120 }), 15);
    EXPECT_EQ(platform::snapshot::Compare(shown, DecodedFrame("Silent.avi", 15, 160, 120)).pixels, 0u);
}

TEST_F(MediaDeviceTest, SoundPlaysThroughTheWaveformOutput)
{
    for (const char* clip : { "Pattern.avi", "Tone.mp2" }) {
        SCOPED_TRACE(clip);
        Open(clip);
        // The two clips hold tones of different pitch, which shows that the sound heard belongs to
        // the clip just opened.
        double hz = std::string(clip) == "Tone.mp2" ? 330 : 440;
        ASSERT_EQ(Send(m_id, MCI_PLAY, 0), 0u);
        platform::headless::AdvanceClock(1000);
        std::vector<BYTE> played = platform::headless::TakePlayedAudio();
        // 22050 samples of 2 bytes for one second, less a tenth of leeway: at least 39690 bytes.
        // The reads below stay within that amount.
        ASSERT_GE(played.size(), 22050u * 2 * 9 / 10);
        // 16-bit mono: count the rising zero crossings of the first 0.9 s.
        int rising = 0;
        // Samples are stored low byte first; the cast restores the sign.
        auto sample = [&](size_t i) { return int16_t(played[2 * i] | played[2 * i + 1] << 8); };
        for (size_t i = 1; i < 22050 * 9 / 10; ++i)
            rising += sample(i - 1) < 0 && sample(i) >= 0;
        // A steady tone rises through zero once per cycle, so 440 Hz gives about 396 crossings in
        // 0.9 s and 330 Hz about 297. The margin is 5 percent of the pitch, 22 and 16.5 crossings.
        EXPECT_NEAR(rising, hz * 0.9, hz * 0.05);
        // Stopping lets the output device go.
        ASSERT_EQ(Send(m_id, MCI_STOP, MCI_WAIT), 0u);
        WAVEFORMATEX format { WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0 };
        HWAVEOUT wave = nullptr;
        // Only one waveform device can be open at a time, so this open succeeds only if the
        // stopped clip no longer holds it.
        ASSERT_EQ(waveOutOpen(&wave, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), 0u);
        waveOutClose(wave);
        Send(m_id, MCI_CLOSE, 0);
        // The next clip opens into the same member, and TearDown must not close this device a
        // second time.
        m_id = 0;
    }
}

TEST_F(MediaDeviceTest, SystemInformationListsTheDevices)
{
    char answer[64] = {};
    MCI_SYSINFO_PARMSA info {};
    info.lpstrReturn = answer;
    info.dwRetSize = sizeof answer;
    // The quantity comes back as a binary number in the text buffer, so it is copied out as a
    // DWORD and not parsed.
    ASSERT_EQ(Send(0xFFFF, MCI_SYSINFO, MCI_SYSINFO_QUANTITY, &info), 0u);
    DWORD count;
    std::memcpy(&count, answer, sizeof count);
    ASSERT_EQ(count, 2u);
    std::vector<std::string> names;
    // Devices are numbered from 1, so the count itself is the last valid number and 3 is already
    // out of range.
    for (DWORD i = 1; i <= count; ++i) {
        info.dwNumber = i;
        ASSERT_EQ(Send(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_NAME, &info), 0u);
        names.push_back(answer);
    }
    EXPECT_EQ(names, (std::vector<std::string> { "waveaudio", "digitalvideo" }));
    info.dwNumber = 3;
    EXPECT_EQ(Send(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_NAME, &info), DWORD(MCIERR_OUTOFRANGE));
    info.dwNumber = 2;
    // Five bytes cannot hold "digitalvideo", which needs 12 characters and a terminator.
    info.dwRetSize = 5;
    EXPECT_EQ(Send(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_NAME, &info), DWORD(MCIERR_PARAM_OVERFLOW));
}

// Damaged and foreign files fail to open with the platform's error, or open and play without harm.
TEST_F(MediaDeviceTest, DamagedFilesFailClearlyOrPlaySafely)
{
    std::ifstream in(Clip("Pattern.avi"), std::ios::binary);
    std::vector<char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure the clip was really read and is long enough for the cuts and offsets below.
    ASSERT_GT(good.size(), 20000u);
    auto truncated = [&](size_t n) { return std::vector<char>(good.begin(), good.begin() + long(n)); };
    // Alters every step-th byte in the given range. XOR with a nonzero value changes each byte it
    // touches, so no altered position keeps its old content by chance.
    auto flipped = [&](size_t from, size_t to, size_t step) {
        std::vector<char> bytes = good;
        for (size_t i = from; i < std::min(to, bytes.size()); i += step)
            bytes[i] = char(bytes[i] ^ 0x5A);
        return bytes;
    };
    std::vector<char> noise(20000);
    // A fixed seed produces the same noise on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (char& c : noise)
        c = char((seed = seed * 1103515245 + 12345) >> 16);
    std::string textFile = "This is not a media file.\n";
    // Where mustFail is false, either outcome is accepted: a refusal with the right error, or a
    // device that opens and then passes the whole sequence below.
    struct Case {
        const char* name;
        std::vector<char> bytes;
        bool mustFail;
    } cases[] = {
        { "empty", {}, true },
        { "first 16 bytes", truncated(16), true },
        { "text", std::vector<char>(textFile.begin(), textFile.end()), true },
        { "noise", noise, true },
        { "first 2000 bytes", truncated(2000), false },
        { "first half", truncated(good.size() / 2), false },
        { "header scrambled", flipped(12, 400, 1), false },
        { "every 97th byte", flipped(0, good.size(), 97), false },
        { "data scrambled", flipped(good.size() / 3, good.size(), 7), false },
    };
    // The process id keeps test runs that go on at the same time out of each other's files.
    std::filesystem::path dir
        = std::filesystem::temp_directory_path() / ("mmdamaged-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = (dir / "clip.avi").string();
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the device opens it. Each case overwrites the one before.
        std::ofstream(path, std::ios::binary).write(c.bytes.data(), std::streamsize(c.bytes.size()));
        MCIDEVICEID id = 0;
        MCIERROR error = OpenElement(path, id);
        // A case that must fail but opens also comes in here, and the comparison with the expected
        // error then reports it.
        if (error || c.mustFail) {
            EXPECT_EQ(error, DWORD(MCIERR_INVALID_FILE));
            char text[128];
            EXPECT_TRUE(mciGetErrorStringA(error, text, sizeof text));
            continue;
        }
        MCI_DGV_WINDOW_PARMSA window {};
        window.hWnd = m_window;
        EXPECT_EQ(Send(id, MCI_WINDOW, MCI_DGV_WINDOW_HWND, &window), 0u);
        // The length is whatever the altered file claims, in milliseconds by default. Playing 100
        // ms beyond it must end in stop mode even if parts do not decode.
        DWORD length = DWORD(Status(id, MCI_STATUS_LENGTH));
        EXPECT_EQ(Send(id, MCI_PLAY, 0), 0u);
        platform::headless::AdvanceClock(length + 100);
        EXPECT_EQ(Status(id, MCI_STATUS_MODE), DWORD(MCI_MODE_STOP));
        // Seeking to the middle, back to the start and on to the end makes the device move both
        // ways through damaged data.
        for (DWORD to : { length / 2, DWORD(0), length })
            EXPECT_EQ(SeekTo(id, to), 0u);
        EXPECT_EQ(Send(id, MCI_CLOSE, 0), 0u);
    }
    // A missing file has its own error, distinct from that for a file that cannot be read as
    // media. The failed open leaves m_id at 0 for TearDown.
    EXPECT_EQ(OpenElement((dir / "missing.avi").string(), m_id), DWORD(MCIERR_FILE_NOT_FOUND));
    std::filesystem::remove_all(dir);
}

} // namespace
