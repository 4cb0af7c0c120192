/*
 * Sends a page's Help button, F1 and right-click requests to the shared help functions, with the
 * application's help file and the id the constructor stores in m_nIDHelp.
 */
#include "uiframework/WPropertyPage.h"

#include "uiframework/FrameworkIds.h"
#include "utilities/help.h"

IMPLEMENT_DYNAMIC(WPropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(WPropertyPage, CPropertyPage)
    ON_COMMAND(ID_HELP_BUTTON, OnHelpButton)
    ON_WM_HELPINFO()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

WPropertyPage::WPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption)
{
    m_nIDHelp = nIDTemplate;
}

void WPropertyPage::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        HelpShowContext(app->m_pszHelpFilePath, m_hWnd, m_nIDHelp);
}

BOOL WPropertyPage::OnHelpInfo(HELPINFO* pHelpInfo)
{
    CWinApp* app = AfxGetApp();
    // FALSE reports the F1 request as unhandled when there is no application object to supply the
    // help file.
    if (!app)
        return FALSE;
    HelpOnContextHelp(AfxGetResourceHandle(), app->m_pszHelpFilePath, nullptr, pHelpInfo, m_nIDHelp);
    return TRUE;
}

void WPropertyPage::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // Without a clicked window the page itself is the help target.
    if (CWinApp* app = AfxGetApp())
        HelpOnContextMenu(
            AfxGetResourceHandle(), app->m_pszHelpFilePath, pWnd ? pWnd->m_hWnd : m_hWnd, point, m_nIDHelp);
}
