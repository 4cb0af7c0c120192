// The script view's scrolling, caret display, run markers and going to a line.
#include <algorithm>

#include "editor/WMacEdView.h"
#include "platform/win32.h"

// Moves the script text under the window and keeps the scroll bars, the caret and the margin
// markers in step with it. The bar messages, EnsureCaretVisible and GoToLine all go through
// ScrollToLine and ScrollToColumn, which limit the request, shift the pixels and then store the
// new origin. Neither of the two places the caret, so UpdateCaret has to follow once the origin is
// final.
void WMacEdView::UpdateScrollRange()
{
    ::SetScrollRange(m_hWnd, SB_VERT, 0, LastLine(), TRUE);
    ::ShowScrollBar(m_hWnd, SB_BOTH, TRUE);
}

void WMacEdView::ScrollToLine(int topLine)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    topLine = std::clamp(topLine, 0, std::max(LastLine(), 0));
    if (topLine != ::GetScrollPos(m_hWnd, SB_VERT))
        ::SetScrollPos(m_hWnd, SB_VERT, topLine, TRUE);
    int moved = m_nTopLine - topLine;
    if (moved != 0) {
        if (std::abs(moved) >= GetPageSize().cy)
            Invalidate();
        else
            ::ScrollWindow(m_hWnd, 0, moved * m_cyChar, nullptr, nullptr);
    }
    m_nTopLine = topLine;
}

void WMacEdView::ScrollToColumn(int leftColumn)
{
    leftColumn = std::clamp(leftColumn, 0, MaxLeftColumn());
    if (leftColumn != ::GetScrollPos(m_hWnd, SB_HORZ))
        ::SetScrollPos(m_hWnd, SB_HORZ, leftColumn, TRUE);
    int moved = m_nLeftColumn - leftColumn;
    if (moved != 0) {
        if (std::abs(moved) >= GetPageSize().cx) {
            Invalidate();
        } else {
            // The margin stays where it is.
            CRect client;
            GetClientRect(&client);
            // Passed as both scroll and clip rectangle, so text moving left cannot be drawn over
            // the margin.
            CRect text(MarginWidth, 0, client.right, client.bottom);
            ::ScrollWindow(m_hWnd, moved * m_cxChar, 0, &text, &text);
        }
    }
    m_nLeftColumn = leftColumn;
}

namespace {

// Where a scroll-bar request moves a position (a line or a column): the codes of both bars have the
// same values, lines and columns up or left, pages, the ends and the thumb.
int ScrollTarget(WPARAM wParam, int position, int page, int last)
{
    // The result may lie outside the range, such as -1 for a line up at 0; the scroll functions
    // limit it.
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        return position - 1;
    case SB_LINEDOWN:
        return position + 1;
    case SB_PAGEUP:
        return position - page;
    case SB_PAGEDOWN:
        return position + page;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return last;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return short(HIWORD(wParam));
    default:
        return position;
    }
}

} // namespace

LRESULT WMacEdView::OnVScrollMessage(WPARAM wParam, LPARAM lParam)
{
    ScrollToLine(ScrollTarget(wParam, m_nTopLine, GetPageSize().cy, LastLine()));
    UpdateCaret();
    return DefWindowProc(WM_VSCROLL, wParam, lParam);
}

LRESULT WMacEdView::OnHScrollMessage(WPARAM wParam, LPARAM lParam)
{
    int columns = GetPageSize().cx;
    ScrollToColumn(ScrollTarget(wParam, m_nLeftColumn, columns, MaxColumns - columns));
    UpdateCaret();
    return DefWindowProc(WM_HSCROLL, wParam, lParam);
}

void WMacEdView::UpdateCaret()
{
    // A thread's windows share one caret, so without the focus it may belong to another window.
    if (GetFocus() != this)
        return;
    CSize page = GetPageSize();
    bool visible = m_nCaretLine >= m_nTopLine && m_nCaretColumn >= m_nLeftColumn
        && m_nCaretLine <= m_nTopLine + page.cy + 1 && m_nCaretColumn <= m_nLeftColumn + page.cx + 1
        && !m_bSelectionActive;
    if (visible) {
        ::SetCaretPos(MarginWidth + (m_nCaretColumn - m_nLeftColumn) * m_cxChar,
            (m_nCaretLine - m_nTopLine) * m_cyChar);
        // Windows counts hide and show calls, so each is made only when the state changes.
        if (!m_bCaretShown)
            ::ShowCaret(m_hWnd);
    } else if (m_bCaretShown) {
        ::HideCaret(m_hWnd);
    }
    m_bCaretShown = visible;
}

void WMacEdView::EnsureCaretVisible()
{
    CSize page = GetPageSize();
    int rows = page.cy;
    int cols = page.cx;
    if (m_nCaretLine - m_nTopLine >= rows)
        ScrollToLine(m_nCaretLine - rows);
    else if (m_nCaretLine < m_nTopLine)
        ScrollToLine(m_nCaretLine);
    else
        ::SetScrollPos(m_hWnd, SB_VERT, m_nTopLine, TRUE);
    // Leaves a quarter page ahead of the caret: with 80 columns and the caret at 100, the left
    // column becomes 40.
    if (m_nCaretColumn - m_nLeftColumn >= cols)
        ScrollToColumn(std::min(m_nCaretColumn + cols / 4 - cols, MaxColumns));
    else if (m_nCaretColumn < m_nLeftColumn)
        ScrollToColumn(std::max(m_nCaretColumn - cols / 4, 0));
}

void WMacEdView::SetCurrentLine(int line)
{
    m_nExecutionLine = line;
    if (line >= 0)
        GoToLine(line, TRUE);
    // The whole strip is repainted because the marker also leaves its old line; -1 just removes
    // it.
    CRect client;
    GetClientRect(&client);
    CRect margin(0, 0, MarginWidth, client.bottom);
    InvalidateRect(&margin);
}

void WMacEdView::SetErrorLine(int line)
{
    if (line == m_nErrorLine)
        return;
    m_nErrorLine = line;
    if (line >= 0)
        GoToLine(line, TRUE);
    CRect client;
    GetClientRect(&client);
    CRect margin(0, 0, MarginWidth, client.bottom);
    InvalidateRect(&margin);
}

void WMacEdView::GoToLine(int line, BOOL bMoveCaret)
{
    if (line > LastLine())
        line = LastLine();
    if (bMoveCaret) {
        m_nCaretLine = line;
        m_nCaretColumn = 0;
        UpdateCaret();
    }
    int rows = GetPageSize().cy;
    if (line < m_nTopLine || line > m_nTopLine + rows) {
        ScrollToLine(line - rows / 2);
        UpdateCaret();
    }
}
