/*
 * Creates a control of the "Static" window class and sets or reads its icon by messages, which
 * need an existing window.
 */
#include "platform/framework/CStatic.h"

#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

HICON CStatic::SetIcon(HICON hIcon)
{
    return HICON(::SendMessage(m_hWnd, STM_SETICON, WPARAM(hIcon), 0));
}

HICON CStatic::GetIcon() const
{
    return HICON(::SendMessage(m_hWnd, STM_GETICON, 0, 0));
}
