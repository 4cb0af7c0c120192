/*
 * Drives the waveOut calls against a headless device whose clock the tests advance, checking three
 * things side by side: the bytes played, the flags in each WAVEHDR and the MM_WOM messages posted
 * to a window. The fixture owns the window and the device handle, and a recording window procedure
 * collects the messages in a global list in order of arrival. A buffer goes through prepare,
 * write, done and unprepare, and the tests step out of that order to see each wrong call refused.
 * The expected byte counts come from the format and the milliseconds advanced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/mm/WaveOut.h"
#include "platform/user/Messages.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClass.h"

namespace {

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Posted&) const = default;
};

// Filled by RecordingProc as messages are dispatched and emptied in SetUp, so what a test sees is
// its own.
std::vector<Posted> g_received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The open, close and done messages have consecutive values, so one range test catches the
    // three of them.
    if (message >= MM_WOM_OPEN && message <= MM_WOM_DONE)
        g_received.push_back({ message, wParam, lParam });
    return DefWindowProc(window, message, wParam, lParam);
}

// A 440 Hz sine at 8000 samples per second, centred on 128. An amplitude of 100 keeps the values
// between 28 and 228, inside a byte. Different phases make two buffers distinguishable.
std::vector<BYTE> Tone(size_t bytes, double phase)
{
    std::vector<BYTE> samples(bytes);
    for (size_t i = 0; i < bytes; ++i)
        samples[i] = BYTE(128 + std::lround(100 * std::sin(phase + double(i) * 2 * M_PI * 440 / 8000)));
    return samples;
}

class WaveOutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASS wc {};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "WaveOutTestWindow";
        RegisterClass(&wc);
        m_window = CreateWindow("WaveOutTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_window);
        g_received.clear();
        platform::headless::TakePlayedAudio();
    }
    void TearDown() override
    {
        if (m_device) {
            // Closing is refused while buffers are queued, so the reset has to come first, also
            // after a test that stopped halfway.
            waveOutReset(m_device);
            waveOutClose(m_device);
        }
        DestroyWindow(m_window);
    }
    void Open(WORD bits = 8, WORD channels = 1, DWORD rate = 8000)
    {
        // The byte rate and block size follow from the other values: 16-bit mono at 8000 gives
        // 16000 bytes per second and blocks of 2.
        WAVEFORMATEX format { WAVE_FORMAT_PCM, channels, rate, rate * channels * bits / 8,
            WORD(channels * bits / 8), bits, 0 };
        ASSERT_EQ(waveOutOpen(&m_device, WAVE_MAPPER, &format, DWORD_PTR(m_window), 0, CALLBACK_WINDOW),
            MMSYSERR_NOERROR);
    }
    // The header points into the vector, which must outlive the playing and must not be resized
    // meanwhile.
    WAVEHDR Header(std::vector<BYTE>& samples)
    {
        WAVEHDR header {};
        header.lpData = reinterpret_cast<LPSTR>(samples.data());
        header.dwBufferLength = DWORD(samples.size());
        return header;
    }
    // The device works on this very header: its address comes back in the done message and its
    // flags change, so it must stay in place until then.
    void Queue(WAVEHDR& header)
    {
        ASSERT_EQ(waveOutPrepareHeader(m_device, &header, sizeof header), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(m_device, &header, sizeof header), MMSYSERR_NOERROR);
    }
    Posted Done(WAVEHDR& header) { return { MM_WOM_DONE, WPARAM(m_device), LPARAM(&header) }; }

    HWND m_window = nullptr;
    HWAVEOUT m_device = nullptr;
};

} // namespace

TEST_F(WaveOutTest, PlaysQueuedBuffersInOrderByTheClockAndPostsEachDone)
{
    Open();
    std::vector<BYTE> first = Tone(800, 0), second = Tone(400, 1);
    WAVEHDR one = Header(first), two = Header(second);
    Queue(one);
    Queue(two);
    // The first buffer is 800 bytes, exactly 100 ms. It is done at this point and the second one,
    // of 50 ms, is still queued.
    platform::headless::AdvanceClock(100);
    EXPECT_EQ(g_received, (std::vector<Posted> { { MM_WOM_OPEN, WPARAM(m_device), 0 }, Done(one) }));
    // The comparison is exact: finishing clears WHDR_INQUEUE but leaves the buffer prepared.
    EXPECT_EQ(one.dwFlags, DWORD(WHDR_DONE | WHDR_PREPARED));
    EXPECT_EQ(two.dwFlags, DWORD(WHDR_INQUEUE | WHDR_PREPARED));
    platform::headless::AdvanceClock(100);
    EXPECT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received.back(), Done(two));

    std::vector<BYTE> played = platform::headless::TakePlayedAudio();
    ASSERT_EQ(played.size(), 1600u);
    // 200 ms make 1600 bytes: 800 of the first buffer, 400 of the second and 400 of silence.
    std::vector<BYTE> expected(1600, 0x80);
    std::copy(first.begin(), first.end(), expected.begin());
    std::copy(second.begin(), second.end(), expected.begin() + 800);
    EXPECT_EQ(played, expected) << "the tone, then silence once the queue is empty";
}

TEST_F(WaveOutTest, BuffersArePlayedFromTheirMemoryAsItIsWhenPlayed)
{
    Open(16, 1, 8000);
    std::vector<BYTE> first(1600, 1), second(1600, 2);
    WAVEHDR one = Header(first), two = Header(second);
    Queue(one);
    Queue(two);
    platform::headless::AdvanceClock(50); // half of the first buffer
    // Changes the half that has not been played yet. Had the samples been copied at waveOutWrite,
    // the old values would come out.
    std::fill(first.begin() + 800, first.end(), 7);
    std::fill(second.begin(), second.end(), 9);
    platform::headless::AdvanceClock(150);
    std::vector<BYTE> played = platform::headless::TakePlayedAudio();
    // 16-bit mono takes 16 bytes per millisecond, so the first 50 ms are 800 bytes of 1, then come
    // 800 of 7 and 1600 of 9. Each resize fills just the part it adds.
    std::vector<BYTE> expected(800, 1);
    expected.resize(1600, 7);
    expected.resize(3200, 9);
    EXPECT_EQ(played, expected);
}

TEST_F(WaveOutTest, ResetHandsBackEveryQueuedBufferInOrderAndPlayingStops)
{
    Open();
    std::vector<BYTE> a(800, 10), b(800, 20), c(800, 30);
    WAVEHDR one = Header(a), two = Header(b), three = Header(c);
    Queue(one);
    Queue(two);
    Queue(three);
    platform::headless::AdvanceClock(30);
    // While a buffer is queued it can be neither unprepared nor written a second time, and the
    // device can't be closed.
    EXPECT_EQ(waveOutUnprepareHeader(m_device, &two, sizeof two), MMRESULT(WAVERR_STILLPLAYING));
    EXPECT_EQ(waveOutWrite(m_device, &two, sizeof two), MMRESULT(WAVERR_STILLPLAYING));
    EXPECT_EQ(waveOutClose(m_device), MMRESULT(WAVERR_STILLPLAYING));
    // Drops the open message, so that the list below holds the done messages alone.
    g_received.clear();

    EXPECT_EQ(waveOutReset(m_device), MMSYSERR_NOERROR);
    // The flags are already set when the reset returns, while the messages are checked after the
    // clock call below.
    for (WAVEHDR* header : { &one, &two, &three })
        EXPECT_EQ(header->dwFlags, DWORD(WHDR_DONE | WHDR_PREPARED));
    platform::headless::AdvanceClock(100);
    EXPECT_EQ(g_received, (std::vector<Posted> { Done(one), Done(two), Done(three) }));
    std::vector<BYTE> played = platform::headless::TakePlayedAudio();
    // 30 ms of the first buffer give 240 bytes, and the 100 ms after the reset give 800 of
    // silence.
    ASSERT_EQ(played.size(), 1040u);
    EXPECT_EQ(std::count(played.begin(), played.end(), 10), 240);
    EXPECT_EQ(std::count(played.begin(), played.end(), 0x80), 800) << "silence after the reset";

    // A reset device plays a buffer written again from its start.
    Queue(two);
    platform::headless::AdvanceClock(100);
    EXPECT_EQ(platform::headless::TakePlayedAudio(), b);
    EXPECT_EQ(waveOutUnprepareHeader(m_device, &two, sizeof two), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutWrite(m_device, &two, sizeof two), MMRESULT(WAVERR_UNPREPARED));
}

TEST_F(WaveOutTest, DoneMessagesPostedBeforeCloseStillArriveThenClose)
{
    Open();
    std::vector<BYTE> a(80, 10);
    WAVEHDR one = Header(a);
    Queue(one);
    ASSERT_EQ(waveOutReset(m_device), MMSYSERR_NOERROR);
    HWAVEOUT closed = m_device;
    ASSERT_EQ(waveOutClose(m_device), MMSYSERR_NOERROR);
    // The handle is no longer valid, and clearing it keeps TearDown from using it again. The copy
    // in closed serves the checks below.
    m_device = nullptr;
    EXPECT_EQ(waveOutReset(closed), MMRESULT(MMSYSERR_INVALHANDLE));
    EXPECT_EQ(waveOutPrepareHeader(closed, &one, sizeof one), MMRESULT(MMSYSERR_INVALHANDLE));
    platform::headless::PumpUntilIdle();
    // Done() would use m_device, which is null by now, so the messages are spelled out with the
    // saved handle.
    EXPECT_EQ(g_received,
        (std::vector<Posted> { { MM_WOM_OPEN, WPARAM(closed), 0 },
            { MM_WOM_DONE, WPARAM(closed), LPARAM(&one) }, { MM_WOM_CLOSE, WPARAM(closed), 0 } }));
}

TEST_F(WaveOutTest, OpenRefusesWhatTheDeviceCannotPlayAndASecondOpen)
{
    struct Case {
        WORD tag, channels, bits, align;
        MMRESULT expected;
    };
    // The refused formats each have one thing wrong: a tag other than PCM, three channels, 12
    // bits, and a block of 2 bytes where 16-bit stereo needs 4.
    for (Case c : { Case { 1, 1, 8, 1, MMSYSERR_NOERROR }, Case { 1, 2, 16, 4, MMSYSERR_NOERROR },
             Case { 3, 1, 16, 2, WAVERR_BADFORMAT }, Case { 1, 3, 8, 3, WAVERR_BADFORMAT },
             Case { 1, 1, 12, 2, WAVERR_BADFORMAT }, Case { 1, 2, 16, 2, WAVERR_BADFORMAT } }) {
        WAVEFORMATEX format { c.tag, c.channels, 22050, 0, c.align, c.bits, 0 };
        HWAVEOUT device = nullptr;
        EXPECT_EQ(
            waveOutOpen(&device, WAVE_MAPPER, &format, DWORD_PTR(m_window), 0, CALLBACK_WINDOW), c.expected)
            << c.tag << " " << c.channels << " " << c.bits;
        if (device) {
            HWAVEOUT second = nullptr;
            // Device 0 and WAVE_MAPPER lead to the same device, so the second open finds it taken,
            // even with a format it can play.
            EXPECT_EQ(waveOutOpen(&second, 0, &format, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_ALLOCATED));
            EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
        }
    }
    WAVEOUTCAPSA caps {};
    ASSERT_EQ(waveOutGetDevCaps(WAVE_MAPPER, &caps, 52), MMSYSERR_NOERROR);
    EXPECT_EQ(caps.dwFormats, DWORD(0x0FFF));
    EXPECT_EQ(waveOutGetDevCaps(1, &caps, 52), MMRESULT(MMSYSERR_BADDEVICEID));
}
