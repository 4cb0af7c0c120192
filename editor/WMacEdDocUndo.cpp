// The script document's undo list: recording, undo, redo.
#include "editor/WMacEdDoc.h"

namespace {

// The last action decides how the cursor is read. After an undo it stands before the undone
// record, after a redo behind the redone one, and after an addition on the new record. Null then
// means that the step ran off the list: past the head after an undo, past the tail after a redo.
constexpr int StateUndone = 0;
constexpr int StateRedone = 1;
constexpr int StateAdded = 2;

void ErrorBeep()
{
    MessageBeep(MB_ICONHAND);
}

WUndoRecord* RecordAt(CPtrList& list, POSITION pos)
{
    return static_cast<WUndoRecord*>(list.GetAt(pos));
}

POSITION Before(CPtrList& list, POSITION pos)
{
    // GetPrev moves the local copy of the position, which becomes null in front of the head.
    list.GetPrev(pos);
    return pos;
}

POSITION After(CPtrList& list, POSITION pos)
{
    list.GetNext(pos);
    return pos;
}

} // namespace

void WMacEdDoc::PushUndo(
    int kind, const CString& text, int startColumn, int startLine, int endColumn, int endLine)
{
    // Undo and Redo set this flag while they replay, so that a replayed edit cannot add records to
    // the list being walked.
    if (m_bUndoOff)
        return;
    auto* record = new WUndoRecord { kind, text, startColumn, startLine, endColumn, endLine };
    POSITION pos;
    // With records A, B, C and C undone, the cursor stands on B and the new record goes in behind
    // it. A null cursor means that everything was undone, so the record goes to the head.
    if (m_nUndoState == StateUndone)
        pos = m_undoCursor ? m_undoList.InsertAfter(m_undoCursor, record) : m_undoList.AddHead(record);
    else if (m_nUndoState == StateRedone)
        pos = m_undoCursor ? m_undoList.InsertBefore(m_undoCursor, record) : m_undoList.AddTail(record);
    else
        pos = m_undoCursor ? m_undoList.InsertAfter(m_undoCursor, record) : m_undoList.AddTail(record);
    m_undoCursor = pos;
    // A new edit ends the redo history: whatever follows the new record is deleted. The successor
    // is looked up afresh each time because the previous one has just left the list.
    for (POSITION next = After(m_undoList, m_undoCursor); next; next = After(m_undoList, m_undoCursor)) {
        delete RecordAt(m_undoList, next);
        m_undoList.RemoveAt(next);
    }
    // Drops the oldest records beyond the limit, but not the record the cursor stands on.
    while (m_undoList.GetCount() > MaxUndoRecords && m_undoList.GetHeadPosition() != m_undoCursor)
        delete static_cast<WUndoRecord*>(m_undoList.RemoveHead());
    m_nUndoState = StateAdded;
}

POINT WMacEdDoc::Undo()
{
    // A running document asks before anything moves, so that a refusal leaves the list as it was.
    if (CanUndo() && IsEditLocked())
        return POINT { -1, -1 };
    // A redo left the cursor one past the record it replayed. Stepping back makes that record the
    // next to undo; from null it is the tail.
    if (m_nUndoState == StateRedone)
        m_undoCursor = m_undoCursor ? Before(m_undoList, m_undoCursor) : m_undoList.GetTailPosition();
    if (!m_undoCursor) {
        ErrorBeep();
        return POINT { -1, -1 };
    }
    m_bUndoOff = TRUE;
    WUndoRecord* record = RecordAt(m_undoList, m_undoCursor);
    // The cursor moves on before the replay and becomes null once the oldest record is taken.
    m_undoCursor = Before(m_undoList, m_undoCursor);
    POINT caret = ReplayUndo(*record);
    // Redo replays only records that carry this mark.
    record->m_bUndone = TRUE;
    m_bUndoOff = FALSE;
    m_nUndoState = StateUndone;
    return caret;
}

POINT WMacEdDoc::Redo()
{
    if (CanRedo() && IsEditLocked())
        return POINT { -1, -1 };
    // Mirror of the step in Undo: the record just undone lies behind the cursor, or at the head
    // when the cursor is null.
    if (m_nUndoState == StateUndone)
        m_undoCursor = m_undoCursor ? After(m_undoList, m_undoCursor) : m_undoList.GetHeadPosition();
    if (!m_undoCursor) {
        ErrorBeep();
        return POINT { -1, -1 };
    }
    m_bUndoOff = TRUE;
    WUndoRecord* record = RecordAt(m_undoList, m_undoCursor);
    m_undoCursor = After(m_undoList, m_undoCursor);
    while (!record->m_bUndone && m_undoCursor) {
        record = RecordAt(m_undoList, m_undoCursor);
        m_undoCursor = After(m_undoList, m_undoCursor);
    }
    if (!record->m_bUndone) {
        ErrorBeep();
        m_bUndoOff = FALSE;
        return POINT { -1, -1 };
    }
    POINT caret = ReplayRedo(*record);
    m_bUndoOff = FALSE;
    m_nUndoState = StateRedone;
    return caret;
}

