/*
 * Runs a property sheet as a dialog built from an empty template in memory; the tab control, pages
 * and buttons are added in OnCreate. DoModal and Create differ in the modeless flags they set
 * first, which decide whether buttons are made and how EndDialog closes the window. A page change
 * by tab, by key or by SetActivePage follows one path: OnKillActive on the old page, then
 * m_nCurPage, ShowPage and OnSetActive on the new one. m_pages and the tabs share their indexes,
 * so they must be changed together.
 */
#include "platform/framework/CPropertySheet.h"

#include <algorithm>
#include <cstring>

#include "platform/comctl/CommCtrl.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/DialogSupport.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/kernel/kernel.h"
#include "platform/raster/raster.h"
#include "platform/text/text.h"
#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_COMMAND(ID_APPLY_NOW, OnApply)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

namespace {

constexpr int TabControlId = 0x3020;
// These sizes are pixels, not dialog units, as they go straight to SetWindowPos.
constexpr int Margin = 7;
constexpr int Gap = 6;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 23;

// The style is added to WS_CHILD and WS_VISIBLE when the button is made. Apply starts disabled and
// is enabled by PageChanged.
struct SheetButton {
    int id;
    const char* text;
    DWORD style;
};

// Left to right.
const SheetButton sheetButtons[] = {
    { IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP },
    { IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP },
    { ID_APPLY_NOW, "&Apply", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED },
    { ID_HELP, "Help", BS_PUSHBUTTON | WS_TABSTOP },
};

} // namespace

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption.LoadString(nIDCaption);
    CommonConstruct(pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption ? pszCaption : "")
{
    CommonConstruct(pParentWnd, iSelectPage);
}

CPropertySheet::~CPropertySheet()
{
    // Only the window is destroyed here. The sheet holds plain pointers to its pages and never
    // deletes them, so their owner must keep them alive as long as the sheet uses them.
    if (m_hWnd)
        DestroyWindow();
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    m_pParentWnd = pParentWnd;
    m_nCurPage = int(iSelectPage);
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    m_pages.push_back(pPage);
    // Before the window exists the page is only listed; OnCreate makes its window and tab later.
    if (!m_hWnd)
        return;
    if (!pPage->CreatePage(this))
        return;
    TCITEM item {};
    item.mask = TCIF_TEXT;
    // TCITEM takes a non-const pointer, but inserting a tab only reads the text.
    item.pszText = const_cast<LPSTR>(LPCTSTR(pPage->m_strCaption));
    ::SendMessage(m_hWndTab, TCM_INSERTITEM, m_pages.size() - 1, LPARAM(&item));
    pPage->ShowWindow(SW_HIDE);
    RecalcLayout();
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    RemovePage(GetPageIndex(pPage));
}

