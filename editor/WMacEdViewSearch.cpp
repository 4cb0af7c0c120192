// The script view's searches: the modeless find and replace dialogs and their notifications, find
// next (no wrap-around), replace, replace all, and go to line.
#include <algorithm>

#include "editor/EditorIds.h"
#include "editor/WGoToLineDialog.h"
#include "editor/WMacEdView.h"
#include "platform/win32.h"

namespace {

void ShowFormatted(UINT id, const CString& searchText)
{
    CString format, text;
    format.LoadString(id);
    text.Format(format, LPCSTR(searchText));
    AfxMessageBox(text, MB_OK);
}

} // namespace

UINT WMacEdView::FindReplaceMessage()
{
    static const UINT message = ::RegisterWindowMessage(FINDMSGSTRING);
    return message;
}

void WMacEdView::OpenFindDialog(BOOL bFindOnly)
{
    CString initial = m_bSelectionActive
        ? GetDocument()->CopyRange(m_selection.left, m_selection.top, m_selection.right, m_selection.bottom)
        : GetWordAtCaret();
    ClearSelection();
    auto* pDialog = new CFindReplaceDialog;
    if (!pDialog->Create(bFindOnly, initial, "", FR_DOWN | FR_HIDEWHOLEWORD, this))
        return;
    m_pFindDialog = pDialog;
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->EnableWindow(FALSE);
    pDialog->EnableWindow(TRUE);
}

void WMacEdView::OnEditFind()
{
    OpenFindDialog(TRUE);
}

void WMacEdView::OnEditReplace()
{
    OpenFindDialog(FALSE);
}

BOOL WMacEdView::FindNext(LPCSTR text, BOOL bDown, BOOL bMatchCase)
{
    int column = m_nCaretColumn, line = m_nCaretLine;
    if (m_bSelectionActive) {
        column = bDown ? m_selection.right : m_selection.left;
        line = bDown ? m_selection.bottom : m_selection.top;
    }
    RECT found = GetDocument()->FindText(text, column, line, bMatchCase, FALSE, bDown);
    if (found.left != -1) {
        SetSelection(found.left, found.top, found.right, found.bottom, TRUE);
        return TRUE;
    }
    // The caret goes to the far side of the selection searched from; without one it stays.
    if (m_bSelectionActive) {
        m_nCaretColumn = bDown ? m_selection.right : m_selection.left;
        m_nCaretLine = bDown ? m_selection.bottom : m_selection.top;
    }
    ClearSelection();
    UpdateCaret();
    return FALSE;
}

BOOL WMacEdView::SelectionHolds(const CString& text, BOOL bMatchCase) const
{
    if (!m_bSelectionActive)
        return FALSE;
    CString selected
        = GetDocument()->CopyRange(m_selection.left, m_selection.top, m_selection.right, m_selection.bottom);
    return bMatchCase ? selected == text : selected.CompareNoCase(text) == 0;
}

BOOL WMacEdView::ReplaceSelection(const CString& replacement, BOOL bCaretAfter)
{
    // A match lies on one line; that line tells whether the document took the edit.
    WMacEdLine* pLine = GetDocument()->GetLine(m_selection.top);
    CString before = pLine ? CString(*pLine) : CString();
    DeleteSelection();
    POINT start { m_nCaretColumn, m_nCaretLine };
    POINT after = GetDocument()->InsertText(m_nCaretColumn, m_nCaretLine, replacement);
    AfterEdit(bCaretAfter ? after : start);
    UpdateScrollRange();
    pLine = GetDocument()->GetLine(start.y);
    return pLine && CString(*pLine) != before;
}

void WMacEdView::ReplaceAll(
    const CString& searchText, const CString& replacement, BOOL bDown, BOOL bMatchCase)
{
    CPoint remembered(m_nCaretColumn, m_nCaretLine);
    // An edit the document refuses (a run kept, a line grown too wide) ends the walk, which would
    // otherwise find the same text again and again.
    BOOL bGoOn = !searchText.IsEmpty();
    while (bGoOn) {
        if (SelectionHolds(searchText, bMatchCase)) {
            bGoOn = ReplaceSelection(replacement, TRUE);
            EnsureCaretVisible();
        }
        bGoOn = bGoOn && FindNext(searchText, bDown, bMatchCase);
    }
    ShowFormatted(IDP_REPLACED_ALL, searchText);
    m_nCaretColumn = remembered.x;
    m_nCaretLine = std::min<int>(remembered.y, GetDocument()->GetLineCount() - 1);
    UpdateScrollRange();
    EnsureCaretVisible();
    UpdateCaret();
}

LRESULT WMacEdView::OnFindReplace(WPARAM, LPARAM lParam)
{
    CFindReplaceDialog* pDialog = CFindReplaceDialog::GetNotifier(lParam);
    if (!pDialog)
        return 0;
    CString searchText = pDialog->GetFindString();
    BOOL bDown = pDialog->SearchDown(), bMatchCase = pDialog->MatchCase();
    if (pDialog->FindNext()) {
        if (!FindNext(searchText, bDown, bMatchCase))
            ShowFormatted(IDP_TEXT_NOT_FOUND, searchText);
    } else if (pDialog->ReplaceCurrent()) {
        // Only a selection that holds the search text is replaced (it may have been changed since
        // it was found).
        if (SelectionHolds(searchText, bMatchCase))
            ReplaceSelection(pDialog->GetReplaceString(), FALSE);
        if (!FindNext(searchText, bDown, bMatchCase))
            ShowFormatted(IDP_TEXT_NOT_FOUND, searchText);
    } else if (pDialog->ReplaceAll()) {
        ReplaceAll(searchText, pDialog->GetReplaceString(), bDown, bMatchCase);
    } else if (pDialog->IsTerminating()) {
        if (m_pFindDialog == pDialog)
            m_pFindDialog = nullptr;
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->EnableWindow(TRUE);
    }
    return 0;
}

void WMacEdView::OnGoToLine()
{
    WGoToLineDialog dialog(this);
    dialog.m_nLine = 1;
    if (dialog.DoModal() == IDOK)
        GoToLine(dialog.m_nLine - 1, TRUE);
}
