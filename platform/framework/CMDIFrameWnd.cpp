/*
 * Runs a multiple-document interface: a main frame holds an MDICLIENT window, and the document
 * windows are children of that client. The client keeps track of which child is active, and
 * MDIGetActive asks it each time instead of storing the answer. Commands, keys and help requests
 * go to the active child first and to the frame when the child declines. When activation moves,
 * the client notifies the children, whose handler updates views, titles and the menu bar. The
 * client must exist before a child can be created, because the child is made by a message to it.
 */
#include "platform/framework/CMDIFrameWnd.h"
#include "platform/framework/ResourceHandle.h"

#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CMenu.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FrameworkStrings.h"
#include "platform/framework/ResourceHandle.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/win32.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_SIZE()
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelpMdi)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMdi)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateMessage)
END_MESSAGE_MAP()

// The frame.

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    // Picks the popup that will list the open windows. A default menu is searched by command;
    // otherwise the bar's position decides.
    HMENU window = nullptr;
    if (m_hMenuDefault) {
        window = GetWindowMenuPopup(m_hMenuDefault);
    } else if (HMENU bar = ::GetMenu(m_hWnd)) {
        int count = ::GetMenuItemCount(bar);
        // Takes the last popup but one, where Window sits before Help. With File, Edit, Window and
        // Help, count is 4 and index 2 is Window; a bar with fewer than two items gives none.
        window = count >= 2 ? ::GetSubMenu(bar, count - 2) : nullptr;
    }
    return CreateClient(lpcs, window ? CMenu::FromHandle(window) : nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu)
{
    // The client appends the open windows to this popup and numbers them upward from
    // AFX_IDM_FIRST_MDICHILD.
    CLIENTCREATESTRUCT ccs { pWindowMenu ? pWindowMenu->GetSafeHmenu() : nullptr, AFX_IDM_FIRST_MDICHILD };
    // MDIS_ALLCHILDSTYLES makes the client honour the styles a child asks for instead of imposing
    // its standard set. The client is created with zero size, which is left to layout.
    DWORD style = WS_VISIBLE | WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES;
    m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, "MDIClient", nullptr, style, 0, 0, 0, 0, m_hWnd,
        HMENU(UINT_PTR(AFX_IDW_PANE_FIRST)), AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != nullptr;
}

// Recognises the Window popup by its contents, not its caption, so translated menus work.
// Searching from the right, it answers the first popup with a direct item between ID_WINDOW_NEW
// and ID_WINDOW_SPLIT; null means none has one.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (!hMenuBar)
        return nullptr;
    int count = ::GetMenuItemCount(hMenuBar);
    for (int i = count - 1; i >= 0; --i) {
        HMENU popup = ::GetSubMenu(hMenuBar, i);
        if (!popup)
            continue;
        int items = ::GetMenuItemCount(popup);
        for (int j = 0; j < items; ++j) {
            // An item that opens a submenu yields UINT(-1), which falls outside the range, so
            // nested menus are not searched.
            UINT id = ::GetMenuItemID(popup, j);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT)
                return popup;
        }
    }
    return nullptr;
}

// An MDI frame needs DefFrameProc, since the system's handling of window list choices and of a
// maximised child's commands requires the client handle.
LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProc(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The active document window sees its commands first.
    if (CMDIChildWnd* pActive = MDIGetActive()) {
        // Calls the child's window procedure directly; a nonzero result means it dealt with the
        // command.
        if (AfxCallWndProc(pActive, pActive->m_hWnd, WM_COMMAND, wParam, lParam))
            return TRUE;
    }
    if (CFrameWnd::OnCommand(wParam, lParam))
        return TRUE;
    // The window list's entries and the system commands of a maximised window.
    if (!lParam && (LOWORD(wParam) & 0xF000) == 0xF000) {
        // A zero lParam rules out control notifications, and the mask keeps identifiers from
        // 0xF000 up. SC_CLOSE, 0xF060, masks to 0xF000 and passes; 0x8005 masks to 0x8000 and does
        // not. The default procedure's result is ignored and the command counts as handled.
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

// The same child-first order as OnCommand, so that an item's enabled state is decided by the
// object that would execute it.
BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CMDIChildWnd* pActive = MDIGetActive();
        pActive && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The child's accelerators win over the frame's, and both win over the built-in MDI keys such
    // as Ctrl+F4 and Ctrl+F6.
    CMDIChildWnd* pActive = MDIGetActive();
    if (pActive && pActive->PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        if (m_hAccelTable && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg))
            return TRUE;
        if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN)
            && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
            return TRUE;
    }
    return FALSE;
}

