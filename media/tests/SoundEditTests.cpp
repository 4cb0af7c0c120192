/*
 * Checks the edits that WaveSound makes to its samples, with sounds whose samples are given in the
 * test and read back through RangeBytes. An edit gives the sound a new clip and leaves the file on
 * the drive alone; undo and revert bring earlier clips back, so some tests compare clip pointers
 * as well as bytes. Conversion is tested on a WaveClip without a sound, and recording takes its
 * input from a generated file while the test moves the clock.
 */
#include <cstdlib>
#include <functional>

#include "media/tests/SoundFixture.h"
#include "platform/testing/Testing.h"

using namespace soundfixture;

namespace {

class SoundEditTest : public SoundTest {
protected:
    // The bytes of the sound's play range, read from its clip.
    std::string RangeBytes(WaveSound* sound)
    {
        SoundClip* clip = sound->GetClip();
        std::string bytes(clip->RangeLength(), '\0');
        // Position 0 is the start of the play range, not of the data: after a range is replaced,
        // just its bytes come back.
        clip->SetPosition(0);
        DWORD length = DWORD(bytes.size());
        // Level 100 with each side on its own channel gives the samples back unchanged. In a mono
        // clip both sides take channel 1.
        const LevelPair left { 100, 1 }, right { 100, sound->ClipFormat().channels == 2 ? 2 : 1 };
        sound->ReadConverted(reinterpret_cast<BYTE*>(bytes.data()), length, nullptr, &left, &right);
        bytes.resize(length);
        return bytes;
    }
    std::string Bytes8(std::vector<int> values)
    {
        std::string bytes;
        for (int v : values)
            bytes.push_back(char(v));
        return bytes;
    }
};

struct Effect {
    const char* what;
    unsigned bits;
    std::string samples;
    std::function<LONG(WaveSound*)> apply;
    std::string expected;
};

} // namespace

TEST_F(SoundEditTest, EachEffectMakesANewClipAndLeavesTheStoredFileAsItWas)
{
    // Volume and fades work on the distance from silence, which is 128 for 8-bit samples: 138 at
    // 200 is 128 + 20 = 148, while 20000 at 200 would be 40000 and stops at 32767. A fade over
    // four samples moves a quarter of the way with each and ends before the last level: 100, 75,
    // 50, 25 turns 228 into 228, 203, 178, 153.
    const Effect effects[] = {
        { "reverse 8-bit", 8, Bytes8({ 1, 2, 3, 4, 5 }), [](WaveSound* s) { return s->Reverse(); },
            Bytes8({ 5, 4, 3, 2, 1 }) },
        { "reverse 16-bit", 16, Samples16({ 1, -2, 300 }), [](WaveSound* s) { return s->Reverse(); },
            Samples16({ 300, -2, 1 }) },
        { "volume 200 clamps 8-bit", 8, Bytes8({ 0, 128, 255, 138 }),
            [](WaveSound* s) { return s->ScaleVolume(200); }, Bytes8({ 0, 128, 255, 148 }) },
        { "volume 200 clamps 16-bit", 16, Samples16({ 20000, -100, -20000 }),
            [](WaveSound* s) { return s->ScaleVolume(200); }, Samples16({ 32767, -200, -32768 }) },
        { "volume 50", 16, Samples16({ 1001, -1001 }), [](WaveSound* s) { return s->ScaleVolume(50); },
            Samples16({ 500, -500 }) },
        { "silence 8-bit", 8, Bytes8({ 1, 200, 3 }), [](WaveSound* s) { return s->Silence(); },
            Bytes8({ 128, 128, 128 }) },
        { "silence 16-bit", 16, Samples16({ 7, -7 }), [](WaveSound* s) { return s->Silence(); },
            Samples16({ 0, 0 }) },
        // 11025 Hz: 1 ms is 11 samples; each echo is half the sample 11 earlier, already echoed.
        { "echo 1 ms", 16,
            Samples16({ 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }),
            [](WaveSound* s) { return s->Echo(1); },
            Samples16({ 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 250, 0 }) },
        { "echo as long as the sound changes nothing", 8, Bytes8(std::vector<int>(11, 200)),
            [](WaveSound* s) { return s->Echo(1); }, Bytes8(std::vector<int>(11, 200)) },
        { "fade in from 0 to 100 over four samples", 16, Samples16({ 1000, 1000, 1000, 1000 }),
            [](WaveSound* s) { return s->Fade(0, 100); }, Samples16({ 0, 250, 500, 750 }) },
        { "fade out from 100 to 0", 8, Bytes8({ 228, 228, 228, 228 }),
            [](WaveSound* s) { return s->Fade(100, 0); }, Bytes8({ 228, 203, 178, 153 }) },
    };
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.what);
        WaveSound* sound = MakeSound("effect.wav", 1, 11025, e.bits, e.samples);
        const std::vector<BYTE> stored = ReadFile(m_root / "drive/effect.wav");
        SoundClip* before = sound->GetClip();
        EXPECT_EQ(e.apply(sound), 0);
        EXPECT_EQ(RangeBytes(sound), e.expected);
        // False for one row, the echo as long as the sound: none of its 11 samples has another 11
        // earlier to repeat, so the sound must stay unmodified.
        const bool edited = e.samples != e.expected || std::string(e.what).rfind("echo", 0) != 0;
        EXPECT_EQ(ReadFile(m_root / "drive/effect.wav"), stored);
        EXPECT_EQ(bool(sound->IsModified()), edited);
        if (edited) {
            EXPECT_EQ(sound->GetUndoClip(), before) << "the previous clip is kept for undo";
            EXPECT_NE(sound->GetClip()->StoreItem(), 0u) << "the edit lives in a store item";
        }
        // Each row writes effect.wav anew, so the sound that reads the old one goes first.
        m_sounds.clear();
    }
}

