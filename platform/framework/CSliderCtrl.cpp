/*
 * Drives a trackbar by sending it messages; the control holds all the state, so its window must
 * exist first.
 */
#include "platform/framework/CSliderCtrl.h"

#include "platform/comctl/CommCtrl.h"
#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Registers the common control classes, without which the trackbar class can't be created.
    InitCommonControls();
    return CWnd::Create(TRACKBAR_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

// Only the second message may redraw, so a new range paints once at most.
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    ::SendMessage(m_hWnd, TBM_SETRANGEMIN, FALSE, LPARAM(nMin));
    ::SendMessage(m_hWnd, TBM_SETRANGEMAX, bRedraw, LPARAM(nMax));
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = int(::SendMessage(m_hWnd, TBM_GETRANGEMIN, 0, 0));
    nMax = int(::SendMessage(m_hWnd, TBM_GETRANGEMAX, 0, 0));
}

int CSliderCtrl::GetPos() const
{
    return int(::SendMessage(m_hWnd, TBM_GETPOS, 0, 0));
}

void CSliderCtrl::SetPos(int nPos)
{
    ::SendMessage(m_hWnd, TBM_SETPOS, TRUE, LPARAM(nPos));
}

int CSliderCtrl::SetPageSize(int nSize)
{
    // Answers the previous page size.
    return int(::SendMessage(m_hWnd, TBM_SETPAGESIZE, 0, LPARAM(nSize)));
}
