/*
 * Adds help and control menus to a dialog. A right-click runs OnContextMenu into
 * ShowContextHelpMenu, which records the control in m_hHelpControl and shows a menu; choosing
 * What's This comes back as a command, and OnWhatsThis reads that record. F1 skips the record and
 * takes the control from the HELPINFO. Help is looked up by the dialog's template id in every
 * case.
 */
#include "uiframework/WProdDialog.h"

#include "uiframework/ControlHelp.h"
#include "uiframework/FrameworkIds.h"
#include "utilities/libgdi.h"
#include "utilities/uiservices.h"

IMPLEMENT_DYNAMIC(WProdDialog, WDialog)

BEGIN_MESSAGE_MAP(WProdDialog, WDialog)
    ON_WM_CREATE()
    ON_WM_HELPINFO()
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_WM_CONTEXTMENU()
    ON_WM_SYSCOMMAND()
    ON_COMMAND(ID_WHATS_THIS, OnWhatsThis)
    ON_COMMAND(ID_SYSMENU_HELP, OnSysMenuHelp)
    ON_COMMAND(ID_HELP_BUTTON, OnHelpButton)
END_MESSAGE_MAP()

namespace {

CString LoadFrameworkString(UINT id)
{
    // Starts empty, so a string that cannot be loaded gives an empty text; a longer one is cut at
    // 255 characters.
    char text[256] = "";
    LoadString(LibGetResourceInstance(), id, text, sizeof text);
    return text;
}

} // namespace

WProdDialog::WProdDialog(
    UINT nIDTemplate, UINT nContextMenuId, const UINT* pContextMenuMap, BOOL bSysMenuHelp, CWnd* pParentWnd)
    : WDialog(nIDTemplate, pParentWnd)
    , m_nContextMenuId(nContextMenuId)
    , m_pContextMenuMap(pContextMenuMap)
    , m_bSysMenuHelp(bSysMenuHelp)
{
}

void WProdDialog::DoDataExchange(CDataExchange*) { }

LPCSTR WProdDialog::HelpFile() const
{
    return ApplicationHelpFile();
}

int WProdDialog::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    int result = WDialog::OnCreate(lpCreateStruct);
    SendMessage(WM_SETFONT, WPARAM(GetDialogFont()), 0);
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    if (m_bSysMenuHelp) {
        // FALSE gives this window's own copy of the system menu, so the added item does not show
        // in other windows. A dialog without a system menu gets none.
        if (CMenu* pSystem = GetSystemMenu(FALSE))
            pSystem->AppendMenu(MF_STRING, ID_SYSMENU_HELP, LoadFrameworkString(IDS_SYSMENU_HELP));
    }
    return result;
}

BOOL WProdDialog::OnHelpInfo(HELPINFO* pHelpInfo)
{
    return pHelpInfo && ShowControlHelp(HWND(pHelpInfo->hItemHandle), m_nTemplateId);
}

LRESULT WProdDialog::OnCommandHelp(WPARAM, LPARAM)
{
    // Marks the class library's help request as handled, so it is not passed on; OnHelpInfo
    // answers F1.
    return TRUE;
}

HWND WProdDialog::FindChildAtPoint(HWND hDialog, POINT screenPoint)
{
    HWND best = nullptr;
    LONG bestDistance = 0;
    for (HWND child = ::GetWindow(hDialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        ::GetWindowRect(child, &rect);
        if (!::PtInRect(&rect, screenPoint))
            continue;
        // Picks the inner control when a group box surrounds it: at x 50, a box starting at 10 has
        // distance 40 and an edit field starting at 40 has 10, so the edit field wins.
        LONG distance = screenPoint.x - rect.left;
        if (!best || distance <= bestDistance) {
            best = child;
            bestDistance = distance;
        }
    }
    return best;
}

void WProdDialog::OnContextMenu(CWnd* pWnd, CPoint point)
{
    ShowContextHelpMenu(pWnd ? pWnd->m_hWnd : m_hWnd, MAKELPARAM(point.x, point.y));
}

int WProdDialog::ShowContextHelpMenu(HWND hWnd, LPARAM point)
{
    // The halves are read as signed, because screen coordinates can be negative and the keyboard's
    // -1 would otherwise become 65535.
    POINT pt { short(LOWORD(point)), short(HIWORD(point)) };
    m_hHelpControl = hWnd;
    // A click the dialog itself receives may still lie over a child, such as a disabled one, which
    // gets no mouse input.
    if (hWnd == m_hWnd) {
        if (HWND child = FindChildAtPoint(m_hWnd, pt))
            m_hHelpControl = child;
    }
    m_nHelpControlId = ::GetDlgCtrlID(m_hHelpControl);
    // No child lies under the point, so the platform handles the message.
    if (m_hHelpControl == m_hWnd) {
        Default();
        return 1;
    }
    // From the keyboard: at the mouse pointer.
    if (pt.x == -1 && pt.y == -1)
        ::GetCursorPos(&pt);
    CString whatsThis = LoadFrameworkString(IDS_WHATS_THIS);
    int subMenu = -1;
    // With the pairs 5, 0, 7, 2 and the end mark 0, control 7 gets submenu 2. Without a menu id or
    // a map the loop does not run and subMenu stays -1.
    for (const UINT* pair = m_pContextMenuMap; m_nContextMenuId && pair && pair[0] != 0; pair += 2)
        if (int(pair[0]) == m_nHelpControlId) {
            subMenu = int(pair[1]);
            break;
        }
    if (subMenu >= 0) {
        // Loaded anew for each click and destroyed with this local, so the added items and a
        // derived dialog's changes do not pile up.
        CMenu menu;
        if (!menu.Attach(::LoadMenu(LibGetResourceInstance(), MAKEINTRESOURCE(m_nContextMenuId))))
            return 1;
        if (CMenu* pPopup = menu.GetSubMenu(subMenu)) {
            pPopup->AppendMenu(MF_SEPARATOR);
            pPopup->AppendMenu(MF_STRING, ID_WHATS_THIS, whatsThis);
            // Called after the help item is added, so a derived dialog sees the menu as it will be
            // shown.
            CustomizeContextMenu(pt.x, pt.y, m_nHelpControlId, pPopup);
            pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
        }
        return 1;
    }
    // Controls without a menu of their own get one with the help item alone.
    CMenu menu;
    if (menu.CreatePopupMenu()) {
        menu.AppendMenu(MF_STRING, ID_WHATS_THIS, whatsThis);
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
    }
    return 1;
}

int WProdDialog::CustomizeContextMenu(int, int, int, CMenu*)
{
    return 0;
}

void WProdDialog::OnWhatsThis()
{
    ShowControlHelp(m_hHelpControl, m_nTemplateId);
}

void WProdDialog::OnSysMenuHelp()
{
    // Passes the control last recorded by a context menu, or null if there was none.
    ShowDialogHelp(m_hHelpControl, m_nTemplateId);
}

void WProdDialog::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Items of the system menu arrive as WM_SYSCOMMAND, so the command entry in the message map
    // does not catch this one.
    if (nID == ID_SYSMENU_HELP) {
        OnSysMenuHelp();
        return;
    }
    WDialog::OnSysCommand(nID, lParam);
}

void WProdDialog::OnHelpButton()
{
    ShowDialogHelp(::GetDlgItem(m_hWnd, ID_HELP_BUTTON), m_nTemplateId);
}
