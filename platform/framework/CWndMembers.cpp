// CWnd's wrappers of the window functions.
#include "platform/framework/CWnd.h"

#include <vector>

#include "platform/framework/CDC.h"
#include "platform/framework/CMenu.h"
#include "platform/user/user.h"

namespace {

// One message packed for the trip through EnumChildWindows, which hands its callback a single
// LPARAM. A null parent means that all descendants get the message.
struct Broadcast {
    HWND parent;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

BOOL CALLBACK SendToChild(HWND child, LPARAM param)
{
    const auto* broadcast = reinterpret_cast<const Broadcast*>(param);
    // EnumChildWindows also visits grandchildren and deeper windows, so a shallow broadcast has to
    // be filtered here by comparing the direct parent.
    if (!broadcast->parent || ::GetParent(child) == broadcast->parent)
        ::SendMessage(child, broadcast->message, broadcast->wParam, broadcast->lParam);
    // TRUE keeps the enumeration going; a child's answer to the message is dropped and cannot stop
    // it.
    return TRUE;
}

} // namespace

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

// Returns before the message is handled, so whatever wParam or lParam points to must outlive this
// call. SendMessage, by contrast, waits for the handler's answer.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    // The struct can live on the stack because EnumChildWindows returns only after the last
    // callback has run.
    Broadcast broadcast { bDeep ? nullptr : m_hWnd, message, wParam, lParam };
    ::EnumChildWindows(m_hWnd, &SendToChild, reinterpret_cast<LPARAM>(&broadcast));
}

// Answers whether the window was visible before the call, not whether the call succeeded.
BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::ValidateRect(LPCRECT lpRect)
{
    ::ValidateRect(m_hWnd, lpRect);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

// Answers nonzero when the window was disabled before the call, which lets a caller restore the
// earlier state.
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}

// A RECT is laid out as two POINTs, left/top followed by right/bottom, so each corner is converted
// in place through a cast.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

// Turns edges into a size for the other overload: left 10 and right 110 become x 10 and width 100.
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(
        lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // A null handle here equals HWND_TOP, so a null pWndInsertAfter moves the window to the top of
    // the Z order unless nFlags holds SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    ::SetWindowText(m_hWnd, lpszString);
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

// Sizes the buffer from the reported length plus one for the terminator. That length may exceed
// the real text, so the string is built from the count actually copied. An empty title uses a
// one-byte buffer and gives an empty string.
void CWnd::GetWindowText(CString& rString) const
{
    int length = ::GetWindowTextLength(m_hWnd);
    std::vector<char> buffer(size_t(length) + 1, '\0');
    int copied = ::GetWindowText(m_hWnd, buffer.data(), length + 1);
    rString = CString(buffer.data(), copied);
}

DWORD CWnd::GetStyle() const
{
    return DWORD(::GetWindowLong(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return DWORD(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

namespace {

// Shared by ModifyStyle and ModifyStyleEx, which differ only in the index. Answers TRUE only when
// the bits really changed.
BOOL ModifyLong(HWND window, int index, DWORD remove, DWORD add, UINT flags)
{
    DWORD style = DWORD(::GetWindowLong(window, index));
    // Removal comes before adding, so a bit named in both ends up set. Style 6 with remove 2 and
    // add 1 gives 5.
    DWORD changed = (style & ~remove) | add;
    // An unchanged style also skips the SetWindowPos call below, whatever flags were passed.
    if (style == changed)
        return FALSE;
    ::SetWindowLong(window, index, LONG(changed));
    // A new style may not show until the frame is recalculated, which a caller requests with
    // SWP_FRAMECHANGED. The added flags keep the zero position and size, and the null insert-after
    // window, from taking effect.
    if (flags)
        ::SetWindowPos(
            window, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

// A null new parent makes the desktop the parent. The answer is the previous parent.
CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr));
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND window = m_hWnd;
    // GetParent answers the owner for a popup, so the WS_CHILD test stops the climb at the first
    // window that is not a child instead of running on to its owner.
    while (window && (::GetWindowLong(window, GWL_STYLE) & WS_CHILD) && ::GetParent(window))
        window = ::GetParent(window);
    return FromHandle(window);
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

CWnd* CWnd::SetActiveWindow()
{
    return FromHandle(::SetActiveWindow(m_hWnd));
}

BOOL CWnd::SetForegroundWindow()
{
    return ::SetForegroundWindow(m_hWnd);
}

// Using an nIDEvent already active on this window replaces that timer. With a null lpfnTimer the
// ticks arrive as WM_TIMER messages.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}

// The DC must go back through ReleaseDC on this same window; the same holds for GetWindowDC.
CDC* CWnd::GetDC()
{
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

// pDC is dereferenced, so it must not be null.
int CWnd::ReleaseDC(CDC* pDC)
{
    return ::ReleaseDC(m_hWnd, pDC->m_hDC);
}

// Belongs in WM_PAINT handling and must be paired with EndPaint on the same PAINTSTRUCT.
CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint)
{
    return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint));
}

void CWnd::EndPaint(LPPAINTSTRUCT lpPaint)
{
    ::EndPaint(m_hWnd, lpPaint);
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

// A null pMenu takes the current menu off the window.
BOOL CWnd::SetMenu(CMenu* pMenu)
{
    return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}
