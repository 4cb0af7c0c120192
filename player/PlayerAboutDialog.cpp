/*
 * Builds the about box and, once its controls exist, centres it and hides its extra line if that
 * holds no text.
 */
#include "player/PlayerAboutDialog.h"

#include "player/PlayerIds.h"

void CenterOnScreen(HWND window)
{
    RECT r;
    ::GetWindowRect(window, &r);
    // A 1000-pixel window on an 800-pixel screen gives -100, which is raised to 0 below.
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
    ::SetWindowPos(
        window, nullptr, x > 0 ? x : 0, y > 0 ? y : 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

PlayerAboutDialog::PlayerAboutDialog(CWnd* pParent)
    : CDialog(IDD_ABOUT, pParent)
{
}

BOOL PlayerAboutDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterOnScreen(m_hWnd);
    if (HWND extra = ::GetDlgItem(m_hWnd, IDC_ABOUT_EXTRA)) {
        if (::GetWindowTextLength(extra) == 0)
            ::ShowWindow(extra, SW_HIDE);
    }
    return TRUE;
}