// Answers the frame itself when no document window is active, so callers never get null.
CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pActive = MDIGetActive();
    return pActive ? static_cast<CFrameWnd*>(pActive) : this;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // CMDIChildWnd::DestroyWindow clears this style for a while to keep the title still.
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CMDIChildWnd* pActive = MDIGetActive();
    CDocument* pDocument = pActive ? pActive->GetActiveDocument() : nullptr;
    if (bAddToTitle && pDocument)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else if (bAddToTitle && pActive) {
        // A child without a document lends its own title; an empty one is treated as no title at
        // all.
        CString title = pActive->GetTitle();
        UpdateFrameTitleForDocument(title.IsEmpty() ? nullptr : static_cast<LPCTSTR>(title));
    } else {
        UpdateFrameTitleForDocument(nullptr);
    }
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    // An active child chooses the menu itself, since each document type may bring its own. The
    // frame's default serves only when no child is active.
    if (CMDIChildWnd* pActive = MDIGetActive()) {
        pActive->OnUpdateFrameMenu(TRUE, pActive, hMenuAlt);
        return;
    }
    HMENU menu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    // The bar and its Window popup are passed together, so the list of open windows moves to the
    // new menu.
    if (menu)
        ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, WPARAM(menu), LPARAM(GetWindowMenuPopup(menu)));
}

void CMDIFrameWnd::OnSize(UINT nType, int, int)
{
    // A minimised frame has no useful client area to lay out.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_ARRANGE:
        MDIIconArrange();
        return TRUE;
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    case ID_WINDOW_TILE_HORZ:
        MDITile(MDITILE_HORIZONTAL);
        return TRUE;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        return TRUE;
    // FALSE lets command routing continue with another handler.
    default:
        return FALSE;
    }
}

// Opens another window on the active child's document. It needs child, document and template, and
// quietly does nothing when one is missing. The active child is passed as the model for the new
// frame.
void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* pActive = MDIGetActive();
    CDocument* pDocument = pActive ? pActive->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDocument ? pDocument->GetDocTemplate() : nullptr;
    if (!pTemplate)
        return;
    if (CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActive))
        pTemplate->InitialUpdateFrame(pFrame, pDocument);
}

// Offers help to the active child first; a zero answer sends the request to the frame.
LRESULT CMDIFrameWnd::OnCommandHelpMdi(WPARAM wParam, LPARAM lParam)
{
    if (CMDIChildWnd* pActive = MDIGetActive();
        pActive && AfxCallWndProc(pActive, pActive->m_hWnd, WM_COMMANDHELP, wParam, lParam))
        return TRUE;
    return OnCommandHelp(wParam, lParam);
}

LRESULT CMDIFrameWnd::OnIdleUpdateCmdUIMdi(WPARAM wParam, LPARAM lParam)
{
    // Menu changes are deferred to idle time through this flag, so several requests cost one
    // update. Only its own bit is cleared; the base handler still sees the others.
    if (m_nIdleFlags & idleMenu) {
        m_nIdleFlags &= ~UINT(idleMenu);
        OnUpdateFrameMenu(nullptr);
    }
    return OnIdleUpdateCmdUI(wParam, lParam);
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, WPARAM(pWndActivate ? pWndActivate->m_hWnd : nullptr), 0);
}

// Answers null before the client is created or after it is destroyed, and then sets the optional
// flag to FALSE itself.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    if (!m_hWndMDIClient || !::IsWindow(m_hWndMDIClient)) {
        if (pbMaximized)
            *pbMaximized = FALSE;
        return nullptr;
    }
    // The client writes the maximised state through lParam. The permanent lookup creates no
    // temporary wrapper, and the cast gives null for a window that is not a CMDIChildWnd.
    HWND active = HWND(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, LPARAM(pbMaximized)));
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(active));
}

void CMDIFrameWnd::MDIIconArrange()
{
    ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}

// Unlike MDIActivate, this needs a non-null window.
void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, WPARAM(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDINext()
{
    ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

// A nonzero lParam reverses the direction of WM_MDINEXT; MDINext sends 0. The zero wParam starts
// from the active child.
void CMDIFrameWnd::MDIPrev()
{
    ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, WPARAM(pWnd->m_hWnd), 0);
}

// A null argument leaves that menu as it is. The bar is not redrawn here, so a caller that changes
// it follows with DrawMenuBar.
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu)
{
    HMENU old = HMENU(::SendMessage(m_hWndMDIClient, WM_MDISETMENU,
        WPARAM(pFrameMenu ? pFrameMenu->GetSafeHmenu() : nullptr),
        LPARAM(pWindowMenu ? pWindowMenu->GetSafeHmenu() : nullptr)));
    return old ? CMenu::FromHandle(old) : nullptr;
}

void CMDIFrameWnd::MDITile(int nType)
{
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, WPARAM(nType), 0);
}

