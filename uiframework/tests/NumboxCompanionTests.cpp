/*
 * Checks how a control and the number box it carries behave as one, and what the parent repaints
 * when such a control is hidden. Both tests walk a table of window classes, make each control
 * through the fixture's MakeControl and destroy it before the next one. Focus, selection and
 * enabling are followed from the control to its child window; hiding is judged by the update
 * rectangle left on the parent.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "platform/win32.h"
#include "uiframework/CircleControl.h"
#include "uiframework/SliderControl.h"
#include "utilities/uiservices.h"

namespace {

using NumboxCompanionTest = ui_test::ControlTest;

struct Companion {
    const char* className;
    DWORD style;
    int width, height;
    bool library; // registered under the library's instance, not the program's
};

const Companion companions[] = {
    { "PLM60_Circle", CIRCLES_NUMBOX_RIGHT, 140, 100, false },
    { "PLM60_Slider", SLDS_NUMBOX_RIGHT, 240, 23, true },
};

} // namespace

TEST_F(NumboxCompanionTest, TheFocusGoesToTheBoxAllSelectedAndEnablingReachesIt)
{
    for (const Companion& c : companions) {
        SCOPED_TRACE(c.className);
        HWND control = MakeControl(c.className, c.style, 10, 10, c.width, c.height, 100,
            c.library ? LibGetResourceInstance() : nullptr);
        ASSERT_NE(control, nullptr);
        // GW_CHILD gives the child at the top of the z-order, so the box has to be that one.
        HWND box = GetWindow(control, GW_CHILD);
        ASSERT_NE(box, nullptr);
        SetWindowText(box, "123");
        SetFocus(control);
        EXPECT_EQ(GetFocus(), box);
        // Both start at 9, a value the text "123" cannot give, so a selection that was never read
        // back fails the checks.
        DWORD start = 9, end = 9;
        SendMessage(box, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 3u);
        SetFocus(Parent());
        EnableWindow(control, FALSE);
        EXPECT_FALSE(IsWindowEnabled(box));
        EnableWindow(control, TRUE);
        EXPECT_TRUE(IsWindowEnabled(box));
        DestroyWindow(control);
    }
}

TEST_F(NumboxCompanionTest, HidingRepaintsTheParentWhereTheControlStood)
{
    struct Case {
        const char* className;
        int margin; // the parent's area repainted beyond the control's rectangle
        bool library;
    };
    const Case cases[]
        = { { "PLM60_Circle", 1, false }, { "PLM60_Slider", 0, true }, { "PLM60_UnitNumBox", 1, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        HWND control = MakeControl(
            c.className, 0, 20, 30, 60, 41, 100, c.library ? LibGetResourceInstance() : nullptr);
        ASSERT_NE(control, nullptr);
        for (bool byPosition : { false, true }) {
            ShowWindow(control, SW_SHOW);
            // Painting the parent now empties its update region, so what is found after hiding
            // comes from the hiding alone.
            UpdateWindow(Parent());
            if (byPosition)
                SetWindowPos(
                    control, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_HIDEWINDOW);
            else
                ShowWindow(control, SW_HIDE);
            RECT update {};
            GetUpdateRect(Parent(), &update, FALSE);
            // The control stands at 20, 30 and is 60 by 41, so it ends at 80, 71; a margin of 1
            // widens that to 19, 29, 81, 72.
            const RECT expected = { 20 - c.margin, 30 - c.margin, 80 + c.margin, 71 + c.margin };
            EXPECT_TRUE(EqualRect(&update, &expected))
                << (byPosition ? "SetWindowPos: " : "ShowWindow: ") << update.left << "," << update.top << ","
                << update.right << "," << update.bottom;
        }
        DestroyWindow(control);
    }
}
