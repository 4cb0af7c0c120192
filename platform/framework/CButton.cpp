/*
 * Wraps the button control by turning each call into a window message or style query, so the
 * control keeps the state and the object needs a live window. Owner drawing arrives the other way,
 * from the parent through OnChildNotify to DrawItem.
 */
#include "platform/framework/CButton.h"

#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const
{
    return int(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0));
}

void CButton::SetCheck(int nCheck)
{
    ::SendMessage(m_hWnd, BM_SETCHECK, WPARAM(nCheck), 0);
}

UINT CButton::GetState() const
{
    return UINT(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0));
}

void CButton::SetState(BOOL bHighlight)
{
    ::SendMessage(m_hWnd, BM_SETSTATE, WPARAM(bHighlight), 0);
}

UINT CButton::GetButtonStyle() const
{
    // The low byte holds button style bits; the mask drops the general window styles.
    return UINT(::GetWindowLong(m_hWnd, GWL_STYLE)) & 0xff;
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    ::SendMessage(m_hWnd, BM_SETSTYLE, WPARAM(nStyle), LPARAM(bRedraw));
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) { }

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only WM_DRAWITEM is taken here, with lParam pointing to the draw data; pResult may be null.
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
