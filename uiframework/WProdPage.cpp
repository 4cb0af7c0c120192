/*
 * Gives a property page context help. F1 shows help for the control named in the HELPINFO at once,
 * while a right-click goes through TrackContextHelp, which is given m_hHelpControl to fill in, and
 * OnWhatsThis later uses that window.
 */
#include "uiframework/WProdPage.h"

#include "uiframework/ControlHelp.h"
#include "uiframework/FrameworkIds.h"

IMPLEMENT_DYNAMIC(WProdPage, WPropertyPage)

BEGIN_MESSAGE_MAP(WProdPage, WPropertyPage)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_WM_HELPINFO()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_WHATS_THIS, OnWhatsThis)
END_MESSAGE_MAP()

WProdPage::WProdPage(UINT nIDTemplate, UINT nIDCaption)
    : WPropertyPage(nIDTemplate, nIDCaption)
    , m_nHelpId(nIDTemplate)
{
}

LRESULT WProdPage::OnCommandHelp(WPARAM, LPARAM)
{
    return TRUE;
}

BOOL WProdPage::OnHelpInfo(HELPINFO* pHelpInfo)
{
    return pHelpInfo && ShowControlHelp(HWND(pHelpInfo->hItemHandle), m_nHelpId);
}

void WProdPage::OnContextMenu(CWnd* pWnd, CPoint point)
{
    ShowContextHelpMenu(pWnd ? pWnd->m_hWnd : m_hWnd, MAKELPARAM(point.x, point.y));
}

int WProdPage::ShowContextHelpMenu(HWND hWnd, LPARAM point)
{
    // The platform's handling is called on only when TrackContextHelp reports that it did not deal
    // with the click.
    if (!TrackContextHelp(this, hWnd, point, m_hHelpControl))
        Default();
    return 1;
}

void WProdPage::OnWhatsThis()
{
    ShowControlHelp(m_hHelpControl, m_nHelpId);
}
