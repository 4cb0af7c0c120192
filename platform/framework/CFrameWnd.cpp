/*
 * Runs a frame window: it loads the title, icon, menu and accelerators that share one resource id,
 * creates the view named in the creation context and keeps track of the active view. That view is
 * the hub: the active document is found through it, and focus and commands go to it first. Opening
 * runs from LoadFrame through Create and OnCreate to InitialUpdateFrame, while closing runs from
 * OnClose through OnDestroy to PostNcDestroy, which deletes the object.
 */
#include "platform/framework/CFrameWnd.h"

#include <algorithm>

#include "platform/framework/CControlBar.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CMiniFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/FrameworkStrings.h"
#include "platform/framework/ResourceHandle.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/win32.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndMessage)
    ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopupMessage)
    ON_MESSAGE(WM_MENUSELECT, OnMenuSelectMessage)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_MESSAGE(WM_ACTIVATE, OnActivateMessage)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_WM_HELPINFO()
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {

std::vector<CFrameWnd*>& FrameList()
{
    // Built at the first call, so a frame constructed during static initialization finds the list
    // ready. The list does not own the frames.
    static std::vector<CFrameWnd*> frames;
    return frames;
}

} // namespace

const std::vector<CFrameWnd*>& CFrameWnd::AllFrames()
{
    // This is the live list: making or deleting a frame during a walk over it upsets the walk.
    return FrameList();
}

CFrameWnd::CFrameWnd()
    : m_pFloatingFrameClass(RUNTIME_CLASS(CMiniDockFrameWnd))
{
    // Listed from construction on, so a listed frame may not have a window yet.
    FrameList().push_back(this);
}

CFrameWnd::~CFrameWnd()
{
    std::erase(FrameList(), this);
    // A menu still set on a window is destroyed with that window, so only one that is not attached
    // is destroyed here.
    if (m_hMenuDefault && ::IsMenu(m_hMenuDefault) && (!m_hWnd || ::GetMenu(m_hWnd) != m_hMenuDefault))
        ::DestroyMenu(m_hMenuDefault);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // A class background given as a system colour is the colour's number plus one, because zero
    // means no background.
    if (!cs.lpszClass)
        cs.lpszClass
            = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), HBRUSH(COLOR_WINDOW + 1));
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        hMenu = ::LoadMenu(AfxGetResourceHandle(), lpszMenuName);
        // The current resource module is searched first, then the application's own. A menu that
        // was named but is in neither fails the call before a window is made.
        if (!hMenu && AfxGetResourceHandle() != AfxGetInstanceHandle())
            hMenu = ::LoadMenu(AfxGetInstanceHandle(), lpszMenuName);
        if (!hMenu)
            return FALSE;
    }
    m_hMenuDefault = hMenu;
    if (lpszWindowName)
        m_strTitle = lpszWindowName;
    // CW_USEDEFAULT is passed on as it is, since a width worked out from it would be meaningless.
    // rectDefault gives it for both sizes, while a rectangle from 10, 20 to 110, 80 gives 100 by
    // 60.
    int cx
        = rect.right == CW_USEDEFAULT || rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    int cy = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
            pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, hMenu, pContext)) {
        if (hMenu && ::IsMenu(hMenu))
            ::DestroyMenu(hMenu);
        m_hMenuDefault = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title = AfxFrameworkString(nIDResource);
    int newline = title.Find('\n');
    // The string may hold several parts divided by newlines; the first is the frame's title.
    m_strTitle = newline >= 0 ? title.Left(newline) : title;
    HINSTANCE hInst = AfxGetResourceHandle();
    // The icon of the same id is the class's, which the caption shows.
    HICON hIcon = ::LoadIcon(hInst, MAKEINTRESOURCE(nIDResource));
    if (!hIcon && hInst != AfxGetInstanceHandle())
        hIcon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource));
    LPCTSTR lpszClass
        = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), HBRUSH(COLOR_WINDOW + 1), hIcon);
    if (!Create(lpszClass, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource),
            0, pContext))
        return FALSE;
    m_hAccelTable = ::LoadAccelerators(hInst, MAKEINTRESOURCE(nIDResource));
    if (!m_hAccelTable && hInst != AfxGetInstanceHandle())
        m_hAccelTable = ::LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource));
    // With a context, the initial update is left to InitialUpdateFrame, which sends the same
    // message.
    if (!pContext)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    // MDI document windows receive their context inside the MDI creation record.
    if (GetExStyle() & WS_EX_MDICHILD)
        pContext = reinterpret_cast<CCreateContext*>(reinterpret_cast<MDICREATESTRUCT*>(pContext)->lParam);
    // The view is created before RecalcLayout, which can then place it; a failure here makes the
    // window's creation fail.
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    // Posted rather than sent, so it is handled after creation, including what a derived OnCreate
    // adds, is over.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    // A frame without a view class is valid and simply starts with an empty client area.
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    auto* pView = dynamic_cast<CWnd*>(pObject);
    // The class may make no object, or one that is not a window. No window exists at this point to
    // delete it, so it is deleted here.
    if (!pView) {
        delete pObject;
        return nullptr;
    }
    // The empty rectangle is enough, as OnCreate lays the frame out afterwards. The id matters
    // more: InitialUpdateFrame finds the view by AFX_IDW_PANE_FIRST.
    if (!pView->CreateEx(
            0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext)) {
        // A window that failed during creation has deleted a view that deletes itself.
        return nullptr;
    }
    return pView;
}

