/*
 * Exercises a ring of sound buffers from filling to playback by advancing a headless clock and
 * comparing the bytes that come out. The fixture supplies a window whose procedure collects
 * completion messages in g_done, a global that outlives each test, so SetUp empties it and
 * discards leftover audio. One test takes 8-bit buffers through queueing, mixing while queued and
 * reuse; the other covers 16-bit clipping and a reset during playback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "media/WaveOutDevice.h"
#include "platform/testing/Testing.h"
#include "platform/user/Messages.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClass.h"

namespace {

// WAVEHDR addresses, in the order their MM_WOM_DONE messages arrived.
std::vector<LPARAM> g_done;

LRESULT CALLBACK DoneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MM_WOM_DONE)
        g_done.push_back(lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

class WaveOutDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASS wc {};
        wc.lpfnWndProc = DoneProc;
        wc.lpszClassName = "WaveOutDeviceTest";
        RegisterClass(&wc);
        m_window = CreateWindow("WaveOutDeviceTest", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        g_done.clear();
        platform::headless::TakePlayedAudio();
    }
    void TearDown() override { DestroyWindow(m_window); }

    HWND m_window = nullptr;
};

} // namespace

TEST_F(WaveOutDeviceTest, TheRingPlaysWhatWasWrittenAndTheLookAheadIsHeardInQueuedBuffers)
{
    WaveOutDevice device;
    EXPECT_EQ(device.LastError(), 0);
    EXPECT_EQ(device.BufferBytes(), 4410u) << "400 ms of 8-bit mono at 11025 Hz";
    ASSERT_TRUE(device.OpenRing(m_window));
    std::vector<BYTE> data(4410 * 4);
    // Each buffer gets its own value, 100 to 103, so the output shows which one played and when.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = BYTE(100 + i / 4410);
    const BYTE* next = data.data();
    int submitted = 0;
    // Submit answers false when no free buffer follows, so the pass that fills the fourth buffer
    // still has to be counted.
    do {
        next = device.WriteCurrent(next, 4410);
        ++submitted;
    } while (device.Submit());
    EXPECT_EQ(submitted, 4) << "the whole ring is queued";

    // The look-ahead walk mixes into the queued buffers, starting with the one playing first.
    std::vector<BYTE> louder(4410, 128 + 10);
    // Silence in 8-bit PCM is 128, so a sample of 138 adds 10 to whatever it is mixed with.
    int walked = 0;
    do {
        device.WriteLookAhead(louder.data(), 4410, 0);
        ++walked;
    } while (device.AdvanceLookAhead());
    EXPECT_EQ(walked, 4);

    platform::headless::AdvanceClock(1600);
    std::vector<BYTE> played = platform::headless::TakePlayedAudio();
    ASSERT_EQ(played.size(), 4410u * 4);
    for (size_t i = 0; i < played.size(); i += 4410)
        EXPECT_EQ(played[i], BYTE(110 + i / 4410)) << i;
    ASSERT_EQ(g_done.size(), 4u);
    EXPECT_NE(g_done[0], g_done[1]);
    EXPECT_EQ(reinterpret_cast<WAVEHDR*>(g_done[0])->lpNext, reinterpret_cast<WAVEHDR*>(g_done[1]));

    // A done buffer is refilled and queued again.
    device.WriteCurrent(data.data(), 100);
    EXPECT_FALSE(device.Submit()) << "no buffer left free";
    platform::headless::AdvanceClock(400);
    played = platform::headless::TakePlayedAudio();
    EXPECT_EQ(std::count(played.begin(), played.end(), 100), 100);
    EXPECT_EQ(std::count(played.begin(), played.end(), 128), 4310) << "the rest is silence";
    device.CloseRing();
    EXPECT_FALSE(device.Handle());
}

TEST_F(WaveOutDeviceTest, MixingSaturatesAndResetHandsEveryBufferBack)
{
    WaveOutDevice device;
    PcmFormat format;
    format.bitsPerSample = 16;
    format.channels = 2;
    format.rate = 22050;
    device.SetFormat(format);
    EXPECT_EQ(device.LastError(), 0) << "the device plays every standard format";
    // 22050 frames of 4 bytes make 88200 bytes a second, and 400 ms of that is 35280.
    EXPECT_EQ(device.BufferBytes(), 35280u);
    ASSERT_TRUE(device.OpenRing(m_window));
    const BYTE high[4] = { 0x00, 0x70, 0x00, 0x90 }; // 28672 and -28672
    device.WriteCurrent(high, 4);
    // With no Submit in between, both writes land on the same samples: 57344 clips to 32767 (FF
    // 7F) and -57344 to -32768 (00 80).
    device.WriteCurrent(high, 4);
    device.Submit();
    // 10 ms is about 882 bytes, so most of the buffer is still unplayed when Reset is called.
    platform::headless::AdvanceClock(10);
    std::vector<BYTE> played = platform::headless::TakePlayedAudio();
    ASSERT_GE(played.size(), 8u);
    EXPECT_EQ(std::vector<BYTE>(played.begin(), played.begin() + 8),
        (std::vector<BYTE> { 0xFF, 0x7F, 0x00, 0x80, 0, 0, 0, 0 }));
    EXPECT_EQ(device.Reset(), 1);
    EXPECT_FALSE(device.Handle());
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(g_done.size(), 1u);
}
