// The script view's selection, by keys and by mouse, and the mapping of client points to text
// positions.
#include <algorithm>

#include "editor/WMacEdView.h"
#include "platform/win32.h"

// Turns key and mouse input into a selected range of text. StartSelection fixes the anchor and has
// to come before ExtendSelection, which orders the anchor and the moving point into m_selection;
// searches and double clicks set the range directly through SetSelection. The rectangle counts
// only while m_bSelectionActive is set, and UpdateCaret hides the caret during that time. Mouse
// points pass through PointToPosition first, so the rest works in columns and lines.
void WMacEdView::StartSelection(int column, int line)
{
    m_anchor = CPoint(column, line);
    m_lastExtend = m_anchor;
}

void WMacEdView::ExtendSelection(int column, int line)
{
    CPoint point(column, line);
    // StartSelection makes both points equal, so a mouse move within the same cell after a click
    // selects nothing.
    bool bChanged = point != m_lastExtend;
    CPoint oldLast = m_lastExtend;
    m_lastExtend = point;
    CPoint start = m_anchor;
    CPoint end = point;
    // Puts the two ends in reading order: anchor column 5 and point column 2 on one line give
    // start 2, end 5.
    if (line < m_anchor.y || (line == m_anchor.y && column < m_anchor.x))
        std::swap(start, end);
    int last = LastLine();
    start.y = std::min(start.y, last);
    end.y = std::min(end.y, last);
    start.x = std::min(start.x, LineLength(start.y));
    end.x = std::min(end.x, LineLength(end.y));
    m_selection = CRect(start.x, start.y, end.x, end.y);
    if (bChanged) {
        m_bSelectionActive = TRUE;
        // Only the text between the previous and the new point changes its highlight.
        InvalidateTextRange(point, oldLast);
        m_nCaretColumn = column;
        m_nCaretLine = line;
    }
    // Dragging back to the anchor ends the selection, after the old highlight has been
    // invalidated.
    if (start == end)
        m_bSelectionActive = FALSE;
}

void WMacEdView::ClearSelection()
{
    if (!m_bSelectionActive)
        return;
    InvalidateTextRange(m_selection.TopLeft(), m_selection.BottomRight());
    m_bSelectionActive = FALSE;
}

void WMacEdView::SetSelection(int startColumn, int startLine, int endColumn, int endLine, BOOL bCentre)
{
    CRect old = m_selection;
    BOOL bWasActive = m_bSelectionActive;
    m_selection = CRect(startColumn, startLine, endColumn, endLine);
    m_bSelectionActive = TRUE;
    // The caret goes to the start, yet a downward FindNext goes on from the selection's end and so
    // passes the current match.
    m_nCaretColumn = startColumn;
    m_nCaretLine = startLine;
    if (bCentre)
        ScrollToLine(startLine - GetPageSize().cy / 2);
    if (bWasActive)
        InvalidateTextRange(old.TopLeft(), old.BottomRight());
    InvalidateTextRange(m_selection.TopLeft(), m_selection.BottomRight());
    UpdateCaret();
}

void WMacEdView::ClampSelection()
{
    CRect old = m_selection;
    int last = LastLine();
    m_selection.left = std::max<int>(m_selection.left, 0);
    // Lines are limited before columns, since the column limit is the length of the line finally
    // chosen.
    m_selection.top = std::clamp<int>(m_selection.top, 0, last);
    m_selection.right = std::max<int>(m_selection.right, 0);
    m_selection.bottom = std::clamp<int>(m_selection.bottom, 0, last);
    m_selection.left = std::min<int>(m_selection.left, LineLength(m_selection.top));
    m_selection.right = std::min<int>(m_selection.right, LineLength(m_selection.bottom));
    InvalidateTextRange(old.TopLeft(), old.BottomRight());
    InvalidateTextRange(m_selection.TopLeft(), m_selection.BottomRight());
}

void WMacEdView::DeleteSelection()
{
    GetDocument()->DeleteRange(m_selection.left, m_selection.top, m_selection.right, m_selection.bottom);
    m_nCaretColumn = m_selection.left;
    m_nCaretLine = m_selection.top;
    // Has to precede UpdateCaret, which keeps the caret hidden while a selection is active.
    ClearSelection();
    UpdateCaret();
}

CPoint WMacEdView::PointToPosition(int x, int y) const
{
    int line = m_nTopLine + y / m_cyChar;
    // Half a cell is added to reach the nearest gap: with cells 8 wide, 3 pixels into a cell stays
    // before it and 5 goes after it.
    int column = m_nLeftColumn + (x + m_cxChar / 2 - MarginWidth) / m_cxChar;
    line = std::max(line, 0);
    column = std::max(column, 0);
    if (line > LastLine()) {
        line = LastLine();
        // A point below the text means the end of the last line; the length limit below cuts this
        // down.
        column = MaxColumns;
    }
    column = std::min(column, LineLength(line));
    column = GetDocument()->GetLine(line)->SnapColumn(column, TabWidth());
    return CPoint(column, line);
}

void WMacEdView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Capture keeps moves and the release coming when the pointer leaves the window, and marks a
    // drag for OnMouseMove.
    SetCapture();
    CPoint position = PointToPosition(point.x, point.y);
    if (nFlags & MK_SHIFT) {
        // An active selection keeps its anchor; otherwise the caret becomes the anchor.
        if (!m_bSelectionActive)
            StartSelection(m_nCaretColumn, m_nCaretLine);
        ExtendSelection(position.x, position.y);
    } else {
        m_nCaretColumn = position.x;
        m_nCaretLine = position.y;
        StartSelection(position.x, position.y);
        if (m_bSelectionActive) {
            m_bSelectionActive = FALSE;
            Invalidate();
        }
    }
    UpdateCaret();
    CView::OnLButtonDown(nFlags, point);
}

void WMacEdView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (GetCapture() == this) {
        UpdateCaret();
        CRect client;
        GetClientRect(&client);
        // Scrolls one line for each mouse message, and before the point is converted, so the
        // selection reaches the newly shown text.
        if (point.y < 0)
            ScrollToLine(m_nTopLine - 1);
        else if (point.y >= client.bottom)
            ScrollToLine(m_nTopLine + 1);
        if (point.x < 0)
            ScrollToColumn(m_nLeftColumn - 1);
        else if (point.x >= client.right)
            ScrollToColumn(m_nLeftColumn + 1);
        CPoint position = PointToPosition(point.x, point.y);
        ExtendSelection(position.x, position.y);
        UpdateCaret();
    }
    CView::OnMouseMove(nFlags, point);
}

void WMacEdView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetCapture() == this)
        ::ReleaseCapture();
    UpdateCaret();
    CView::OnLButtonUp(nFlags, point);
}

void WMacEdView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CPoint position = PointToPosition(point.x, point.y);
    RECT word = GetDocument()->GetWordRange(position.x, position.y);
    // No capture is taken here, so moves before the button is released leave the word selected.
    if (word.right > word.left)
        SetSelection(word.left, word.top, word.right, word.bottom, FALSE);
    CView::OnLButtonDblClk(nFlags, point);
}