void CFrameWnd::PostNcDestroy()
{
    // The object ends with its window, so frames have to be made with new, and nothing may use the
    // frame after this.
    delete this;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // While the old view is told, the frame has no active view, so nothing is routed to a view
    // that is on its way out.
    m_pViewActive = nullptr;
    if (pViewOld)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    // bNotify holds back only this call; the old view is told in either case. InitialUpdateFrame
    // passes FALSE to activate the view later, once it has its data.
    if (pViewNew && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 means whatever is needed: a hidden frame is shown, a minimized one restored, and for any
    // other it stays -1 and ShowWindow is skipped, so a maximized frame stays maximized.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (::IsIconic(m_hWnd))
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    if (!(GetStyle() & WS_CHILD))
        ::BringWindowToTop(m_hWnd);
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    // Stays null when the frame already had an active view; the two activation calls below are
    // then skipped.
    CView* pView = nullptr;
    if (!GetActiveView()) {
        CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = static_cast<CView*>(pWnd);
            SetActiveView(pView, FALSE);
        }
    }
    if (bMakeVisible) {
        // The views fill themselves before the frame is shown, so they do not appear empty first.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
        if (pView)
            pView->OnActivateFrame(WA_INACTIVE, this);
        ActivateFrame(-1);
        // Showing the frame can make another view active, so this one is activated only if it
        // still is the active one.
        if (pView && GetActiveView() == pView)
            pView->OnActivateView(TRUE, pView, pView);
    }
    if (pDoc)
        pDoc->UpdateFrameCounts();
    // Comes last because the title depends on the active view's document.
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // Frames without this style keep the caption they were given.
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString text;
    CString docName = lpszDocName ? lpszDocName : "";
    // With "Report", window 2 and the title "Editor", the prefix style gives "Report:2 - Editor"
    // and the other "Editor - Report:2". An empty part takes its dash with it.
    if (!docName.IsEmpty() && m_nWindow > 0) {
        CString number;
        number.Format(":%d", m_nWindow);
        docName += number;
    }
    if (GetStyle() & FWS_PREFIXTITLE) {
        text = docName;
        if (!docName.IsEmpty() && !m_strTitle.IsEmpty())
            text += " - ";
        text += m_strTitle;
    } else {
        text = m_strTitle;
        if (!docName.IsEmpty()) {
            if (!text.IsEmpty())
                text += " - ";
            text += docName;
        }
    }
    CString old;
    GetWindowText(old);
    // An unchanged caption is not set again, which saves a redraw.
    if (old != text)
        SetWindowText(text);
}

