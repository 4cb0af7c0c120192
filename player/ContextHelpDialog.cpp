/*
 * Turns help requests on a dialog into WinHelp topics. A help key or a click with the question
 * mark cursor arrives as a message; the handlers store a screen point in m_helpPoint and the
 * command HelpAtPointCommand then looks up the control there. The point must therefore be set
 * before the command runs. m_bHelpMode keeps the dialog's own topic from being followed at once by
 * a control's.
 */
#include "player/ContextHelpDialog.h"

#include <cstring>

// The player's dialog classes; the other entries are free.
const HelpClassEntry HelpClassTable[HelpClassCount] = {
    { "ContextHelpDialog", 1 },
    { "OpenPreviewDialog", 2 },
    { "PlayerAboutDialog", 3 },
    { "PlaySettingsDialog", 4 },
    { "InfoSheet", 5 },
};

const char HelpSpecialClass[] = "Static";

IMPLEMENT_DYNAMIC(ContextHelpDialog, CDialog)

BEGIN_MESSAGE_MAP(ContextHelpDialog, CDialog)
    ON_WM_SYSCOMMAND()
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_WM_HELPINFO()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(HelpAtPointCommand, OnHelpAtPoint)
END_MESSAGE_MAP()

namespace {

constexpr DWORD DialogTopicBase = 0x20000;

// Compares without regard to case. Windows of this class are passed over when a control with help
// is sought.
bool IsSpecialClass(HWND window)
{
    char name[31] = {};
    ::GetClassName(window, name, sizeof name);
    return ::lstrcmpi(name, HelpSpecialClass) == 0;
}

// The number of the table's entry for the class name, 0 when it has none.
DWORD HelpTableNumber(const char* className)
{
    // Skips the free entries, whose names are empty.
    for (const HelpClassEntry& entry : HelpClassTable)
        if (entry.name[0] && std::strcmp(entry.name, className) == 0)
            return entry.number;
    return 0;
}

BOOL ShowHelp(HWND window, DWORD topic, UINT command)
{
    CWinApp* app = AfxGetApp();
    return ::WinHelp(window, app ? app->m_pszHelpFilePath : nullptr, command, topic);
}

} // namespace

ContextHelpDialog::ContextHelpDialog(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent)
{
}

void ContextHelpDialog::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of the command internally, so they are masked off. Clearing
    // the flag lets the coming click show its help.
    if ((nID & 0xFFF0) == SC_CONTEXTHELP)
        m_bHelpMode = FALSE;
    CDialog::OnSysCommand(nID, lParam);
}

LRESULT ContextHelpDialog::OnCommandHelp(WPARAM, LPARAM lParam)
{
    // Makes OnHelpInfo ignore the next request once; it clears the flag again.
    m_bHelpMode = TRUE;
    // The dialog's own topic, given or its template's.
    const DWORD context = lParam ? DWORD(lParam) : (m_nIDHelp ? DialogTopicBase + m_nIDHelp : 0);
    if (!context)
        return FALSE;
    ShowHelp(m_hWnd, context, HELP_CONTEXT);
    return TRUE;
}

BOOL ContextHelpDialog::OnHelpInfo(HELPINFO* pHelpInfo)
{
    if (pHelpInfo && pHelpInfo->iContextType == HELPINFO_WINDOW && !m_bHelpMode) {
        RECT r {};
        ::GetWindowRect(HWND(pHelpInfo->hItemHandle), &r);
        // One pixel inside the control's corner, so that the lookup by point finds this control
        // wherever the mouse is.
        m_helpPoint = CPoint(r.left + 1, r.top + 1);
        SendMessage(WM_COMMAND, HelpAtPointCommand, 0);
    }
    m_bHelpMode = FALSE;
    return TRUE;
}

HWND ContextHelpDialog::ControlWithHelpAt(CPoint point) const
{
    if (!::WindowFromPoint(point))
        return nullptr;
    CPoint client = point;
    ::ScreenToClient(m_hWnd, &client);
    // Answers the dialog itself for a point on its bare surface and null outside its client area;
    // both count as no control.
    HWND child = ::ChildWindowFromPoint(m_hWnd, client);
    if (!child || child == m_hWnd || IsSpecialClass(child))
        return nullptr;
    return child;
}

void ContextHelpDialog::OnContextMenu(CWnd*, CPoint point)
{
    // Stored before the menu opens, for a HelpAtPointCommand chosen from it.
    m_helpPoint = point;
    if (ControlWithHelpAt(point))
        return;
    CMenu menu;
    if (!menu.LoadMenu(HelpMenuResource))
        return;
    if (CMenu* popup = menu.GetSubMenu(HelpMenuIndex))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}

void ContextHelpDialog::OnHelpAtPoint()
{
    ShowHelpAtPoint();
}

void ContextHelpDialog::ShowHelpAtPoint()
{
    // The class number fills the high word and the control's id the low one: class 1 and control
    // 0x3E9 give topic 0x103E9. A class missing from the table has base 0.
    const DWORD base = HelpTableNumber(GetRuntimeClass()->m_lpszClassName) << 16;
    if (!::WindowFromPoint(m_helpPoint))
        return;
    DWORD id = 0;
    if (HWND control = ControlWithHelpAt(m_helpPoint)) {
        id = DWORD(::GetDlgCtrlID(control));
        // This id marks a control without one of its own, so the dialog's topic is shown.
        if (id == 0xFFFF)
            id = 0;
    }
    if (id == 0)
        ShowHelp(m_hWnd, DialogTopicBase + m_nIDHelp, HELP_CONTEXT);
    else
        ShowHelp(m_hWnd, base + id, HELP_CONTEXTPOPUP);
}
