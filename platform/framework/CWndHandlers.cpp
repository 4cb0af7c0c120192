// CWnd's own message handlers: the default processing of the message being handled.
#include "platform/framework/CWnd.h"

// Gives each message its default result when no derived class handles it, and serves as the base
// call for those that do. The arguments go unused: Default passes on the message being handled
// with its original values, so altered arguments given to a base call have no effect. These
// handlers therefore make sense only while their own message is being dispatched.
int CWnd::OnCreate(LPCREATESTRUCT)
{
    return int(Default());
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnPaint()
{
    // The platform's default validates the update region; an override that neither paints nor
    // calls this keeps getting WM_PAINT.
    Default();
}

BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return BOOL(Default());
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

void CWnd::OnMove(int, int)
{
    Default();
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnClose()
{
    // The platform's default destroys the window, which may delete this object, so nothing may
    // touch members after it.
    Default();
}

void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}

void CWnd::OnSetFocus(CWnd*)
{
    Default();
}

void CWnd::OnKillFocus(CWnd*)
{
    Default();
}

void CWnd::OnEnable(BOOL)
{
    Default();
}

void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}

void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}

BOOL CWnd::OnHelpInfo(HELPINFO*)
{
    return BOOL(Default());
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return BOOL(Default());
}

LRESULT CWnd::OnNcHitTest(CPoint)
{
    return Default();
}

void CWnd::OnNcLButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnNcLButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnNcLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnNcMouseMove(UINT, CPoint)
{
    Default();
}

UINT CWnd::OnGetDlgCode()
{
    return UINT(Default());
}

void CWnd::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}

void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    // The platform's default sends WM_SIZE and WM_MOVE from here; an override that skips it stops
    // OnSize and OnMove.
    Default();
}

void CWnd::OnCancelMode()
{
    Default();
}

BOOL CWnd::OnQueryNewPalette()
{
    return BOOL(Default());
}

void CWnd::OnFontChange()
{
    Default();
}
