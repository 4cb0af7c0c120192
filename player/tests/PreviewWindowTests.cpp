// The open dialog's preview window and its slider: stepping through a show's thumbnails on the
// clock and on request, the slider following, and the thumbnail drawn to scale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/testing/Testing.h"
#include "player/PlayerIds.h"
#include "player/PreviewReader.h"
#include "player/PreviewWindow.h"
#include "tools/mkshow/ShowDescription.h"

namespace fs = std::filesystem;

namespace {

// Three scenes with thumbnails: red 200 by 100, green 32 by 32, blue 20 by 10.
constexpr const char* ThreeThumbnails = R"(stage 2032000 1524000
scene "One"
  times 0 18
  thumbnail 200 100 0xFF0000
scene "Two"
  times 0 18
  thumbnail 32 32 0x00FF00
scene "Three"
  times 0 18
  thumbnail 20 10 0x0000FF
)";

constexpr const char* NoThumbnails = R"(stage 2032000 1524000
scene "Bare"
  times 0 18
)";

// Sets up the preview button and the slider as children of one parent. The window under test is
// never handed the slider; the two have only the parent and their control ids in common.
class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/preview-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_directory = pattern;
        setenv("TMPDIR", m_directory.c_str(), 1);
        // This registers the trackbar class, without which the slider below could not be created.
        InitCommonControls();
        // A parent holding the preview (a 100 by 100 owner-drawn button) and its slider.
        m_parent = ::CreateWindowEx(
            0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        // For a child window the menu argument carries the control id.
        HWND button = ::CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 100, 100,
            m_parent, HMENU(UINT_PTR(IDC_PREVIEW)), nullptr, nullptr);
        m_slider = ::CreateWindowEx(0, TRACKBAR_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 120, 100, 20, m_parent,
            HMENU(UINT_PTR(IDC_SLIDER)), nullptr, nullptr);
        ASSERT_TRUE(button && m_slider);
        m_window = std::make_unique<PreviewWindow>();
        ASSERT_TRUE(m_window->SubclassWindow(button));
    }
    // The order matters. Stepping stops while the window still exists, and the button gets its own
    // window procedure back before the C++ object goes, so no message can reach a deleted object.
    // Destroying the parent then takes both children with it, and the pump handles what is still
    // queued.
    void TearDown() override
    {
        m_window->Stop();
        m_window->UnsubclassWindow();
        m_window.reset();
        ::DestroyWindow(m_parent);
        platform::headless::PumpUntilIdle();
        unsetenv("TMPDIR");
        fs::remove_all(m_directory);
    }

    // A reader of the described show, with its thumbnails.
    PreviewReader* Reader(const char* description)
    {
        std::istringstream in(description);
        const std::string path = m_directory + "/show.shw";
        mkshow::WriteShow(in, m_directory, path);
        // The tests pass this pointer straight to SetReader and do not delete it. Each call writes
        // the same show.shw, and the drawing test does so while the window still has the earlier
        // reader.
        auto* reader = new PreviewReader;
        reader->Open(path.c_str(), TRUE);
        return reader;
    }
    // Both parameters are 0, so this suits only messages that query the slider.
    LRESULT Slider(UINT message) { return ::SendMessage(m_slider, message, 0, 0); }
    static void Tick(int intervals = 1)
    {
        for (int i = 0; i < intervals; ++i) {
            // The clock moves one interval at a time with a pump after each, because timer
            // messages can merge: a single jump over three intervals might arrive as one tick.
            platform::headless::AdvanceClock(PreviewTimerInterval);
            platform::headless::PumpUntilIdle();
        }
    }
    platform::snapshot::Image Picture()
    {
        // FALSE leaves the background unerased, so pixels of the previous picture stay unless the
        // window paints over them. UpdateWindow then paints at once, without waiting for the
        // message loop.
        m_window->InvalidateRect(nullptr, FALSE);
        m_window->UpdateWindow();
        HDC dc = ::GetDC(m_window->m_hWnd);
        platform::snapshot::Image image = platform::snapshot::CaptureDC(dc);
        ::ReleaseDC(m_window->m_hWnd, dc);
        return image;
    }

    std::string m_directory;
    HWND m_parent = nullptr;
    HWND m_slider = nullptr;
    std::unique_ptr<PreviewWindow> m_window;
};

