/*
 * Drives a frame window with bars docked along its top, a floating bar and a splitter, and
 * compares the resulting window rectangles with exact pixel values. The tests share m_pFrame from
 * the base fixture, where bars 0 and 1 start docked at the top and bar 2 starts floating. Changes
 * come in through framework calls such as DockControlBar or through simulated mouse and key input.
 * A layout or a message pump normally has to run before the rectangles are measured, because
 * docking and dragging alone need not have placed the windows yet.
 */
#include "FrameTestApp.h"

#include "platform/backend/headless.h"

using namespace frame_test;

namespace {

// Helpers that bring positions into one coordinate system: Client and MdiClient answer in the
// frame's client coordinates, while Drag takes screen points such as those ScreenRect returns.
class Docking : public FrameAppTest {
protected:
    // The cast is unchecked, so id must be one of the four AFX_IDW_DOCKBAR_ values; another
    // control bar's id would yield a pointer of the wrong type.
    CDockBar* Side(UINT id) { return static_cast<CDockBar*>(m_pFrame->GetControlBar(id)); }
    CRect Client() const
    {
        CRect rect;
        m_pFrame->GetClientRect(&rect);
        return rect;
    }
    // The MDI client is measured in screen coordinates and then mapped into the frame, so that its
    // edges can be compared directly with those of Client() and InFrame().
    CRect MdiClient() const
    {
        CRect rect;
        ::GetWindowRect(m_pFrame->m_hWndMDIClient, &rect);
        m_pFrame->ScreenToClient(&rect);
        return rect;
    }
    // Plays a complete drag: the pointer is put on the starting point with no button down,
    // pressed, moved in steps and released. Pump then handles whatever the drag left queued, so
    // callers can measure at once.
    void Drag(CPoint from, CPoint to)
    {
        platform::headless::SendMouse(WM_MOUSEMOVE, from.x, from.y, 0);
        platform::headless::SendMouse(WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
        // Multiplying before dividing makes the fourth step land exactly on the target. From x =
        // 10 to x = 300 the steps are 82, 155, 227 and 300.
        for (int i = 1; i <= 4; ++i)
            platform::headless::SendMouse(
                WM_MOUSEMOVE, from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4, MK_LBUTTON);
        platform::headless::SendMouse(WM_LBUTTONUP, to.x, to.y, 0);
        Pump();
    }
};

TEST_F(Docking, DockBarsStatusBarAndClientShareTheClientAreaInChildOrder)
{
    CRect client = Client();
    CRect status = InFrame(&m_pFrame->m_statusBar);
    // The status bar was made before the dock bars: the whole bottom edge is its.
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.left, 0);
    EXPECT_EQ(status.right, client.right);
    // A row of 28-pixel bars (their 2-pixel borders overlapping the side's edge) on top.
    CRect top = InFrame(Side(AFX_IDW_DOCKBAR_TOP));
    // The bar spans -2 to 26 inside the side, so 26 of its 28 pixels add to the side's thickness.
    EXPECT_EQ(top, CRect(0, 0, client.right, 26));
    // Empty sides lie on their edge with no thickness.
    CRect bottom = InFrame(Side(AFX_IDW_DOCKBAR_BOTTOM));
    CRect left = InFrame(Side(AFX_IDW_DOCKBAR_LEFT));
    CRect right = InFrame(Side(AFX_IDW_DOCKBAR_RIGHT));
    // Top equals bottom here, which is how an empty side shows that it takes no room from the MDI
    // client.
    EXPECT_EQ(bottom, CRect(0, status.top, client.right, status.top));
    EXPECT_EQ(left, CRect(0, 26, 0, status.top));
    EXPECT_EQ(right, CRect(client.right, 26, client.right, status.top));
    EXPECT_EQ(MdiClient(), CRect(0, 26, client.right, status.top));
    // The bars keep their places along the row: the second where it was docked.
    CRect one = ScreenRect(m_pFrame->m_bars[0]), two = ScreenRect(m_pFrame->m_bars[1]);
    // From here the bar rectangles are relative to the top side's client area, which is why the
    // borders show up as -2.
    Side(AFX_IDW_DOCKBAR_TOP)->ScreenToClient(&one);
    Side(AFX_IDW_DOCKBAR_TOP)->ScreenToClient(&two);
    // 120 by 28 pixels, shifted by the 2-pixel border.
    EXPECT_EQ(one, CRect(-2, -2, 118, 26));
    // Bar one ends at 118, so bar two starts at 128; the 10-pixel gap must survive the layout.
    EXPECT_EQ(two.left, one.right + 10);
    EXPECT_EQ(two.top, -2);
}

TEST_F(Docking, EachSideTakesItsEdgeWithTheBarsThickness)
{
    TestBar* bar = m_pFrame->m_bars[0];
    // The other top bar is hidden at once, without delay. Left visible, it would keep the top side
    // 26 pixels thick and shift the expected rectangles of the other three sides.
    m_pFrame->ShowControlBar(m_pFrame->m_bars[1], FALSE, FALSE);
    struct Case {
        UINT side;
        const char* name;
    } cases[] = { { AFX_IDW_DOCKBAR_BOTTOM, "bottom" }, { AFX_IDW_DOCKBAR_LEFT, "left" },
        { AFX_IDW_DOCKBAR_RIGHT, "right" }, { AFX_IDW_DOCKBAR_TOP, "top" } };
    // The same bar travels from side to side, so each pass also proves that the side it left has
    // collapsed: the MDI client regains that edge completely. The top comes last and shows that
    // the bar can return to where it started.
    for (const Case& c : cases) {
        m_pFrame->DockControlBar(bar, c.side);
        // Docking changes which side holds the bar; the explicit layout makes the frame divide its
        // area again before anything is measured.
        m_pFrame->RecalcLayout();
        CRect client = Client();
        CRect status = InFrame(&m_pFrame->m_statusBar);
        CRect dock = InFrame(Side(c.side));
        CRect mdi = MdiClient();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bar->m_pDockBar, Side(c.side));
        switch (c.side) {
        case AFX_IDW_DOCKBAR_TOP:
            EXPECT_EQ(dock, CRect(0, 0, client.right, 26));
            EXPECT_EQ(mdi, CRect(0, 26, client.right, status.top));
            break;
        case AFX_IDW_DOCKBAR_BOTTOM:
            EXPECT_EQ(dock, CRect(0, status.top - 26, client.right, status.top));
            EXPECT_EQ(mdi, CRect(0, 0, client.right, status.top - 26));
            break;
        case AFX_IDW_DOCKBAR_LEFT:
            // With the top row empty, the left side starts at 0 and reaches down to the status
            // bar.
            EXPECT_EQ(dock, CRect(0, 0, 26, status.top));
            EXPECT_EQ(mdi, CRect(26, 0, client.right, status.top));
            // The bar turns from 120 by 28 to 28 by 120, so its thickness is again 28 and the side
            // again shows 26 of it.
            EXPECT_EQ(ScreenRect(bar).Size(), CSize(28, 120)) << "vertical on the sides";
            break;
        case AFX_IDW_DOCKBAR_RIGHT:
            EXPECT_EQ(dock, CRect(client.right - 26, 0, client.right, status.top));
            EXPECT_EQ(mdi, CRect(0, 0, client.right - 26, status.top));
            break;
        }
    }
}

