// The script view's editing input: movement keys, typed characters and the editing commands.
// Every change is a primitive of the document, which answers the caret's new place.
#include <algorithm>
#include <cctype>

#include "editor/WMacEdView.h"
#include "platform/win32.h"

namespace {

// Sorts out the keys that extend or clear the selection in OnKeyDown. A key added here also needs
// a case in MoveCaretForKey, otherwise the caret stays put.
bool IsMovementKey(UINT key)
{
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
        return true;
    default:
        return false;
    }
}

} // namespace

// Sets the caret fields and nothing else. Callers still have to update the scroll range, bring the
// caret into view and place the system caret, in that order.
void WMacEdView::AfterEdit(POINT caret)
{
    m_nCaretColumn = caret.x;
    m_nCaretLine = caret.y;
}

// The order matters: the selection is started or left at its near end, then the key acts, then the
// selection is extended or cleared, and last the scroll range and caret follow.
void WMacEdView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    BOOL bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    BOOL bShift = ::GetKeyState(VK_SHIFT) < 0;
    // The anchor must be taken before the key moves the caret, so that the selection runs from the
    // old place to the new one.
    if (bShift && !m_bSelectionActive) {
        StartSelection(m_nCaretColumn, m_nCaretLine);
    } else if (!bShift && m_bSelectionActive) {
        // Leaving a selection without Shift starts from the end that lies in the key's direction,
        // and the key then moves on from there. With columns 3 to 7 selected, Left puts the caret
        // on 3 and then steps back from it. Delete is not among these keys, so OnDelete still
        // finds the selection active.
        if (nChar == VK_UP || nChar == VK_LEFT || nChar == VK_HOME || nChar == VK_PRIOR) {
            m_nCaretColumn = m_selection.left;
            m_nCaretLine = m_selection.top;
        } else if (nChar == VK_DOWN || nChar == VK_RIGHT || nChar == VK_END || nChar == VK_NEXT) {
            m_nCaretColumn = m_selection.right;
            m_nCaretLine = m_selection.bottom;
        }
    }
    int topBefore = m_nTopLine;
    if (IsMovementKey(nChar))
        MoveCaretForKey(nChar, bCtrl);
    else if (nChar == VK_DELETE)
        OnDelete();
    if (IsMovementKey(nChar)) {
        if (bShift)
            ExtendSelection(m_nCaretColumn, m_nCaretLine);
        else
            ClearSelection();
    }
    UpdateScrollRange();
    // The page keys scroll inside MoveCaretForKey; if the top line really changed, the whole
    // window is repainted. At either end of the text the clamped scroll leaves it equal.
    if ((nChar == VK_PRIOR || nChar == VK_NEXT) && m_nTopLine != topBefore)
        Invalidate();
    // Pressing Shift or Ctrl alone must not scroll the view back to a caret that is out of sight.
    if (nChar != VK_SHIFT && nChar != VK_CONTROL) {
        EnsureCaretVisible();
        UpdateCaret();
    }
    CView::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Works on local copies and stores the caret at the end, so the scrolling calls below still run
