/*
 * Turns each list operation into a CB_ message to the control, so the items and selection live in
 * the control and the object keeps no copy. Owner-draw requests come back from the parent through
 * OnChildNotify to the virtual item methods.
 */
#include "platform/framework/CComboBox.h"

#include "platform/framework/ListControlItems.h"
#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const
{
    return int(::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0));
}

// Returns the new item's index, which in a sorted combo box need not be the last, or a negative
// error code.
int CComboBox::AddString(LPCTSTR lpszString)
{
    return int(::SendMessage(m_hWnd, CB_ADDSTRING, 0, LPARAM(lpszString)));
}

// An index of -1 appends, and the list is not sorted even with CBS_SORT.
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    return int(::SendMessage(m_hWnd, CB_INSERTSTRING, WPARAM(nIndex), LPARAM(lpszString)));
}

int CComboBox::DeleteString(UINT nIndex)
{
    return int(::SendMessage(m_hWnd, CB_DELETESTRING, nIndex, 0));
}

void CComboBox::ResetContent()
{
    ::SendMessage(m_hWnd, CB_RESETCONTENT, 0, 0);
}

// CB_ERR means that nothing is selected.
int CComboBox::GetCurSel() const
{
    return int(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0));
}

// An index of -1 clears the selection, for which the control also answers CB_ERR.
int CComboBox::SetCurSel(int nSelect)
{
    return int(::SendMessage(m_hWnd, CB_SETCURSEL, WPARAM(nSelect), 0));
}

// CB_ERR is -1, so a stored value of -1 looks the same as a failure.
DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return DWORD_PTR(::SendMessage(m_hWnd, CB_GETITEMDATA, WPARAM(nIndex), 0));
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return int(::SendMessage(m_hWnd, CB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
}

// The buffer must hold GetLBTextLen characters plus the terminating null.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    return int(::SendMessage(m_hWnd, CB_GETLBTEXT, WPARAM(nIndex), LPARAM(lpszText)));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    ReadItemText(GetLBTextLen(nIndex), rString, [&](LPTSTR buffer) { GetLBText(nIndex, buffer); });
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    return int(::SendMessage(m_hWnd, CB_GETLBTEXTLEN, WPARAM(nIndex), 0));
}

// Matches a prefix, starting after nStartAfter and wrapping round to the top; -1 searches from the
// first item.
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
    return int(::SendMessage(m_hWnd, CB_FINDSTRING, WPARAM(nStartAfter), LPARAM(lpszString)));
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return int(::SendMessage(m_hWnd, CB_FINDSTRINGEXACT, WPARAM(nIndexStart), LPARAM(lpszFind)));
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    return int(::SendMessage(m_hWnd, CB_SELECTSTRING, WPARAM(nStartAfter), LPARAM(lpszString)));
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    ::SendMessage(m_hWnd, CB_SHOWDROPDOWN, WPARAM(bShowIt), 0);
}

BOOL CComboBox::GetDroppedState() const
{
    return BOOL(::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0));
}

void CComboBox::GetDroppedControlRect(LPRECT lprect) const
{
    ::SendMessage(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(lprect));
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) { }

void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) { }

// The default treats two items as equal, so a sorted owner-drawn list needs an override to get a
// meaningful order.
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Owner-draw messages are tried first; what the helper does not take goes to the base class.
    if (ReflectOwnerDrawItem(*this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
