// Customizing the toolbars in a host frame whose framework is not locked: buttons moved and copied
// between bars by Alt-drags, separators opened and closed by small drags, locked bars that keep
// their buttons, the result saved in the configuration file; tooltips and status prompts on the
// clock.
#include "ToolBarFrameSupport.h"

#include "platform/testing/Testing.h"
#include "uiframework/ToolBarCustomize.h"
#include "uiframework/ToolBarItem.h"
#include "uiframework/ToolBarToolTips.h"

using namespace toolbar_test;

namespace {

std::vector<UINT> Commands(WTovikToolBar* bar)
{
    std::vector<UINT> ids;
    for (ToolBarItem* item : bar->Items())
        ids.push_back(item->GetCommandId());
    return ids;
}

CRect ItemScreenRect(WTovikToolBar* bar, size_t index)
{
    CRect rect;
    bar->Items().at(index)->GetRect(rect);
    bar->ClientToScreen(&rect);
    return rect;
}

class ToolBarCustomizeTest : public ToolBarFrameTest {
protected:
    void SetUp() override
    {
        g_testFrameworkLocked = 0;
        ResetToolTips();
        ToolBarFrameTest::SetUp();
    }
    void TearDown() override
    {
        ResetToolTips();
        ToolBarFrameTest::TearDown();
        g_testFrameworkLocked = 1;
    }
    // Moves the pointer and delivers the messages as the program's loop does, through the
    // windows' pre-translation.
    void Point(CPoint at)
    {
        platform::headless::SendMouse(WM_MOUSEMOVE, at.x, at.y, 0);
        Deliver();
    }
    static void Deliver()
    {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                break;
            if (!AfxGetApp()->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
    }
    // Alt (and Ctrl) held: press at from, moves on the way, release at to; then the keys go up.
    void AltDrag(CPoint from, CPoint to, bool ctrl = false)
    {
        using namespace platform::headless;
        AdvanceClock(1000);
        SendKey(VK_MENU, true);
        if (ctrl)
            SendKey(VK_CONTROL, true);
        SendMouse(WM_MOUSEMOVE, from.x, from.y, 0);
        SendMouse(WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
        for (int step = 1; step <= 4; ++step)
            SendMouse(WM_MOUSEMOVE, from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4,
                MK_LBUTTON);
        SendMouse(WM_LBUTTONUP, to.x, to.y, 0);
        if (ctrl)
            SendKey(VK_CONTROL, false);
        SendKey(VK_MENU, false);
        SendKey(VK_ESCAPE, true);
        SendKey(VK_ESCAPE, false);
        Pump();
    }
};

TEST_F(ToolBarCustomizeTest, AltDragsMoveAndCopyButtonsBetweenBars)
{
    // Standard (locked): 200 201 202 | 203 204 | 215; Tools: 205 206 | 207; Palette: 208 209 210 211 | 200
    // 201.
    struct Case {
        const char* what;
        int fromBar;
        size_t fromIndex;
        int toBar; // 0: far from every bar
        size_t toIndex; // dropped on the left half of this item
        bool ctrl;
        std::vector<UINT> source, target;
    };
    const Case cases[] = {
        { "moved into another bar", 2, 0, 3, 2, false, { 206, 0, 207 },
            { 208, 209, 205, 210, 211, 0, 200, 201 } },
        { "Ctrl copies", 2, 0, 3, 2, true, { 205, 206, 0, 207 }, { 208, 209, 205, 210, 211, 0, 200, 201 } },
        { "a locked bar's button is copied", 1, 0, 2, 1, false, { 200, 201, 202, 0, 203, 204, 0, 215 },
            { 205, 200, 206, 0, 207 } },
        { "the last button goes with its separator", 2, 3, 3, 0, false, { 205, 206 },
            { 207, 208, 209, 210, 211, 0, 200, 201 } },
        { "dragged off every bar it is gone", 2, 1, 0, 0, false, { 205, 0, 207 }, {} },
        { "a locked bar takes nothing and the button stays", 2, 0, 1, 1, false, { 205, 206, 0, 207 },
            { 200, 201, 202, 0, 203, 204, 0, 215 } },
    };
    for (const Case& c : cases) {
        DestroyFrame();
        std::filesystem::remove(m_root / "qvbbars.cfg");
        OpenFrame();
        WTovikToolBar* source = Bar(c.fromBar);
        CPoint from = ItemCentre(source, c.fromIndex);
        CPoint to = CPoint(5, 470);
        if (c.toBar) {
            CRect r = ItemScreenRect(Bar(c.toBar), c.toIndex);
            to = CPoint(r.left + 2, r.CenterPoint().y);
        }
        AltDrag(from, to, c.ctrl);
        EXPECT_EQ(Commands(source), c.source) << c.what;
        if (c.toBar) {
            EXPECT_EQ(Commands(Bar(c.toBar)), c.target) << c.what;
        }
        EXPECT_TRUE(m_frame->m_commands.empty()) << c.what;
    }
}

TEST_F(ToolBarCustomizeTest, SmallDragsOnTheButtonsOwnPlaceOpenAndCloseSeparators)
{
    struct Case {
        const char* what;
        size_t index;
        int dx;
        std::vector<UINT> palette;
    };
    const Case cases[] = {
        { "9 right opens one before it", 1, 9, { 208, 0, 209, 210, 211, 0, 200, 201 } },
        { "9 left opens one after it", 1, -9, { 208, 209, 0, 210, 211, 0, 200, 201 } },
        { "8 right does nothing", 1, 8, { 208, 209, 210, 211, 0, 200, 201 } },
        { "9 left closes the one before it", 5, -9, { 208, 209, 210, 211, 200, 201 } },
    };
    for (const Case& c : cases) {
        DestroyFrame();
        std::filesystem::remove(m_root / "qvbbars.cfg");
        OpenFrame();
        WTovikToolBar* palette = Bar(3);
        size_t index = c.index;
        // The button after the separator at 4 is at 5.
        CPoint from = ItemCentre(palette, index);
        AltDrag(from, from + CSize(c.dx, 0));
        EXPECT_EQ(Commands(palette), c.palette) << c.what;
    }
}

TEST_F(ToolBarCustomizeTest, TheCustomizedButtonsAreSavedAndComeBackAtTheNextStart)
{
    CRect r = ItemScreenRect(Bar(3), 1);
    AltDrag(ItemCentre(Bar(2), 1), CPoint(r.left + 2, r.CenterPoint().y));
    std::vector<UINT> tools = Commands(Bar(2)), palette = Commands(Bar(3));
    EXPECT_EQ(tools, (std::vector<UINT> { 205, 0, 207 }));
    CloseFrame();
    OpenFrame();
    EXPECT_EQ(Commands(Bar(2)), tools);
    EXPECT_EQ(Commands(Bar(3)), palette);
}

TEST_F(ToolBarCustomizeTest, WithCustomizationOffAnAltClickIsAClick)
{
    DestroyFrame();
    g_toolBarCustomization = 0;
    OpenFrame();
    CPoint first = ItemCentre(Bar(2), 0);
    AltDrag(first, first);
    g_toolBarCustomization = 1;
    EXPECT_EQ(m_frame->m_commands, std::vector<UINT> { 205 });
    EXPECT_EQ(Commands(Bar(2)), (std::vector<UINT> { 205, 206, 0, 207 }));
}

std::string TipText()
{
    HWND tip = ToolTipWindow();
    if (!tip || !::IsWindowVisible(tip))
        return "";
    char text[128] = "";
    ::GetWindowText(tip, text, sizeof text);
    return text;
}

TEST_F(ToolBarCustomizeTest, TipsComeAfterARestMoveOnQuicklyAndGoWithThePointer)
{
    using namespace platform::headless;
    WTovikToolBar* standard = Bar(1);
    m_frame->m_statusTexts.clear();
    CPoint first = ItemCentre(standard, 0);
    Point(first);
    AdvanceClock(590);
    EXPECT_EQ(TipText(), "");
    AdvanceClock(20);
    EXPECT_EQ(TipText(), "New");
    // Below the pointer by 5/4 of a menu bar's height.
    CRect tip;
    ::GetWindowRect(ToolTipWindow(), &tip);
    EXPECT_EQ(tip.top, first.y + 5 * ::GetSystemMetrics(SM_CYMENU) / 4);
    EXPECT_EQ(tip.left, first.x);
    EXPECT_EQ(m_frame->m_statusTexts, std::vector<std::string> { "Makes a new script" });

    // The next button while tips show: its tip after 50 ms.
    CPoint second = ItemCentre(standard, 1);
    Point(second);
    EXPECT_EQ(TipText(), "");
    AdvanceClock(60);
    EXPECT_EQ(TipText(), "Open");

    // A button whose string has no tip part shows no tip and gives no prompt.
    CPoint third = ItemCentre(standard, 2);
    Point(third);
    AdvanceClock(60);
    EXPECT_EQ(TipText(), "");
    EXPECT_EQ(m_frame->m_statusTexts, (std::vector<std::string> { "Makes a new script", "Opens a script" }));

    // Off the bar: at the next check the tip goes and the status line is idle again.
    CPoint away = FrameClient().CenterPoint();
    Point(away);
    AdvanceClock(250);
    EXPECT_EQ(ToolTipWindow(), nullptr);
    EXPECT_EQ(m_frame->m_statusTexts.back(), "<idle>");

    // A click hides the tip; resting again after it does not bring it back at once.
    Point(first);
    AdvanceClock(700);
    EXPECT_EQ(TipText(), "New");
    platform::headless::SendMouse(WM_LBUTTONDOWN, first.x, first.y, MK_LBUTTON);
    Deliver();
    EXPECT_EQ(ToolTipWindow(), nullptr);
    platform::headless::SendMouse(WM_LBUTTONUP, first.x, first.y, 0);
    Deliver();
    AdvanceClock(700);
    EXPECT_EQ(ToolTipWindow(), nullptr);
    EXPECT_EQ(m_frame->m_commands, std::vector<UINT> { 200 });
}

TEST_F(ToolBarCustomizeTest, TheHitCodesTellWhyNoTipShows)
{
    WTovikToolBar* standard = Bar(1);
    INT_PTR tool = 0;
    CPoint first = ItemCentre(standard, 0);
    EXPECT_EQ(ToolTipHitTest(standard, first, &tool), 0);
    EXPECT_EQ(tool, 200);
    // A separator is no tool.
    EXPECT_EQ(ToolTipHitTest(standard, ItemCentre(standard, 3), &tool), -1);
    EXPECT_EQ(tool, -1);
    EXPECT_EQ(ToolTipHitTest(standard, FrameClient().CenterPoint(), &tool), -2);
    ::SetCapture(m_frame->m_hWnd);
    EXPECT_EQ(ToolTipHitTest(standard, first, &tool), -3);
    ::ReleaseCapture();
    m_frame->EnableWindow(FALSE);
    EXPECT_EQ(ToolTipHitTest(standard, first, &tool), -5);
    m_frame->EnableWindow(TRUE);
}

TEST_F(ToolBarCustomizeTest, FindingTheDropTargetProbesSidewaysInSteps)
{
    WTovikToolBar* palette = Bar(3);
    CRect bar = Screen(palette);
    int y = bar.CenterPoint().y;
    CPoint outside(bar.right + 19, y);
    EXPECT_EQ(ToolBarFromPoint(outside), nullptr);
    // The outline reaches into the bar: the probes 8 and 16 pixels left miss, the one at 24 meets it.
    EXPECT_EQ(FindDropTarget(outside, bar.right - 10, outside.x + 5), palette);
    EXPECT_EQ(FindDropTarget(outside, outside.x - 5, outside.x + 5), nullptr);
}

TEST_F(ToolBarCustomizeTest, AUserToolBarFloatsAtThePointWithACopyOfTheItem)
{
    WTovikToolBar* tools = Bar(2);
    ASSERT_EQ(CreateUserToolBar(m_frame, "Mine", 1, 200, 150, TRUE, tools->Items()[1]), 1);
    Pump();
    WTovikToolBar* mine = FindToolBarByTitle("Mine", m_frame);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetBarId(), 4);
    EXPECT_EQ(mine->m_builtIn, 0);
    EXPECT_EQ(mine->GetButtonSize(), 1);
    EXPECT_EQ(Commands(mine), std::vector<UINT> { 206 });
    ASSERT_TRUE(mine->IsFloating());
    EXPECT_EQ(Screen(mine->GetDockingFrame()).TopLeft(), CPoint(200, 150));
    EXPECT_EQ(mine->GetPreviousPosition(), PosTop);
    EXPECT_EQ(Names(), "Standard:top Tools:left Palette:floating Mine:floating");
}

} // namespace
