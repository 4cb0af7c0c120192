// The script document's editing primitives.
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "editor/EditorIds.h"
#include "editor/WMacEdDoc.h"
#include "editor/WRectObject.h"

namespace {

constexpr int EndOfLine = WRectObject::EndOfLineColumn;

// Pasted text cut at its line breaks; CR bytes are dropped wherever they stand, as the file reader
// drops them, so text with LF-only line ends keeps every character.
std::vector<CString> SplitLines(const CString& text)
{
    // Starting with one piece keeps pieces[0] valid even for empty text. A break at the end adds
    // an empty last piece: "a\r\nb\n" gives "a", "b" and "", so the text behind the insertion
    // point lands on a line of its own.
    std::vector<CString> pieces(1);
    for (int at = 0; at < text.GetLength(); ++at) {
        if (text[at] == '\n')
            pieces.emplace_back();
        else if (text[at] != '\r')
            pieces.back() += text[at];
    }
    return pieces;
}

CString JoinLines(const std::vector<CString>& pieces)
{
    // Puts CR LF between the pieces and none after the last, so the undo record holds one form of
    // line break whatever was pasted.
    CString text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += pieces[i];
    }
    return text;
}

void ReportLineTooLong()
{
    CString format;
    format.LoadString(IDP_LINE_TOO_LONG);
    CString message;
    message.Format(format, WMacEdDoc::MaxLineWidth);
    AfxMessageBox(message);
}

} // namespace

POINT WMacEdDoc::InsertChar(int column, int line, TCHAR ch)
{
    POINT unchanged { column, line };
    if (line < 0 || line >= GetLineCount() || IsEditLocked())
        return unchanged;
    // Enter never widens a line, so it stays allowed on a line at the limit.
    if (ch != '\r' && GetLine(line)->DisplayLength(m_nTabWidth) >= MaxLineWidth) {
        ReportLineTooLong();
        return unchanged;
    }
    return DoInsertChar(column, line, ch);
}

POINT WMacEdDoc::DoInsertChar(int column, int line, TCHAR ch)
{
    WMacEdLine* text = GetLine(line);
    column = text->SnapColumn(column, m_nTabWidth);
    int index = text->ColumnToIndex(column, m_nTabWidth);
    POINT caret;
    if (ch == '\r') {
        // The tail is copied before the line is cut. Enter at column 2 of "abcd" leaves "ab" here,
        // puts "cd" into a new line below and moves the caret to its column 0.
        auto* rest = new WMacEdLine(text->CString::Mid(index));
        *text = text->CString::Left(index);
        m_lines.InsertAfter(GetLinePosition(line), rest);
        LinesMoved();
        Notify(0, line, EndOfLine, GetLineCount(), TRUE, TRUE);
        caret = POINT { 0, line + 1 };
    } else {
        text->InsertAt(index, ch);
        Notify(column, line, text->DisplayLength(m_nTabWidth), line, FALSE, TRUE);
        caret = POINT { text->IndexToColumn(index + 1, m_nTabWidth), line };
    }
    PushUndo(UndoInsertChar, CString(ch), column, line, 0, 0);
    return caret;
}

POINT WMacEdDoc::OvertypeChar(int column, int line, TCHAR ch)
{
    if (line < 0 || line >= GetLineCount())
        return POINT { 0, 0 };
    WMacEdLine* text = GetLine(line);
    int width = text->DisplayLength(m_nTabWidth);
    if (column > width)
        column = width;
    if (ch == '\r') {
        // Enter only moves the caret to the next line; the last line has none, so one is added
        // through InsertChar.
        if (line == GetLineCount() - 1)
            return InsertChar(width, line, ch);
        return POINT { 0, line + 1 };
    }
    if (column == width)
        return InsertChar(column, line, ch);
    // A tab only moves the caret to the next tab stop, so the run lock is not asked: with tab
    // width 4, column 5 goes to 4 * (5 / 4 + 1) = 8.
    if (ch == '\t')
        return POINT { m_nTabWidth * (column / m_nTabWidth + 1), line };
    if (IsEditLocked())
        return POINT { column, line };
    return DoReplaceChar(column, line, ch);
}

