// Test support for the playback window: shows built from a show description, with coloured items
// that record what the window asks of them; ticks of the virtual clock and pictures of the screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "docmodel/ItemGroup.h"
#include "docmodel/TimelineDocument.h"
#include "platform/testing/Testing.h"
#include "player/PlaybackWindow.h"

namespace playback_test {

using platform::snapshot::Image;

// One time step an item saw: the times in frames (-1 for none) and its place among all the steps
// the items saw.
struct TimeStep {
    LONG t0;
    LONG t1;
    int serial;
};

// What every item was sent, in order: "TAG:COMMAND" for play commands ("TAG:COMMAND+" while the
// request's group-content flag is set).
std::vector<std::string>& CommandLog();

// A rectangle of one colour, active from its start to its end. A step that changes its activity
// invalidates its rectangle in the request's window. Records its steps, draws and commands.
class ColourItem : public TimelineItem {
    DECLARE_SERIAL(ColourItem)
public:
    ColourItem() = default;
    ColourItem(const char* tag, COLORREF colour, const RECT& bounds, LONG startFrame, LONG endFrame);

    BOOL Draw(DrawRequest* request) override;
    BOOL Update(DrawRequest* request) override;
    BOOL HandleEvent(int command, DrawRequest* request) override;
    void Serialize(CArchive& ar) override;

    std::string m_tag;
    COLORREF m_colour = 0;
    std::vector<TimeStep> m_steps;
    std::vector<LONG> m_drawTimes;
};

// Scenes of one show: end frame, enabled flag and the item each holds.
struct SceneSpec {
    LONG endFrame;
    BOOL enabled = TRUE;
    COLORREF colour = RGB(200, 0, 0);
    // The item's span within the scene; -1 for the whole scene.
    LONG itemStart = 0;
    LONG itemEnd = -1;
    // Handed over to the scene.
    TransitionEffect* inEffect = nullptr;
    TransitionEffect* outEffect = nullptr;
};

// A show described with its scenes and play settings; each scene holds one ColourItem across the
// middle of the stage, the show group one ColourItem in the top-left corner.
class TestShow {
public:
    TestShow(const std::vector<SceneSpec>& scenes, LONG autoAdvance, LONG loop,
        LONG stageWidth = 1024 * 254000 / 96, LONG stageHeight = 768 * 254000 / 96);

    TimelineItem* Scene(int index) const;
    ColourItem* SceneItem(int index) const;
    ColourItem* ShowItem() const { return m_pShowItem; }

    // The document is deleted by the window when it is the main window; tests keep it otherwise.
    TimelineDocument m_document;

private:
    ColourItem* m_pShowItem = nullptr;
};

// A window started on the show, with the clock moved to its first paint.
PlaybackWindow* StartWindow(TimelineDocument& document);
// Moves the virtual clock by n timer intervals.
void Tick(int n = 1);
Image CaptureScreen();
// The screen's centre pixel, and a colour, as 0xRRGGBB.
uint32_t CentrePixel();
uint32_t AsPixel(COLORREF colour);
std::string GoldenPath(const std::string& name);
LONG Frames(const TimeValue& time);

// Each test plays one show; the window ends before the show.
class ShowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A stage width of 0 gives the screen's stage.
    TestShow& Show(const std::vector<SceneSpec>& scenes, LONG autoAdvance, LONG loop, LONG stageWidth = 0,
        LONG stageHeight = 0);
    PlaybackWindow* Start(TestShow& show);

    std::unique_ptr<TestShow> m_pShow;
    HWND m_hWnd = nullptr;
};

} // namespace playback_test
