/*
 * Checks a slider with an optional number box, first as pure geometry and then as a live control.
 * The geometry tests build a SliderGeometry from a size and units, then map points to values and
 * typed text to numbers without any window. The control tests drive a real slider and read back
 * its value and the commands its parent was told. They aim the mouse with the same Horizontal()
 * and AtValue() helpers, so a control pressed that way has to measure 200 by 23 and have no box. A
 * last test compares four painted sliders with a stored picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "uiframework/SliderControl.h"
#include "uiframework/SliderGeometry.h"
#include "utilities/uiservices.h"

namespace {

using Log = std::vector<std::string>;

// Width and height units that scale as in dialogs, by quarters across and eighths down: a gap of 6
// is 6 * 6 / 4 = 9 pixels, and a height of 12 is 12 * 13 / 8 = 19.
const SIZE kUnits = { 6, 13 };

// A horizontal slider 200 by 23 without a box: thumb half-length 4, the drag length 192.
SliderGeometry Horizontal()
{
    return SliderMeasure(SIZE { 200, 23 }, kUnits, false, RECT {}, true);
}

// The x of a value on the horizontal slider's drag scale.
POINT AtValue(const SliderGeometry& g, int value)
{
    // The fixed 192 holds just for an area 200 wide with a half-length of 4, as Horizontal()
    // gives. Value 50 lands at 4 + 96 = 100, the middle of the thumb in the default position. The
    // division truncates, so 61 lands on pixel 4 + 117 = 121.
    return POINT { g.halfLength + g.area.left + value * 192 / 100, 10 };
}

} // namespace

TEST(SliderGeometryTest, AreaGrooveAndThumb)
{
    const SliderGeometry g = Horizontal();
    EXPECT_EQ(g.halfLength, 4);
    EXPECT_EQ(g.halfWidth, 6);
    EXPECT_EQ(g.groove.left, 4);
    EXPECT_EQ(g.groove.right, 196);
    EXPECT_EQ(g.groove.top, 7) << "groove thickness 7 centred: d = (7 - 23) / 2 = -8";
    EXPECT_EQ(g.groove.bottom, 15);
    // The tests rely on the defaults of SliderRange, which act as 0 to 100 in steps of 10.
    const SliderRange range;
    RECT thumb = SliderThumbRect(g, range, 50, false);
    EXPECT_EQ(thumb.left, 96);
    EXPECT_EQ(thumb.right, 104);
    EXPECT_EQ(thumb.top, 3);
    EXPECT_EQ(thumb.bottom, 17);
    thumb = SliderThumbRect(g, range, 0, false);
    EXPECT_EQ(thumb.left, 0) << "kept inside the area";

    // A box at the right edge with room set aside: the area ends a gap of 6 / 4 units before it.
    const RECT box = SliderNumboxRect(SIZE { 200, 23 }, kUnits, false, true, 30);
    // The box is 30 wide, so it starts at 200 - 30 = 170, and the gap of 9 ends the area at 161.
    // With the last argument false no room is set aside and the area keeps its full 200.
    EXPECT_EQ(box.left, 170);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(SliderMeasure(SIZE { 200, 23 }, kUnits, false, box, true).area.right, 161);
    EXPECT_EQ(SliderMeasure(SIZE { 200, 23 }, kUnits, false, box, false).area.right, 200);
    // Vertical: the box 12 / 8 units high at the top, the thumb sized from it.
    const RECT top = SliderNumboxRect(SIZE { 30, 200 }, kUnits, true, true, 0);
    EXPECT_EQ(top.bottom, 19);
    const SliderGeometry v = SliderMeasure(SIZE { 30, 200 }, kUnits, true, top, true);
    EXPECT_EQ(v.area.top, 28);
    EXPECT_EQ(v.halfLength, 4) << "MulDiv(19, 4, 20) rounds";
    // On the vertical slider the groove is inset one pixel more than the half-length: 28 + 4 + 1 =
    // 33 at the top and 200 - 4 - 1 = 195 at the bottom.
    EXPECT_EQ(v.groove.top, 33);
    EXPECT_EQ(v.groove.bottom, 195);
    // With maximum equal to minimum the thumb sits at the groove's far end.
    EXPECT_EQ(SliderThumbRect(g, SliderRange { 5, 5, 1 }, 5, false).left, 192);
}

TEST(SliderGeometryTest, DraggingGivesGridValuesAndPressesStopOneStepShort)
{
    const SliderGeometry g = Horizontal();
    const SliderRange range;
    struct Case {
        int at, drag, beside;
    };
    // At a value's pixel: the drag takes its grid value; a press beside the thumb at 50 moves one
    // step short of the press's grid value, and never away from the press (54 and 46 lie just
    // beside the thumb, where that step would go back past the value).
    const Case cases[] = {
        { 75, 80, 70 },
        { 61, 60, 50 },
        { 54, 50, 50 },
        { 46, 50, 50 },
        { 0, 0, 10 },
        { 100, 100, 90 },
        { 25, 30, 40 },
        { 44, 40, 50 },
        { 36, 40, 50 },
        { 20, 20, 30 },
    };
    // For the press at 75, the pixel reads back as 75 and rounds up to 80; coming from 50, one
    // step short of that is 70. At 25 it rounds up to 30, and coming down from 50 the value stops
    // at 40.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(SliderValueAtPoint(g, range, AtValue(g, c.at), false, 50), c.drag);
        EXPECT_EQ(SliderValueBesideThumb(g, range, AtValue(g, c.at), false, 50), c.beside);
    }
    EXPECT_EQ(SliderValueAtPoint(g, range, POINT { -50, 10 }, false, 50), 0) << "clamped";
    EXPECT_EQ(SliderValueAtPoint(g, range, POINT { 900, 10 }, false, 50), 100);

    // A vertical slider measures from the top and mirrors: the top is the maximum, and a press
    // moves toward it exactly as on a horizontal slider.
    const SliderGeometry v = SliderMeasure(SIZE { 30, 106 }, kUnits, true, RECT {}, true);
    // The length comes from the geometry here, since the 192 in AtValue() fits just the horizontal
    // slider.
    const int length = v.area.bottom - 2 * v.halfLength - v.area.top;
    auto atV = [&](int value) {
        return POINT { 10, v.halfLength + v.area.top + (100 - value) * length / 100 };
    };
    EXPECT_EQ(SliderValueAtPoint(v, range, atV(100), true, 50), 100);
    EXPECT_EQ(SliderValueAtPoint(v, range, POINT { 10, -20 }, true, 50), 100) << "dragging to the top";
    EXPECT_EQ(SliderValueAtPoint(v, range, atV(30), true, 50), 30);
    EXPECT_EQ(SliderValueBesideThumb(v, range, atV(80), true, 30), 70);
    // The press reads as 40 and one step short of it is 30, where the thumb already stands, so the
    // value stays.
    EXPECT_EQ(SliderValueBesideThumb(v, range, atV(40), true, 30), 30) << "no jump past the press";
    EXPECT_EQ(SliderValueBesideThumb(v, range, atV(10), true, 50), 20);

    // An area too short to drag along leaves the value.
    const SliderGeometry tiny = SliderMeasure(SIZE { 8, 23 }, kUnits, false, RECT {}, true);
    // A width of 8 is used up by two half-lengths of 4. That leaves a drag length of 0, which
    // cannot serve as a divisor, so the current value of 40 has to come back.
    EXPECT_EQ(SliderValueAtPoint(tiny, range, POINT { 3, 3 }, false, 40), 40);
    EXPECT_EQ(SliderValueBesideThumb(tiny, range, POINT { 3, 3 }, false, 40), 40);
}

TEST(SliderGeometryTest, TypedNumbers)
{
    struct Case {
        SliderRange range;
        const char* text;
        bool set;
        int value;
        const char* shown;
    };
    // The value is clamped to the range and shown gives the text that replaces the typed one, so
    // 500 becomes 100 and 007 becomes 7. Below a positive minimum nothing is set yet, because a 5
    // may still grow into 50. A lone minus sign counts as 0 when the minimum is negative.
    const Case cases[] = {
        { { 0, 100, 10 }, "50", true, 50, "" },
        { { 0, 100, 10 }, "500", true, 100, "100" },
        { { 0, 100, 10 }, "-5", true, 0, "0" },
        { { 0, 100, 10 }, "abc", true, 0, "0" },
        { { 0, 100, 10 }, "007", true, 7, "7" },
        { { 10, 100, 10 }, "5", false, 0, "" }, // still being typed
        { { 10, 100, 10 }, "05", false, 0, "5" },
        { { 10, 100, 10 }, "50", true, 50, "" },
        { { -50, 50, 10 }, "-", true, 0, "" },
        { { -50, 50, 10 }, "-80", true, -50, "-50" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SliderTyped typed = SliderReadTyped(c.range, c.text);
        EXPECT_EQ(typed.set, c.set);
        // The value has no meaning while set is false, so it is compared just for rows that set
        // one.
        if (c.set) {
            EXPECT_EQ(typed.value, c.value);
        }
        EXPECT_STREQ(typed.text, c.shown);
    }
}

namespace {

class SliderControlTest : public ui_test::ControlTest {
protected:
    // The id is fixed at 100, which is why the expected entries read "command 100 0". Told() drops
    // whatever creation reported, so a test counts from its own first action.
    HWND MakeSlider(DWORD style, int width, int height)
    {
        HWND slider
            = MakeControl("PLM60_Slider", style, 10, 10, width, height, 100, LibGetResourceInstance());
        Told();
        return slider;
    }
};

std::string TextOf(HWND window)
{
    char text[32] = "";
    GetWindowText(window, text, sizeof(text));
    return text;
}

} // namespace

TEST_F(SliderControlTest, KeysStepAndEachReleaseIsTold)
{
    HWND slider = MakeSlider(0, 200, 23);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(SliderGetValue(slider), 50);
    SetFocus(slider);
    struct Step {
        UINT key;
        int value;
    };
    // The steps build on each other from 50. A page is two grid steps, so Page Up gives 70, and
    // from 90 it stops at 100 instead of 110. Keys that cannot move the value, such as End at 100,
    // must still be told once.
    const Step steps[] = { { VK_PRIOR, 70 }, { VK_UP, 80 }, { VK_RIGHT, 90 }, { VK_PRIOR, 100 },
        { VK_END, 100 }, { VK_HOME, 0 }, { VK_LEFT, 0 }, { VK_NEXT, 0 }, { VK_DOWN, 0 } };
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_EQ(SliderGetValue(slider), s.value) << s.key;
        EXPECT_EQ(Told(), Log { "command 100 0" }) << s.key;
    }
    Press(VK_ESCAPE);
    EXPECT_EQ(GetFocus(), Parent());
    EXPECT_EQ(Told(), Log { "key 27" });
}

TEST_F(SliderControlTest, DraggingTellsEveryMoveAndPressingBesideTheThumbSteps)
{
    HWND slider = MakeSlider(0, 200, 23);
    const SliderGeometry g = Horizontal();
    POINT p = AtValue(g, 50);
    Mouse(slider, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    EXPECT_EQ(Told(), Log {}) << "a press on the thumb changes nothing yet";
    EXPECT_EQ(GetCapture(), slider);
    // The first three positions round to 60 and the last to 100. Two of the moves therefore change
    // nothing and still count towards the five commands.
    for (int at : { 57, 63, 64, 98 }) {
        p = AtValue(g, at);
        Mouse(slider, WM_MOUSEMOVE, p.x, p.y, MK_LBUTTON);
    }
    EXPECT_EQ(SliderGetValue(slider), 100);
    Mouse(slider, WM_LBUTTONUP, p.x, p.y);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Told(), Log(5, "command 100 0")) << "one per move, changed or not, and the release";

    // Puts the thumb at 0, well away from the coming press, using a key-down alone.
    SendMessage(slider, WM_KEYDOWN, VK_HOME, 0);
    p = AtValue(g, 75);
    Mouse(slider, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    EXPECT_EQ(SliderGetValue(slider), 70) << "toward the press, one step short of 80";
    Mouse(slider, WM_LBUTTONUP, p.x, p.y);
    EXPECT_EQ(Told(), (Log { "command 100 0", "command 100 0" }));
}

TEST_F(SliderControlTest, TheNumberBoxShowsTheValueAndTakesTypedNumbers)
{
    HWND slider = MakeSlider(SLDS_NUMBOX_RIGHT, 240, 23);
    ASSERT_NE(slider, nullptr);
    HWND box = GetWindow(slider, GW_CHILD);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextOf(box), "50");
    SetFocus(slider);
    // A slider with a box passes the focus on to it, so the keys that follow reach the box first.
    EXPECT_EQ(GetFocus(), box);
    Press(VK_UP);
    EXPECT_EQ(TextOf(box), "60") << "the box hands Up to the slider, which shows the value";
    SendMessage(box, WM_SETTEXT, 0, LPARAM(""));
    // Discards what Up and the cleared text reported, so that the three typed characters can be
    // counted alone.
    Told();
    ASSERT_EQ(GetFocus(), box);
    // The value goes through 5 and 50, and at 500 it is clamped to 100 and the box text is
    // rewritten. Each character gives one command.
    Type("500");
    EXPECT_EQ(SliderGetValue(slider), 100);
    EXPECT_EQ(TextOf(box), "100");
    EXPECT_EQ(Told(), Log(3, "command 100 0"));
    SendMessage(box, WM_SETTEXT, 0, LPARAM("3"));
    // Setting the text leaves the caret at the start, where a typed 5 would make 53. Moving it
    // behind the 3 makes 35, which also shows that typed numbers are not rounded to the grid of
    // 10.
    SendMessage(box, EM_SETSEL, 1, 1);
    Type("5");
    EXPECT_EQ(SliderGetValue(slider), 35);
    SetFocus(Parent());
    EXPECT_EQ(TextOf(box), "35");
}

using SliderPaintTest = ui_test::ControlPaintTest;

TEST_P(SliderPaintTest, HorizontalVerticalTicksAndGrip)
{
    HWND slider = MakeControl("PLM60_Slider", 0, 4, 4, 160, 23, 100, LibGetResourceInstance());
    MakeControl(
        "PLM60_Slider", SLDS_GRIP | SLDS_TICK_PER_STEP, 4, 32, 160, 23, 101, LibGetResourceInstance());
    MakeControl("PLM60_Slider", SLDS_VERTICAL, 170, 4, 30, 100, 102, LibGetResourceInstance());
    MakeControl("PLM60_Slider", SLDS_NO_TICKS, 4, 60, 160, 23, 103, LibGetResourceInstance());
    SetFocus(slider);
    // Moves the first slider to 70, so the picture holds one focused slider with a shifted thumb
    // beside three untouched ones.
    SendMessage(slider, WM_KEYDOWN, VK_PRIOR, 0);
    platform::headless::PumpUntilIdle();
    // The picture ends 4 pixels beyond the vertical slider: 170 + 30 + 4 = 204 across and 4 + 100
    // + 4 = 108 down.
    EXPECT_EQ(platform::snapshot::MatchGolden(Picture(204, 108), Golden("sliders")), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, SliderPaintTest, ::testing::Values(1, 4, 8, 32));
