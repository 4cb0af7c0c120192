/*
 * Plays sounds from memory images through PlaySound on a headless backend, where time moves when a
 * test advances the clock and the played bytes can be taken and compared. At 8000 one-byte samples
 * per second, 100 ms of clock stand for 800 bytes, and the expected amounts follow from that. The
 * images are built field by field, so a test can also break a single header byte by its offset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/win32.h"

namespace headless = platform::headless;

namespace {

// A RIFF WAVE image of 8-bit mono samples at 8000 per second.
std::vector<BYTE> Wave(const std::vector<BYTE>& samples)
{
    std::vector<BYTE> out;
    auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i)
            out.push_back(BYTE(s[i]));
    };
    auto u32 = [&](DWORD v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(BYTE(v >> (8 * i)));
    };
    auto u16 = [&](WORD v) {
        out.push_back(BYTE(v));
        out.push_back(BYTE(v >> 8));
    };
    text("RIFF");
    // The 36 covers what stands between this field and the samples: 4 for "WAVE", 8 + 16 for the
    // format chunk and 8 for the header of "data".
    u32(DWORD(36 + samples.size()));
    text("WAVE");
    text("fmt ");
    u32(16);
    // From here the format fields are the PCM tag, one channel, 8000 samples and 8000 bytes per
    // second, a block of one byte and 8 bits per sample.
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    text("data");
    u32(DWORD(samples.size()));
    for (BYTE b : samples)
        out.push_back(b);
    return out;
}

// Values run from 1 to 100 and start over, so the samples can't be mistaken for 0x80 silence or
// for the zeros a test writes over the image.
std::vector<BYTE> Ramp(size_t count)
{
    std::vector<BYTE> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = BYTE(1 + i % 100);
    return samples;
}

class Sounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops a leftover sound before the captured audio is thrown away, so that each test
        // starts from silence and an empty capture.
        PlaySound(nullptr, nullptr, 0);
        headless::TakePlayedAudio();
    }
    void TearDown() override
    {
        PlaySound(nullptr, nullptr, 0);
        headless::PumpUntilIdle();
    }
};

TEST_F(Sounds, AnAsynchronousSoundPlaysOnTheClockAndLetsTheDeviceGo)
{
    std::vector<BYTE> samples = Ramp(800);
    std::vector<BYTE> image = Wave(samples);
    ASSERT_TRUE(PlaySound(reinterpret_cast<LPCSTR>(image.data()), nullptr, SND_MEMORY | SND_ASYNC));
    image.assign(image.size(), 0); // the sound was taken: the caller's memory may change
    HWAVEOUT wave = nullptr;
    WAVEFORMATEX format { WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0 };
    // The asynchronous sound holds the wave device while it plays, so opening it here is refused.
    EXPECT_EQ(waveOutOpen(&wave, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_ALLOCATED));
    // The 800 samples last 100 ms, which leaves time for the sound to end and the device to be
    // released.
    headless::AdvanceClock(300);
    std::vector<BYTE> played = headless::TakePlayedAudio();
    // Silence may follow the sound before the device goes, so the length has a lower bound and the
    // rest is checked to be 0x80.
    ASSERT_GE(played.size(), samples.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), played.begin()));
    EXPECT_TRUE(std::all_of(
        played.begin() + std::ptrdiff_t(samples.size()), played.end(), [](BYTE b) { return b == 0x80; }));
    ASSERT_EQ(waveOutOpen(&wave, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_NOERROR));
    waveOutClose(wave);
}

TEST_F(Sounds, ANullSoundStopsTheOnePlayingAndNoStopRefusesToInterrupt)
{
    // One second of sound, far longer than the time that passes before it is stopped.
    std::vector<BYTE> image = Wave(Ramp(8000));
    ASSERT_TRUE(PlaySound(reinterpret_cast<LPCSTR>(image.data()), nullptr, SND_MEMORY | SND_ASYNC));
    headless::AdvanceClock(100);
    EXPECT_FALSE(
        PlaySound(reinterpret_cast<LPCSTR>(image.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NOSTOP));
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
    headless::AdvanceClock(500);
    size_t played = headless::TakePlayedAudio().size();
    // About 800 bytes belong to the first 100 ms. Had the sound gone on through the next 500 ms,
    // there would be some 4800.
    EXPECT_GE(played, 700u);
    EXPECT_LE(played, 1000u);
}

TEST_F(Sounds, WhatIsNoPcmWaveIsRefused)
{
    std::vector<BYTE> image = Wave(Ramp(10));
    // The offsets hit "RIFF", "WAVE", the format tag, the bits per sample and the data size in
    // turn. The last one claims 255 bytes where 10 follow.
    const struct {
        size_t offset;
        BYTE value;
    } damage[] = { { 0, 'X' }, { 8, 'X' }, { 20, 2 }, { 34, 12 }, { 40, 0xFF } };
    for (auto d : damage) {
        // A fresh copy for each case, so that the damages don't add up.
        std::vector<BYTE> bad = image;
        bad[d.offset] = d.value;
        EXPECT_FALSE(PlaySound(reinterpret_cast<LPCSTR>(bad.data()), nullptr, SND_MEMORY | SND_ASYNC))
            << d.offset;
    }
    EXPECT_FALSE(PlaySound("D:\\NO\\SUCH.WAV", nullptr, SND_FILENAME | SND_ASYNC));
}

} // namespace