POINT WMacEdDoc::DoReplaceChar(int column, int line, TCHAR ch)
{
    WMacEdLine* text = GetLine(line);
    column = text->SnapColumn(column, m_nTabWidth);
    int index = text->ColumnToIndex(column, m_nTabWidth);
    if (index >= text->GetLength())
        return POINT { column, line };
    TCHAR replaced = text->GetAt(index);
    text->OverwriteAt(column, ch, m_nTabWidth);
    // A tab going or coming moves the rest of the line.
    int endColumn = ch == '\t' || replaced == '\t' ? EndOfLine : column + 1;
    Notify(column, line, endColumn, line, FALSE, TRUE);
    // The new character comes first and the replaced one second: typing x over a records "xa",
    // which holds what both directions need.
    PushUndo(UndoOvertype, CString(ch) + replaced, column, line, 0, 0);
    return POINT { text->IndexToColumn(index + 1, m_nTabWidth), line };
}

POINT WMacEdDoc::InsertText(int column, int line, LPCSTR text)
{
    POINT unchanged { column, line };
    if (line < 0 || line >= GetLineCount() || IsEditLocked())
        return unchanged;
    CWaitCursor wait;
    std::vector<CString> pieces = SplitLines(text);
    WMacEdLine* target = GetLine(line);
    int index = target->ColumnToIndex(column, m_nTabWidth);
    // The pieces are measured before the first change, so a refusal leaves the document as it was.
    // The first is measured behind the text left of the insertion point, because a tab's width
    // depends on the column it starts at. A measured width of 254 still passes and 255 is refused.
    for (size_t i = 0; i < pieces.size(); ++i) {
        WMacEdLine measured(i == 0 ? target->CString::Left(index) + pieces[i] : pieces[i]);
        if (measured.DisplayLength(m_nTabWidth) > MaxLineWidth - 1) {
            ReportLineTooLong();
            return unchanged;
        }
    }
    return DoInsertText(column, line, text);
}

POINT WMacEdDoc::DoInsertText(int column, int line, const CString& text)
{
    std::vector<CString> pieces = SplitLines(text);
    WMacEdLine* current = GetLine(line);
    column = current->SnapColumn(column, m_nTabWidth);
    int index = current->ColumnToIndex(column, m_nTabWidth);
    CString kept = current->CString::Mid(index);
    *current = current->CString::Left(index) + pieces[0];
    POSITION pos = GetLinePosition(line);
    LinesMoved();
    int lastLine = line;
    for (size_t i = 1; i < pieces.size(); ++i) {
        current = new WMacEdLine(pieces[i]);
        pos = m_lines.InsertAfter(pos, current);
        ++lastLine;
    }
    // Measured before the tail is put back, so it marks the end of the inserted text for both the
    // caret and the undo record. Inserting "X\r\nYZ" at column 2 of "abcd" gives "abX" and "YZcd",
    // with endColumn 2 on the second line.
    int endColumn = current->DisplayLength(m_nTabWidth);
    *current += kept;
    Notify(0, line, EndOfLine, GetLineCount() - 1, TRUE, TRUE);
    PushUndo(UndoInsertText, JoinLines(pieces), column, line, endColumn, lastLine);
    return POINT { endColumn, lastLine };
}

POINT WMacEdDoc::DeleteChar(int column, int line, BOOL bBackspace)
{
    if (line < 0 || line >= GetLineCount() || IsEditLocked())
        return POINT { column, line };
    return DoDeleteChar(column, line, bBackspace);
}