// with the old caret in the fields.
void WMacEdView::MoveCaretForKey(UINT nChar, BOOL bCtrl)
{
    WMacEdDoc* pDoc = GetDocument();
    int tabWidth = TabWidth();
    int line = m_nCaretLine;
    int column = m_nCaretColumn;
    int last = LastLine();
    int rows = GetPageSize().cy;
    switch (nChar) {
    case VK_LEFT:
        // From column 0 the caret goes to the end of the line above, and with Ctrl on to the
        // previous word from there. On the first line there is no line above, so the document line
        // decides what column 0 gives.
        if (column == 0 && line > 0) {
            --line;
            column = LineLength(line);
            if (bCtrl)
                column = pDoc->GetLine(line)->PrevWordColumn(column, tabWidth);
        } else if (bCtrl) {
            column = pDoc->GetLine(line)->PrevWordColumn(column, tabWidth);
        } else {
            column = pDoc->GetLine(line)->PrevCharColumn(column, tabWidth);
        }
        break;
    case VK_RIGHT:
        // At the end of a line Right goes to column 0 of the next one, with or without Ctrl.
        if (column >= LineLength(line) && line < last) {
            ++line;
            column = 0;
        } else if (bCtrl) {
            column = pDoc->GetLine(line)->NextWordColumn(column, tabWidth);
        } else {
            column = pDoc->GetLine(line)->NextCharColumn(column, tabWidth);
        }
        break;
    case VK_UP:
    case VK_DOWN:
        // Down on the last line has nowhere to go and moves to the line's end instead.
        if (nChar == VK_DOWN && !bCtrl && line == last) {
            column = LineLength(line);
            break;
        }
        line = nChar == VK_UP ? std::max(line - 1, 0) : std::min(line + 1, last);
        // The column is cut to the new line's length and not remembered: from column 40, a line of
        // length 10 gives 10, and a longer line after it starts from 10.
        column = std::min(column, LineLength(line));
        if (bCtrl)
            ScrollToLine(m_nTopLine + (nChar == VK_UP ? -1 : 1));
        else
            column = pDoc->GetLine(line)->SnapColumn(column, tabWidth);
        break;
    case VK_HOME:
        column = 0;
        if (bCtrl)
            line = 0;
        break;
    case VK_END:
        if (bCtrl)
            line = last;
        column = LineLength(line);
        break;
    // Caret and top line move by the same number of rows, which keeps the caret's row on screen
    // until one of them is clamped. As the page size is the index of the last full row, 20 full
    // rows move by 19 and one old line stays visible.
    case VK_PRIOR:
        line = std::max(line - rows, 0);
        ScrollToLine(m_nTopLine - rows);
        column = std::min(column, LineLength(line));
        break;
    case VK_NEXT:
        line = std::min(line + rows, last);
        ScrollToLine(m_nTopLine + rows);
        column = std::min(column, LineLength(line));
        break;
    default:
        break;
    }
    m_nCaretLine = line;
    m_nCaretColumn = column;
}

// Typed characters come here after OnKeyDown has handled the key itself. Line feeds and the
// control characters without a branch of their own change no text.
void WMacEdView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    WMacEdDoc* pDoc = GetDocument();
    auto ch = TCHAR(nChar);
    BOOL bShift = ::GetKeyState(VK_SHIFT) < 0;
    if (ch == '\r') {
        if (m_bSelectionActive && m_bInsertMode)
            DeleteSelection();
        AfterEdit(m_bInsertMode ? pDoc->InsertChar(m_nCaretColumn, m_nCaretLine, ch)
                                : pDoc->OvertypeChar(m_nCaretColumn, m_nCaretLine, ch));
        // Enter, Backspace and Delete can split or join lines, after which the marked index might
        // name a different line, so the error mark goes.
        SetErrorLine(-1);
    } else if (ch == '\t') {
        // With a selection, Tab shifts its lines instead of replacing it, and Shift reverses the
        // direction. The line lengths may change, so the selection's ends are clamped afterwards.
        if (m_bSelectionActive) {
            if (pDoc->IndentLines(
                    m_selection.left, m_selection.top, m_selection.right, m_selection.bottom, !bShift))
                ClampSelection();
        } else if (bShift) {
            int tabWidth = TabWidth();
            m_nCaretColumn = std::max(tabWidth * (m_nCaretColumn / tabWidth - 1), 0);
        } else {
            AfterEdit(m_bInsertMode ? pDoc->InsertChar(m_nCaretColumn, m_nCaretLine, ch)
                                    : pDoc->OvertypeChar(m_nCaretColumn, m_nCaretLine, ch));
        }
    } else if (ch == '\b') {
        if (m_bSelectionActive)
            DeleteSelection();
        else if (m_nCaretLine > 0 || m_nCaretColumn > 0)
            AfterEdit(pDoc->DeleteChar(m_nCaretColumn, m_nCaretLine, TRUE));
        SetErrorLine(-1);
    } else if (ch != '\n' && !std::iscntrl(static_cast<unsigned char>(ch))) {
        // The typed character replaces the selection, so it is inserted even in overwrite mode;
        // overtyping would also consume the character after the selection. The caret must be read
        // after DeleteSelection.
        if (m_bSelectionActive) {
            DeleteSelection();
            AfterEdit(pDoc->InsertChar(m_nCaretColumn, m_nCaretLine, ch));
        } else {
            AfterEdit(m_bInsertMode ? pDoc->InsertChar(m_nCaretColumn, m_nCaretLine, ch)
                                    : pDoc->OvertypeChar(m_nCaretColumn, m_nCaretLine, ch));
        }
    }
    UpdateScrollRange();
    EnsureCaretVisible();
    UpdateCaret();
    CView::OnChar(nChar, nRepCnt, nFlags);
}

