/*
 * Wraps an edit control by sending it window messages and converting the results. The class keeps
 * no copy of text, selection or limits: the control holds them, so the window must exist before
 * these methods are of use.
 */
#include "platform/framework/CEdit.h"

#include <cstring>

#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Packs both ends into one value, start in the low word and end in the high word: a selection from
// 3 to 7 gives 0x00070003. Positions above 65535 don't fit; the overload below handles them.
DWORD CEdit::GetSel() const
{
    return DWORD(::SendMessage(m_hWnd, EM_GETSEL, 0, 0));
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    // The control writes full DWORDs through the two pointers, hence the locals before the
    // conversion to int.
    DWORD start = 0, end = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    nStartChar = int(start);
    nEndChar = int(end);
}

// The range 0 to -1 selects all the text. EM_SETSEL doesn't scroll by itself, so the caret is
// brought into view separately.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    ::SendMessage(m_hWnd, EM_SETSEL, WPARAM(nStartChar), LPARAM(nEndChar));
    if (!bNoScroll)
        ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

// With nothing selected, the text is inserted at the caret.
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    ::SendMessage(m_hWnd, EM_REPLACESEL, WPARAM(bCanUndo), LPARAM(lpszNewText));
}

void CEdit::LimitText(int nChars)
{
    ::SendMessage(m_hWnd, EM_LIMITTEXT, WPARAM(nChars), 0);
}

UINT CEdit::GetLimitText() const
{
    return UINT(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0));
}

BOOL CEdit::GetModify() const
{
    return BOOL(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0));
}

void CEdit::SetModify(BOOL bModified)
{
    ::SendMessage(m_hWnd, EM_SETMODIFY, WPARAM(bModified), 0);
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    return BOOL(::SendMessage(m_hWnd, EM_SETREADONLY, WPARAM(bReadOnly), 0));
}

// Deletes the selection without putting it on the clipboard, unlike Cut.
void CEdit::Clear()
{
    ::SendMessage(m_hWnd, WM_CLEAR, 0, 0);
}

void CEdit::Copy()
{
    ::SendMessage(m_hWnd, WM_COPY, 0, 0);
}

void CEdit::Cut()
{
    ::SendMessage(m_hWnd, WM_CUT, 0, 0);
}

void CEdit::Paste()
{
    ::SendMessage(m_hWnd, WM_PASTE, 0, 0);
}

int CEdit::GetLineCount() const
{
    return int(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0));
}

int CEdit::LineIndex(int nLine) const
{
    return int(::SendMessage(m_hWnd, EM_LINEINDEX, WPARAM(nLine), 0));
}

int CEdit::LineLength(int nLine) const
{
    return int(::SendMessage(m_hWnd, EM_LINELENGTH, WPARAM(nLine), 0));
}

int CEdit::LineFromChar(int nIndex) const
{
    return int(::SendMessage(m_hWnd, EM_LINEFROMCHAR, WPARAM(nIndex), 0));
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    // The control reads the buffer's size from its first word.
    if (!lpszBuffer || nMaxLength < int(sizeof(WORD)))
        return 0;
    // The size goes in before the call and is overwritten by the text. An 80-byte buffer starts
    // with the word 80; one below 2 bytes couldn't hold it and was refused above.
    WORD size = WORD(nMaxLength);
    std::memcpy(lpszBuffer, &size, sizeof size);
    return int(::SendMessage(m_hWnd, EM_GETLINE, WPARAM(nIndex), LPARAM(lpszBuffer)));
}

int CEdit::GetFirstVisibleLine() const
{
    return int(::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0));
}

// The message takes the horizontal amount first, the reverse of this method's parameters.
void CEdit::LineScroll(int nLines, int nChars)
{
    ::SendMessage(m_hWnd, EM_LINESCROLL, WPARAM(nChars), LPARAM(nLines));
}
