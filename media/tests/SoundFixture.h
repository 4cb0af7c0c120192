// A running temporary store in a directory of the test's own, sounds made from generated samples
// (WAVE files on drive D:), and a clean sound registry and mixer after each test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "media/SoundMixer.h"
#include "media/SoundRegistry.h"
#include "media/TempStore.h"
#include "media/WaveClip.h"
#include "media/WaveSound.h"
#include "media/tests/WaveFixtures.h"
#include "platform/testing/Testing.h"
#include "utilities/config.h"

namespace soundfixture {

namespace fs = std::filesystem;

// Little-endian 16-bit samples as bytes.
inline std::string Samples16(const std::vector<int>& samples)
{
    std::string bytes(samples.size() * 2, '\0');
    for (size_t i = 0; i < samples.size(); ++i) {
        auto v = uint16_t(int16_t(samples[i]));
        bytes[2 * i] = char(v & 0xFF);
        bytes[2 * i + 1] = char(v >> 8);
    }
    return bytes;
}

// A sine of so many frames, channels interleaved, each channel its own frequency.
inline std::vector<int> Sine(int frames, int channels, double rate, std::vector<double> hertz, int amplitude)
{
    std::vector<int> samples;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples.push_back(int(std::lround(amplitude * std::sin(2 * M_PI * hertz[size_t(c)] * f / rate))));
    return samples;
}

inline std::vector<int16_t> AsSamples16(const std::vector<BYTE>& bytes, size_t from = 0)
{
    std::vector<int16_t> samples;
    for (size_t i = from; i + 1 < bytes.size(); i += 2)
        samples.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
    return samples;
}

inline std::vector<BYTE> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// A running temporary store in a directory of its own, for as long as the object lives; the
// sound registry and the mixer are left clean.
class SoundEnvironment {
public:
    explicit SoundEnvironment(std::string unique)
    {
        for (char& c : unique)
            if (c == '/')
                c = '-';
        m_root = fs::temp_directory_path() / ("sound-" + unique);
        fs::remove_all(m_root);
        fs::create_directories(m_root / "tmp");
        fs::create_directories(m_root / "drive");
        fs::create_directories(m_root / "data/tovik/windows");
        ::setenv("TMPDIR", (m_root / "tmp").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        ::setenv("PLATFORM_REGISTRY", (m_root / "registry.txt").c_str(), 1);
        platform::SetDriveTable("C=/;D=" + (m_root / "drive").string());
        utilities::ForgetConfigLookup();
        playback::SetTempStoreSemaphoreName(("SoundTest-" + unique).c_str());
        m_running = TempStoreStartup();
        SoundObject::SetFormatAdaptation(0);
        platform::headless::TakePlayedAudio();
    }
    ~SoundEnvironment()
    {
        SoundMixer::StopOutput();
        SoundMixer::Device().CloseRing();
        platform::headless::PumpUntilIdle();
        SoundRegistry::Instance().Clear();
        SoundObject::SetFormatAdaptation(0);
        ::unsetenv("PLATFORM_AUDIO_CAPTURE");
        ::unsetenv("PLATFORM_AUDIO_INPUT");
        // The sounds' first construction took references of their own: stop the store whole.
        for (int i = 0; i < 64; ++i)
            TempStoreShutdown();
        utilities::ForgetConfigLookup();
        platform::SetDriveTable("");
        ::unsetenv("TMPDIR");
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("PLATFORM_REGISTRY");
        fs::remove_all(m_root);
    }
    SoundEnvironment(const SoundEnvironment&) = delete;
    SoundEnvironment& operator=(const SoundEnvironment&) = delete;

    bool Running() const { return m_running; }
    const fs::path& Root() const { return m_root; }

    fs::path WriteWave(
        const std::string& name, unsigned channels, DWORD rate, unsigned bits, const std::string& samples)
    {
        fs::path path = m_root / "drive" / name;
        std::ofstream(path, std::ios::binary)
            << wavefixtures::Wave(wavefixtures::Fmt(1, channels, rate, bits), samples);
        return path;
    }

    // A sound over a WAVE file of the samples (drive D:), opened.
    std::unique_ptr<WaveSound> MakeSound(const std::string& name, unsigned channels, DWORD rate,
        unsigned bits, const std::string& samples, LONG key = 0, LONG priority = 0)
    {
        WriteWave(name, channels, rate, bits, samples);
        auto sound = std::make_unique<WaveSound>();
        auto clip = std::make_unique<WaveClip>();
        clip->SetFileName(CString("D:\\") + name.c_str());
        EXPECT_EQ(clip->ReadHeader(1), 0) << name;
        sound->SetClip(std::move(clip));
        sound->SetGroupKey(key);
        sound->SetPriority(priority);
        sound->Open();
        return sound;
    }

private:
    fs::path m_root;
    bool m_running = false;
};

inline std::string TestName()
{
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
        + std::to_string(::getpid());
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_environment = std::make_unique<SoundEnvironment>(TestName());
        m_root = m_environment->Root();
        ASSERT_TRUE(m_environment->Running());
    }
    void TearDown() override
    {
        m_sounds.clear();
        m_environment.reset();
    }

    fs::path WriteWave(
        const std::string& name, unsigned channels, DWORD rate, unsigned bits, const std::string& samples)
    {
        return m_environment->WriteWave(name, channels, rate, bits, samples);
    }

    // An opened sound over a WAVE file of the samples; the test keeps it.
    WaveSound* MakeSound(const std::string& name, unsigned channels, DWORD rate, unsigned bits,
        const std::string& samples, LONG key = 0, LONG priority = 0)
    {
        m_sounds.push_back(m_environment->MakeSound(name, channels, rate, bits, samples, key, priority));
        return m_sounds.back().get();
    }

    std::unique_ptr<SoundEnvironment> m_environment;
    fs::path m_root;
    std::vector<std::unique_ptr<WaveSound>> m_sounds;
};

} // namespace soundfixture
