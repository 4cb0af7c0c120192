/*
 * Shows the chosen standard buttons and carries OK and Apply to the sheet's pages. WindowProc
 * takes those two clicks first, the active page must agree to be left, and ForwardToPages then
 * sends the command on and folds the replies into one result.
 */
#include "uiframework/WPropertySheet.h"

IMPLEMENT_DYNAMIC(WPropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(WPropertySheet, CPropertySheet)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

struct StandardButton {
    UINT flag;
    int id;
};

const StandardButton standardButtons[] = {
    { WPropertySheet::ButtonOk, IDOK },
    { WPropertySheet::ButtonCancel, IDCANCEL },
    { WPropertySheet::ButtonHelp, ID_HELP },
    { WPropertySheet::ButtonApply, ID_APPLY_NOW },
};

bool RepliesCombine(UINT message)
{
    switch (message) {
    case WM_DESTROY:
    case WM_MOVE:
    case WM_SIZE:
    case WM_CLOSE:
    case WM_COMMAND:
        return true;
    default:
        return message >= 20480 && message <= 24575;
    }
}

// Clears a flag for the life of the object.
class FlagCleared {
public:
    explicit FlagCleared(BOOL& flag)
        : m_flag(flag)
        , m_saved(flag)
    {
        m_flag = FALSE;
    }
    // Also runs on OnCreate's early return, so a failed creation leaves the flag as it was.
    ~FlagCleared() { m_flag = m_saved; }
    FlagCleared(const FlagCleared&) = delete;
    FlagCleared& operator=(const FlagCleared&) = delete;

private:
    BOOL& m_flag;
    BOOL m_saved;
};

} // namespace

WPropertySheet::WPropertySheet(UINT nIDCaption, UINT nButtonFlags, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage)
    , m_nButtonFlags(nButtonFlags)
{
}

WPropertySheet::WPropertySheet(LPCTSTR pszCaption, UINT nButtonFlags, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage)
    , m_nButtonFlags(nButtonFlags)
{
}

int WPropertySheet::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The standard buttons are made for a modeless sheet too.
    {
        FlagCleared modeless(m_bModeless);
        if (CPropertySheet::OnCreate(lpCreateStruct) == -1)
            return -1;
    }
    // An unselected button is hidden, not destroyed, so its id can still be looked up.
    for (const StandardButton& button : standardButtons)
        if (HWND window = ::GetDlgItem(m_hWnd, button.id))
            ::ShowWindow(window, (m_nButtonFlags & button.flag) ? SW_SHOWNORMAL : SW_HIDE);
    FlagCleared modeless(m_bModeless);
    RecalcLayout();
    return 0;
}

// Pages without a window are skipped, not created. For a combining message the replies are ANDed
// onto 1, so only bit 0 survives: replies 1 and 0 give 0, 3 and 1 give 1, and no created page
// gives 1. Other messages give 0 whatever the pages reply.
LRESULT WPropertySheet::ForwardToPages(UINT message, WPARAM wParam, LPARAM lParam)
{
    bool combine = RepliesCombine(message);
    LRESULT result = combine ? 1 : 0;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (!page || !page->m_hWnd)
            continue;
        LRESULT reply = page->SendMessage(message, wParam, lParam);
        if (combine)
            result &= reply;
    }
    return result;
}

// OnKillActive is where a property page by default validates and stores its fields. A missing or
// uncreated active page does not object.
BOOL WPropertySheet::ActivePageLetsGo()
{
    CPropertyPage* active = GetActivePage();
    return !active || !active->m_hWnd || active->OnKillActive();
}

// A refusal returns 0 before any page hears IDOK. After that a modal sheet ends whatever the pages
// reply, while a modeless one is left open.
LRESULT WPropertySheet::OnSheetOk()
{
    if (!ActivePageLetsGo())
        return 0;
    LRESULT result = ForwardToPages(WM_COMMAND, IDOK, 0);
    if (m_bModeless)
        return result;
    EndDialog(IDOK);
    return result;
}

LRESULT WPropertySheet::OnSheetApply()
{
    if (!ActivePageLetsGo())
        return 0;
    return ForwardToPages(WM_COMMAND, ID_APPLY_NOW, 0);
}

LRESULT WPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // OK and Apply answer a result of their own, so they are taken before the command routing.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK)
            return OnSheetOk();
        if (LOWORD(wParam) == ID_APPLY_NOW)
            return OnSheetApply();
    }
    return CPropertySheet::WindowProc(message, wParam, lParam);
}
