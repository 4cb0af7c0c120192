// The script document's searches and structure queries.
#include "editor/EditorIds.h"
#include "editor/WMacEdDoc.h"

namespace {

CString UpperCopy(const CString& text)
{
    CString upper = text;
    upper.MakeUpper();
    return upper;
}

CString TopLevelName()
{
    CString name;
    name.LoadString(IDS_TOP_LEVEL_NAME);
    return name;
}

} // namespace

RECT WMacEdDoc::FindText(
    LPCSTR text, int startColumn, int startLine, BOOL bMatchCase, BOOL bWholeWord, BOOL bDown) const
{
    for (int line = startLine; line >= 0 && line < GetLineCount(); line += bDown ? 1 : -1) {
        const WMacEdLine* searched = GetLine(line);
        // The start column counts on the first line only. Later lines are searched whole, from
        // column 0 going down or from their display end going up.
        int column = line == startLine ? startColumn : bDown ? 0 : searched->DisplayLength(m_nTabWidth);
        RECT match = searched->FindInLine(text, column, bMatchCase, bWholeWord, bDown, m_nTabWidth);
        if (match.left != -1)
            return RECT { match.left, line, match.right, line };
    }
    return RECT { -1, -1, -1, -1 };
}

CString WMacEdDoc::GetWordAt(int column, int line) const
{
    const WMacEdLine* text = GetLine(line);
    return text ? text->GetWordAt(column, m_nTabWidth) : CString();
}

RECT WMacEdDoc::GetWordRange(int column, int line) const
{
    const WMacEdLine* text = GetLine(line);
    RECT word = text ? text->GetWordRect(column, m_nTabWidth) : RECT {};
    return RECT { word.left, line, word.right, line };
}

CString WMacEdDoc::GetFunctionName(int line) const
{
    if (line == 0)
        return TopLevelName();
    CString name;
    // The nearest heading at or above the line wins, so blank lines between two procedures belong
    // to the upper one.
    for (int at = ClampLine(line); at >= 0; --at)
        if (GetLine(at)->GetProcedureName(name))
            return name;
    return TopLevelName();
}

RECT WMacEdDoc::FindDialogBlock(int column, int line) const
{
    RECT none { column, line, column, line };
    int startLine = -1;
    for (int at = line; at >= 0 && at < GetLineCount(); --at) {
        CString upper = UpperCopy(*GetLine(at));
        if (upper.Find("BEGIN DIALOG") >= 0) {
            startLine = at;
            break;
        }
        if (at != line && upper.Find("END DIALOG") >= 0)
            break;
    }
    if (startLine < 0)
        return none;
    for (int at = startLine; at < GetLineCount(); ++at) {
        CString upper = UpperCopy(*GetLine(at));
        // A second opening before the end means the first block was never closed, so the empty
        // range comes back.
        if (at != startLine && upper.Find("BEGIN DIALOG") >= 0)
            return none;
        if (upper.Find("END DIALOG") >= 0)
            return RECT { 0, startLine, GetLine(at)->DisplayLength(m_nTabWidth), at };
    }
    return none;
}
