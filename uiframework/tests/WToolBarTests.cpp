/*
 * Drags, floats, sizes and docks a WToolBar in a test frame with simulated mouse and keys, and
 * checks where it ends up. The fixture adds the bar to the frame and docks it at the top, so each
 * test starts from there. A drag begins on the bar's separator, and the side is read back from the
 * control id of the bar's parent. The bar is a member of the fixture and a child window of the
 * frame, so its window goes first at the end.
 */
#include <vector>

#include "ToolBarFrameSupport.h"
#include "uiframework/FloatingFrames.h"
#include "uiframework/WToolBar.h"

namespace toolbar_test {
namespace {

    // A WToolBar that records what its floating frame's sizing hands its adjust hook.
    class RecordingBar : public WToolBar {
    public:
        // Keeps a copy of the rectangle and leaves the original as it is, so the sizing goes on as
        // if there were no hook.
        void AdjustSizingRect(CRect& client) override { adjusted.push_back(client); }
        std::vector<CRect> adjusted;
    };

    // The separator must stay at index 2, where BarGrip looks for it.
    constexpr UINT Buttons[] = { 0xE110, 0xE111, ID_SEPARATOR, 0xE112, 0xE113 };
    constexpr UINT BarId = 0xE900;

    class WToolBarTest : public ToolBarFrameTest {
    protected:
        void SetUp() override
        {
            ToolBarFrameTest::SetUp();
            ASSERT_TRUE(m_bar.Create(m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, BarId));
            // The buttons and the permission to dock are set before DockAt, and the layout is
            // worked out last, when the bar has its contents and its side.
            m_bar.SetButtons(Buttons, int(std::size(Buttons)));
            m_bar.EnableDocking(CBRS_ALIGN_ANY);
            m_bar.DockAt(AFX_IDW_DOCKBAR_TOP, nullptr);
            m_frame->RecalcLayout();
            Pump();
        }
        void TearDown() override
        {
            // The handle is null if creating the bar failed in SetUp, and then there is nothing to
            // destroy.
            if (m_bar.m_hWnd)
                m_bar.DestroyWindow();
            ToolBarFrameTest::TearDown();
        }
        // The separator: a press there drags the bar.
        CPoint BarGrip()
        {
            CRect item;
            m_bar.GetItemRect(2, &item);
            m_bar.ClientToScreen(&item);
            return item.CenterPoint();
        }
        CWnd* FloatingFrame() { return m_bar.IsFloating() ? m_bar.GetDockingFrame() : nullptr; }
        CRect DockRect(UINT id) { return Screen(m_frame->GetControlBar(id)); }
        // A docked bar is a child of the dock bar on its side, whose control id names that side.
        // The dock bar inside a floating frame has the id AFX_IDW_DOCKBAR_FLOAT, so one check
        // serves both states.
        UINT DockedAt() { return m_bar.GetParent() ? UINT(m_bar.GetParent()->GetDlgCtrlID()) : 0; }
        RecordingBar m_bar;
    };

    TEST_F(WToolBarTest, DraggedToEachSidesOuterLineItDocksThereAndElsewhereItFloats)
    {
        struct Step {
            const char* name;
            UINT target;
        } steps[] = {
            { "bottom", AFX_IDW_DOCKBAR_BOTTOM },
            { "right", AFX_IDW_DOCKBAR_RIGHT },
            { "left", AFX_IDW_DOCKBAR_LEFT },
            { "floating", AFX_IDW_DOCKBAR_FLOAT },
            { "top", AFX_IDW_DOCKBAR_TOP },
        };
        // Each step starts where the one before ended, from the top to the bottom and so on. The
        // order matters: floating comes before the last step, so the bar is also docked out of a
        // floating frame.
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            // The middle of the frame's client area is away from the sides, so a drop there floats
            // the bar.
            CPoint to = FrameClient().CenterPoint();
            if (step.target != AFX_IDW_DOCKBAR_FLOAT) {
                CRect dock = DockRect(step.target);
                // Aims at the outermost line of pixels of the dock bar. The right and bottom of a
                // rectangle lie just outside it, hence the - 1: with a bottom of 600 the drop is
                // at 599.
                to = step.target == AFX_IDW_DOCKBAR_TOP     ? CPoint(dock.CenterPoint().x, dock.top)
                    : step.target == AFX_IDW_DOCKBAR_BOTTOM ? CPoint(dock.CenterPoint().x, dock.bottom - 1)
                    : step.target == AFX_IDW_DOCKBAR_LEFT   ? CPoint(dock.left, dock.CenterPoint().y)
                                                            : CPoint(dock.right - 1, dock.CenterPoint().y);
            }
            CPoint from = BarGrip();
            Drag(from, to);
            EXPECT_EQ(m_bar.IsFloating(), step.target == AFX_IDW_DOCKBAR_FLOAT);
            EXPECT_EQ(DockedAt(), step.target);
            // The drag must be over altogether: the flag is cleared and the mouse is released for
            // other windows.
            EXPECT_FALSE(m_bar.m_dragging);
            EXPECT_EQ(::GetCapture(), nullptr);
            if (step.target == AFX_IDW_DOCKBAR_FLOAT) {
                // The floating frame is shown where the drag left it, and remembered.
                ASSERT_NE(FloatingFrame(), nullptr);
                EXPECT_TRUE(FloatingFrame()->IsWindowVisible());
                EXPECT_NE(dynamic_cast<WFloatFrame*>(FloatingFrame()), nullptr);
                EXPECT_EQ(Screen(FloatingFrame()).TopLeft(), m_bar.m_floatPoint);
            } else {
                EXPECT_EQ(m_bar.m_dockId, step.target);
            }
        }
    }