void CFrameWnd::OnDestroy()
{
    // Floating frames of the bars are top-level windows of their own.
    std::vector<HWND> floating;
    // The windows are collected first and destroyed afterwards, because destroying one could
    // change the list being walked.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (pBar->IsDockBar() && pBar->m_hWnd && pBar->IsFloating()) {
            HWND mini = ::GetParent(pBar->m_hWnd);
            if (mini && mini != m_hWnd)
                floating.push_back(mini);
        }
    }
    // Bars that share a floating frame put it in the list more than once, so each handle is tested
    // before use.
    for (HWND mini : floating)
        if (::IsWindow(mini))
            ::DestroyWindow(mini);
    // The default menu goes back on the window so that it is destroyed along with it; the menu it
    // replaces is not.
    if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault && ::IsMenu(m_hMenuDefault))
        ::SetMenu(m_hWnd, m_hMenuDefault);
    CWnd::OnDestroy();
}

void CFrameWnd::OnClose()
{
    CDocument* pDocument = GetActiveDocument();
    // The document can refuse, which leaves the frame open.
    if (pDocument && !pDocument->CanCloseFrame(this))
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        // With an active document, CanCloseFrame has already been asked; without one, the
        // application asks about the modified documents.
        if (!pDocument && !pApp->SaveAllModified())
            return;
        // Closing the documents may destroy this window and delete the frame with it, so the test
        // afterwards uses a local copy of the handle and no member.
        HWND self = m_hWnd;
        pApp->CloseAllDocuments(FALSE);
        if (!::IsWindow(self))
            return;
        DestroyWindow();
        return;
    }
    // Looks for views of the document in other frames. If there are none, this is its last frame
    // and the whole document is closed instead; otherwise the document is told and only this frame
    // goes.
    if (pDocument && pDocument->m_bAutoDelete) {
        bool otherFrame = false;
        for (POSITION pos = pDocument->GetFirstViewPosition(); pos;) {
            CView* pView = pDocument->GetNextView(pos);
            if (pView->GetParentFrame() != this)
                otherFrame = true;
        }
        if (!otherFrame) {
            pDocument->OnCloseDocument();
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized frame has no client area worth laying out.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The frame does not keep the focus while it has a view with a window, so typing reaches the
    // view.
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

LRESULT CFrameWnd::OnEraseBkgndMessage(WPARAM wParam, LPARAM lParam)
{
    // The view covers the client area; erasing under it would only flicker.
    if (m_pViewActive)
        return TRUE;
    return DefWindowProc(WM_ERASEBKGND, wParam, lParam);
}

LRESULT CFrameWnd::OnActivateMessage(WPARAM wParam, LPARAM lParam)
{
    // The default handling runs first, so the view hears of the activation after the system has
    // dealt with it. Deactivation is not passed on.
    LRESULT result = Default();
    if (LOWORD(wParam) != WA_INACTIVE && m_pViewActive)
        m_pViewActive->OnActivateFrame(LOWORD(wParam), this);
    (void)lParam;
    return result;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // A key that matches becomes a command sent to this frame, and TRUE tells the caller that the
    // message is used up.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable
        && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view is asked first, then the frame, then the application, and the first to
    // handle the command ends the search. A handler in the view therefore hides one for the same
    // id in the frame.
    CView* pView = GetActiveView();
    if (pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return TRUE;
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || header->code != TTN_NEEDTEXT)
        return FALSE;
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    UINT_PTR nID = header->idFrom;
    // With this flag idFrom is a window handle, so the control's id has to be looked up before it
    // can name a string.
    if (info->uFlags & TTF_IDISHWND)
        nID = UINT_PTR(::GetDlgCtrlID(HWND(nID)));
    if (!nID)
        return FALSE;
    CString full = AfxFrameworkString(UINT(nID));
    int newline = full.Find('\n');
    // The tip is the part after the first newline: "Opens a file\nOpen" gives "Open". A string
    // without a newline gives an empty tip, and a third part is cut off.
    CString tip = newline >= 0 ? full.Mid(newline + 1) : CString();
    if (int next = tip.Find('\n'); next >= 0)
        tip = tip.Left(next);
    // Copied into the structure's own buffer, shortened if need be, because lpszText is read after
    // the local string is gone.
    std::snprintf(info->szText, sizeof info->szText, "%s", static_cast<LPCTSTR>(tip));
    info->lpszText = info->szText;
    if (pResult)
        *pResult = 0;
    return TRUE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A command of a bar or a menu ends the prompt it showed.
    if (!lParam && m_nIDTracking)
        m_nIDTracking = 0;
    return CWnd::OnCommand(wParam, lParam);
}
