/*
 * A property sheet that can take its layout from a dialog template. During creation
 * BuildFromTemplate makes a hidden dialog from the template, copies its caption, size and controls
 * into the sheet, and destroys it again. One control of the template only marks the place for the
 * tabs and the page. Context help works through m_hHelpControl and m_nHelpId, while the sheet's
 * Help button uses the active page's help id.
 */
#include "uiframework/WProdSheet.h"

#include <cstring>

#include "uiframework/ControlHelp.h"
#include "uiframework/FrameworkIds.h"
#include "utilities/libgdi.h"
#include "utilities/uiservices.h"

IMPLEMENT_DYNAMIC(WProdSheet, WPropertySheet)

BEGIN_MESSAGE_MAP(WProdSheet, WPropertySheet)
    ON_WM_CREATE()
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_WM_HELPINFO()
    ON_WM_CONTEXTMENU()
    ON_WM_SYSCOMMAND()
    ON_COMMAND(ID_WHATS_THIS, OnWhatsThis)
    ON_COMMAND(ID_SYSMENU_HELP, OnSysMenuHelp)
    ON_COMMAND(ID_HELP, OnSheetHelp)
END_MESSAGE_MAP()

namespace {

// A template control with exactly this text is not copied; its rectangle becomes the area of the
// tab control and the page.
constexpr char PagePlaceholder[] = "TovikPage";

// Takes the rectangle by value and converts it as two points, its top-left and bottom-right
// corners.
RECT ClientRectIn(HWND window, RECT screen)
{
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&screen), 2);
    return screen;
}

} // namespace

WProdSheet::WProdSheet(LPCTSTR pszCaption, UINT nButtonFlags, UINT nBuildTemplateId, BOOL bSysMenuHelp,
    CWnd* pParentWnd, UINT iSelectPage)
    : WPropertySheet(pszCaption, nButtonFlags, pParentWnd, iSelectPage)
    , m_nHelpId(nBuildTemplateId)
    , m_bSysMenuHelp(bSysMenuHelp)
    , m_nBuildTemplateId(nBuildTemplateId)
{
}

int WProdSheet::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    int result = WPropertySheet::OnCreate(lpCreateStruct);
    // Answering -1 from WM_CREATE makes the platform give up the window, so nothing is added to
    // it.
    if (result == -1)
        return -1;
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    if (m_bSysMenuHelp) {
        if (CMenu* pSystem = GetSystemMenu(FALSE)) {
            char text[256] = "";
            ::LoadString(LibGetResourceInstance(), IDS_SYSMENU_HELP, text, sizeof text);
            pSystem->AppendMenu(MF_STRING, ID_SYSMENU_HELP, text);
        }
    }
    // A sheet missing some of its template's controls is not shown as if it were whole.
    if (m_nBuildTemplateId && !BuildFromTemplate(m_nBuildTemplateId))
        return -1;
    return result;
}

