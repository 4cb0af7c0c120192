// Flyout toolbars in the test host, whose flyout table opens the Palette's buttons from button 201
// and the Tools' from 205: where they open and how many columns they have, a click that sends a
// command and closes, Esc, a second flyout closing the first, the flyout timer.
#include "ToolBarFrameSupport.h"

#include "platform/testing/Testing.h"
#include "uiframework/ToolBarButton.h"
#include "uiframework/ToolBarItem.h"
#include "uiframework/WFlyoutBar.h"

using namespace toolbar_test;

namespace {

// Keeps the order of the items, so comparing two bars' lists checks the order of their buttons as
// well as their commands.
std::vector<UINT> Commands(WTovikToolBar* bar)
{
    std::vector<UINT> ids;
    for (ToolBarItem* item : bar->Items())
        ids.push_back(item->GetCommandId());
    return ids;
}

// The cast is unchecked: the item must really be a ToolBarButton.
bool Pressed(ToolBarItem* item)
{
    return static_cast<ToolBarButton*>(item)->IsPressed();
}

class FlyoutTest : public ToolBarFrameTest {
protected:
    // A failed ASSERT can leave a flyout open. It is closed before the base class takes down the
    // frame it was opened from.
    void TearDown() override
    {
        CloseFlyout();
        ToolBarFrameTest::TearDown();
    }
};

TEST(FlyoutColumns, EightRowsAtMostBelowAHorizontalBarAndRowsOfColumnsBesideAVerticalOne)
{
    struct Case {
        int count;
        BOOL horizontal;
        int wrap;
    };
    // Below a horizontal bar, 9 buttons need a second column: 2 * 24 + 12 = 60. Beside a vertical
    // one, 11 buttons make two rows, the longer with 6, so 6 * 24 + 12 = 156, while 3 fit in a
    // single row.
    const Case cases[] = {
        { 5, TRUE, 1 * 24 + 12 },
        { 8, TRUE, 1 * 24 + 12 },
        { 9, TRUE, 2 * 24 + 12 },
        { 11, FALSE, 6 * 24 + 12 },
        { 16, FALSE, 8 * 24 + 12 },
        { 3, FALSE, 3 * 24 + 12 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlyoutWrapWidth(c.count, 24, c.horizontal), c.wrap) << c.count << " " << c.horizontal;
}

TEST_F(FlyoutTest, ABarButtonOpensItsFlyoutBelowItAndAClickSendsACommandAndClosesIt)
{
    WTovikToolBar* standard = Bar(1);
    ToolBarItem* source = standard->Items()[1];
    // The first button has no entry in the flyout table, so the call returns 0 and opens nothing.
    EXPECT_EQ(OpenFlyoutForButton(standard->Items()[0]), 0);
    EXPECT_EQ(GetOpenFlyout(), nullptr);

    ASSERT_EQ(OpenFlyoutForButton(source), 1);
    Pump();
    WFlyoutBar* flyout = GetOpenFlyout();
    ASSERT_NE(flyout, nullptr);
    EXPECT_EQ(Commands(flyout), Commands(Bar(3)));
    EXPECT_EQ(flyout->GetBarId(), -1);
    // The flyout's id of -1 marks it as no ordinary bar; a search for that id must not return it.
    EXPECT_EQ(FindToolBarById(-1, m_frame), nullptr);
    EXPECT_TRUE(Pressed(source));
    CRect window = Screen(standard), button;
    source->GetRect(button);
    // The flyout starts one pixel above the button's lower edge, so the two borders overlap.
    EXPECT_EQ(Screen(flyout->GetDockingFrame()).TopLeft(),
        CPoint(window.left + button.left, window.top + button.top + button.Height() - 1));
    // One column: every button below the one before.
    CRect first, second;
    flyout->Items()[0]->GetRect(first);
    flyout->Items()[1]->GetRect(second);
    EXPECT_EQ(second.left, first.left);
    EXPECT_GT(second.top, first.top);

    // Down and up queued together: the press is tracked in a loop of its own.
    CPoint at = ItemCentre(flyout, 1);
    platform::headless::SendMouse(WM_MOUSEMOVE, at.x, at.y, 0);
    platform::headless::SendMouse(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON);
    platform::headless::SendMouse(WM_LBUTTONUP, at.x, at.y, 0);
    Pump();
    // The click was on item 1, the second button, whose command is 209. The frame gets it once.
    EXPECT_EQ(m_frame->m_commands, std::vector<UINT> { 209 });
    EXPECT_EQ(GetOpenFlyout(), nullptr);
    EXPECT_FALSE(Pressed(source));
}

TEST_F(FlyoutTest, EscClosesItWithoutACommandAndASecondFlyoutClosesTheFirst)
{
    ToolBarItem* standardSource = Bar(1)->Items()[1];
    ASSERT_EQ(OpenFlyoutForButton(standardSource), 1);
    Pump();
    platform::headless::SendKey(VK_ESCAPE, true);
    platform::headless::SendKey(VK_ESCAPE, false);
    Pump();
    EXPECT_EQ(GetOpenFlyout(), nullptr);
    EXPECT_TRUE(m_frame->m_commands.empty());
    EXPECT_FALSE(Pressed(standardSource));

    ToolBarItem* toolsSource = Bar(2)->Items()[0];
    ASSERT_EQ(OpenFlyoutForButton(standardSource), 1);
    // Opens with the first flyout still up. The first source must come up again and the new one
    // stay pressed, leaving a single flyout open.
    ASSERT_EQ(OpenFlyoutForButton(toolsSource), 1);
    Pump();
    EXPECT_FALSE(Pressed(standardSource));
    EXPECT_TRUE(Pressed(toolsSource));
    ASSERT_NE(GetOpenFlyout(), nullptr);
    EXPECT_EQ(Commands(GetOpenFlyout()), Commands(Bar(2)));
    // Beside the vertical bar: right of the button.
    CRect window = Screen(Bar(2)), button;
    toolsSource->GetRect(button);
    // The same one-pixel overlap, now sideways, with the top edges level.
    EXPECT_EQ(Screen(GetOpenFlyout()->GetDockingFrame()).TopLeft(),
        CPoint(window.left + button.left + button.Width() - 1, window.top + button.top));
}

TEST_F(FlyoutTest, AFlyoutThatWouldCrossTheBottomOpensAbove)
{
    const UINT ids[] = { 208, 209, 210 };
    int bottom = ::GetSystemMetrics(SM_CYSCREEN);
    WFlyoutBar* flyout
        = OpenFlyout(Bar(1), Bar(1)->Items()[1], 100, bottom - 10, 3, TRUE, 0, "Palette", ids, 3);
    ASSERT_NE(flyout, nullptr);
    Pump();
    CSize size = flyout->CalcSize(PosFloating);
    // There is no room below a point 10 pixels from the bottom, so the flyout's lower edge goes 24
    // pixels above that point. On a screen 600 high that edge is at 566, and the top is at 566
    // less the flyout's height.
    EXPECT_EQ(Screen(flyout->GetDockingFrame()).top, bottom - 10 - 24 - size.cy);
    // No commands: nothing opens.
    EXPECT_EQ(OpenFlyout(Bar(1), Bar(1)->Items()[1], 100, 100, 3, FALSE, 0, "None", ids, 0), nullptr);
    // The flyout opened above is gone too: the call with no commands closed it before returning
    // null.
    EXPECT_EQ(GetOpenFlyout(), nullptr);
}

TEST_F(FlyoutTest, TheFlyoutTimerOpensThePendingButtonsFlyout)
{
    WTovikToolBar* standard = Bar(1);
    // Puts the bar by hand into the state of waiting for its timer, so the test depends on the
    // clock alone and not on mouse tracking.
    standard->m_pendingFlyout = standard->Items()[1];
    standard->m_flyoutTimer = 1;
    ::SetTimer(standard->m_hWnd, FlyoutTimer, 300, nullptr);
    // 290 ms is just short of the 300 ms timer; the next 20 ms take the clock to 310 and past it.
    platform::headless::AdvanceClock(290);
    EXPECT_EQ(GetOpenFlyout(), nullptr);
    platform::headless::AdvanceClock(20);
    EXPECT_NE(GetOpenFlyout(), nullptr);
    // Both fields are cleared when the timer fires, so the bar is no longer waiting for a flyout.
    EXPECT_EQ(standard->m_pendingFlyout, nullptr);
    EXPECT_EQ(standard->m_flyoutTimer, 0);
}

} // namespace