void CPropertySheet::RemovePage(int nPage)
{
    // Also catches the -1 that GetPageIndex gives for a page that is not in the sheet.
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[size_t(nPage)];
    // The page leaves the list before its window goes, so the list and the tabs agree again once
    // the tab is deleted.
    m_pages.erase(m_pages.begin() + nPage);
    if (!m_hWnd)
        return;
    ::SendMessage(m_hWndTab, TCM_DELETEITEM, WPARAM(nPage), 0);
    if (page->m_hWnd)
        page->DestroyWindow();
    page->m_pSheet = nullptr;
    if (m_pages.empty())
        return;
    if (nPage == m_nCurPage || m_nCurPage >= GetPageCount()) {
        // Removing the active page activates the one that moved into its place, or the new last
        // one: with three pages, removing active page 2 gives min(2, 1) = 1.
        m_nCurPage = std::min(nPage, GetPageCount() - 1);
        ::SendMessage(m_hWndTab, TCM_SETCURSEL, WPARAM(m_nCurPage), 0);
        ShowPage(m_nCurPage);
        GetActivePage()->OnSetActive();
    } else if (nPage < m_nCurPage) {
        // The active page is the same but sits one place lower: with page 1 of three active,
        // removing page 0 makes its index 0.
        --m_nCurPage;
    }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[size_t(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    auto found = std::find(m_pages.begin(), m_pages.end(), pPage);
    return found == m_pages.end() ? -1 : int(found - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(m_nCurPage);
}

int CPropertySheet::GetActiveIndex() const
{
    return m_nCurPage;
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    // Without a window there is nothing to ask or show; the index becomes the page OnCreate opens
    // with.
    if (!m_hWnd) {
        m_nCurPage = nPage;
        return TRUE;
    }
    if (nPage == m_nCurPage)
        return TRUE;
    CPropertyPage* active = GetActivePage();
    // The old page must agree before anything changes, so a refusal leaves the index, the tab and
    // the visible page as they were.
    if (active && active->m_hWnd && !active->OnKillActive())
        return FALSE;
    // TCM_SETCURSEL sends no TCN_SELCHANGING or TCN_SELCHANGE, so the steps OnNotify does for a
    // click are done here by hand.
    m_nCurPage = nPage;
    ::SendMessage(m_hWndTab, TCM_SETCURSEL, WPARAM(nPage), 0);
    ShowPage(nPage);
    GetActivePage()->OnSetActive();
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    return SetActivePage(GetPageIndex(pPage));
}

void CPropertySheet::SetTitle(LPCTSTR lpszText)
{
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd)
        SetWindowText(m_strCaption);
}

CWnd* CPropertySheet::GetTabControl() const
{
    return m_hWndTab ? CWnd::FromHandle(m_hWndTab) : nullptr;
}

// Returns a movable block that the caller locks for the dialog call and then frees, or null when
// memory runs out.
HGLOBAL CPropertySheet::BuildTemplate(DWORD dwStyle, DWORD dwExStyle) const
{
    // An empty template: no menu, the dialog class, no title (OnCreate sets the caption).
    DLGTEMPLATE header { dwStyle & ~DWORD(DS_SETFONT), dwExStyle, 0, 0, 0, 0, 0 };
    const WORD tail[] = { 0, 0, 0 };
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof header + sizeof tail + 4);
    if (!block)
        return nullptr;
    auto* bytes = static_cast<BYTE*>(::GlobalLock(block));
    std::memcpy(bytes, &header, sizeof header);
    std::memcpy(bytes + sizeof header, tail, sizeof tail);
    ::GlobalUnlock(block);
    return block;
}

INT_PTR CPropertySheet::DoModal()
{
    // Both flags are set before the window is made: OnCreate reads m_bModeless to decide on the
    // buttons, and EndDialog reads m_bCreatedModeless.
    m_bModeless = FALSE;
    m_bCreatedModeless = FALSE;
    AfxEnsureDialogMessageFilter();
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = parent ? parent->m_hWnd : ::GetActiveWindow();
    if (owner && !::IsWindow(owner))
        owner = nullptr;
    // A modal dialog disables its owner, so a child window given as parent is replaced by its
    // top-level window.
    if (owner)
        owner = ::GetAncestor(owner, GA_ROOT);
    m_hWndOwner = owner;
    HGLOBAL block = BuildTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 0);
    if (!block)
        return -1;
    // The hook ties the coming window to this object, so it must be in place before the dialog
    // call, which sends WM_CREATE before it returns.
    AfxHookWindowCreate(this);
    INT_PTR result = ::DialogBoxIndirectParam(
        AfxGetInstanceHandle(), static_cast<LPCDLGTEMPLATE>(::GlobalLock(block)), owner, &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    ::GlobalUnlock(block);
    ::GlobalFree(block);
    // The window is gone by now; a handle left in the object would make the destructor try to
    // destroy it.
    if (m_hWnd && !::IsWindow(m_hWnd))
        Detach();
    // The owner may itself have been destroyed while the sheet ran, so it is tested again before
    // it is enabled and activated.
    if (owner && ::IsWindow(owner)) {
        if (!::IsWindowEnabled(owner))
            ::EnableWindow(owner, TRUE);
        if (::IsWindowVisible(owner))
            ::SetActiveWindow(owner);
    }
    m_hWndOwner = nullptr;
    return result;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    // WS_VISIBLE is in the default because this function does not show the window itself; a caller
    // passing its own style must include it or call ShowWindow.
    if (dwStyle == DWORD(-1))
        dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | WS_VISIBLE;
    m_bModeless = TRUE;
    m_bCreatedModeless = TRUE;
    m_pParentWnd = pParentWnd;
    HGLOBAL block = BuildTemplate(dwStyle, dwExStyle);
    if (!block)
        return FALSE;
    // Unlike DoModal this returns while the sheet is still open, so the object must outlive the
    // call: its destructor destroys the window.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParam(AfxGetInstanceHandle(),
        static_cast<LPCDLGTEMPLATE>(::GlobalLock(block)), pParentWnd ? pParentWnd->m_hWnd : nullptr,
        &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    ::GlobalUnlock(block);
    ::GlobalFree(block);
    return hWnd != nullptr;
}

int CPropertySheet::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    InitCommonControls();
    SetWindowText(m_strCaption);
    m_hWndTab = ::CreateWindowEx(0, WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS,
        0, 0, 0, 0, m_hWnd, HMENU(UINT_PTR(TabControlId)), AfxGetInstanceHandle(), nullptr);
    if (!m_hWndTab)
        return -1;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CPropertyPage* page = m_pages[i];
        // CreatePage comes before the tab is filled in, as it may take the caption from the
        // template. A failure returns -1, which cancels the whole sheet.
        if (!page->CreatePage(this))
            return -1;
        page->ShowWindow(SW_HIDE);
        TCITEM item {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(LPCTSTR(page->m_strCaption));
        ::SendMessage(m_hWndTab, TCM_INSERTITEM, i, LPARAM(&item));
    }
    // The tab control lies under the pages.
    ::SetWindowPos(m_hWndTab, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The first page's font is used for the tabs and buttons so that they match the pages; this
    // needs the pages to exist already.
    HFONT font = m_pages.empty() ? nullptr : HFONT(m_pages[0]->SendMessage(WM_GETFONT));
    if (!font)
        font = HFONT(::GetStockObject(DEFAULT_GUI_FONT));
    ::SendMessage(m_hWndTab, WM_SETFONT, WPARAM(font), FALSE);
    if (!m_bModeless) {
        for (const SheetButton& button : sheetButtons) {
            // For a child window the menu argument carries the control id, by which RecalcLayout
            // and PageChanged find the button. The position is set by RecalcLayout.
            HWND made = ::CreateWindowEx(0, "Button", button.text, WS_CHILD | WS_VISIBLE | button.style, 0, 0,
                ButtonWidth, ButtonHeight, m_hWnd, HMENU(UINT_PTR(button.id)), AfxGetInstanceHandle(),
                nullptr);
            if (!made)
                return -1;
            ::SendMessage(made, WM_SETFONT, WPARAM(font), FALSE);
        }
    }
    RecalcLayout();
    if (!m_pages.empty()) {
        // The requested start page may be out of range: 5 with three pages becomes 2, and a
        // negative index becomes 0.
        m_nCurPage = std::max(0, std::min(m_nCurPage, GetPageCount() - 1));
        ::SendMessage(m_hWndTab, TCM_SETCURSEL, WPARAM(m_nCurPage), 0);
        ShowPage(m_nCurPage);
        GetActivePage()->OnSetActive();
    }
    // Centred on the owner, or the screen.
    RECT sheet, around { 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN) };
    GetWindowRect(&sheet);
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner && ::IsWindowVisible(owner))
        ::GetWindowRect(owner, &around);
    int width = sheet.right - sheet.left, height = sheet.bottom - sheet.top;
    // With an owner from 100 to 900 and a sheet 400 wide, x is (100 + 900 - 400) / 2 = 300. A
    // negative result becomes 0, so the caption is not pushed off the left or top edge.
    int x = std::max(0, (around.left + around.right - width) / 2);
    int y = std::max(0, (around.top + around.bottom - height) / 2);
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM)
{
    Default();
    // The focus starts in the active page.
    CPropertyPage* active = GetActivePage();
    HWND first = active && active->m_hWnd ? ::GetNextDlgTabItem(active->m_hWnd, nullptr, FALSE) : nullptr;
    // With TRUE as the last argument, WM_NEXTDLGCTL takes a window handle. The tab control gets
    // the focus when the page has no tab stop. Returning FALSE keeps the dialog manager from
    // setting the focus itself.
    SendMessage(WM_NEXTDLGCTL, WPARAM(first ? first : m_hWndTab), TRUE);
    return FALSE;
}