void WMacEdView::OnDelete()
{
    if (m_bSelectionActive)
        DeleteSelection();
    else
        AfterEdit(GetDocument()->DeleteChar(m_nCaretColumn, m_nCaretLine, FALSE));
    SetErrorLine(-1);
}

// The selection goes first, since its positions belong to the text before the undo. A negative
// column in the answer means there is no new caret place, and the caret stays; OnRedo works the
// same way.
void WMacEdView::OnUndo()
{
    ClearSelection();
    POINT caret = GetDocument()->Undo();
    if (caret.x >= 0) {
        AfterEdit(caret);
        UpdateScrollRange();
        EnsureCaretVisible();
        UpdateCaret();
    }
}

void WMacEdView::OnRedo()
{
    ClearSelection();
    POINT caret = GetDocument()->Redo();
    if (caret.x >= 0) {
        AfterEdit(caret);
        UpdateScrollRange();
        EnsureCaretVisible();
        UpdateCaret();
    }
}

// Undo and redo are both disabled while a run is active.
void WMacEdView::OnUpdateUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!GetDocument()->IsRunActive() && GetDocument()->CanUndo());
}

void WMacEdView::OnUpdateRedo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!GetDocument()->IsRunActive() && GetDocument()->CanRedo());
}

void WMacEdView::OnSelectAll()
{
    int last = LastLine();
    SetSelection(0, 0, LineLength(last), last, FALSE);
}

void WMacEdView::OnInsertMode()
{
    m_bInsertMode = !m_bInsertMode;
}

void WMacEdView::OnComment()
{
    WMacEdDoc* pDoc = GetDocument();
    if (m_bSelectionActive) {
        pDoc->CommentLines(m_selection.left, m_selection.top, m_selection.right, m_selection.bottom, TRUE);
        ClampSelection();
    } else {
        // Without a selection the caret serves as both ends of the range, so its own line is the
        // one changed.
        pDoc->CommentLines(m_nCaretColumn, m_nCaretLine, m_nCaretColumn, m_nCaretLine, TRUE);
    }
}

void WMacEdView::OnUncomment()
{
    WMacEdDoc* pDoc = GetDocument();
    if (m_bSelectionActive) {
        pDoc->CommentLines(m_selection.left, m_selection.top, m_selection.right, m_selection.bottom, FALSE);
        ClampSelection();
    } else {
        pDoc->CommentLines(m_nCaretColumn, m_nCaretLine, m_nCaretColumn, m_nCaretLine, FALSE);
        // The line may have become shorter than the caret's column.
        m_nCaretColumn = std::min(m_nCaretColumn, LineLength(m_nCaretLine));
        UpdateCaret();
    }
}

void WMacEdView::OnToggleBreakpoint()
{
    GetDocument()->ToggleBreakpoint(m_nCaretLine);
}
