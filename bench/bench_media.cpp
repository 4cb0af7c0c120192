// One second of a 1280 x 720 clip decoded and shown by a media file item in the playback window, on
// a screen of that size, against the second itself: the "vs_duration" counter is the wall time the
// virtual clock's second took, in seconds. The clip (with its sound) is encoded by mkvideo at build
// time. Run with PLATFORM_BACKEND=headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

#include "docmodel/ItemGroup.h"
#include "docmodel/MediaFileItem.h"
#include "docmodel/TimelineDocument.h"
#include "modelcore/ModelUnits.h"
#include "platform/testing/Testing.h"
#include "player/PlaybackWindow.h"
#include "tools/mkshow/ShowDescription.h"

namespace {

constexpr int Width = 1280, Height = 720;

// The screen is made at its first use, from this.
const bool screenSize = setenv("PLATFORM_SCREEN", "1280x720x32", 1) == 0;

// A show file of one hour-long scene whose media file item covers the stage, the size of the screen.
std::string WriteShow()
{
    const LONG stageWidth = Width * UnitsPerInch / 96, stageHeight = Height * UnitsPerInch / 96;
    std::ostringstream description;
    description << "stage " << stageWidth << " " << stageHeight << "\nsettings autoadvance 1\n"
                << "scene Scene\n  times 0 " << 3600 * FramesPerSecond << "\n"
                << "  media Clip \"" << BENCH_CLIP << "\"\n";
    std::istringstream in(description.str());
    const std::string path = "/tmp/bench-media-" + std::to_string(getpid()) + ".shw";
    mkshow::WriteShow(in, ".", path);
    return path;
}

// The frame number the test pattern carries in its bottom row of blocks, across the screen.
int FrameShown()
{
    HDC dc = GetDC(nullptr);
    platform::snapshot::Image screen = platform::snapshot::CaptureDC(dc);
    ReleaseDC(nullptr, dc);
    int number = 0;
    for (int bit = 0; bit < 8; ++bit)
        number |= (screen.At((2 * bit + 1) * Width / 16, Height - Height / 16) & 0xFF) > 128 ? 1 << bit : 0;
    return number;
}

void BM_PlayOneSecondOfWideVideo(benchmark::State& state)
{
    if (!screenSize || GetSystemMetrics(SM_CXSCREEN) != Width || GetSystemMetrics(SM_CYSCREEN) != Height) {
        state.SkipWithError("the screen is not 1280 x 720");
        return;
    }
    const std::string path = WriteShow();
    TimelineDocument document;
    const BOOL opened = document.OnOpenDocument(path.c_str());
    std::remove(path.c_str());
    if (!opened) {
        state.SkipWithError("the show does not open");
        return;
    }
    auto* window = new PlaybackWindow;
    window->StartShow(&document);
    platform::headless::AdvanceClock(PlaybackInterval * 2);
    auto* scene = static_cast<ItemGroup*>(document.GetSceneGroup()->ChildAt(0));
    auto* item = dynamic_cast<MediaFileItem*>(scene->ChildAt(0));
    MciWindowPlayer* player = item ? item->GetPlayer() : nullptr;
    if (!player || !player->IsPlaying() || CRect(player->GetDisplayRect()) != CRect(0, 0, Width, Height)) {
        state.SkipWithError("the clip does not play over the screen");
        window->StopShow();
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        player->Stop();
        player->Seek(0);
        auto t0 = std::chrono::steady_clock::now();
        player->Play();
        platform::headless::AdvanceClock(1000);
        auto t1 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        wall += seconds;
        state.SetIterationTime(seconds);
        platform::headless::TakePlayedAudio();
    }
    state.counters["vs_duration"] = wall / double(state.iterations());
    // What was measured showed the frames: the pattern on the screen carries the number of the
    // frame at one second.
    if (FrameShown() != 25)
        state.SkipWithError("the clip's frames were not shown");
    window->StopShow();
    platform::headless::PumpUntilIdle();
}
BENCHMARK(BM_PlayOneSecondOfWideVideo)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