void CPropertySheet::RecalcLayout()
{
    if (!m_hWnd || !m_hWndTab)
        return;
    // The largest page decides the size for all. Pages are measured as they are now, so one
    // stretched by an earlier layout counts with its stretched size.
    SIZE page { 0, 0 };
    for (CPropertyPage* p : m_pages) {
        if (!p->m_hWnd)
            continue;
        RECT r;
        p->GetWindowRect(&r);
        page.cx = std::max<LONG>(page.cx, r.right - r.left);
        page.cy = std::max<LONG>(page.cy, r.bottom - r.top);
    }
    // Four buttons need 4 * 75 + 3 * 6 = 318 pixels; without buttons the width stays 0 and widens
    // nothing.
    int buttonsWidth = 0;
    for (const SheetButton& button : sheetButtons)
        if (::GetDlgItem(m_hWnd, button.id))
            buttonsWidth += (buttonsWidth ? Gap : 0) + ButtonWidth;
    // TCM_ADJUSTRECT with TRUE turns the wanted page area into the outer tab rectangle. That is
    // widened and moved to the margin, and the call with FALSE then gives the page area that
    // really results.
    RECT display { Margin, Margin, Margin + page.cx, Margin + page.cy };
    RECT tab = display;
    ::SendMessage(m_hWndTab, TCM_ADJUSTRECT, TRUE, LPARAM(&tab));
    // The pages widen to give the buttons room.
    if (tab.right - tab.left < buttonsWidth)
        tab.right = tab.left + buttonsWidth;
    ::OffsetRect(&tab, Margin - tab.left, Margin - tab.top);
    ::SetWindowPos(m_hWndTab, nullptr, tab.left, tab.top, tab.right - tab.left, tab.bottom - tab.top,
        SWP_NOZORDER | SWP_NOACTIVATE);
    display = tab;
    ::SendMessage(m_hWndTab, TCM_ADJUSTRECT, FALSE, LPARAM(&display));
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd)
            ::SetWindowPos(p->m_hWnd, HWND_TOP, display.left, display.top, display.right - display.left,
                display.bottom - display.top, SWP_NOACTIVATE);
    int clientWidth = tab.right + Margin;
    int clientHeight = tab.bottom + Margin;
    int x = tab.right;
    bool anyButton = false;
    // Placed from right to left, so the row ends flush with the tab control's right edge and a
    // missing button leaves no hole.
    for (auto it = std::rbegin(sheetButtons); it != std::rend(sheetButtons); ++it) {
        HWND button = ::GetDlgItem(m_hWnd, it->id);
        if (!button)
            continue;
        anyButton = true;
        x -= ButtonWidth;
        ::SetWindowPos(
            button, nullptr, x, tab.bottom + Gap, ButtonWidth, ButtonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        x -= Gap;
    }
    if (anyButton)
        clientHeight = tab.bottom + Gap + ButtonHeight + Margin;
    // The sizes so far are for the client area; the frame and caption are added for the sheet's
    // own styles.
    RECT frame { 0, 0, clientWidth, clientHeight };
    ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPropertySheet::ShowPage(int nPage)
{
    // The other pages are hidden first, so two pages do not show at once in the same place.
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* p = m_pages[size_t(i)];
        if (p->m_hWnd && i != nPage)
            p->ShowWindow(SW_HIDE);
    }
    if (CPropertyPage* p = GetPage(nPage); p && p->m_hWnd)
        p->ShowWindow(SW_SHOW);
}

