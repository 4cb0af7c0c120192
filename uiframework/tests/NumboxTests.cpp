/*
 * Drives number boxes with simulated keys, mouse messages and a clock moved by hand, then checks
 * their text, their value and the notices sent to the parent. MakeBox gives each behaviour test a
 * box at 0 with an empty notice log; Told returns the notices gathered since its last call and
 * empties the log, so the order of those calls matters. The last test compares painted boxes with
 * a stored picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "uiframework/Numbox.h"
#include "uiframework/UnitNumBox.h"
#include "utilities/uiservices.h"

namespace {

using Log = std::vector<std::string>;

const int kWholeNumbers[] = { 0, -1 };

class NumboxTest : public ui_test::ControlTest {
protected:
    // A box 60 by 21 (arrows from x 46 to 58, y 3 to 18) counting whole numbers 0 to 100.
    WNumbox* MakeBox(DWORD style = 0, int height = 21)
    {
        HWND window = MakeControl("PLM60_Numbox", 0, 10, 10, 60, height, 100, LibGetResourceInstance());
        // FromHandlePermanent finds the object already attached to the window and makes no
        // temporary one, so the cast gives null unless a real WNumbox stands behind the handle.
        WNumbox* box = window ? dynamic_cast<WNumbox*>(CWnd::FromHandlePermanent(window)) : nullptr;
        if (!box)
            return nullptr;
        EXPECT_EQ(box->Init(nullptr, style, 0, 0, 0, nullptr), 1);
        box->Setup(0, 100, 0, kWholeNumbers, 0, 0, 0, -1);
        box->StoreValue(0);
        // Drops the notices of the set-up, so the first Told in a test holds what the test itself
        // caused.
        Told();
        return box;
    }
    static std::string TextOf(WNumbox* box) { return std::string(LPCSTR(box->GetText())); }
};

} // namespace

TEST_F(NumboxTest, TheArrowsSplitIntoUpStripAndDown)
{
    struct Case {
        int height;
        RECT up, strip, down;
    };
    // The three parts meet without gaps and fill the box less 3 pixels above and below. For height
    // 21 that is 15: 6 for each arrow and 3 for the strip. Height 16 leaves 10: 4, 2 and 4. Height
    // 41 leaves 35: 15, 5 and 15.
    const Case cases[] = {
        // Arrow area 15 high (odd): the down arrow starts one lower.
        { 21, { 46, 3, 58, 9 }, { 46, 9, 58, 12 }, { 46, 12, 58, 18 } },
        { 20, { 46, 3, 58, 9 }, { 46, 9, 58, 11 }, { 46, 11, 58, 17 } },
        { 16, { 46, 3, 58, 7 }, { 46, 7, 58, 9 }, { 46, 9, 58, 13 } },
        // 35 high: the up arrow, taller than wide, gives a pixel to the strip; odd, so one more.
        { 41, { 46, 3, 58, 18 }, { 46, 18, 58, 23 }, { 46, 23, 58, 38 } },
    };
    for (const Case& c : cases) {
        WNumbox* box = MakeBox(0, c.height);
        ASSERT_NE(box, nullptr);
        RECT up, strip, down;
        box->ArrowParts(&up, &strip, &down);
        SCOPED_TRACE(c.height);
        EXPECT_TRUE(EqualRect(&up, &c.up)) << up.top << " " << up.bottom;
        EXPECT_TRUE(EqualRect(&strip, &c.strip)) << strip.top << " " << strip.bottom;
        EXPECT_TRUE(EqualRect(&down, &c.down)) << down.top << " " << down.bottom;
        box->DestroyWindow();
    }
}

TEST_F(NumboxTest, TypedNumbersAreCheckedAndCommittedOnLeaving)
{
    WNumbox* box = MakeBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextOf(box), "0");
    box->SetFocus();
    box->Edit().SetWindowText("");
    // Emptied just before typing, so the one beep counted below belongs to the refused letter.
    platform::ClearMessageBoxLog();
    Type("1x50");
    EXPECT_EQ(TextOf(box), "150") << "the letter cannot be read in whole numbers";
    EXPECT_EQ(platform::MessageBeeps().size(), 1u);
    // A notice reads as the control's id, here the 100 given to MakeControl, then the notification
    // code. The characters 1, 5 and 0 give three of them, the x none.
    EXPECT_EQ(Told(), Log(3, "command 100 19")) << "each accepted character";
    // Losing the focus commits the text: 150 is above the maximum, so it becomes 100, and a single
    // code 15 tells the parent.
    SetFocus(Parent());
    EXPECT_EQ(TextOf(box), "100");
    EXPECT_EQ(box->GetValue(-1), 100.0);
    EXPECT_EQ(Told(), Log { "command 100 15" });

    box->SetFocus();
    Press(VK_TAB);
    EXPECT_EQ(Told(), Log { "next 0" }) << "Tab asks the dialog for the next control";
    box->Edit().SetWindowText("42");
    Press(VK_RETURN);
    EXPECT_EQ(box->GetValue(-1), 42.0);
    EXPECT_EQ(Told(), (Log { "command 100 15", "command 1 0" }))
        << "Enter commits, then presses the default button";
    // Escape passes on IDCANCEL, which is 2, without the code 15 that a commit sends.
    Press(VK_ESCAPE);
    EXPECT_EQ(Told(), Log { "command 2 0" });
}

TEST_F(NumboxTest, HoldingAnArrowRepeatsAndSpeedsUpAfterThreeSeconds)
{
    WNumbox* box = MakeBox();
    // The point lies in the up arrow, which covers x 46 to 58 and y 3 to 9 in a box of this
    // height.
    Mouse(*box, WM_LBUTTONDOWN, 52, 5, MK_LBUTTON);
    EXPECT_EQ(TextOf(box), "1") << "one step at once";
    platform::headless::AdvanceClock(599);
    EXPECT_EQ(TextOf(box), "1");
    platform::headless::AdvanceClock(1);
    EXPECT_EQ(TextOf(box), "2") << "the repeats start at 600 ms";
    // 2800 ms hold 28 more repeats of one step each, so 2 becomes 30.
    platform::headless::AdvanceClock(2800);
    EXPECT_EQ(TextOf(box), "30") << "one step each 100 ms up to 3 seconds of repeating";
    platform::headless::AdvanceClock(100);
    EXPECT_EQ(TextOf(box), "40") << "then ten steps at a time";
    Mouse(*box, WM_LBUTTONUP, 52, 5);
    const Log told = Told();
    // The number of step notices is left open. At least three must exist, as the checks below
    // index back from the end: the last step (16), then the release (17), then the commit (15).
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.front(), "command 100 16");
    EXPECT_EQ(told[told.size() - 3], "command 100 16");
    EXPECT_EQ(told[told.size() - 2], "command 100 17");
    EXPECT_EQ(told.back(), "command 100 15");
    // Letting go of the button must also give up the mouse capture, or later mouse messages would
    // still go to the box.
    EXPECT_EQ(GetCapture(), nullptr);

    // Dragging the strip (3 high: a step per pixel), upward movement counting up.
    Mouse(*box, WM_LBUTTONDOWN, 52, 11, MK_LBUTTON);
    // From y 11 to 7 is four pixels up, so 40 becomes 44; the next move goes eight down and gives
    // 36.
    Mouse(*box, WM_MOUSEMOVE, 52, 7, MK_LBUTTON);
    EXPECT_EQ(TextOf(box), "44");
    Mouse(*box, WM_MOUSEMOVE, 52, 15, MK_LBUTTON);
    EXPECT_EQ(TextOf(box), "36");
    Mouse(*box, WM_LBUTTONUP, 52, 15);
    EXPECT_EQ(Told(), (Log { "command 100 17", "command 100 15" })) << "dragging sends no step notices";

    // Up and Down in the field step the same way.
    box->SetFocus();
    Key(VK_UP, true);
    Key(VK_UP, false);
    EXPECT_EQ(TextOf(box), "37");
    EXPECT_EQ(Told(), (Log { "command 100 16", "command 100 17", "command 100 15" }));
}

TEST_F(NumboxTest, AWarningBoxAnnouncesATypedValueButNotASpunOne)
{
    WNumbox* box = MakeBox(NBXS_WARN);
    box->SetFocus();
    box->Edit().SetWindowText("");
    Type("150");
    // Cleared after typing, so the message counted below is the one shown on leaving.
    platform::ClearMessageBoxLog();
    SetFocus(Parent());
    EXPECT_EQ(TextOf(box), "100");
    const auto shown = platform::MessageBoxesShown();
    // An assert, since the next check reads the first entry and must not run on an empty list.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(
        shown[0].text, "The value must lie between 0 and 100 ; 150  is out of range and was corrected.");
    platform::ClearMessageBoxLog();
    // The box already stands at its maximum of 100, so this step up would leave the range and has
    // to be clamped.
    Mouse(*box, WM_LBUTTONDOWN, 52, 5, MK_LBUTTON);
    Mouse(*box, WM_LBUTTONUP, 52, 5);
    EXPECT_EQ(TextOf(box), "100");
    EXPECT_TRUE(platform::MessageBoxesShown().empty()) << "spinning clamps silently";
}

TEST_F(NumboxTest, AFactorScalesTheShownNumber)
{
    WNumbox* box = MakeBox(NBXS_FACTOR);
    // A second Setup is needed because MakeBox passes 0 as the sixth argument, the factor. With
    // 2.0 a stored 5 shows as 10, and a typed 30 is read back as 15.
    box->Setup(0, 100, 5, kWholeNumbers, 0, 2.0, 0, -1);
    box->StoreValue(5);
    EXPECT_EQ(TextOf(box), "10");
    box->Edit().SetWindowText("30");
    EXPECT_EQ(box->GetValue(-1), 15.0);
    EXPECT_EQ(box->GetParameter(30), 2.0);
    EXPECT_EQ(box->GetParameter(7), -1.0);
}

using NumberBoxPaintTest = ui_test::ControlPaintTest;

TEST_P(NumberBoxPaintTest, SpinArrowsEnabledPressedAndDisabled)
{
    HWND unit = MakeControl("PLM60_UnitNumBox", 0, 4, 4, 70, 22, 100, LibGetResourceInstance());
    HWND window = MakeControl("PLM60_Numbox", 0, 80, 4, 70, 22, 101, LibGetResourceInstance());
    HWND disabled = MakeControl("PLM60_Numbox", 0, 156, 4, 70, 22, 102, LibGetResourceInstance());
    // The two plain boxes need Init and Setup before they hold a number; the unit box gets its
    // text straight through its edit field.
    for (HWND each : { window, disabled }) {
        WNumbox* box = dynamic_cast<WNumbox*>(CWnd::FromHandlePermanent(each));
        box->Init(nullptr, 0, 0, 0, 0, nullptr);
        box->Setup(0, 100, 25, kWholeNumbers, 0, 0, 0, -1);
        box->StoreValue(25);
    }
    EnableWindow(disabled, FALSE);
    SetWindowText(GetDlgItem(unit, UnitNumBoxEditId), "7");
    Mouse(window, WM_LBUTTONDOWN, 64, 17, MK_LBUTTON); // the down arrow held
    // Taken between button down and button up, because the pressed look lasts just as long as the
    // button is held.
    EXPECT_EQ(platform::snapshot::MatchGolden(Picture(230, 30), Golden("number-boxes")), "");
    Mouse(window, WM_LBUTTONUP, 64, 17);
}

INSTANTIATE_TEST_SUITE_P(Screens, NumberBoxPaintTest, ::testing::Values(1, 4, 8, 32));
