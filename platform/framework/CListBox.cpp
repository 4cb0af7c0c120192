/*
 * Drives a Windows list box by sending LB_ messages straight to its window. The items, selection
 * and caret live in the control and no copy is kept here, so m_hWnd must name a live list box
 * before the other calls. Results come back as the control gives them, with failures as the
 * negative LB_ERR or LB_ERRSPACE. Owner-draw requests travel the other way, through OnChildNotify.
 */
#include "platform/framework/CListBox.h"

#include "platform/framework/ListControlItems.h"
#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const
{
    return int(::SendMessage(m_hWnd, LB_GETCOUNT, 0, 0));
}

int CListBox::AddString(LPCTSTR lpszItem)
{
    return int(::SendMessage(m_hWnd, LB_ADDSTRING, 0, LPARAM(lpszItem)));
}

// Index -1 appends. Unlike AddString, this does not sort, even in a list with LBS_SORT.
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    return int(::SendMessage(m_hWnd, LB_INSERTSTRING, WPARAM(nIndex), LPARAM(lpszItem)));
}

int CListBox::DeleteString(UINT nIndex)
{
    return int(::SendMessage(m_hWnd, LB_DELETESTRING, nIndex, 0));
}

void CListBox::ResetContent()
{
    ::SendMessage(m_hWnd, LB_RESETCONTENT, 0, 0);
}

// The buffer must hold the text and its terminating null: a length of 5 from GetTextLen needs 6
// characters.
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    return int(::SendMessage(m_hWnd, LB_GETTEXT, WPARAM(nIndex), LPARAM(lpszBuffer)));
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    ReadItemText(GetTextLen(nIndex), rString, [&](LPTSTR buffer) { GetText(nIndex, buffer); });
}

int CListBox::GetTextLen(int nIndex) const
{
    return int(::SendMessage(m_hWnd, LB_GETTEXTLEN, WPARAM(nIndex), 0));
}

// A stored value of -1 looks the same as LB_ERR.
DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    return DWORD_PTR(::SendMessage(m_hWnd, LB_GETITEMDATA, WPARAM(nIndex), 0));
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return int(::SendMessage(m_hWnd, LB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
}

// Matches a prefix, ignoring case. The search starts after nStartAfter and wraps round to the top;
// -1 searches the whole list.
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    return int(::SendMessage(m_hWnd, LB_FINDSTRING, WPARAM(nStartAfter), LPARAM(lpszItem)));
}

int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return int(::SendMessage(m_hWnd, LB_FINDSTRINGEXACT, WPARAM(nIndexStart), LPARAM(lpszFind)));
}

int CListBox::GetTopIndex() const
{
    return int(::SendMessage(m_hWnd, LB_GETTOPINDEX, 0, 0));
}

int CListBox::SetTopIndex(int nIndex)
{
    return int(::SendMessage(m_hWnd, LB_SETTOPINDEX, WPARAM(nIndex), 0));
}

int CListBox::GetCurSel() const
{
    return int(::SendMessage(m_hWnd, LB_GETCURSEL, 0, 0));
}

// For single-selection lists. Passing -1 clears the selection and still answers LB_ERR, so that
// result is no failure.
int CListBox::SetCurSel(int nSelect)
{
    return int(::SendMessage(m_hWnd, LB_SETCURSEL, WPARAM(nSelect), 0));
}

int CListBox::GetSel(int nIndex) const
{
    return int(::SendMessage(m_hWnd, LB_GETSEL, WPARAM(nIndex), 0));
}

int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    // The flag goes in wParam and the index in lParam, the reverse of the usual order. Index -1
    // applies the flag to every item of a multiple-selection list.
    return int(::SendMessage(m_hWnd, LB_SETSEL, WPARAM(bSelect), LPARAM(nIndex)));
}

int CListBox::GetSelCount() const
{
    return int(::SendMessage(m_hWnd, LB_GETSELCOUNT, 0, 0));
}

int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    return int(::SendMessage(m_hWnd, LB_GETSELITEMS, WPARAM(nMaxItems), LPARAM(rgIndex)));
}

int CListBox::GetCaretIndex() const
{
    return int(::SendMessage(m_hWnd, LB_GETCARETINDEX, 0, 0));
}

int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    // The message's flag means that a partly visible item is enough, hence the negation: bScroll
    // TRUE sends 0, which scrolls until the item is fully visible.
    return int(::SendMessage(m_hWnd, LB_SETCARETINDEX, WPARAM(nIndex), LPARAM(!bScroll)));
}

BOOL CListBox::SetTabStops(int nTabStops, LPINT rgTabStops)
{
    return BOOL(::SendMessage(m_hWnd, LB_SETTABSTOPS, WPARAM(nTabStops), LPARAM(rgTabStops)));
}

void CListBox::SetHorizontalExtent(int cxExtent)
{
    ::SendMessage(m_hWnd, LB_SETHORIZONTALEXTENT, WPARAM(cxExtent), 0);
}

int CListBox::GetHorizontalExtent() const
{
    return int(::SendMessage(m_hWnd, LB_GETHORIZONTALEXTENT, 0, 0));
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) { }

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) { }

// Zero means equal, so this default gives a sorted owner-draw list no order.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Owner-draw messages are tried first; the base class sees only what the helper did not
    // handle.
    if (ReflectOwnerDrawItem(*this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