TEST_F(PreviewWindowTest, PlayingStepsOnTheClockToTheLastThumbnailAndTheSliderFollows)
{
    m_window->SetReader(Reader(ThreeThumbnails));
    EXPECT_EQ(Slider(TBM_GETRANGEMIN), 0);
    // Slider positions are frame indexes, so three thumbnails give the range 0 to 2.
    EXPECT_EQ(Slider(TBM_GETRANGEMAX), 2);
    EXPECT_EQ(Slider(TBM_GETPOS), 0);
    m_window->Play();
    EXPECT_TRUE(m_window->IsPlaying());
    Tick();
    EXPECT_EQ(m_window->GetCurrentFrame(), 1);
    EXPECT_EQ(Slider(TBM_GETPOS), 1);
    Tick();
    EXPECT_EQ(m_window->GetCurrentFrame(), 2);
    // The tick after the last thumbnail stops the stepping there.
    Tick();
    EXPECT_FALSE(m_window->IsPlaying());
    EXPECT_EQ(m_window->GetCurrentFrame(), 2);
    // Played at the last thumbnail, it starts again from the first.
    m_window->Play();
    // The jump from 2 back to 0 happens inside Play, before any tick.
    EXPECT_EQ(m_window->GetCurrentFrame(), 0);
    EXPECT_EQ(Slider(TBM_GETPOS), 0);
    Tick();
    EXPECT_EQ(m_window->GetCurrentFrame(), 1);
    m_window->Stop();
    // A timer still running would have moved the frame from 1 to 2 within these three intervals.
    Tick(3);
    EXPECT_EQ(m_window->GetCurrentFrame(), 1);
}

TEST_F(PreviewWindowTest, StepsOnRequestStayInsideTheThumbnails)
{
    m_window->SetReader(Reader(ThreeThumbnails));
    enum class Step { Next, Previous, Rewind, Set };
    // The rows run on one window and each starts where the last one ended, so their order is part
    // of the test. Setting -1 while at 2 leaves 2, which shows that a frame out of range is
    // ignored; clamping would have given 0.
    const struct {
        const char* what;
        Step step;
        int frame; // for Set
        int expected;
    } steps[] = {
        { "back from the first", Step::Previous, 0, 0 },
        { "one on", Step::Next, 0, 1 },
        { "to the last", Step::Set, 2, 2 },
        { "past the last", Step::Next, 0, 2 },
        { "a frame before the first", Step::Set, -1, 2 },
        { "the frame count", Step::Set, 3, 2 },
        { "the current one", Step::Set, 2, 2 },
        { "one back", Step::Previous, 0, 1 },
        { "rewound", Step::Rewind, 0, 0 },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        switch (s.step) {
        case Step::Next:
            m_window->Next();
            break;
        case Step::Previous:
            m_window->Previous();
            break;
        case Step::Rewind:
            m_window->Rewind();
            break;
        case Step::Set:
            m_window->SetFrame(s.frame);
            break;
        }
        EXPECT_EQ(m_window->GetCurrentFrame(), s.expected);
        EXPECT_EQ(Slider(TBM_GETPOS), s.expected);
    }
}

TEST_F(PreviewWindowTest, AThumbnailIsDrawnToScaleAtTheTopLeftAndNoneShowsACrossedBox)
{
    m_window->SetReader(Reader(ThreeThumbnails));
    // 200 by 100 into 100 by 100: 100 wide and 50 high; the rest of the area is the face colour,
    // also where the square thumbnail shown before it reached.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // A COLORREF keeps red in its lowest byte, while the snapshot keeps it in bits 16 to 23.
    // RGB(0x11, 0x22, 0x33) is 0x332211 as a COLORREF and becomes 0x112233 here.
    const uint32_t faceRgb
        = uint32_t(GetRValue(face)) << 16 | uint32_t(GetGValue(face)) << 8 | GetBValue(face);
    m_window->SetFrame(1);
    // The 32 by 32 thumbnail is enlarged to fill the whole area, so row 75 is green now and has to
    // be cleared when the wide one follows.
    EXPECT_EQ(Picture().At(50, 75), 0x00FF00u);
    m_window->SetFrame(0);
    platform::snapshot::Image red = Picture();
    EXPECT_EQ(red.At(0, 0), 0xFF0000u);
    // The last pixel of the scaled thumbnail, whose columns run 0 to 99 and rows 0 to 49. The next
    // check, at row 50, is just below it.
    EXPECT_EQ(red.At(99, 49), 0xFF0000u);
    EXPECT_EQ(red.At(50, 50), faceRgb);
    EXPECT_EQ(red.At(50, 99), faceRgb);

    // Without thumbnails, the crossed box; playing stops at the first tick.
    m_window->SetReader(Reader(NoThumbnails));
    EXPECT_EQ(Slider(TBM_GETPOS), 0);
    platform::snapshot::Image crossed = Picture();
    // The diagonals meet at the middle. In row 20 they pass near columns 20 and 79, so column 50
    // there shows the white of the box.
    EXPECT_EQ(crossed.At(50, 50), 0x000000u);
    EXPECT_EQ(crossed.At(50, 20), 0xFFFFFFu);
    m_window->Play();
    Tick();
    EXPECT_FALSE(m_window->IsPlaying());
    EXPECT_EQ(m_window->GetCurrentFrame(), 0);
}

} // namespace