bool WProdSheet::BuildFromTemplate(UINT nTemplateId)
{
    // The resource module is switched only while the template is loaded, and put back before the
    // result is tested, so a failure leaves it restored too.
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(LibGetResourceInstance());
    CDialog* pTemplate = new CDialog(nTemplateId);
    BOOL made = pTemplate->Create(nTemplateId, nullptr);
    AfxSetResourceHandle(previous);
    if (!made) {
        delete pTemplate;
        return false;
    }
    // The dialog serves for measuring: making it lets the platform turn the template's dialog
    // units into pixels.
    pTemplate->ShowWindow(SW_HIDE);
    m_nHelpId = nTemplateId;
    // Drawing stays off while the controls are added one by one; it is turned on again and the
    // whole sheet repainted at the end.
    SendMessage(WM_SETREDRAW, FALSE, 0);

    CString caption;
    pTemplate->GetWindowText(caption);
    SetWindowText(caption);
    RECT frame;
    // The outer rectangle, frame included, becomes the sheet's own position and size.
    pTemplate->GetWindowRect(&frame);
    ::SetWindowPos(m_hWnd, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
        SWP_NOZORDER | SWP_NOACTIVATE);

    bool whole = true;
    HFONT font = GetDialogFont();
    for (HWND child = ::GetWindow(pTemplate->m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        char text[256] = "";
        ::GetWindowText(child, text, sizeof text);
        RECT screen;
        ::GetWindowRect(child, &screen);
        if (std::strcmp(text, PagePlaceholder) == 0) {
            RECT place = ClientRectIn(m_hWnd, screen);
            int width = place.right - place.left;
            int tabHeight = 0;
            if (CWnd* tab = GetTabControl()) {
                RECT tabRect;
                tab->GetWindowRect(&tabRect);
                // The tab control keeps its height and the page gets the rest. For a marker from
                // 10, 10 to 310, 210 and tabs 22 high, the tabs are 300 by 22 at 10, 10 and the
                // page 300 by 178 at 10, 32. Without a tab control the page fills the whole
                // marker.
                tabHeight = tabRect.bottom - tabRect.top;
                tab->SetWindowPos(
                    nullptr, place.left, place.top, width, tabHeight, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            CPropertyPage* first = GetPage(0);
            // The first page is moved only if its window already exists.
            if (first && first->m_hWnd)
                first->SetWindowPos(nullptr, place.left, place.top + tabHeight, width,
                    place.bottom - (place.top + tabHeight), SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        DWORD style = DWORD(::GetWindowLong(child, GWL_STYLE));
        DWORD exStyle = DWORD(::GetWindowLong(child, GWL_EXSTYLE));
        // The copy keeps the control id, so its commands and GetDlgItem work on the sheet as they
        // would on the template's dialog.
        int id = ::GetDlgCtrlID(child);
        char className[30] = "";
        ::GetClassName(child, className, sizeof className);
        // The height given when a combo box is created includes its list, but its window rectangle
        // covers only the closed box. Copying that would leave no room for the list, so the
        // dropped rectangle is used.
        if (::lstrcmpi(className, "ComboBox") == 0)
            ::SendMessage(child, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&screen));
        RECT place = ClientRectIn(m_hWnd, screen);
        HWND copy = ::CreateWindowEx(exStyle, className, text, style, place.left, place.top,
            place.right - place.left, place.bottom - place.top, m_hWnd, HMENU(INT_PTR(id)),
            AfxGetInstanceHandle(), nullptr);
        if (!copy) {
            // One failed control ends the copying, but the clean-up below still runs; OnCreate
            // then turns the false answer into -1 and the sheet is not made.
            whole = false;
            break;
        }
        ::SendMessage(copy, WM_SETFONT, WPARAM(font), FALSE);
    }

    // The window goes before its object; the copies belong to the sheet and stay.
    pTemplate->DestroyWindow();
    delete pTemplate;
    SendMessage(WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return whole;
}

LRESULT WProdSheet::OnCommandHelp(WPARAM, LPARAM)
{
    return TRUE;
}

BOOL WProdSheet::OnHelpInfo(HELPINFO* pHelpInfo)
{
    return pHelpInfo && ShowControlHelp(HWND(pHelpInfo->hItemHandle), m_nHelpId);
}

void WProdSheet::OnContextMenu(CWnd* pWnd, CPoint point)
{
    ShowContextHelpMenu(pWnd ? pWnd->m_hWnd : m_hWnd, MAKELPARAM(point.x, point.y));
}

int WProdSheet::ShowContextHelpMenu(HWND hWnd, LPARAM point)
{
    // A click that TrackContextHelp did not deal with is left to the platform.
    if (!TrackContextHelp(this, hWnd, point, m_hHelpControl))
        Default();
    return 1;
}

void WProdSheet::OnWhatsThis()
{
    ShowControlHelp(m_hHelpControl, m_nHelpId);
}

void WProdSheet::OnSysMenuHelp()
{
    ShowDialogHelp(m_hHelpControl, m_nHelpId);
}

void WProdSheet::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The added item comes as a system command; all others go on to the base class, which closes,
    // moves and sizes the window.
    if (nID == ID_SYSMENU_HELP) {
        OnSysMenuHelp();
        return;
    }
    WPropertySheet::OnSysCommand(nID, lParam);
}

void WProdSheet::OnSheetHelp()
{
    CPropertyPage* page = GetActivePage();
    if (!page)
        return;
    // Help is that of the page in front, by its own help id, and not that of the sheet; without an
    // active page the button does nothing.
    ShowDialogHelp(::GetDlgItem(m_hWnd, ID_HELP), page->m_nIDHelp);
}