BOOL WMacEdDoc::CanUndo() const
{
    // A null cursor rules out undo only after an undo, when the oldest record is already taken
    // back. After a redo it means that the newest record was redone and can be undone.
    return !m_undoList.IsEmpty() && (m_undoCursor || m_nUndoState != StateUndone);
}

BOOL WMacEdDoc::CanRedo() const
{
    if (m_undoList.IsEmpty())
        return FALSE;
    // On the tail, the newest record is already in effect. After a redo the same position means
    // that the tail is still waiting, hence the exception.
    if (m_undoCursor == m_undoList.GetTailPosition() && m_nUndoState != StateRedone)
        return FALSE;
    if (!m_undoCursor && m_nUndoState == StateRedone)
        return FALSE;
    return TRUE;
}

// Each undo gives back the caret the change started from: the position of a character edit, the
// start of a range or line block, the end of re-inserted text.
POINT WMacEdDoc::ReplayUndo(const WUndoRecord& record)
{
    POINT start { record.m_nStartColumn, record.m_nStartLine };
    switch (record.m_nKind) {
    case UndoInsertChar:
        DoDeleteChar(start.x, start.y, FALSE);
        return start;
    case UndoDeleteChar:
        DoInsertChar(start.x, start.y, record.m_strText[0]);
        return start;
    // Backspace began behind the character, so the caret returns to the position after it. The
    // forward delete above began in front of it and answers the start.
    case UndoBackspace:
        return DoInsertChar(start.x, start.y, record.m_strText[0]);
    case UndoOvertype:
        // An overtype record keeps the new character first and the replaced one last. Undo takes
        // the last, redo the first.
        DoReplaceChar(start.x, start.y, record.m_strText[record.m_strText.GetLength() - 1]);
        return start;
    case UndoInsertText:
        DoExtractRange(start.x, start.y, record.m_nEndColumn, record.m_nEndLine, TRUE);
        return start;
    case UndoDeleteRange:
        return DoInsertText(start.x, start.y, record.m_strText);
    case UndoIndentLines:
        DoLineBlock(UndoUnindentLines, start.x, start.y, record.m_nEndColumn, record.m_nEndLine, nullptr);
        return start;
    // Taking indentation away is reversed with the recorded text, while reversing an added
    // indentation passes none.
    case UndoUnindentLines:
        DoLineBlock(
            UndoIndentLines, start.x, start.y, record.m_nEndColumn, record.m_nEndLine, record.m_strText);
        return start;
    case UndoCommentLines:
        DoLineBlock(UndoUncommentLines, start.x, start.y, record.m_nEndColumn, record.m_nEndLine, nullptr);
        return start;
    // Takes UndoUncommentLines and also a kind without a case of its own, so a new kind needs a
    // case above.
    default:
        DoLineBlock(
            UndoCommentLines, start.x, start.y, record.m_nEndColumn, record.m_nEndLine, record.m_strText);
        return start;
    }
}

POINT WMacEdDoc::ReplayRedo(const WUndoRecord& record)
{
    POINT start { record.m_nStartColumn, record.m_nStartLine };
    switch (record.m_nKind) {
    case UndoInsertChar:
        return DoInsertChar(start.x, start.y, record.m_strText[0]);
    case UndoDeleteChar:
    // Both records hold the position of the removed character, so redoing either is the same
    // forward delete.
    case UndoBackspace:
        return DoDeleteChar(start.x, start.y, FALSE);
    case UndoOvertype:
        return DoReplaceChar(start.x, start.y, record.m_strText[0]);
    case UndoInsertText:
        return DoInsertText(start.x, start.y, record.m_strText);
    case UndoDeleteRange:
        DoExtractRange(start.x, start.y, record.m_nEndColumn, record.m_nEndLine, TRUE);
        return start;
    // The four line-block kinds are their own redo operation and go back to DoLineBlock unchanged.
    default:
        DoLineBlock(record.m_nKind, start.x, start.y, record.m_nEndColumn, record.m_nEndLine, nullptr);
        return start;
    }
}