TEST_F(SoundEditTest, EffectsOnStereoOrOtherWidthsAnswerTheFormatAndChangeNothing)
{
    WaveSound* stereo = MakeSound("stereo.wav", 2, 11025, 16, Samples16({ 1, 2, 3, 4 }));
    SoundClip* clip = stereo->GetClip();
    // 2 is the answer for a stereo sound. The clip pointer must stay the same, so not even an
    // equal copy may take its place.
    EXPECT_EQ(stereo->Reverse(), 2);
    EXPECT_EQ(stereo->ScaleVolume(50), 2);
    EXPECT_EQ(stereo->GetClip(), clip);
    EXPECT_FALSE(stereo->IsModified());
}

TEST_F(SoundEditTest, UndoTwiceRestoresTheEditAndCutAndReplaceChangeTheRange)
{
    WaveSound* sound = MakeSound("undo.wav", 1, 11025, 8, Bytes8({ 10, 20, 30, 40, 50, 60 }));
    ASSERT_EQ(sound->Reverse(), 0);
    ASSERT_NE(sound->GetUndoClip(), nullptr) << sound->GetClip()->LastError();
    const std::string reversed = RangeBytes(sound);
    // Undo goes back and forth between two states, so a second one brings back the reversed
    // samples.
    ASSERT_TRUE(sound->Undo());
    EXPECT_EQ(RangeBytes(sound), Bytes8({ 10, 20, 30, 40, 50, 60 }));
    ASSERT_TRUE(sound->Undo());
    EXPECT_EQ(RangeBytes(sound), reversed);

    // Replacing bytes 2..4 of the samples with three others; then cutting that range.
    sound->GetClip()->SetPlayRange(2, 2);
    auto* wave = static_cast<WaveClip*>(sound->GetClip());
    wave->SetPlayRange(2, 2);
    // The range is a start and a length, here the bytes 40 and 30 of the reversed data. Three
    // bytes replace two, so the data grows to 7 and the range to 3.
    ASSERT_TRUE(sound->ReplaceRange("\x01\x02\x03", 3));
    EXPECT_EQ(RangeBytes(sound), Bytes8({ 1, 2, 3 }));
    ASSERT_TRUE(sound->SelectAll());
    EXPECT_EQ(RangeBytes(sound), Bytes8({ 60, 50, 1, 2, 3, 20, 10 }));
    // The clip is asked for again, as an edit can give the sound another one.
    static_cast<WaveClip*>(sound->GetClip())->SetPlayRange(2, 3);
    ASSERT_TRUE(sound->CutRange());
    EXPECT_EQ(RangeBytes(sound), Bytes8({ 60, 50, 20, 10 })) << "an empty range becomes the whole data";
}

TEST_F(SoundEditTest, BackupAndRevertRestoreTheClipOfTheBeginningOfTheEdit)
{
    WaveSound* sound = MakeSound("backup.wav", 1, 11025, 8, Bytes8({ 1, 2, 3 }));
    // Sets the backup that Revert goes back to, and names the sound after the last part of the
    // path.
    ASSERT_TRUE(sound->BeginEdit("C:\\SOUNDS\\BACKUP.WAV"));
    CString name;
    sound->GetName(name);
    EXPECT_STREQ(name, "BACKUP.WAV");
    ASSERT_EQ(sound->Reverse(), 0);
    ASSERT_EQ(sound->ScaleVolume(0), 0);
    // Two edits lie between the backup and this point, where a single Undo would take back just
    // the second.
    ASSERT_TRUE(sound->Revert());
    EXPECT_EQ(RangeBytes(sound), Bytes8({ 1, 2, 3 }));
    EXPECT_EQ(sound->GetBackupClip(), nullptr);
    EXPECT_TRUE(sound->Revert()) << "without a backup the sound keeps its clip";
    EXPECT_NE(sound->GetClip(), nullptr);
}

