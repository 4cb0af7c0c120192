// A frame's command states and prompts: menu items updated as their menus open, the idle update,
// the status bar's prompt and idle text, the key indicators, and help on commands and places.
#include "platform/framework/CControlBar.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CMenu.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FrameworkStrings.h"
#include "platform/win32.h"

namespace {

constexpr UINT HID_BASE_RESOURCE = 0x00020000;
constexpr WPARAM MenuIdle = 2; // WM_ENTERIDLE from a menu

// Shows the help topic of context through the application's help file.
BOOL ShowHelp(CWnd* pWnd, DWORD_PTR context, UINT command)
{
    CWinApp* pApp = AfxGetApp();
    LPCTSTR file = pApp ? pApp->m_pszHelpFilePath : nullptr;
    CWnd* pMain = AfxGetMainWnd();
    HWND owner = pMain && pMain->m_hWnd ? pMain->m_hWnd : pWnd->m_hWnd;
    return ::WinHelp(owner, file, command, context);
}

} // namespace

LRESULT CFrameWnd::OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam)
{
    Default();
    if (HIWORD(lParam))
        return 0; // the system menu
    CMenu* pMenu = CMenu::FromHandle(HMENU(wParam));
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pMenu->GetMenuItemID(int(state.m_nIndex));
        if (state.m_nID == 0)
            continue;
        if (state.m_nID == UINT(-1)) {
            // A submenu takes the state of its first command, and is never disabled for want of
            // a handler.
            state.m_pSubMenu = pMenu->GetSubMenu(int(state.m_nIndex));
            if (!state.m_pSubMenu || (state.m_nID = state.m_pSubMenu->GetMenuItemID(0)) == 0
                || state.m_nID == UINT(-1))
                continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // Handlers may have added or removed items.
        UINT count = pMenu->GetMenuItemCount();
        if (count < state.m_nIndexMax) {
            state.m_nIndex -= state.m_nIndexMax - count;
            while (state.m_nIndex < count && pMenu->GetMenuItemID(int(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = count;
    }
    return 0;
}

LRESULT CFrameWnd::OnMenuSelectMessage(WPARAM wParam, LPARAM lParam)
{
    UINT nItemID = LOWORD(wParam);
    UINT nFlags = HIWORD(wParam);
    if (nFlags == 0xFFFF && !lParam) {
        // The menu closed: back to the idle text.
        m_nIDTracking = m_bHelpMode ? AFX_IDS_HELPMODEMESSAGE : AFX_IDS_IDLEMESSAGE;
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
        return 0;
    }
    if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP)))
        m_nIDTracking = 0;
    else if (nItemID >= 0xF000 && nItemID < 0xF1F0)
        m_nIDTracking = 0; // system commands have no prompts here
    else if (nItemID >= AFX_IDM_FIRST_MDICHILD)
        m_nIDTracking = 0;
    else
        m_nIDTracking = nItemID;
    if (m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
    return 0;
}

LRESULT CFrameWnd::OnEnterIdle(WPARAM wParam, LPARAM)
{
    if (wParam == MenuIdle && m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
    return 0;
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    CString text = AfxFrameworkString(nID);
    int newline = text.Find('\n');
    rMessage = newline >= 0 ? text.Left(newline) : text;
}

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    SendMessage(WM_SETMESSAGESTRING, 0, LPARAM(lpszText));
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, WPARAM(nID));
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    UINT nIDLast = m_nIDLastMessage;
    if (CWnd* pMessageBar = GetMessageBar()) {
        CString message;
        LPCTSTR text = nullptr;
        if (lParam)
            text = reinterpret_cast<LPCTSTR>(lParam);
        else if (wParam) {
            GetMessageString(UINT(wParam), message);
            text = message;
        }
        pMessageBar->SetWindowText(text ? text : "");
        if (CFrameWnd* pBarFrame = pMessageBar->GetParentFrame(); pBarFrame && pBarFrame != this) {
            pBarFrame->m_nIDLastMessage = UINT(wParam);
            pBarFrame->m_nIDTracking = UINT(wParam);
        }
    }
    m_nIDLastMessage = UINT(wParam);
    m_nIDTracking = UINT(wParam);
    return nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    if (m_nIDTracking == 0)
        return SendMessage(WM_SETMESSAGESTRING, wParam ? wParam : AFX_IDS_IDLEMESSAGE, lParam);
    return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    UINT flags = m_nIdleFlags;
    if (flags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    if (flags & idleLayout)
        RecalcLayout((flags & idleNotify) != 0);
    m_nIdleFlags &= ~UINT(idleTitle | idleLayout | idleNotify);
    return 0;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    int vk = pCmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL
        : pCmdUI->m_nID == ID_INDICATOR_NUM     ? VK_NUMLOCK
                                                : VK_SCROLL;
    pCmdUI->Enable(::GetKeyState(vk) & 1);
}

LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM lParam)
{
    DWORD_PTR context = DWORD_PTR(lParam);
    if (!context) {
        if (m_nIDTracking && m_nIDTracking != AFX_IDS_IDLEMESSAGE)
            context = HID_BASE_COMMAND + m_nIDTracking;
        else if (m_nIDHelp)
            context = HID_BASE_RESOURCE + m_nIDHelp;
    }
    if (!context)
        return FALSE;
    ShowHelp(this, context, HELP_CONTEXT);
    return TRUE;
}

LRESULT CFrameWnd::OnHelpHitTest(WPARAM, LPARAM)
{
    return m_nIDHelp ? LRESULT(HID_BASE_RESOURCE + m_nIDHelp) : 0;
}

// F1 reaches a frame as WM_HELP from the window with the focus: a frame of its own (not a child
// window) runs its Help command, which asks the focus window and its parents for their help; a child
// frame passes the request on up.
BOOL CFrameWnd::OnHelpInfo(HELPINFO* pHelpInfo)
{
    if (GetStyle() & WS_CHILD)
        return CWnd::OnHelpInfo(pHelpInfo);
    SendMessage(WM_COMMAND, ID_HELP);
    return TRUE;
}

void CFrameWnd::OnHelp()
{
    // The prompt being shown names the topic: its context goes to the focus window and on up its
    // parents until one gives help.
    DWORD_PTR context = 0;
    CFrameWnd* pTop = GetTopLevelFrame();
    if (pTop && pTop->m_nIDTracking && pTop->m_nIDTracking != AFX_IDS_IDLEMESSAGE)
        context = HID_BASE_COMMAND + pTop->m_nIDTracking;
    for (HWND h = ::GetFocus(); h; h = ::GetParent(h))
        if (::SendMessage(h, WM_COMMANDHELP, 0, LPARAM(context)))
            return;
    if (!::SendMessage(m_hWnd, WM_COMMANDHELP, 0, LPARAM(context)))
        ShowHelp(this, 0, HELP_FINDER);
}

void CFrameWnd::OnContextHelp()
{
    // Help mode: the next click names the place, whose window answers WM_HELPHITTEST with its
    // context (or its parents do); Esc, the right button or losing the capture leave the mode.
    if (m_bHelpMode)
        return;
    m_bHelpMode = TRUE;
    SetMessageText(AFX_IDS_HELPMODEMESSAGE);
    HWND self = m_hWnd;
    ::SetCapture(self);
    ::SetCursor(::LoadCursor(nullptr, IDC_HELP));
    DWORD_PTR context = 0;
    bool chosen = false;
    MSG msg;
    while (::GetCapture() == self) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONDOWN) {
            POINT screen = msg.pt;
            HWND hit = ::WindowFromPoint(screen);
            for (HWND h = hit; h && !context; h = ::GetParent(h)) {
                POINT client = screen;
                ::ScreenToClient(h, &client);
                context = DWORD_PTR(::SendMessage(h, WM_HELPHITTEST, 0, MAKELPARAM(client.x, client.y)));
            }
            chosen = true;
            break;
        }
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN)
            break;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_SETCURSOR)
            continue;
        ::DispatchMessage(&msg);
    }
    if (::IsWindow(self)) {
        if (::GetCapture() == self)
            ::ReleaseCapture();
        m_bHelpMode = FALSE;
        SetMessageText(AFX_IDS_IDLEMESSAGE);
        if (chosen && context)
            ShowHelp(this, context, HELP_CONTEXT);
    }
}
