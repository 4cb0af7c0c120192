// The bundled sample show as the player plays it: its scenes at chosen times against golden
// pictures of the screen, and the embedded font, picture and animation it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "docmodel/EmbeddedFontList.h"
#include "docmodel/TimelineDocument.h"
#include "modelcore/TimeValue.h"
#include "platform/testing/Testing.h"
#include "player/PlaybackWindow.h"

namespace {

std::string GoldenPath(const std::string& name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

platform::snapshot::Image CaptureScreen()
{
    HDC screen = ::GetDC(nullptr);
    platform::snapshot::Image image = platform::snapshot::CaptureDC(screen);
    ::ReleaseDC(nullptr, screen);
    return image;
}

LONG SceneFrame(const PlaybackWindow& window)
{
    return window.GetSceneTime().GetFrames();
}

// Ticks until the window shows the scene at the frame; false when it never does.
bool PlayUntil(const PlaybackWindow& window, int scene, LONG frame)
{
    for (int tick = 0; tick < 2000; ++tick) {
        if (window.GetSceneIndex() == scene && SceneFrame(window) == frame)
            return true;
        platform::headless::AdvanceClock(PlaybackInterval);
        platform::headless::PumpUntilIdle();
    }
    return false;
}

TEST(SampleShow, ItsScenesPlayAsTheGoldenPicturesShow)
{
    auto* document = new TimelineDocument;
    ASSERT_TRUE(document->OnOpenDocument(SAMPLE_SHOW));
    ASSERT_NE(document->GetFontList(), nullptr);
    EXPECT_EQ(document->GetFontList()->GetCount(), 1);
    auto* window = new PlaybackWindow;
    window->StartShow(document);
    platform::headless::PumpUntilIdle();
    HWND handle = window->GetSafeHwnd();
    ASSERT_TRUE(::IsWindowVisible(handle));

    struct Shot {
        int scene;
        LONG frame;
        const char* golden;
    } shots[] = {
        // The title's lines have wiped in.
        { 0, 60, "sample_title.png" },
        // The rocket on its way, small and then larger.
        { 1, 20, "sample_journey_early.png" },
        { 1, 80, "sample_journey_late.png" },
        // Two cels of the pinwheel.
        { 2, 10, "sample_pinwheel_a.png" },
        { 2, 11, "sample_pinwheel_b.png" },
        // The closing words have come in; the disabled scene was skipped.
        { 4, 40, "sample_closing.png" },
        // The contents: three scenes through the slots of a linked page beside their captions, and
        // the closing scene through a reference.
        { 5, 40, "sample_contents.png" },
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.golden);
        ASSERT_TRUE(PlayUntil(*window, shot.scene, shot.frame));
        EXPECT_EQ(platform::snapshot::MatchGolden(CaptureScreen(), GoldenPath(shot.golden)), "");
    }
    // The show loops: after the closing scene the title comes again.
    EXPECT_TRUE(PlayUntil(*window, 0, 5));
    window->StopShow();
    platform::headless::PumpUntilIdle();
    delete document;
}

// The frame number the clip's test pattern carries in its bottom row of blocks, read from the screen
// inside the rectangle.
int ClipFrameShownIn(const platform::snapshot::Image& screen, const RECT& area)
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    int number = 0;
    for (int bit = 0; bit < 8; ++bit) {
        uint32_t pixel = screen.At(area.left + (2 * bit + 1) * width / 16, area.top + height - height / 16);
        number |= (pixel & 0xFF) > 128 ? 1 << bit : 0;
    }
    return number;
}

TEST(SampleShow, TheFilmScenePlaysItsClipWithSound)
{
    // A copy of the show with its clip in a folder of its own (the show opens for one reader at a
    // time, and the clip is played from beside it wherever it is).
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("sample-film-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path original(SAMPLE_SHOW);
    std::filesystem::copy_file(original, folder / "SAMPLE.SHW");
    std::filesystem::copy_file(original.parent_path() / "SampleClip.avi", folder / "SampleClip.avi");
    auto* document = new TimelineDocument;
    ASSERT_TRUE(document->OnOpenDocument((folder / "SAMPLE.SHW").string().c_str()));
    auto* window = new PlaybackWindow;
    window->StartShow(document);
    platform::headless::PumpUntilIdle();
    // The clip starts with the step that leaves its start time, frame 9 of the scene.
    ASSERT_TRUE(PlayUntil(*window, 6, 10));
    platform::headless::TakePlayedAudio();
    const RECT clip { 299, 224, 725, 544 }; // 320 by 240 at 96 pixels per inch, at the stage's centre
    for (LONG frame : { 20L, 45L }) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(PlayUntil(*window, 6, frame));
        const LONG playedMs = (frame - 10) * LONG(PlaybackInterval);
        EXPECT_EQ(ClipFrameShownIn(CaptureScreen(), clip), playedMs * 25 / 1000);
    }
    // Its sound, 16-bit mono at 22050 Hz, is the 440 Hz tone: count the rising zero crossings.
    std::vector<BYTE> played = platform::headless::TakePlayedAudio();
    const size_t samples = played.size() / 2;
    ASSERT_GE(samples, size_t(22050));
    int rising = 0;
    auto sample = [&](size_t i) { return int16_t(played[2 * i] | played[2 * i + 1] << 8); };
    for (size_t i = 1; i < samples; ++i)
        rising += sample(i - 1) < 0 && sample(i) >= 0;
    EXPECT_NEAR(rising, 440.0 * double(samples) / 22050, 440 * 0.05);
    // Past the clip's end the scene's dark background shows where the pattern's white bar was.
    EXPECT_EQ(CaptureScreen().At(310, 300) & 0xFFFFFF, 0xFFFFFFu);
    ASSERT_TRUE(PlayUntil(*window, 6, 85));
    EXPECT_LT(CaptureScreen().At(310, 300) & 0xFF, 0x80u);
    window->StopShow();
    platform::headless::PumpUntilIdle();
    delete document;
    std::filesystem::remove_all(folder);
}

} // namespace
