// The player on a desktop display plays its sound through SDL's audio device: SDL's disk driver
// writes what the device played to a file, which must hold the show's tone sample for sample as
// the waveform output's capture holds it. Run under a virtual X server.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

uint32_t Little(const std::vector<unsigned char>& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + size_t(i)];
    return value;
}

struct Pcm {
    uint32_t rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<unsigned char> samples;
};

// The PCM of a WAVE file of the plain 44-byte form the capture writes.
bool ReadCapture(const fs::path& path, Pcm& pcm)
{
    std::vector<unsigned char> bytes = ReadBytes(path);
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0
        || std::memcmp(&bytes[36], "data", 4) != 0)
        return false;
    pcm.channels = int(Little(bytes, 22, 2));
    pcm.rate = Little(bytes, 24, 4);
    pcm.bits = int(Little(bytes, 34, 2));
    size_t size = std::min<size_t>(Little(bytes, 40, 4), bytes.size() - 44);
    pcm.samples.assign(bytes.begin() + 44, bytes.begin() + 44 + long(size));
    return true;
}

// The first channel's sample n of the bytes, centred on 0 and scaled to -1..1.
double Sample(const Pcm& format, const std::vector<unsigned char>& bytes, size_t n)
{
    const size_t frame = size_t(format.channels * format.bits / 8);
    if (format.bits == 8)
        return (int(bytes[n * frame]) - 128) / 128.0;
    return int16_t(Little(bytes, n * frame, 2)) / 32768.0;
}

TEST(PlayerDesktopSound, TheShowsToneGoesThroughTheSdlAudioDevice)
{
    const fs::path dir = fs::temp_directory_path() / ("player_desktop_sound_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "tmp");
    // No configuration at all, as on a fresh machine: the sound must play without a box.
    const std::string command = "cd '" + dir.string() + "' && env PLATFORM_BACKEND=sdl SDL_AUDIODRIVER=disk"
        + " SDL_DISKAUDIOFILE='" + (dir / "device.raw").string() + "' PLATFORM_AUDIO_CAPTURE='"
        + (dir / "capture.wav").string() + "' PLATFORM_REGISTRY='" + (dir / "registry.txt").string()
        + "' TMPDIR='" + (dir / "tmp").string() + "' timeout -k 5 60 '" + PLAYER_PROGRAM + "' '" + TONE_SHOW
        + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    ASSERT_EQ(WEXITSTATUS(status), 0) << output;

    Pcm capture;
    ASSERT_TRUE(ReadCapture(dir / "capture.wav", capture)) << output;
    const std::vector<unsigned char> device = ReadBytes(dir / "device.raw");
    const size_t frame = size_t(capture.channels * capture.bits / 8);
    ASSERT_GT(frame, 0u);
    // The device played at least a second of what the waveform output gave it, byte for byte.
    const size_t common = std::min(device.size(), capture.samples.size()) / frame * frame;
    ASSERT_GE(common, capture.rate * frame)
        << device.size() << " bytes played, " << capture.samples.size() << " captured";
    EXPECT_TRUE(std::equal(device.begin(), device.begin() + long(common), capture.samples.begin()));

    // It is the tone: loud, and crossing zero 880 times a second.
    size_t first = 0;
    const size_t frames = common / frame;
    while (first < frames && std::fabs(Sample(capture, device, first)) < 0.05)
        ++first;
    const size_t window = capture.rate / 2;
    ASSERT_LE(first + window, frames) << "the tone starts at frame " << first;
    double energy = 0;
    int crossings = 0;
    for (size_t n = first; n < first + window; ++n) {
        const double v = Sample(capture, device, n);
        energy += v * v;
        if (n > first && (Sample(capture, device, n - 1) < 0) != (v < 0))
            ++crossings;
    }
    EXPECT_GT(std::sqrt(energy / double(window)), 0.1);
    EXPECT_NEAR(crossings, 440, 8);
    fs::remove_all(dir);
}

} // namespace
