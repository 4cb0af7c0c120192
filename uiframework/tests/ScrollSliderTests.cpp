/*
 * Checks a slider that reports through scroll messages, at two levels. The scale tests call free
 * functions that turn sizes, ranges and offsets into thumb metrics, ticks, values and bar colours,
 * with no window involved. The fixture tests create real controls, feed them keys and mouse
 * messages, and compare what the parent heard with an expected log. Told() hands over what has
 * gathered since its last call, so the order of these comparisons matters. A parameterised test
 * compares a painted set of sliders with a stored picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "uiframework/ScrollSlider.h"
#include "uiframework/ScrollSliderScale.h"

namespace {

using Log = std::vector<std::string>;

} // namespace

TEST(ScrollSliderScaleTest, ThumbMetrics)
{
    // In these rows the thumb is 14 across from an extent of 23 upward and 10 at 22 and below, and
    // half is cross / 2. An odd extent loses one pixel of bar: 31 - 14 - 2 = 15 becomes 14, while
    // 30 gives 14 as it stands.
    struct Case {
        int e, cross, half, bar;
    };
    const Case cases[]
        = { { 30, 14, 7, 14 }, { 31, 14, 7, 14 }, { 23, 14, 7, 6 }, { 22, 10, 5, 10 }, { 21, 10, 5, 8 } };
    for (const Case& c : cases) {
        const ScrollSliderMetrics m = ScrollSliderMeasure(c.e);
        SCOPED_TRACE(c.e);
        EXPECT_EQ(m.cross, c.cross);
        EXPECT_EQ(m.half, c.half);
        EXPECT_EQ(m.bar, c.bar) << "E - C - 2, one less when their parity differs";
    }
}

TEST(ScrollSliderScaleTest, ScaleStepsAndTicks)
{
    struct Case {
        int length, span, step;
    };
    // The expected step keeps neighbouring ticks more than 3 pixels apart. 300 pixels over 100
    // give exactly 3 per value, so the step is 2, while 800 over 255 give 3.1 and keep step 1. The
    // span of -1 stands for a reversed range, which must still yield a usable step.
    const Case cases[] = { { 400, 100, 1 }, { 300, 100, 2 }, { 200, 100, 2 }, { 100, 100, 5 },
        { 50, 100, 10 }, { 20, 100, 25 }, { 5, 100, 100 }, { 8, 100, 50 }, { 300, 255, 4 }, { 150, 255, 8 },
        { 90, 255, 16 }, { 800, 255, 1 }, { 100, -1, 1 } };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollSliderScaleStep(c.length, c.span), c.step) << c.length << " " << c.span;

    // 0 to 255 on 300 pixels: 256 values in steps of 4, majors every 64, mediums every 16.
    const std::vector<ScrollSliderTick> ticks = ScrollSliderTicks(0, 255, 300, 9);
    // 64 steps of 4 make 65 ticks, both ends counted. The last one stands for 256, one past the
    // maximum, so offsets divide by 64 and tick 16 falls at 75. Out of a full depth of 9, mediums
    // get 6 and minors 3.
    ASSERT_EQ(ticks.size(), 65u);
    EXPECT_EQ(ticks[0].depth, 9);
    EXPECT_EQ(ticks[1].depth, 3);
    EXPECT_EQ(ticks[4].depth, 6);
    EXPECT_EQ(ticks[16].depth, 9);
    EXPECT_EQ(ticks[16].offset, 16 * 300 / 64);
    EXPECT_EQ(ticks[64].offset, 300);
    EXPECT_EQ(ticks[64].depth, 9);
    // 0 to 100 on 50 pixels: steps of 10, every tick a medium, majors at 0 and 50.
    const std::vector<ScrollSliderTick> tens = ScrollSliderTicks(0, 100, 50, 9);
    ASSERT_EQ(tens.size(), 11u);
    EXPECT_EQ(tens[0].depth, 9);
    EXPECT_EQ(tens[1].depth, 6);
    EXPECT_EQ(tens[5].depth, 9);
    EXPECT_EQ(tens[10].depth, 9);
}

TEST(ScrollSliderScaleTest, TheValueUnderThePointer)
{
    struct Case {
        int minimum, maximum, length, offset, value;
    };
    // With 0 to 255 on 100 pixels, value 127 truncates to pixel 49 and 128 to pixel 50, so offset
    // 50 gives 128. Offsets -30 and 500 lie off the track and clamp to the ends.
    const Case cases[] = {
        { 0, 100, 200, 0, 0 }, { 0, 100, 200, 100, 50 }, { 0, 100, 200, 200, 100 }, { 0, 100, 200, -30, 0 },
        { 0, 100, 200, 500, 100 }, { 0, 1, 100, 50, 1 }, // a span of 1 switches half-way
        { 0, 1, 100, 49, 0 },
        { 0, 255, 100, 50, 128 }, // more values than pixels: the first whose pixel reaches the offset
        { 0, 1000, 100, 25, 250 }, // on a multiple of the scale step when its pixel is the offset
    };
    for (const Case& c : cases) {
        const int value = ScrollSliderValueAt(c.minimum, c.maximum, c.length, c.offset);
        EXPECT_EQ(value, c.value) << c.minimum << ".." << c.maximum << " at " << c.offset;
    }
}

TEST(ScrollSliderScaleTest, BarPicturesByStyleByte)
{
    EXPECT_EQ(ScrollSliderBarOf(0x00), ScrollSliderBar::Ramp);
    EXPECT_EQ(ScrollSliderBarOf(0xC5), ScrollSliderBar::Ramp);
    EXPECT_EQ(ScrollSliderBarOf(0xF0), ScrollSliderBar::Ramp);
    EXPECT_EQ(ScrollSliderBarOf(0xA1), ScrollSliderBar::BlackToWhite);
    EXPECT_EQ(ScrollSliderBarOf(0xD3), ScrollSliderBar::GreyPair);
    EXPECT_EQ(ScrollSliderBarOf(0x41), ScrollSliderBar::TwoWedges);
    EXPECT_EQ(ScrollSliderBarOf(0x90), ScrollSliderBar::Hue);
    EXPECT_EQ(ScrollSliderBarOf(0xB0), ScrollSliderBar::GreyToBlue);
    EXPECT_EQ(ScrollSliderRampBand(RGB(0, 0, 0), RGB(255, 255, 255), 0), RGB(0, 0, 0));
    EXPECT_EQ(ScrollSliderRampBand(RGB(0, 0, 0), RGB(255, 255, 255), 39), RGB(255, 255, 255));
    // Band 39 is already the end colour, so a band's share is counted in 39ths: 78 * 20 / 39 = 40.
    EXPECT_EQ(ScrollSliderRampBand(RGB(0, 0, 0), RGB(78, 0, 0), 20), RGB(40, 0, 0));
    EXPECT_EQ(ScrollSliderHue(0), RGB(255, 0, 0));
    // Hues count tenths of a degree: 1200 is 120 degrees, and 3600 comes round to red again.
    EXPECT_EQ(ScrollSliderHue(1200), RGB(0, 255, 0));
    EXPECT_EQ(ScrollSliderHue(2400), RGB(0, 0, 255));
    EXPECT_EQ(ScrollSliderHue(600), RGB(255, 255, 0));
    EXPECT_EQ(ScrollSliderHue(3600), RGB(255, 0, 0));
}

namespace {

class ScrollSliderTest : public ui_test::ControlTest { };

} // namespace

TEST_F(ScrollSliderTest, KeysAndDragsSendScrollMessagesAndTheParentMovesTheThumb)
{
    HWND slider = MakeControl("PLM60_ScrollSlider", 0, 10, 10, 215, 31);
    ASSERT_NE(slider, nullptr);
    // Starting from -1 makes the checks fail if the call leaves the outputs untouched.
    int minimum = -1, maximum = -1;
    ScrollSliderGetRange(slider, &minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 100);
    EXPECT_EQ(GetWindowLong(slider, SSL_SECOND_COLOUR), 0xFFFFFF);
    SetFocus(slider);
    for (int key : { VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_UP, VK_RIGHT, VK_LEFT, VK_DOWN, int('A') })
        Press(UINT(key));
    // Nine keys give eight entries, since 'A' sends nothing. Up and Right share code 0, Left and
    // Down share code 1.
    EXPECT_EQ(Told(),
        (Log { "hscroll 2 0", "hscroll 3 0", "hscroll 7 0", "hscroll 6 0", "hscroll 0 0", "hscroll 0 0",
            "hscroll 1 0", "hscroll 1 0" }));
    // Track from 7 to 207 (200 pixels): the thumb at 50 is centred on 107.
    EXPECT_EQ(ScrollSliderSetPos(slider, 50, TRUE), 0);
    // The grab offset of 3 is taken off each pointer position: 130 - 3 - 7 = 120 pixels along the
    // track of 200, which is 60. The move to 160 comes after the release and must add no entry.
    Mouse(slider, WM_LBUTTONDOWN, 110, 20, MK_LBUTTON); // on the thumb, 3 pixels off its centre
    Mouse(slider, WM_MOUSEMOVE, 130, 20, MK_LBUTTON);
    Mouse(slider, WM_LBUTTONUP, 130, 20);
    Mouse(slider, WM_MOUSEMOVE, 160, 20);
    EXPECT_EQ(Told(), (Log { "hscroll 5 50", "hscroll 5 60", "hscroll 5 60" }))
        << "no jump: the grab offset holds";
    // Nothing has moved the thumb from 107, so 57 lies outside it and (57 - 7) * 100 / 200 = 25 is
    // sent.
    Mouse(slider, WM_LBUTTONDOWN, 57, 20, MK_LBUTTON); // beside the thumb: the value under the pointer
    Mouse(slider, WM_LBUTTONUP, 57, 20);
    EXPECT_EQ(Told(), (Log { "hscroll 5 25", "hscroll 5 25" }));
    EXPECT_EQ(ScrollSliderGetPos(slider), 50) << "the slider never moves its own thumb";

    ScrollSliderSetRange(slider, 5, 5, TRUE);
    Mouse(slider, WM_LBUTTONDOWN, 57, 20, MK_LBUTTON);
    Mouse(slider, WM_LBUTTONUP, 57, 20);
    EXPECT_EQ(Told(), Log {}) << "an empty range sends no drag messages";
}

TEST_F(ScrollSliderTest, AVerticalSliderGrowsForItsThumbAndCountsUpward)
{
    HWND slider = MakeControl("PLM60_ScrollSlider", SSLS_VERTICAL, 10, 40, 31, 200);
    RECT r;
    GetWindowRect(slider, &r);
    MapWindowPoints(nullptr, Parent(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.top, 33) << "moved up by half the thumb";
    // The window is now 213 high; half a thumb at either end leaves 199 pixels of track, from 7 to
    // 206.
    EXPECT_EQ(r.bottom - r.top, 200 + 2 * 7 - 1);
    // Track from 7 to 206: the top is the maximum.
    Mouse(slider, WM_LBUTTONDOWN, 20, 7, MK_LBUTTON);
    // The thumb started at position 0, at the bottom, so the press at the top was beside it and no
    // grab offset shifts this move.
    Mouse(slider, WM_MOUSEMOVE, 20, 206, MK_LBUTTON);
    Mouse(slider, WM_LBUTTONUP, 20, 206);
    EXPECT_EQ(Told(), (Log { "vscroll 5 100", "vscroll 5 0", "vscroll 5 0" }));
    ScrollSliderSetPos(nullptr, 3, TRUE);
    EXPECT_EQ(platform::MessageBeeps().size(), 1u) << "a null window beeps";
}

using ScrollSliderPaintTest = ui_test::ControlPaintTest;

TEST_P(ScrollSliderPaintTest, BarPicturesScalesAndThumbs)
{
    const DWORD styles[] = { 0x00, 0x20, 0x30, 0x40, 0x50, 0x60, 0x90, 0xB0 };
    int y = 4;
    for (DWORD style : styles) {
        HWND slider = MakeControl("PLM60_ScrollSlider", style, 4, y, 150, 31);
        ScrollSliderSetColors(slider, RGB(255, 255, 0), RGB(0, 0, 128), TRUE);
        // Spreads the thumbs along the tracks: 0x20 gives 32 * 100 / 176 = 18, and 0xB0 gives 100.
        ScrollSliderSetPos(slider, int(style) * 100 / 0xB0, TRUE);
        y += 33;
    }
    HWND vertical = MakeControl("PLM60_ScrollSlider", SSLS_VERTICAL | 0x90, 160, 12, 31, 150);
    ScrollSliderSetRange(vertical, 0, 255, TRUE);
    ScrollSliderSetPos(vertical, 200, TRUE);
    MakeControl("PLM60_ScrollSlider", SSLS_VERTICAL | 0x30, 200, 12, 20, 150); // the small thumb
    platform::headless::PumpUntilIdle();
    // The loop has left y at 4 + 8 * 33 = 268, so the picture's height follows the number of
    // styles.
    EXPECT_EQ(platform::snapshot::MatchGolden(Picture(230, y), Golden("scroll-sliders")), "");
}

// The test body never reads the parameter itself; it takes effect through ControlPaintTest.
INSTANTIATE_TEST_SUITE_P(Screens, ScrollSliderPaintTest, ::testing::Values(1, 4, 8, 32));
