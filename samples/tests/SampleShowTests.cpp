// The bundled sample show as the player plays it: its scenes at chosen times against golden
// pictures of the screen, and the embedded font, picture and animation it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

} // namespace