void CMDIFrameWnd::MDICascade(int nType)
{
    ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, WPARAM(nType), 0);
}

// The document window.

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // The direct parent is the MDICLIENT, so the frame is two steps up. The result is null before
    // creation or when that window is not a CMDIFrameWnd.
    HWND client = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    HWND frame = client ? ::GetParent(client) : nullptr;
    return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(frame));
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

// The client must create its own children to keep track of them, so the structure is repacked for
// WM_MDICREATE. cs.hwndParent must therefore be the client. WS_VISIBLE and WS_MAXIMIZE are held
// back, and Create applies them once the window is complete.
HWND CMDIChildWnd::CreateWindowHandle(CREATESTRUCT& cs)
{
    MDICREATESTRUCT mcs { cs.lpszClass, cs.lpszName, cs.hInstance, cs.x, cs.y, cs.cx, cs.cy,
        DWORD(cs.style) & ~DWORD(WS_MAXIMIZE | WS_VISIBLE), LPARAM(cs.lpCreateParams) };
    return HWND(::SendMessage(cs.hwndParent, WM_MDICREATE, 0, LPARAM(&mcs)));
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    // Without a parent, the application's main window serves if it is an MDI frame.
    if (!pParentWnd)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient)
        return FALSE;
    // Default positions and sizes depend on the client's area, so the layout is brought up to date
    // first.
    pParentWnd->RecalcLayout();
    if (lpszWindowName)
        m_strTitle = lpszWindowName;
    // Only the left edge is tested, and it decides all four values. A rectangle of 10, 20, 310,
    // 220 gives position 10, 20 and size 300 by 200.
    bool byDefault = rect.left == CW_USEDEFAULT;
    int x = byDefault ? CW_USEDEFAULT : rect.left, y = byDefault ? CW_USEDEFAULT : rect.top;
    int cx = byDefault ? CW_USEDEFAULT : rect.right - rect.left,
        cy = byDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    if (!CreateEx(0, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, pParentWnd->m_hWndMDIClient,
            nullptr, pContext))
        return FALSE;
    // Applies the styles held back at creation, then refreshes the window list.
    if (dwStyle & WS_VISIBLE) {
        ::BringWindowToTop(m_hWnd);
        ShowWindow(SW_SHOWNORMAL);
        pParentWnd->MDIActivate(this);
        if (dwStyle & WS_MAXIMIZE)
            MDIMaximize();
        ::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(
    UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString full = AfxFrameworkString(nIDResource);
    // The string resource holds fields separated by newlines, and the first is the title.
    // "Report\nRpt" gives "Report"; a string that starts with a newline gives an empty title.
    int newline = full.Find('\n');
    CString title = newline >= 0 ? full.Left(newline) : full;
    if (pContext) {
        // Only the handles are copied: windows of one template use the same menu and accelerator
        // table.
        if (auto* pTemplate = dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate)) {
            m_hMenuShared = pTemplate->m_hMenuShared;
            m_hAccelTable = pTemplate->m_hAccelTable;
        }
    }
    HINSTANCE hInst = AfxGetResourceHandle();
    HICON hIcon = ::LoadIcon(hInst, MAKEINTRESOURCE(nIDResource));
    // The icon is looked for in the resource module first, then in the application itself.
    if (!hIcon && hInst != AfxGetInstanceHandle())
        hIcon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource));
    LPCTSTR lpszClass
        = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), HBRUSH(COLOR_WINDOW + 1), hIcon);
    return Create(lpszClass, title, dwDefaultStyle | WS_CHILD, rectDefault,
        dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext);
}

// DefMDIChildProc supplies MDI behaviour, such as maximising within the client, that the ordinary
// default procedure lacks.
LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    // A document window has no menu: its accelerators act for the main frame.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable) {
        // FALSE, also when there is no frame, lets the frame try its own accelerators next.
        CMDIFrameWnd* pFrame = GetMDIFrame();
        return pFrame && ::TranslateAccelerator(pFrame->m_hWnd, m_hAccelTable, pMsg);
    }
    return FALSE;
}

void CMDIChildWnd::MDIDestroy()
{
    // Goes through the client so that it can activate another child and update its window list.
    HWND client = ::GetParent(m_hWnd);
    ::SendMessage(client, WM_MDIDESTROY, WPARAM(m_hWnd), 0);
}

