#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "media/tests/SoundFixture.h"
#include "platform/testing/Testing.h"

using namespace soundfixture;

namespace {

std::string FileName(const char* format, int a, int b)
{
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

class SoundMixerTest : public SoundTest {
protected:
    fs::path StartCapture(const std::string& name = "capture.wav")
    {
        fs::path capture = m_root / name;
        ::setenv("PLATFORM_AUDIO_CAPTURE", capture.c_str(), 1);
        return capture;
    }
    // The captured samples (16-bit), after the 44-byte header.
    std::vector<int16_t> Captured(const fs::path& capture) { return AsSamples16(ReadFile(capture), 44); }
    // Plays the clock until no sound plays (at most the limit).
    void PlayOut(DWORD limitMs = 20000)
    {
        for (DWORD t = 0; t < limitMs && SoundMixer::PlayingCount() > 0; t += 100)
            platform::headless::AdvanceClock(100);
    }
};

// The largest jump between neighbouring samples of one channel: a gap or click in a smooth tone
// shows as a jump far above the tone's own steps.
int LargestStep(const std::vector<int16_t>& samples, int channels, size_t from, size_t to)
{
    int largest = 0;
    for (size_t i = from + size_t(channels); i < std::min(to, samples.size()); ++i)
        largest = std::max(largest, std::abs(int(samples[i]) - samples[i - size_t(channels)]));
    return largest;
}

} // namespace

TEST_F(SoundMixerTest, TheCapturedMixOfTwoToFourClipsEqualsSoxMixWithinOneStepAndSaturates)
{
    // 16-bit stereo 44100 Hz clips of different lengths and frequencies; the last case is loud
    // enough to clip.
    struct Case {
        int clips;
        int amplitude;
        bool clips_expected;
    };
    const Case cases[] = { { 2, 9000, false }, { 3, 9000, false }, { 4, 16000, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clips);
        fs::path capture = StartCapture(FileName("capture%d.wav", c.clips, 0));
        SoundObject::SetFormatAdaptation(1);
        std::string soxInputs;
        std::vector<WaveSound*> sounds;
        for (int i = 0; i < c.clips; ++i) {
            const int frames = 44100 / 2 + 7000 * i;
            const std::string name = FileName("mix%d-%d.wav", c.clips, i);
            sounds.push_back(MakeSound(name, 2, 44100, 16,
                Samples16(Sine(frames, 2, 44100, { 220.0 * (i + 1), 330.0 * (i + 1) }, c.amplitude))));
            soxInputs += " -v 1 " + (m_root / "drive" / name).string();
        }
        for (WaveSound* sound : sounds)
            ASSERT_EQ(sound->Play(0), 0);
        PlayOut();
        fs::path mixed = m_root / ("sox" + std::to_string(c.clips) + ".wav");
        std::string command = "sox -D -m" + soxInputs + " " + mixed.string() + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<int16_t> ours = Captured(capture), theirs = AsSamples16(ReadFile(mixed), 44);
        ASSERT_GE(ours.size(), theirs.size());
        int worst = 0;
        bool saturated = false;
        for (size_t i = 0; i < theirs.size(); ++i) {
            worst = std::max(worst, std::abs(int(ours[i]) - theirs[i]));
            saturated = saturated || ours[i] == 32767 || ours[i] == -32768;
        }
        EXPECT_LE(worst, 1);
        EXPECT_EQ(saturated, c.clips_expected);
        for (size_t i = theirs.size(); i < ours.size(); ++i)
            ASSERT_EQ(ours[i], 0) << "silence after the mix, at " << i;
        m_sounds.clear();
        ::unsetenv("PLATFORM_AUDIO_CAPTURE");
    }
}

TEST_F(SoundMixerTest, ALongToneIsPlayedWithoutGapsOrClicks)
{
    fs::path capture = StartCapture();
    const std::vector<int> tone = Sine(22050 * 3, 1, 22050, { 440 }, 12000);
    WaveSound* sound = MakeSound("tone.wav", 1, 22050, 16, Samples16(tone));
    SoundObject::SetFormatAdaptation(1);
    ASSERT_EQ(sound->Play(0), 0);
    // The message loop runs as the clock moves, in steps that keep the ring fed.
    PlayOut();
    std::vector<int16_t> played = Captured(capture);
    // Stereo output: each channel carries the tone unchanged.
    ASSERT_GE(played.size(), tone.size() * 2);
    for (size_t i = 0; i < tone.size(); ++i) {
        ASSERT_EQ(played[2 * i], tone[i]) << "left at " << i;
        ASSERT_EQ(played[2 * i + 1], tone[i]) << "right at " << i;
    }
    const std::vector<int16_t> toneSamples(tone.begin(), tone.end());
    const int toneStep = LargestStep(toneSamples, 1, 0, toneSamples.size());
    EXPECT_LE(LargestStep(played, 2, 0, tone.size() * 2), toneStep);
}

TEST_F(SoundMixerTest, PauseResumesAtTheStartOfTheBufferThatWasPlaying)
{
    fs::path capture = StartCapture();
    // A ramp, so every sample tells its position.
    std::vector<int> ramp(11025 * 3);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = int(i % 30000);
    WaveSound* sound = MakeSound("ramp.wav", 1, 11025, 16, Samples16(ramp));
    SoundObject::SetFormatAdaptation(1);
    ASSERT_EQ(sound->Play(0), 0);
    platform::headless::AdvanceClock(1000); // into the third 400 ms buffer
    ASSERT_EQ(sound->Pause(), 0);
    EXPECT_EQ(sound->GetState(), SoundPaused);
    EXPECT_FALSE(SoundMixer::IsRunning()) << "the last sound paused closes the output";
    const size_t heard = Captured(capture).size() / 2;
    EXPECT_EQ(heard, 11025u);
    const DWORD bufferFrames = 11025 * 400 / 1000;
    // Resumed with the data of the buffer that was playing at the pause.
    EXPECT_EQ(sound->GetPosition() - sound->GetClip()->RangeStart(), 2 * bufferFrames * 2);
    ASSERT_EQ(sound->Play(0), 0);
    PlayOut();
    std::vector<int16_t> played = Captured(capture);
    ASSERT_GT(played.size(), 2 * heard);
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(played[2 * (heard + i)], ramp[2 * bufferFrames + i]) << i;
    // From there on to the end without a gap.
    const size_t rest = ramp.size() - 2 * bufferFrames;
    for (size_t i = 0; i < rest; ++i)
        ASSERT_EQ(played[2 * (heard + i)], ramp[2 * bufferFrames + i]) << i;
}

TEST_F(SoundMixerTest, FourSoundsAreHeardAndTheFifthAdvancesSilentlyUntilOneEnds)
{
    fs::path capture = StartCapture();
    SoundObject::SetFormatAdaptation(1);
    // Five mono 11025 Hz sounds of constant values 1, 10, 100, 1000 and 10000; the first is short.
    const int values[] = { 1, 10, 100, 1000, 10000 };
    std::vector<WaveSound*> sounds;
    for (int i = 0; i < 5; ++i) {
        int frames = i == 0 ? 4410 : 11025 * 3;
        const std::string name = FileName("c%d.wav", i, 0);
        sounds.push_back(
            MakeSound(name, 1, 11025, 16, Samples16(std::vector<int>(size_t(frames), values[i]))));
    }
    for (WaveSound* sound : sounds)
        ASSERT_EQ(sound->Play(0), 0);
    PlayOut();
    std::vector<int16_t> played = Captured(capture);
    const size_t buffer = 4410;
    // The first buffers mix the four first sounds; the fifth was mixed into the queued buffers
    // when it started (no limit there).
    EXPECT_EQ(played[0], 1 + 10 + 100 + 1000 + 10000);
    // Refilled buffers hold four sounds; once the first ended the fifth is heard in them.
    EXPECT_EQ(played[2 * (4 * buffer)], 10 + 100 + 1000 + 10000);
}

TEST_F(SoundMixerTest, TheLastSoundEndingClosesTheDeviceAndTheNextPlayReopensIt)
{
    WaveSound* sound = MakeSound("short.wav", 1, 11025, 8, std::string(2000, char(200)));
    ASSERT_EQ(sound->Play(0), 0);
    EXPECT_TRUE(SoundMixer::IsRunning());
    platform::headless::AdvanceClock(3000);
    EXPECT_EQ(sound->GetState(), SoundStopped);
    EXPECT_FALSE(SoundMixer::IsRunning());
    EXPECT_EQ(SoundMixer::PlayingCount(), 0);
    ASSERT_EQ(sound->Play(0), 0);
    EXPECT_TRUE(SoundMixer::IsRunning());
    EXPECT_EQ(sound->Stop(), 0);
    EXPECT_FALSE(SoundMixer::IsRunning());
}

TEST_F(SoundMixerTest, WithoutAdaptationTheOutputIsEightBitMono11025)
{
    MakeSound("wide.wav", 2, 44100, 16, Samples16(Sine(4410, 2, 44100, { 440, 880 }, 8000)));
    LONG bits = 0, channels = 0, rate = 0;
    ASSERT_EQ(m_sounds[0]->Play(0), 0);
    ASSERT_TRUE(SoundMixer::GetDeviceFormat(-1, &bits, &channels, &rate));
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 11025);
    m_sounds[0]->Stop();
    SoundObject::SetFormatAdaptation(1);
    ASSERT_EQ(m_sounds[0]->Play(0), 0);
    ASSERT_TRUE(SoundMixer::GetDeviceFormat(-1, &bits, &channels, &rate));
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);
}