TEST_F(Docking, ARectangleChoosesTheRowByItsTopAndThePlaceByItsLeft)
{
    CDockBar* top = Side(AFX_IDW_DOCKBAR_TOP);
    TestBar* three = m_pFrame->m_bars[2];
    // Taken before any docking; the two target rectangles below are offsets from this first row,
    // in screen coordinates.
    CRect row0 = ScreenRect(m_pFrame->m_bars[0]);
    // Below the first row: a row of its own.
    CRect below(CPoint(row0.left + 40, row0.bottom + 2), CSize(100, 24));
    m_pFrame->DockControlBar(three, AFX_IDW_DOCKBAR_TOP, &below);
    m_pFrame->RecalcLayout();
    // Rows are runs of bars in m_arrBars with null entries as separators. Two bars in the first
    // row and one in the second make three bars and three nulls.
    ASSERT_EQ(top->m_arrBars.GetSize(), 6);
    EXPECT_EQ(top->m_arrBars[1], m_pFrame->m_bars[0]);
    EXPECT_EQ(top->m_arrBars[2], m_pFrame->m_bars[1]);
    EXPECT_EQ(top->m_arrBars[3], nullptr);
    EXPECT_EQ(top->m_arrBars[4], three);
    // The third bar is 24 pixels high and its border overlaps the first row by 2. The first row
    // ends at 26, the second runs from 24 to 48, and 48 is 26 + 22.
    EXPECT_EQ(InFrame(top).Height(), 26 + 22);
    CRect placed = ScreenRect(three);
    EXPECT_EQ(placed.left, below.left) << "the bar keeps its left position";
    // Into the first row, left of both: first in that row.
    CRect first(CPoint(row0.left - 1, row0.top + 4), CSize(100, 24));
    // Docking a bar that is already docked moves it. Its old row is left empty and disappears
    // together with its separator, so the array shrinks from six entries to five.
    m_pFrame->DockControlBar(three, AFX_IDW_DOCKBAR_TOP, &first);
    m_pFrame->RecalcLayout();
    ASSERT_EQ(top->m_arrBars.GetSize(), 5);
    EXPECT_EQ(top->m_arrBars[1], three);
    EXPECT_EQ(top->m_arrBars[2], m_pFrame->m_bars[0]);
    // Bars are pushed along, not wrapped: the row runs on past the side's end.
    CRect last = ScreenRect(m_pFrame->m_bars[1]);
    // Equal tops show that bar 1 is still in the row it now shares with bar 2, although the
    // inserted bar took room to its left.
    EXPECT_EQ(last.top, ScreenRect(three).top);
}