    TEST_F(WToolBarTest, AReleaseInsideTheStartSquareKeepsTheSideAndCtrlFloats)
    {
        CPoint grip = BarGrip();
        // Two pixels each way stay inside the start square, so the press does not become a drag.
        Drag(grip, grip + CSize(2, 2));
        EXPECT_EQ(DockedAt(), UINT(AFX_IDW_DOCKBAR_TOP));
        // Ctrl over the top side floats the bar.
        grip = BarGrip();
        CPoint top(DockRect(AFX_IDW_DOCKBAR_TOP).CenterPoint().x, DockRect(AFX_IDW_DOCKBAR_TOP).top);
        platform::headless::AdvanceClock(1000); // no double click
        platform::headless::SendMouse(WM_MOUSEMOVE, grip.x, grip.y, 0);
        platform::headless::SendMouse(WM_LBUTTONDOWN, grip.x, grip.y, MK_LBUTTON);
        // Ctrl goes down after the press and comes up after the release, so it is held when the
        // drop is decided. The same drop without it would dock the bar at the top.
        platform::headless::SendKey(VK_CONTROL, true);
        platform::headless::SendMouse(WM_MOUSEMOVE, top.x, top.y, MK_LBUTTON | MK_CONTROL);
        platform::headless::SendMouse(WM_LBUTTONUP, top.x, top.y, MK_CONTROL);
        platform::headless::SendKey(VK_CONTROL, false);
        Pump();
        EXPECT_TRUE(m_bar.IsFloating());
    }

    TEST_F(WToolBarTest, TheFloatingFramesCaptionMovesItAndItsDoubleClickDocksItWhereItWas)
    {
        m_bar.FloatAt(200, 150, CBRS_ALIGN_TOP);
        Pump();
        ASSERT_NE(FloatingFrame(), nullptr);
        EXPECT_TRUE(FloatingFrame()->IsWindowVisible());
        CRect before = Screen(FloatingFrame());
        EXPECT_EQ(before.TopLeft(), CPoint(200, 150));
        CRect window = Screen(FloatingFrame());
        CRect client;
        FloatingFrame()->GetClientRect(&client);
        FloatingFrame()->ClientToScreen(&client);
        // Halfway between the top of the window and the top of its client area, and one pixel
        // lower. With tops at 150 and 170 this gives 161, inside the caption.
        CPoint caption(window.CenterPoint().x, (window.top + client.top) / 2 + 1);
        Drag(caption, caption + CSize(60, 40));
        ASSERT_TRUE(m_bar.IsFloating());
        EXPECT_EQ(Screen(FloatingFrame()).TopLeft(), before.TopLeft() + CSize(60, 40));

        // The frame has moved by this much, so the double-click has to follow it to meet the
        // caption again.
        caption += CSize(60, 40);
        DoubleClick(caption);
        EXPECT_FALSE(m_bar.IsFloating());
        EXPECT_EQ(DockedAt(), UINT(AFX_IDW_DOCKBAR_TOP));
    }

    TEST_F(WToolBarTest, SizingTheFloatingFrameGoesThroughTheBarsAdjustHook)
    {
        m_bar.FloatAt(200, 150, CBRS_ALIGN_TOP);
        Pump();
        ASSERT_NE(FloatingFrame(), nullptr);
        CRect before = Screen(FloatingFrame());
        CRect client;
        FloatingFrame()->GetClientRect(&client);
        // The hook is given screen coordinates, so the client rectangle is converted before the
        // two are compared.
        FloatingFrame()->ClientToScreen(&client);
        // The middle of the left border: a drag from there moves the left edge and leaves the
        // right one in place.
        CPoint edge(before.left, before.CenterPoint().y);
        Drag(edge, edge + CSize(-30, 0));
        // Every move and the end reach the hook; the last is the final client rectangle.
        ASSERT_GE(m_bar.adjusted.size(), 2u);
        CRect last = m_bar.adjusted.back();
        EXPECT_EQ(last.left, client.left - 30);
        EXPECT_EQ(last.right, client.right);
        // The last move and the end of the sizing pass the same rectangle, so the last two records
        // are equal.
        EXPECT_EQ(m_bar.adjusted[m_bar.adjusted.size() - 2], last);
        // The frame moves to the sized rectangle's top-left (its left edge dragged out).
        EXPECT_EQ(Screen(FloatingFrame()).left, before.left - 30);
    }

    TEST_F(WToolBarTest, ItsSizesAreTheToolbarsOwnDockedAndFloating)
    {
        // Naming the base class bypasses an override and gives the plain toolbar's sizes to
        // compare with.
        CSize horizontal = m_bar.CToolBar::CalcFixedLayout(FALSE, TRUE);
        CSize vertical = m_bar.CToolBar::CalcFixedLayout(FALSE, FALSE);
        EXPECT_EQ(m_bar.CalcFixedLayout(FALSE, TRUE), horizontal);
        EXPECT_EQ(m_bar.CalcFixedLayout(FALSE, FALSE), vertical);
        EXPECT_EQ(m_bar.GetFloatingSize(TRUE), horizontal);
        EXPECT_EQ(m_bar.GetFloatingSize(FALSE), vertical);
        EXPECT_TRUE(m_bar.CanDock());
        EXPECT_TRUE(m_bar.CanFloat());
        // A press on a button is the button's, not a drag.
        CRect item;
        m_bar.GetItemRect(0, &item);
        m_bar.ClientToScreen(&item);
        // The first button lies in the same bar as the separator, but a press there must not start
        // a drag, so the bar stays docked at the top.
        Click(item.CenterPoint());
        EXPECT_FALSE(m_bar.IsFloating());
        EXPECT_EQ(DockedAt(), UINT(AFX_IDW_DOCKBAR_TOP));
    }

} // namespace
} // namespace toolbar_test
