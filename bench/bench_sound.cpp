// The software mixer mixing four 44.1 kHz 16-bit stereo voices for one second of sound (played
// out on the headless device by the virtual clock), against `sox -m` mixing the same four WAVE
// files in the same run. Counters: milliseconds per mixed second, and the ratio to sox (target:
// below 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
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
#include "platform/testing/Testing.h"

namespace {

namespace fs = std::filesystem;

// Measures the mixer against the sox command on identical input. Files() builds the environment on
// first use: a private directory, the variables and drive table that point into it, and one WAVE
// file per voice. The benchmark opens these files as WaveSound objects, plays them together while
// stepping the virtual clock until none is left playing, and then runs sox over the same files.
// Both sides are timed by the wall clock and summed separately over the iterations.
constexpr int Voices = 4;
constexpr int Rate = 44100;

// Initialized before main, so the backend is chosen before a benchmark makes its first platform
// call.
const bool g_headless = [] {
    ::setenv("PLATFORM_BACKEND", "headless", 1);
    return true;
}();

// The format must hold one %ld; an int argument is widened to long by the parameter. Text beyond
// 255 characters is cut off.
std::string Numbered(const char* format, long n)
{
    char text[256];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// Writes the low bytes of v, lowest first, as WAVE files need. The rate 44100 is AC44 in hex, so
// four bytes come out as 44 AC 00 00.
void Put(std::string& out, DWORD v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(v >> (8 * i)));
}

// One second of a two-tone chord per voice, as a WAVE file.
void WriteVoice(const fs::path& path, int voice)
{
    // Voice 0 has 220 Hz on the left and 330 Hz on the right; voice 3 has 880 and 990. Four peaks
    // of 6000 add up to 24000, which still fits a 16-bit sample, so the mix does not clip.
    std::string data;
    for (int f = 0; f < Rate; ++f)
        for (int c = 0; c < 2; ++c)
            Put(data,
                DWORD(uint16_t(
                    int16_t(6000 * std::sin(2 * M_PI * (220.0 * (voice + 1) + 110 * c) * f / Rate)))),
                2);
    std::string file = "RIFF";
    // The size counts what follows this field: 36 header bytes plus 44100 frames of 4 bytes,
    // 176436 in total.
    Put(file, DWORD(36 + data.size()), 4);
    file += "WAVEfmt ";
    Put(file, 16, 4);
    Put(file, 1, 2);
    Put(file, 2, 2);
    Put(file, Rate, 4);
    Put(file, Rate * 4, 4);
    Put(file, 4, 2);
    Put(file, 16, 2);
    file += "data";
    Put(file, DWORD(data.size()), 4);
    std::ofstream(path, std::ios::binary) << file << data;
}

struct Setup {
    fs::path root;
    std::vector<fs::path> voices;
    Setup()
    {
        // The process id keeps two runs at the same time out of each other's directory.
        root = fs::temp_directory_path() / Numbered("bench-sound-%ld", long(::getpid()));
        fs::create_directories(root / "tmp");
        fs::create_directories(root / "data/tovik/windows");
        ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("PLATFORM_REGISTRY", (root / "registry.txt").c_str(), 1);
        // Drive D becomes the private directory, which is how D:\voice0.wav in the benchmark
        // reaches the file written below.
        platform::SetDriveTable("C=/;D=" + root.string());
        TempStoreStartup();
        for (int v = 0; v < Voices; ++v) {
            voices.push_back(root / Numbered("voice%ld.wav", v));
            WriteVoice(voices.back(), v);
        }
    }
    ~Setup() { fs::remove_all(root); }
};

Setup& Files()
{
    static Setup setup;
    return setup;
}

double SoxSeconds()
{
    // With -m sox lowers the inputs by their number unless volumes are given, so -v 1 keeps them
    // at full level; -D turns dithering off.
    std::string command = "sox -D -m";
    for (const fs::path& voice : Files().voices) {
        command += " -v 1 ";
        command += voice.string();
    }
    command += ' ';
    command += (Files().root / "sox.wav").string();
    command += " 2>/dev/null";
    auto start = std::chrono::steady_clock::now();
    // The time covers the whole command, including process start and file access. A failed command
    // yields 0.
    int result = std::system(command.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result == 0 ? seconds : 0;
}

void BM_MixFourVoicesForOneSecond(benchmark::State& state)
{
    // Has to come first: it creates the voice files and drive mapping that the sounds below open.
    Setup& setup = Files();
    SoundObject::SetFormatAdaptation(1);
    std::vector<std::unique_ptr<WaveSound>> sounds;
    for (int v = 0; v < Voices; ++v) {
        auto sound = std::make_unique<WaveSound>();
        auto clip = std::make_unique<WaveClip>();
        clip->SetFileName(Numbered("D:\\voice%ld.wav", v).c_str());
        clip->ReadHeader(1);
        sound->SetClip(std::move(clip));
        sound->Open();
        sounds.push_back(std::move(sound));
    }
    double ours = 0, sox = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (auto& sound : sounds)
            sound->Play(0);
        while (SoundMixer::PlayingCount() > 0)
            platform::headless::AdvanceClock(400);
        // Stops the clock before the played audio is taken and sox runs, so neither counts as
        // mixing. The benchmark's own time column does include them; the counters do not.
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        platform::headless::TakePlayedAudio();
        sox += SoxSeconds();
    }
    sounds.clear();
    SoundRegistry::Instance().Clear();
    (void)setup;
    const double runs = double(state.iterations());
    state.counters["ms_per_second"] = ours * 1000 / runs;
    state.counters["sox_ms"] = sox * 1000 / runs;
    state.counters["vs_sox"] = sox > 0 ? ours / sox : 0;
}
BENCHMARK(BM_MixFourVoicesForOneSecond)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