void CPropertySheet::PageChanged()
{
    bool changed
        = std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* p) { return p->m_bChanged; });
    // A modeless sheet has no Apply button, and then nothing is done.
    if (HWND apply = m_hWnd ? ::GetDlgItem(m_hWnd, ID_APPLY_NOW) : nullptr)
        ::EnableWindow(apply, changed);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->hwndFrom != m_hWndTab)
        return CWnd::OnNotify(wParam, lParam, pResult);
    if (header->code == TCN_SELCHANGING) {
        // A nonzero result forbids the change, so it is TRUE exactly when the page refuses.
        CPropertyPage* active = GetActivePage();
        *pResult = active && active->m_hWnd && !active->OnKillActive();
        return TRUE;
    }
    if (header->code == TCN_SELCHANGE) {
        // By now the control has already switched its tab, so the new index is read from it and
        // only the pages have to follow.
        int chosen = int(::SendMessage(m_hWndTab, TCM_GETCURSEL, 0, 0));
        if (chosen >= 0 && chosen < GetPageCount()) {
            m_nCurPage = chosen;
            ShowPage(chosen);
            GetActivePage()->OnSetActive();
        }
        *pResult = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

void CPropertySheet::OnOK()
{
    CPropertyPage* active = GetActivePage();
    // Only the active page is asked: pages left earlier had to pass OnKillActive at that time.
    if (active && active->m_hWnd && !active->OnKillActive())
        return;
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd)
            p->OnOK();
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd)
            p->OnCancel();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnApply()
{
    CPropertyPage* active = GetActivePage();
    if (active && active->m_hWnd && !active->OnKillActive())
        return;
    // Only changed pages are applied. A page whose OnApply returns FALSE stays marked as changed,
    // so PageChanged leaves the Apply button enabled.
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd && p->m_bChanged && p->OnApply())
            p->m_bChanged = FALSE;
    PageChanged();
}

