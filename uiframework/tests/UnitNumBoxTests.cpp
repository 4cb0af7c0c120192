/*
 * Drives a unit number box with typed characters, text set from outside, arrow presses and scroll
 * messages, and checks its edit text, its record and what its parent is told. The fixture makes a
 * new box for each test and keeps its window, its edit control and its record; tests change the
 * record directly to set the unit, the minimum or the way of notifying. Told() returns the
 * parent's notices since the last call, so a bare call discards them. Repeats and delayed notices
 * are brought about by advancing the headless clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "uiframework/UnitNumBox.h"
#include "utilities/uiservices.h"

namespace {

using Log = std::vector<std::string>;

std::string TextOf(HWND window)
{
    char text[64] = "";
    GetWindowText(window, text, sizeof(text));
    return text;
}

class UnitNumBoxTest : public ui_test::ControlTest {
protected:
    void SetUp() override
    {
        ui_test::ControlTest::SetUp();
        m_box = MakeControl("PLM60_UnitNumBox", 0, 10, 10, 60, 41, 100, LibGetResourceInstance());
        ASSERT_NE(m_box, nullptr);
        m_record = UnitNumBoxGetRecord(m_box);
        ASSERT_NE(m_record, nullptr);
        m_edit = GetDlgItem(m_box, UnitNumBoxEditId);
        // Discards what the parent was told during creation, so a test starts with an empty log.
        Told();
    }
    // The up arrow's middle, in the control's client area.
    POINT UpArrow() const
    {
        // The point is measured from the right edge, where the arrows are: in a client area 60
        // wide it is (56, 5).
        RECT client;
        GetClientRect(m_box, &client);
        return POINT { client.right - 4, 5 };
    }
    HWND m_box = nullptr, m_edit = nullptr;
    UnitNumBoxRecord* m_record = nullptr;
};

} // namespace

TEST_F(UnitNumBoxTest, ANewBoxIsEmptyAndRefusesCharactersItsUnitCannotRead)
{
    EXPECT_EQ(TextOf(m_edit), "") << "no text is written at creation";
    EXPECT_EQ(m_record->value, 0.0);
    EXPECT_EQ(m_record->maximum, 100.0);
    SetFocus(m_box);
    EXPECT_EQ(GetFocus(), m_edit);
    platform::ClearMessageBoxLog();
    struct Case {
        UnitType unit;
        double minimum;
        char c;
        bool taken;
    };
    const Case cases[] = {
        { 0, 0, '7', true }, { 0, 0, 'a', false }, { 0, 0, '.', false }, // no decimals without a unit
        { 0, 0, '-', false }, // no sign while the minimum is 0
        { 0, -5, '-', true }, { 2, 0, '.', true }, { 2, 0, ',', false },
        { 3, 0, ',', true }, // picas and points
    };
    // One box serves all the cases, so the unit, the minimum, the text and the beeps are set
    // afresh before each character.
    for (const Case& c : cases) {
        m_record->unit = c.unit;
        m_record->minimum = c.minimum;
        SetWindowText(m_edit, "");
        platform::ClearMessageBoxLog();
        Type(std::string(1, c.c).c_str());
        SCOPED_TRACE(std::string(1, c.c) + " in unit " + std::to_string(c.unit));
        EXPECT_EQ(TextOf(m_edit), c.taken ? std::string(1, c.c) : "");
        // A refused character beeps once and leaves the field empty; an accepted one is silent.
        EXPECT_EQ(platform::MessageBeeps().size(), c.taken ? 0u : 1u);
    }
}

TEST_F(UnitNumBoxTest, LeavingTheFieldPutsBackWhatItCannotHold)
{
    SetFocus(m_box);
    Type("250");
    EXPECT_EQ(Told(), Log(3, "command 100 768")) << "EN_CHANGE for each typed character";
    SetFocus(Parent());
    EXPECT_EQ(TextOf(m_edit), "100") << "above the maximum: the maximum";
    EXPECT_EQ(m_record->value, 100.0);
    EXPECT_EQ(Told(), Log {}) << "the box's own writing is no user change";

    SetFocus(m_box);
    SetWindowText(m_edit, "12x"); // pasted: no WM_CHAR to refuse it
    Told();
    SetFocus(Parent());
    EXPECT_EQ(TextOf(m_edit), "100") << "unreadable text gives back the value the box holds";

    SetFocus(m_box);
    SetWindowText(m_edit, "42");
    SetFocus(Parent());
    EXPECT_EQ(TextOf(m_edit), "42") << "a readable number in range stays as typed";
    EXPECT_EQ(m_record->value, 100.0) << "the value follows at the next step";
    Told();
    // The step starts from the 42 in the field and gives 43. Had it started from the value in the
    // record, 100, it would have stayed at the maximum.
    SendMessage(m_box, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(TextOf(m_edit), "43") << "a step reads the modified text first";
}

TEST_F(UnitNumBoxTest, AnArrowStepsAtOnceThenRepeatsAndTellsTheParentLater)
{
    const DWORD start = GetTickCount();
    const POINT up = UpArrow();
    Mouse(m_box, WM_LBUTTONDOWN, up.x, up.y, MK_LBUTTON);
    EXPECT_EQ(TextOf(m_edit), "1");
    // One millisecond short of the first repeat, which must not have come yet.
    platform::headless::AdvanceClock(499);
    EXPECT_EQ(TextOf(m_edit), "1");
    platform::headless::AdvanceClock(1);
    EXPECT_EQ(TextOf(m_edit), "2");
    Told(); // the first step's delayed notice falls due with the first repeat
    // Repeats fall at 600, 700 and 800 ms after the press, which takes the text from 2 to 5.
    platform::headless::AdvanceClock(300);
    EXPECT_EQ(TextOf(m_edit), "5") << "every 100 ms after the first 500";
    EXPECT_EQ(Told(), Log {}) << "no EN_CHANGE while the steps follow each other";
    Mouse(m_box, WM_LBUTTONUP, up.x, up.y);
    EXPECT_EQ(Told(), Log { "command 100 768" }) << "the end of the gesture";
    platform::headless::AdvanceClock(600);
    EXPECT_EQ(Told(), Log {}) << "the end of the gesture stopped the delayed notice";
    (void)start;

    SendMessage(m_box, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(TextOf(m_edit), "4");
    // The step down restarted the wait, so nothing may be told before the full 500 ms are over.
    platform::headless::AdvanceClock(499);
    EXPECT_EQ(Told(), Log {});
    platform::headless::AdvanceClock(1);
    EXPECT_EQ(Told(), Log { "command 100 768" }) << "500 ms after the last step";

    m_record->notifyEachStep = 1;
    // The high word carries the number of steps: 4 + 200 would be 204, which is held at the
    // maximum of 100.
    SendMessage(m_box, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 200), 0);
    EXPECT_EQ(TextOf(m_edit), "100") << "a drag's count of steps, clamped";
    EXPECT_EQ(Told(), Log { "command 100 768" }) << "at once when asked for each step";
}
