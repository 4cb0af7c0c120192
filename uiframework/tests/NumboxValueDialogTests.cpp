/*
 * Opens the value dialog of a number box by sending it ID_NUMBOX_VALUE and checks what passes
 * between the two. The send does not return until the dialog has closed, so each test first
 * registers an action with WhenDialogOpens. That action reads or fills the dialog's items and ends
 * by posting OK or Cancel. The box's value and its notices are checked afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"
#include "uiframework/ControlIds.h"
#include "uiframework/Numbox.h"
#include "utilities/uiservices.h"

namespace {

using Log = std::vector<std::string>;

const int kWholeNumbers[] = { 0, -1 };

std::string ItemText(HWND dialog, int id)
{
    // Starts empty, so an id without text gives an empty string; longer text is cut at 63
    // characters.
    char text[64] = "";
    GetDlgItemText(dialog, id, text, sizeof(text));
    return text;
}

class NumboxValueDialogTest : public ui_test::ControlTest {
protected:
    WNumbox* MakeBox(const int* units, UnitType unit)
    {
        HWND window = MakeControl("PLM60_Numbox", 0, 10, 10, 60, 21, 100, LibGetResourceInstance());
        WNumbox* box = dynamic_cast<WNumbox*>(CWnd::FromHandlePermanent(window));
        box->Init(nullptr, 0, 0, 0, 0, nullptr);
        // Range 0 to 100, value 40 and, as the seventh argument, the step of 5 that the dialog
        // shows.
        box->Setup(0, 100, 40, units, unit, 0, 5, -1);
        box->StoreValue(40);
        Told();
        return box;
    }
};

} // namespace

TEST_F(NumboxValueDialogTest, ShowsTheLimitsAndClampsWhenTheEditIsLeft)
{
    WNumbox* box = MakeBox(kWholeNumbers, 0);
    std::string minimum, maximum, step, value, clamped;
    platform::testing::WhenDialogOpens([&](HWND dialog) {
        minimum = ItemText(dialog, IDC_NUMBOX_VALUE_MINIMUM);
        maximum = ItemText(dialog, IDC_NUMBOX_VALUE_MAXIMUM);
        step = ItemText(dialog, IDC_NUMBOX_VALUE_STEP);
        value = ItemText(dialog, IDC_NUMBOX_VALUE_EDIT);
        SetDlgItemText(dialog, IDC_NUMBOX_VALUE_EDIT, "250");
        // A click on the background takes the focus from the edit, which is what makes the dialog
        // check the 250.
        SendMessage(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2)); // the background
        clamped = ItemText(dialog, IDC_NUMBOX_VALUE_EDIT);
        // Posted, not sent, so the action finishes before the dialog begins to close.
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    box->SendMessage(WM_COMMAND, ID_NUMBOX_VALUE, 0);
    EXPECT_EQ(minimum, "0");
    EXPECT_EQ(maximum, "100");
    EXPECT_EQ(step, "5");
    EXPECT_EQ(value, "40");
    EXPECT_EQ(clamped, "100") << "above the maximum: replaced when the edit is left";
    EXPECT_EQ(box->GetValue(-1), 40.0) << "Cancel leaves the box";
    EXPECT_EQ(Told(), Log {});
}

TEST_F(NumboxValueDialogTest, OkWritesTheValueBackAndTellsTheParentEvenUnchanged)
{
    WNumbox* box = MakeBox(kWholeNumbers, 0);
    // The second pass types nothing: the dialog opens with the 70 stored by the first, and OK must
    // still send code 15.
    for (const char* typed : { "70", "" }) {
        platform::testing::WhenDialogOpens([&](HWND dialog) {
            if (*typed)
                SetDlgItemText(dialog, IDC_NUMBOX_VALUE_EDIT, typed);
            PostMessage(dialog, WM_COMMAND, IDOK, 0);
        });
        box->SendMessage(WM_COMMAND, ID_NUMBOX_VALUE, 0);
        EXPECT_EQ(box->GetValue(-1), 70.0);
        EXPECT_EQ(Told(), Log { "command 100 15" });
    }
}

TEST_F(NumboxValueDialogTest, PlainNumberUnitsHaveNoUnitNames)
{
    WNumbox* box = MakeBox(nullptr, 21);
    std::string names;
    platform::testing::WhenDialogOpens([&](HWND dialog) {
        // The four texts are joined, so a name in any one of them makes the check fail.
        for (int id : { IDC_NUMBOX_VALUE_UNIT1, IDC_NUMBOX_VALUE_UNIT2, IDC_NUMBOX_VALUE_UNIT3,
                 IDC_NUMBOX_VALUE_UNIT4 })
            names += ItemText(dialog, id);
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    box->SendMessage(WM_COMMAND, ID_NUMBOX_VALUE, 0);
    EXPECT_EQ(names, "");
}