void CPropertySheet::OnHelp()
{
    if (CPropertyPage* active = GetActivePage(); active && active->m_hWnd)
        active->SendMessage(WM_COMMAND, ID_HELP, 0);
}

void CPropertySheet::EndDialog(int nEndID)
{
    if (!m_hWnd)
        return;
    // ::EndDialog ends only the loop of a modal dialog and would merely hide a modeless one, which
    // must be destroyed. The result code is then dropped.
    if (m_bCreatedModeless)
        DestroyWindow();
    else
        ::EndDialog(m_hWnd, nEndID);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (!m_hWnd || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)))
        return FALSE;
    // Handled before IsDialogMessage, which would take Tab as a move between controls. The key is
    // used up even when the active page refuses the change.
    if (pMsg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0
        && (pMsg->wParam == VK_TAB || pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT)
        && GetPageCount() > 0) {
        bool back = pMsg->wParam == VK_PRIOR || (pMsg->wParam == VK_TAB && ::GetKeyState(VK_SHIFT) < 0);
        int count = GetPageCount();
        // Adding count - 1 steps back without a negative remainder: from page 0 of three, (0 + 2)
        // % 3 = 2.
        SetActivePage((m_nCurPage + (back ? count - 1 : 1)) % count);
        return TRUE;
    }
    bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        || (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
    // IsDialogMessage also turns Enter and Esc into IDOK and IDCANCEL commands, so the keyboard
    // can close a sheet without buttons.
    return input && ::IsDialogMessage(m_hWnd, pMsg);
}