POINT WMacEdDoc::DoDeleteChar(int column, int line, BOOL bBackspace)
{
    WMacEdLine* text = GetLine(line);
    column = text->SnapColumn(column, m_nTabWidth);
    if (bBackspace) {
        if (column > 0) {
            column = text->PrevCharColumn(column, m_nTabWidth);
        } else if (line > 0) {
            --line;
            text = GetLine(line);
            column = text->DisplayLength(m_nTabWidth);
        } else {
            return POINT { column, line };
        }
    }
    TCHAR removed;
    // At the end of a line the break itself is deleted by joining the next line on, and '\r'
    // stands for it in the undo record. The last line has no break to delete.
    if (column >= text->DisplayLength(m_nTabWidth)) {
        if (line == GetLineCount() - 1)
            return POINT { column, line };
        POSITION nextPos = GetLinePosition(line + 1);
        // GetLinePosition has just remembered the very node that is removed below, so it must be
        // forgotten.
        LinesMoved();
        auto* next = static_cast<WMacEdLine*>(m_lines.GetAt(nextPos));
        *text += *next;
        m_lines.RemoveAt(nextPos);
        delete next;
        removed = '\r';
        // After the join the line count equals the old last index, so the range still covers the
        // row left empty: 10 lines become 9, and row 9 is redrawn.
        Notify(0, line, EndOfLine, GetLineCount(), TRUE, TRUE);
    } else {
        removed = text->DeleteAt(column, m_nTabWidth);
        Notify(column, line, text->DisplayLength(m_nTabWidth), line, FALSE, TRUE);
    }
    PushUndo(bBackspace ? UndoBackspace : UndoDeleteChar, CString(removed), column, line, 0, 0);
    return POINT { column, line };
}

CString WMacEdDoc::ExtractRange(int startColumn, int startLine, int endColumn, int endLine, BOOL bRemove)
{
    return DoExtractRange(startColumn, startLine, endColumn, endLine, bRemove);
}

CString WMacEdDoc::CutRange(int startColumn, int startLine, int endColumn, int endLine)
{
    // A refused edit turns the cut into a copy: the text is still returned but stays in the
    // document.
    return DoExtractRange(startColumn, startLine, endColumn, endLine, !IsEditLocked());
}

void WMacEdDoc::DeleteRange(int startColumn, int startLine, int endColumn, int endLine)
{
    if (!IsEditLocked())
        DoExtractRange(startColumn, startLine, endColumn, endLine, TRUE);
}

CString WMacEdDoc::CopyRange(int startColumn, int startLine, int endColumn, int endLine)
{
    return DoExtractRange(startColumn, startLine, endColumn, endLine, FALSE);
}

CString WMacEdDoc::DoExtractRange(int startColumn, int startLine, int endColumn, int endLine, BOOL bRemove)
{
    CWaitCursor wait;
    int lineCount = GetLineCount();
    startLine = ClampLine(startLine);
    endLine = ClampLine(endLine);
    // The ends may come in either order; from here on the start lies at or before the end.
    if (endLine < startLine || (endLine == startLine && endColumn < startColumn)) {
        std::swap(startLine, endLine);
        std::swap(startColumn, endColumn);
    }
    WMacEdLine* first = GetLine(startLine);
    startColumn = first->SnapColumn(startColumn, m_nTabWidth);
    endColumn = GetLine(endLine)->SnapColumn(endColumn, m_nTabWidth);

    CString text;
    CString part;
    if (startLine == endLine) {
        first->ExtractColumns(part, startColumn, endColumn, m_nTabWidth, bRemove);
        text = part;
    } else {
        first->ExtractColumns(part, startColumn, INT_MAX, m_nTabWidth, bRemove);
        text = part + "\r\n";
        POSITION pos = GetLinePosition(startLine + 1);
        LinesMoved();
        for (int line = startLine + 1; line < endLine; ++line) {
            // GetNext moves pos on before the node is removed, so pos stays valid and ends at the
            // last line of the range.
            POSITION linePos = pos;
            auto* middle = static_cast<WMacEdLine*>(m_lines.GetNext(pos));
            text += *middle;
            text += "\r\n";
            if (bRemove) {
                m_lines.RemoveAt(linePos);
                delete middle;
            }
        }
        static_cast<WMacEdLine*>(m_lines.GetAt(pos))
            ->ExtractColumns(part, 0, endColumn, m_nTabWidth, bRemove);
        text += part;
        if (bRemove) {
            // The first line now ends at startColumn and the last has lost its front, so a delete
            // at that spot joins the two. Recording is off meanwhile because the whole removal
            // goes into the single record below. The old setting is put back, not simply cleared,
            // so recording that was already off stays off.
            BOOL bUndoOff = m_bUndoOff;
            m_bUndoOff = TRUE;
            DoDeleteChar(startColumn, startLine, FALSE);
            m_bUndoOff = bUndoOff;
        }
    }
    if (bRemove) {
        // The line count was taken before the removal, so the rows left empty at the bottom are
        // redrawn too.
        Notify(0, startLine, EndOfLine, lineCount - 1, TRUE, TRUE);
        PushUndo(UndoDeleteRange, text, startColumn, startLine, endColumn, endLine);
    }
    return text;
}