TEST_F(Docking, FloatingBarsLiveInMiniFramesThatCloseToHideThem)
{
    TestBar* three = m_pFrame->m_bars[2];
    ASSERT_TRUE(three->IsFloating());
    // For a floating bar the docking frame is the small window around it, not the main frame.
    CFrameWnd* pMini = three->GetDockingFrame();
    ASSERT_NE(pMini, m_pFrame);
    EXPECT_TRUE(pMini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
    EXPECT_TRUE(pMini->GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(pMini->IsWindowVisible());
    CRect mini = ScreenRect(pMini);
    EXPECT_EQ(mini.TopLeft(), CPoint(400, 300));
    CRect inside;
    pMini->GetClientRect(&inside);
    // The bar is 100 by 24; 2 pixels less on every edge leave 96 by 20.
    EXPECT_EQ(inside.Size(), CSize(96, 20)) << "the bar less its borders";
    CString caption;
    pMini->GetWindowText(caption);
    EXPECT_EQ(std::string(caption), "Three");
    // The hit test takes screen coordinates: 20 pixels in and 5 down from the frame's corner at
    // (400, 300) must fall on the caption.
    EXPECT_EQ(
        ::SendMessage(pMini->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(mini.left + 20, mini.top + 5)), HTCAPTION);

    // Closing hides both the bar and its frame but keeps the window, so that the same frame can be
    // shown again below.
    pMini->SendMessage(WM_CLOSE);
    EXPECT_FALSE(three->IsWindowVisible());
    EXPECT_FALSE(pMini->IsWindowVisible());
    EXPECT_TRUE(::IsWindow(pMini->m_hWnd)) << "closing only hides";
    // The last argument asks for a delayed show, so nothing is visible until Pump has run.
    m_pFrame->ShowControlBar(three, TRUE, TRUE);
    EXPECT_FALSE(three->IsWindowVisible()) << "shown by the next layout";
    Pump();
    EXPECT_TRUE(three->IsWindowVisible());
    EXPECT_TRUE(pMini->IsWindowVisible());

    // The handle is saved beforehand because docking destroys the mini frame; pMini must not be
    // used after the next call.
    HWND miniWindow = pMini->m_hWnd;
    m_pFrame->DockControlBar(three, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_FALSE(::IsWindow(miniWindow)) << "an emptied floating frame goes";
    EXPECT_FALSE(three->IsFloating());
    EXPECT_EQ(three->GetParent(), Side(AFX_IDW_DOCKBAR_LEFT));
}

TEST_F(Docking, DraggingABarFloatsItAndEscapeCancelsADrag)
{
    ASSERT_NE(NewDocument(), nullptr);
    // The second bar dragged into the middle of the client floats.
    TestBar* two = m_pFrame->m_bars[1];
    CRect grip = ScreenRect(two);
    Drag(CPoint(grip.left + 10, grip.top + 10), CPoint(300, 200));
    ASSERT_TRUE(two->IsFloating());
    // A double click on the floating frame's caption docks it back where it was.
    two->m_pDockContext->ToggleDocking();
    Pump();
    EXPECT_FALSE(two->IsFloating());
    EXPECT_EQ(two->m_pDockBar, Side(AFX_IDW_DOCKBAR_TOP));
    // The floating third bar docked at the left side.
    TestBar* three = m_pFrame->m_bars[2];
    m_pFrame->DockControlBar(three, AFX_IDW_DOCKBAR_LEFT);
    m_pFrame->RecalcLayout();
    // Escape in the middle of a drag leaves the bar where it was.
    CRect before = ScreenRect(three);
    platform::headless::SendMouse(WM_LBUTTONDOWN, before.left + 5, before.top + 5, MK_LBUTTON);
    platform::headless::SendMouse(WM_MOUSEMOVE, 300, 300, MK_LBUTTON);
    // Escape comes before the button is released, so the release at (300, 300) must neither dock
    // nor float the bar.
    platform::headless::SendKey(VK_ESCAPE, true);
    platform::headless::SendMouse(WM_LBUTTONUP, 300, 300, 0);
    Pump();
    EXPECT_EQ(ScreenRect(three), before);
    // A cancelled drag must also give up the mouse capture, or later input would still go to the
    // drag.
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(Docking, SplitterPanesFollowTheirRowAndColumnSizes)
{
    TestChildFrame* pChild = NewDocument();
    ASSERT_NE(pChild, nullptr);
    CSplitterWnd& splitter = pChild->m_splitter;
    int cx = 0, cxMin = 0;
    splitter.GetColumnInfo(0, cx, cxMin);
    EXPECT_EQ(cx, 150);
    CRect leftPane = ScreenRect(splitter.GetPane(0, 0));
    CRect rightPane = ScreenRect(splitter.GetPane(0, 1));
    CRect whole;
    splitter.GetClientRect(&whole);
    EXPECT_EQ(leftPane.Width(), 150);
    EXPECT_EQ(rightPane.left - leftPane.right, splitter.m_cxSplitterGap);
    EXPECT_EQ(rightPane.Width(), whole.Width() - 150 - splitter.m_cxSplitterGap)
        << "the last column takes the rest";
    // A minimum of 0 means that the new width of 110 cannot hide the column.
    splitter.SetColumnInfo(0, 110, 0);
    splitter.RecalcLayout();
    EXPECT_EQ(ScreenRect(splitter.GetPane(0, 1)).left, leftPane.left + 110 + splitter.m_cxSplitterGap);
    // A column given less than its minimum is not shown; the next one takes its room (less the bar).
    splitter.SetColumnInfo(0, 10, 20);
    // The requested 10 is below the minimum of 20, so this layout reduces column 0 to a width of
    // 0.
    splitter.RecalcLayout();
    splitter.GetColumnInfo(0, cx, cxMin);
    EXPECT_EQ(cx, 0);
    int cxRight = 0;
    splitter.GetColumnInfo(1, cxRight, cxMin);
    // Column 1 gets the full width less one gap, since the bar's gap is still deducted when the
    // column before it is hidden.
    EXPECT_EQ(cxRight, whole.Width() - splitter.m_cxSplitterGap);
}

TEST_F(Docking, SplitterBarsMoveWhenDraggedWithTheMouse)
{
    TestChildFrame* pChild = NewDocument();
    ASSERT_NE(pChild, nullptr);
    CSplitterWnd& splitter = pChild->m_splitter;
    // Asks the splitter anew at every call, so the same expression serves before, during and after
    // a drag.
    auto column = [&splitter]() {
        int cx = 0, cxMin = 0;
        splitter.GetColumnInfo(0, cx, cxMin);
        return cx;
    };
    CRect leftPane = ScreenRect(splitter.GetPane(0, 0));
    CRect rightPane = ScreenRect(splitter.GetPane(0, 1));
    // The middle of the gap between the panes, 40 pixels below their top, in screen coordinates.
    CPoint bar(leftPane.right + splitter.m_cxSplitterGap / 2, leftPane.top + 40);
    // Dragged 60 pixels right: the left column grows by as much once the button is released.
    platform::headless::SendMouse(WM_MOUSEMOVE, bar.x, bar.y, 0);
    platform::headless::SendMouse(WM_LBUTTONDOWN, bar.x, bar.y, MK_LBUTTON);
    platform::headless::SendMouse(WM_MOUSEMOVE, bar.x + 30, bar.y, MK_LBUTTON);
    platform::headless::SendMouse(WM_MOUSEMOVE, bar.x + 60, bar.y + 10, MK_LBUTTON);
    Pump();
    // The splitter holds the capture while tracking, so moves that leave the narrow gap still
    // reach it.
    EXPECT_EQ(::GetCapture(), splitter.m_hWnd);
    EXPECT_EQ(column(), 150) << "the panes stay while the bar is tracked";
    platform::headless::SendMouse(WM_LBUTTONUP, bar.x + 60, bar.y + 10, 0);
    Pump();
    EXPECT_EQ(::GetCapture(), nullptr);
    // 150 + 60; the 10 pixels of vertical movement have no effect on a column bar.
    EXPECT_EQ(column(), 210);
    EXPECT_EQ(ScreenRect(splitter.GetPane(0, 1)).left, rightPane.left + 60);

    // Escape ends a drag with the panes as they were.
    bar.x += 60;
    // The press has to hit the bar at its new place, 60 pixels to the right of where it was first
    // grabbed.
    platform::headless::SendMouse(WM_LBUTTONDOWN, bar.x, bar.y, MK_LBUTTON);
    platform::headless::SendMouse(WM_MOUSEMOVE, bar.x - 100, bar.y, MK_LBUTTON);
    Pump();
    platform::headless::SendKey(VK_ESCAPE, true);
    platform::headless::SendKey(VK_ESCAPE, false);
    platform::headless::SendMouse(WM_LBUTTONUP, bar.x - 100, bar.y, 0);
    Pump();
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(column(), 210);

    // The bar stops at the far edge of the next pane (a second later: no double click).
    platform::headless::AdvanceClock(1000);
    platform::headless::SendMouse(WM_LBUTTONDOWN, bar.x, bar.y, MK_LBUTTON);
    // Far beyond the splitter's right edge, so the position has to be limited for the expected
    // width to come out.
    platform::headless::SendMouse(WM_MOUSEMOVE, bar.x + 2000, bar.y, MK_LBUTTON);
    platform::headless::SendMouse(WM_LBUTTONUP, bar.x + 2000, bar.y, 0);
    Pump();
    CRect whole;
    splitter.GetClientRect(&whole);
    // Column 0 takes the whole client width, leaving nothing for the gap or for the second pane.
    EXPECT_EQ(column(), whole.Width());
    // The second pane may be hidden or merely have no width; either outcome passes.
    EXPECT_FALSE(splitter.GetPane(0, 1)->IsWindowVisible() && ScreenRect(splitter.GetPane(0, 1)).Width() > 0);
}

} // namespace