void CMDIChildWnd::MDIActivate()
{
    ::SendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, WPARAM(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize()
{
    ::SendMessage(::GetParent(m_hWnd), WM_MDIMAXIMIZE, WPARAM(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore()
{
    ::SendMessage(::GetParent(m_hWnd), WM_MDIRESTORE, WPARAM(m_hWnd), 0);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame)
        return CFrameWnd::DestroyWindow();
    // The frame's title stays as it is while the window goes, then follows the next one.
    HWND frame = pFrame->m_hWnd;
    // Without FWS_ADDTOTITLE, the title updates set off by the activation change return at once.
    LONG style = ::GetWindowLong(frame, GWL_STYLE);
    ::SetWindowLong(frame, GWL_STYLE, style & ~LONG(FWS_ADDTOTITLE));
    // Past this call the code uses only local variables and none of this object's members.
    MDIDestroy();
    if (::IsWindow(frame)) {
        ::SetWindowLong(frame, GWL_STYLE, style);
        pFrame->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

// A value of -1 means no explicit request: the window then takes over the maximised state of the
// active child. If that child fills the client, this one will too.
void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    bool maximize = nCmdShow == SW_SHOWMAXIMIZED;
    if (nCmdShow == -1 && pFrame) {
        BOOL bMaximized = FALSE;
        pFrame->MDIGetActive(&bMaximized);
        if (bMaximized || (GetStyle() & WS_MAXIMIZE))
            maximize = true;
    }
    // A hidden window is shown before it is activated.
    bool wasVisible = IsWindowVisible();
    if (!wasVisible)
        ShowWindow(SW_SHOWNORMAL);
    MDIActivate();
    // Maximising and other special states, such as minimised, come after activation; plain showing
    // needs nothing more.
    if (maximize)
        MDIMaximize();
    else if (nCmdShow != -1 && nCmdShow != SW_SHOW && nCmdShow != SW_SHOWNORMAL
        && nCmdShow != SW_SHOWMAXIMIZED)
        ShowWindow(nCmdShow);
    if (pFrame)
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // The frame's title is refreshed first, even when this window's own style or bAddToTitle stops
    // its caption from changing.
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->OnUpdateFrameTitle(bAddToTitle);
    if (!(GetStyle() & FWS_ADDTOTITLE) || !bAddToTitle)
        return;
    CDocument* pDocument = GetActiveDocument();
    CString text = pDocument ? pDocument->GetTitle() : m_strTitle;
    // Numbers tell apart windows on the same document: title "Report" with m_nWindow 2 becomes
    // "Report:2". Zero or less adds nothing.
    if (m_nWindow > 0) {
        CString number;
        number.Format(":%d", m_nWindow);
        text += number;
    }
    // Comparing first avoids a needless caption repaint.
    CString old;
    GetWindowText(old);
    if (old != text)
        SetWindowText(text);
}

// An activated window installs its menu. When one is deactivated and no other follows, the frame's
// default menu returns. In the remaining cases, such as a switch to another child, only the window
// list is refreshed and the newcomer installs its own menu.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame)
        return;
    HMENU menu = hMenuAlt ? hMenuAlt : m_hMenuShared;
    if (menu && bActivate)
        ::SendMessage(
            pFrame->m_hWndMDIClient, WM_MDISETMENU, WPARAM(menu), LPARAM(pFrame->GetWindowMenuPopup(menu)));
    else if (!bActivate && !pActivateWnd && pFrame->m_hMenuDefault)
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDISETMENU, WPARAM(pFrame->m_hMenuDefault),
            LPARAM(pFrame->GetWindowMenuPopup(pFrame->m_hMenuDefault)));
    else
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

// Document windows borrow the frame's message bar.
CWnd* CMDIChildWnd::GetMessageBar()
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    return pFrame ? pFrame->GetMessageBar() : nullptr;
}

LRESULT CMDIChildWnd::OnMDIActivateMessage(WPARAM, LPARAM lParam)
{
    // Both windows in a switch get this message, with the newly active one in lParam. Going from A
    // to B, A sees B's handle and gets FALSE, while B sees its own and gets TRUE. A zero lParam
    // means no window follows.
    BOOL bActivate = HWND(lParam) == m_hWnd;
    CWnd* pActivateWnd = lParam ? CWnd::FromHandle(HWND(lParam)) : nullptr;
    CView* pActiveView = GetActiveView();
    if (!bActivate && pActiveView)
        pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);
    // FALSE only when nothing follows, which takes the document's name out of the frame's title.
    OnUpdateFrameTitle(bActivate || pActivateWnd);
    CMDIFrameWnd* pFrame = GetMDIFrame();
    // The view is activated only while the frame is the active window, so a switch made in the
    // background does not activate it.
    if (bActivate && pActiveView && pFrame && pFrame->m_hWnd == ::GetActiveWindow())
        pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
    OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
    // WM_MDISETMENU does not repaint the bar, so it is redrawn once the menu is settled.
    if (pFrame)
        ::DrawMenuBar(pFrame->m_hWnd);
    return 0;
}