BOOL WMacEdDoc::IndentLines(int startColumn, int startLine, int endColumn, int endLine, BOOL bIndent)
{
    CString changed = DoLineBlock(
        bIndent ? UndoIndentLines : UndoUnindentLines, startColumn, startLine, endColumn, endLine, nullptr);
    return changed.Find('1') >= 0;
}

BOOL WMacEdDoc::CommentLines(int startColumn, int startLine, int endColumn, int endLine, BOOL bComment)
{
    CString changed = DoLineBlock(bComment ? UndoCommentLines : UndoUncommentLines, startColumn, startLine,
        endColumn, endLine, nullptr);
    return changed.Find('1') >= 0;
}

CString WMacEdDoc::DoLineBlock(
    int kind, int startColumn, int startLine, int endColumn, int endLine, LPCSTR mask)
{
    CWaitCursor wait;
    int lastLine = endLine;
    if (endColumn == 0 && endLine > startLine)
        lastLine = endLine - 1;
    lastLine = ClampLine(lastLine);
    CString prefix;
    prefix.LoadString(IDS_COMMENT_PREFIX);
    CString changed;
    int i = 0;
    for (int line = ClampLine(startLine); line <= lastLine; ++line, ++i) {
        WMacEdLine* text = GetLine(line);
        bool bChange;
        if (mask && (i >= int(std::strlen(mask)) || mask[i] != '1'))
            bChange = false;
        else if (kind == UndoIndentLines)
            bChange = true;
        else if (kind == UndoUnindentLines)
            bChange = !text->IsEmpty() && text->GetAt(0) == '\t';
        else if (kind == UndoCommentLines)
            bChange = !prefix.IsEmpty();
        else
            bChange = !prefix.IsEmpty() && text->CString::Left(prefix.GetLength()) == prefix;
        if (bChange) {
            if (kind == UndoIndentLines)
                text->InsertAt(0, '\t');
            else if (kind == UndoUnindentLines)
                text->Delete(0, 1);
            else if (kind == UndoCommentLines)
                text->Insert(0, prefix);
            else
                text->Delete(0, prefix.GetLength());
        }
        changed += bChange ? '1' : '0';
    }
    // With no line changed, the document is neither marked modified nor given an undo record.
    if (changed.Find('1') >= 0) {
        Notify(0, startLine, EndOfLine, lastLine, TRUE, TRUE);
        // Undoing an unindent or uncomment must give back only what was taken.
        bool bMasked = kind == UndoUnindentLines || kind == UndoUncommentLines;
        // Unindenting three lines of which the second has no leading tab records "101". Indenting
        // and commenting pass no mask on, as without one they change every line or none. The end
        // is recorded as it was passed in, so the column 0 rule picks the same lines again.
        PushUndo(kind, bMasked ? changed : CString(), startColumn, startLine, endColumn, endLine);
    }
    return changed;
}
