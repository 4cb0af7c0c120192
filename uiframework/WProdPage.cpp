#include "uiframework/WProdPage.h"

#include "uiframework/ControlHelpTable.h"
#include "uiframework/FrameworkIds.h"
#include "uiframework/WhatsThisMenu.h"
#include "utilities/uiservices.h"

IMPLEMENT_DYNAMIC(WProdPage, WPropertyPage)

BEGIN_MESSAGE_MAP(WProdPage, WPropertyPage)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_WM_HELPINFO()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_WHATS_THIS, OnWhatsThis)
END_MESSAGE_MAP()

namespace {

LPCSTR HelpFile()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pszHelpFilePath : nullptr;
}

} // namespace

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
    ControlHelpTable table;
    if (!pHelpInfo || !LoadControlHelpTable(LibGetResourceInstance(), m_nHelpId, table))
        return FALSE;
    ::WinHelp(HWND(pHelpInfo->hItemHandle), HelpFile(), HELP_WM_HELP, ULONG_PTR(table.pairs.data()));
    return TRUE;
}

void WProdPage::OnContextMenu(CWnd* pWnd, CPoint point)
{
    ShowContextHelpMenu(pWnd ? pWnd->m_hWnd : m_hWnd, MAKELPARAM(point.x, point.y));
}

int WProdPage::ShowContextHelpMenu(HWND hWnd, LPARAM point)
{
    POINT pt { short(LOWORD(point)), short(HIWORD(point)) };
    m_hHelpControl = WhatsThisTarget(m_hWnd, hWnd, pt);
    if (m_hHelpControl == m_hWnd) {
        Default();
        return 1;
    }
    TrackWhatsThisMenu(this, pt);
    return 1;
}

void WProdPage::OnWhatsThis()
{
    ControlHelpTable table;
    if (LoadControlHelpTable(LibGetResourceInstance(), m_nHelpId, table))
        ::WinHelp(m_hHelpControl, HelpFile(), HELP_WM_HELP, ULONG_PTR(table.pairs.data()));
}
