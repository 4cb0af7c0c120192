// One recorded change of a script document, replayed backwards by undo and forwards by redo.
#pragma once

#include "platform/framework/framework.h"

enum WUndoKind {
    UndoInsertChar = 1,
    UndoDeleteChar = 2,
    UndoBackspace = 3,
    UndoOvertype = 4,
    UndoInsertText = 5,
    UndoDeleteRange = 6,
    UndoIndentLines = 7,
    UndoUnindentLines = 8,
    UndoCommentLines = 9,
    UndoUncommentLines = 10,
};

struct WUndoRecord {
    // The text the change concerns: the character or text inserted or removed (CR for a line
    // break). An overtype holds the typed character followed by the one it replaced. Unindent and
    // uncomment hold one '1' or '0' per line of the range: whether that line changed.
    int m_nKind;
    CString m_strText;
    int m_nStartColumn;
    int m_nStartLine;
    int m_nEndColumn;
    int m_nEndLine;
    BOOL m_bUndone = 0;
};