TEST_F(SoundEditTest, ConversionToASupportedFormatMakesANewClip)
{
    struct Case {
        LONG bits, channels, rate;
        LONG newBits, newChannels, newRate;
    };
    // Bits go up to 8 or 16, channels come down to at most 2, and the rate goes up to the next of
    // 11025, 22050 and 44100, except that 48000 comes down to 44100.
    const Case cases[] = {
        { 12, 3, 16000, 16, 2, 22050 },
        { 8, 1, 11025, 8, 1, 11025 },
        { 16, 2, 8000, 16, 2, 11025 },
        { 4, 1, 48000, 8, 1, 44100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits * 1000000 + c.channels * 100000 + c.rate);
        PcmFormat format;
        format.bitsPerSample = c.bits;
        format.channels = c.channels;
        format.rate = c.rate;
        WaveClip source;
        // Each sample takes whole bytes: 12 bits round up to 2 bytes, and 3 channels make 6 bytes
        // a frame.
        const DWORD frames = 800, frameBytes = DWORD((c.bits + 7) / 8 * c.channels);
        ASSERT_EQ(source.WriteHeader(format, frames * frameBytes), 0);
        std::string data(frames * frameBytes, '\x40');
        ASSERT_EQ(source.WriteAt(data.data(), LONG(data.size())), LONG(data.size()));
        source.SetPosition(0);
        std::unique_ptr<WaveClip> converted(source.ConvertToSupported());
        ASSERT_TRUE(converted);
        EXPECT_EQ(converted->Bits(), c.newBits);
        EXPECT_EQ(converted->Channels(), c.newChannels);
        EXPECT_EQ(converted->Rate(), c.newRate);
        EXPECT_TRUE(converted->IsSupportedFormat());
        // 800 frames from 16000 to 22050 Hz give 1102.5, cut to 1102; the check below allows one
        // frame more or less.
        const DWORD expectedFrames = DWORD(uint64_t(frames) * c.newRate / c.rate);
        EXPECT_NEAR(double(converted->DataBytes()), double(expectedFrames * c.newChannels * c.newBits / 8),
            double(c.newChannels * c.newBits / 8));
        // Just the second row is in a supported format already, and it must come back byte for
        // byte.
        if (c.bits == c.newBits && c.channels == c.newChannels && c.rate == c.newRate) {
            std::string back(data.size(), '\0');
            converted->SetPosition(0);
            EXPECT_EQ(converted->ReadData(back.data(), DWORD(back.size())), LONG(back.size()));
            EXPECT_EQ(back, data) << "a supported clip gives a plain copy";
        }
    }
}

TEST_F(SoundEditTest, RecordingReadsTheSoundInputIntoThePlayRange)
{
    // The input: one second of a 16-bit stereo 22050 Hz tone.
    const std::vector<int> tone = Sine(22050, 2, 22050, { 440, 660 }, 10000);
    fs::path input = WriteWave("input.wav", 2, 22050, 16, Samples16(tone));
    ::setenv("PLATFORM_AUDIO_INPUT", input.c_str(), 1);
    // The target has the input's format, so the recording can be compared exactly. Its one frame
    // of 5, 5 must be gone afterwards.
    WaveSound* sound = MakeSound("target.wav", 2, 22050, 16, Samples16({ 5, 5 }));
    sound->Stop();
    ASSERT_EQ(sound->StartRecording(), 0);
    EXPECT_EQ(sound->GetState(), SoundRecording);
    platform::headless::AdvanceClock(500);
    ASSERT_EQ(sound->Stop(), 0);
    EXPECT_EQ(sound->GetState(), SoundStopped);
    EXPECT_EQ(sound->RecordingDevice(), 0u);
    const std::string recorded = RangeBytes(sound);
    // 500 ms at 22050 Hz is 11025 frames, or 22050 samples over two channels.
    const std::string expected = Samples16(std::vector<int>(tone.begin(), tone.begin() + 22050));
    EXPECT_TRUE(recorded == expected) << "half a second, sample for sample";

    // Without a sound input the device cannot record.
    ::unsetenv("PLATFORM_AUDIO_INPUT");
    LONG error = sound->StartRecording();
    EXPECT_EQ(error, MCIERR_WAVE_INPUTSUNSUITABLE);
    EXPECT_EQ(sound->GetState(), SoundRecording) << "the state is 4 from the first step on";
}

TEST_F(SoundEditTest, FormatTextNamesBitsChannelsAndRate)
{
    WaveSound* sound = MakeSound("format.wav", 2, 22050, 16, Samples16({ 0, 0 }));
    CString text;
    sound->FormatText(text);
    // 22050 Hz is shown in whole kHz.
    EXPECT_STREQ(text, "16 bit stereo, 22 kHz");
}
