// The script view's display: glyph marks, selection and scroll positions as pictures; what each
// document change and each scroll leaves to be painted; the caret and markers.
#include <gtest/gtest.h>

#include "ViewTestSupport.h"

#include "editor/EditorIds.h"
#include "editor/WRectObject.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace {

using namespace editor_test;

// Eight lines, rows 0 to 7. The pictures and the expected repaint rows are tied to this text, so a
// changed line means new pictures and perhaps new numbers.
const std::vector<std::string> Sample = {
    "' Marks and selection",
    "Sub Main",
    "\tDim total As Long",
    "\tFor i = 1 To 10",
    "\t\ttotal = total + i",
    "\tNext i",
    "\tPrint \"Sum:\"; total",
    "End Sub",
};

class ViewDisplayTest : public ViewTest { };

// Each case prepares a newly opened view and compares its picture with a stored one; an empty
// string from the comparison means that they match.
TEST_F(ViewDisplayTest, DrawsEachMarkSelectionAndScrollPosition)
{
    struct Case {
        const char* golden;
        void (*prepare)(WMacEdDoc&, WMacEdView&);
    };
    const Case cases[] = {
        { "view-plain.png", [](WMacEdDoc&, WMacEdView&) {} },
        { "view-marks.png",
            [](WMacEdDoc& doc, WMacEdView& view) {
                // Line 2 a breakpoint; line 4 a breakpoint and current; line 6 all three.
                doc.ToggleBreakpoint(2);
                doc.ToggleBreakpoint(4);
                doc.ToggleBreakpoint(6);
                // Both markers are moved about so that the picture also depends on old marks being
                // erased. The last calls decide: the current line ends at 4 and the error line at
                // 6.
                view.SetCurrentLine(4);
                view.SetErrorLine(6);
                view.SetCurrentLine(6);
                view.SetCurrentLine(4);
                view.SetErrorLine(6);
            } },
        { "view-selection.png", [](WMacEdDoc&, WMacEdView& view) { view.SetSelection(6, 2, 11, 5, FALSE); } },
        { "view-scrolled-right.png",
            [](WMacEdDoc&, WMacEdView& view) {
                // Three steps put column 3 at the left edge, so the selection from column 2 begins
                // outside the visible text.
                view.SendMessage(WM_HSCROLL, SB_LINERIGHT);
                view.SendMessage(WM_HSCROLL, SB_LINERIGHT);
                view.SendMessage(WM_HSCROLL, SB_LINERIGHT);
                view.SetSelection(2, 3, 8, 4, FALSE);
            } },
        { "view-scrolled-down.png",
            [](WMacEdDoc& doc, WMacEdView& view) {
                doc.ToggleBreakpoint(5);
                view.SendMessage(WM_VSCROLL, SB_LINEDOWN);
                view.SendMessage(WM_VSCROLL, SB_LINEDOWN);
                view.SendMessage(WM_VSCROLL, SB_LINEDOWN);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        Open(Sample);
        c.prepare(*m_pDoc, *m_pView);
        EXPECT_EQ(platform::snapshot::MatchGolden(Picture(), GoldenPath(c.golden)), "");
        // The fixture is torn down and set up by hand so that marks and scroll positions do not
        // carry over to the next case. The last set-up is matched by the framework's own
        // tear-down.
        TearDown();
        SetUp();
    }
}

TEST_F(ViewDisplayTest, DocumentChangesRepaintTheRowsAndColumnsTheirHintsName)
{
    struct Case {
        const char* name;
        void (*change)(WMacEdDoc&);
        // In cells: first column (-1 for the margin, -2 for the margin alone), first and last row.
        int column, firstRow, lastRow;
    };
    const Case cases[] = {
        { "typing", [](WMacEdDoc& doc) { doc.InsertChar(3, 1, 'x'); }, 3, 1, 1 },
        { "deleting", [](WMacEdDoc& doc) { doc.DeleteChar(2, 0, FALSE); }, 2, 0, 0 },
        { "a breakpoint", [](WMacEdDoc& doc) { doc.ToggleBreakpoint(3); }, -2, 3, 3 },
        // The hint ends at the line count: one row below the last line.
        { "splitting a line", [](WMacEdDoc& doc) { doc.InsertChar(2, 1, '\r'); }, -1, 1, 9 },
        { "joining lines", [](WMacEdDoc& doc) { doc.DeleteChar(0, 4, TRUE); }, -1, 3, 8 },
        { "indenting", [](WMacEdDoc& doc) { doc.IndentLines(0, 2, 0, 4, TRUE); }, -1, 2, 3 },
    };
    Open(Sample);
    CRect client;
    m_pView->GetClientRect(&client);
    CSize cell = m_pView->GetCharSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pending paint is cleared first, so what is found afterwards comes from this change
        // alone.
        ValidateAll();
        c.change(*m_pDoc);
        // Column 3 starts three cells to the right of the margin, while negative columns start at
        // the window's edge.
        int left = c.column < 0 ? 0 : WMacEdView::MarginWidth + c.column * cell.cx;
        int right = c.column == -2 ? WMacEdView::MarginWidth : client.right;
        // Rows below the window cannot be pending, so the expected rectangle is cut off at the
        // client area.
        int bottom = std::min<int>((c.lastRow + 1) * cell.cy, client.bottom);
        EXPECT_EQ(PendingPaint(), CRect(left, c.firstRow * cell.cy, right, bottom));
    }
}

TEST_F(ViewDisplayTest, ScrollingMovesTheContentsAndRepaintsOnlyTheUncoveredBand)
{
    std::vector<std::string> lines;
    // The lines run far to the right and outnumber a page, so there is text to move in both
    // directions.
    for (int i = 0; i < 60; ++i)
        lines.push_back("line " + std::to_string(i) + " with some text that runs on and on to the right");
    Open(lines);
    CRect client;
    m_pView->GetClientRect(&client);
    CSize cell = m_pView->GetCharSize();
    CSize page = m_pView->GetPageSize();
    struct Case {
        const char* name;
        UINT message;
        WPARAM code;
        CRect repainted;
        int top, left;
    };
    const int textRight = client.right;
    // Each case starts where the one before it stopped, so the order matters. A single step
    // uncovers one row or column, a longer jump repaints everything, and a step beyond an end
    // repaints nothing. At the bottom the last line, 59, is the top one. The margin does not move
    // sideways, so a step left uncovers the column just after it.
    const Case cases[] = {
        { "a line down", WM_VSCROLL, SB_LINEDOWN, CRect(0, client.bottom - cell.cy, textRight, client.bottom),
            1, 0 },
        { "a line up", WM_VSCROLL, SB_LINEUP, CRect(0, 0, textRight, cell.cy), 0, 0 },
        { "a page down", WM_VSCROLL, SB_PAGEDOWN, client, page.cy, 0 },
        { "to the top", WM_VSCROLL, SB_TOP, client, 0, 0 },
        { "a column right", WM_HSCROLL, SB_LINERIGHT,
            CRect(client.right - cell.cx, 0, client.right, client.bottom), 0, 1 },
        { "a column left", WM_HSCROLL, SB_LINELEFT,
            CRect(WMacEdView::MarginWidth, 0, WMacEdView::MarginWidth + cell.cx, client.bottom), 0, 0 },
        { "a page right", WM_HSCROLL, SB_PAGERIGHT, client, 0, page.cx },
        { "to the right end", WM_HSCROLL, SB_RIGHT, client, 0, WMacEdView::MaxColumns - page.cx },
        { "past the right end", WM_HSCROLL, SB_LINERIGHT, CRect(0, 0, 0, 0), 0,
            WMacEdView::MaxColumns - page.cx },
        { "to the bottom", WM_VSCROLL, SB_BOTTOM, client, 59, WMacEdView::MaxColumns - page.cx },
        { "past the bottom", WM_VSCROLL, SB_LINEDOWN, CRect(0, 0, 0, 0), 59,
            WMacEdView::MaxColumns - page.cx },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValidateAll();
        // Sent rather than posted, and not pumped, so the uncovered band is still pending when it
        // is read.
        m_pView->SendMessage(c.message, c.code);
        EXPECT_EQ(PendingPaint(), c.repainted);
        EXPECT_EQ(m_pView->GetTopLine(), c.top);
        EXPECT_EQ(m_pView->GetLeftColumn(), c.left);
        EXPECT_EQ(::GetScrollPos(*m_pView, SB_VERT), c.top);
        // The scroll bars must agree with the view's own position, also after a step that was
        // refused at an end.
        EXPECT_EQ(::GetScrollPos(*m_pView, SB_HORZ), c.left);
    }
}

TEST_F(ViewDisplayTest, AViewWideEnoughForAllColumnsCannotScrollSideways)
{
    // At this width the right end, MaxColumns less the page width, has no columns left to scroll
    // to, and the left column must stay 0 rather than turn negative.
    Open(Sample, 2200, 100);
    m_pView->SendMessage(WM_HSCROLL, SB_PAGERIGHT);
    m_pView->SendMessage(WM_HSCROLL, SB_RIGHT);
    EXPECT_EQ(m_pView->GetLeftColumn(), 0);
}

TEST_F(ViewDisplayTest, MarkersBringTheirLineIntoViewAndASecondErrorMarkOfTheSameLineDoesNothing)
{
    std::vector<std::string> lines(100, "x = 1");
    Open(lines);
    CSize page = m_pView->GetPageSize();
    m_pView->SetCurrentLine(50);
    EXPECT_EQ(m_pView->GetCaret(), CPoint(0, 50));
    // A line outside the window is brought to the middle: half a page of lines stays above it.
    EXPECT_EQ(m_pView->GetTopLine(), 50 - page.cy / 2);
    m_pView->SetErrorLine(70);
    EXPECT_EQ(m_pView->GetCaret(), CPoint(0, 70));
    m_pView->SetCaret(3, 71);
    m_pView->SetErrorLine(70);
    EXPECT_EQ(m_pView->GetCaret(), CPoint(3, 71));
    EXPECT_EQ(m_pView->GetCurrentLine(), 50);
    EXPECT_EQ(m_pView->GetErrorLine(), 70);
    // A line past the end goes to the last line.
    m_pView->GoToLine(500, TRUE);
    EXPECT_EQ(m_pView->GetCaret(), CPoint(0, 99));
    // A line of -1 takes the marker away.
    m_pView->SetCurrentLine(-1);
    EXPECT_EQ(m_pView->GetCurrentLine(), -1);
}

TEST_F(ViewDisplayTest, ANewTabWidthKeepsTheCaretOnItsCharacter)
{
    Open({ "\tx = 1" });
    // The starting width is written explicitly, so the test does not depend on the default.
    App().WriteProfileInt("Settings", "Tab Width", 4);
    m_pView->SendMessage(WM_EDITOR_OPTIONSCHANGED);
    m_pView->SetCaret(4, 0);
    App().WriteProfileInt("Settings", "Tab Width", 8);
    m_pView->SendMessage(WM_EDITOR_OPTIONSCHANGED);
    EXPECT_EQ(m_pDoc->GetTabWidth(), 8);
    // The x follows one tab, so it stands at column 4 with the first width and at column 8 with
    // the second. The caret moves with it, and the system caret must follow in pixels.
    EXPECT_EQ(m_pView->GetCaret(), CPoint(8, 0));
    CPoint caret;
    ::GetCaretPos(&caret);
    EXPECT_EQ(caret.x, WMacEdView::MarginWidth + 8 * m_pView->GetCharSize().cx);
}

TEST_F(ViewDisplayTest, TwoViewsOfOneDocumentBothShowAnEdit)
{
    Open(Sample);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(WMacEdView);
    context.m_pCurrentDoc = m_pDoc;
    // Allocated without a matching delete because an MFC frame window deletes itself when it is
    // destroyed.
    auto* second = new CFrameWnd;
    ASSERT_TRUE(second->Create(
        nullptr, "Second", WS_OVERLAPPEDWINDOW, CRect(340, 0, 700, 220), nullptr, nullptr, 0, &context));
    second->InitialUpdateFrame(m_pDoc, TRUE);
    Pump();
    m_pDoc->InsertChar(0, 1, 'Z');
    // No caret in the pictures.
    ::SetFocus(nullptr);
    Pump();
    // Both views drew the changed line like a fresh view of the document would.
    platform::snapshot::Image first = Picture();
    POSITION pos = m_pDoc->GetFirstViewPosition();
    std::vector<WMacEdView*> views;
    while (pos)
        views.push_back(static_cast<WMacEdView*>(m_pDoc->GetNextView(pos)));
    ASSERT_EQ(views.size(), 2u);
    // Picture() draws the view in m_pView, so the fixture is pointed at the other view for the
    // next two pictures.
    std::swap(m_pView, views[0] == m_pView ? views[1] : views[0]);
    platform::snapshot::Image other = Picture();
    // Invalidating forces a complete redraw. No differing pixel means that the partial repaint
    // after the edit missed nothing.
    m_pView->Invalidate();
    platform::snapshot::Image fresh = Picture();
    EXPECT_EQ(platform::snapshot::Compare(other, fresh).pixels, 0u);
    second->DestroyWindow();
    ::SetFocus(nullptr);
    // The second view is gone with its frame, so the pointer must return to the remaining one
    // before the fixture uses it again.
    m_pView = m_pDoc->GetEditView();
    m_pView->Invalidate();
    EXPECT_EQ(platform::snapshot::Compare(first, Picture()).pixels, 0u);
}

TEST_F(ViewDisplayTest, TheStatusPanesShowTheCaretAndTheOverwriteMode)
{
    Open(Sample);
    m_pView->SetCaret(4, 2);
    // Records what the view's update handlers set, without a status bar.
    struct Probe : CCmdUI {
        CString text;
        // Starts at -1, which is not FALSE, so the check for a disabled pane passes only after
        // Enable(FALSE) was called.
        BOOL enabled = -1;
        void Enable(BOOL bOn) override { enabled = bOn; }
        void SetText(LPCTSTR lpszText) override { text = lpszText; }
    };
    Probe position;
    position.m_nID = ID_INDICATOR_POSITION;
    position.DoUpdate(m_pView, FALSE);
    EXPECT_STREQ(position.text, "Ln 3, Col 5");
    EXPECT_TRUE(position.enabled);
    Probe overwrite;
    overwrite.m_nID = ID_INDICATOR_OVR;
    overwrite.DoUpdate(m_pView, FALSE);
    EXPECT_FALSE(overwrite.enabled);
    // The command switches from inserting to overwriting; the pane changes only when it is updated
    // again.
    m_pView->SendMessage(WM_COMMAND, ID_SCRIPT_INSERT_MODE);
    overwrite.DoUpdate(m_pView, FALSE);
    EXPECT_TRUE(overwrite.enabled);
}

} // namespace
