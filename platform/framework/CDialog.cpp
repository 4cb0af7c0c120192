/*
 * Runs dialog boxes, modal or modeless, from a template given by name, number or memory block.
 * Each creation path first arms a window-creation hook so that the new window is tied to its
 * CDialog while it is being made; AfxDlgProc can then find the object at WM_INITDIALOG and call
 * OnInitDialog. DoModal brackets the system's modal loop with PreModal and PostModal, which pick
 * the owner and later reactivate it. UpdateData carries values to the controls at the start and
 * back in OnOK. A per-thread message filter gives messages of modal loops to PreTranslateMessage.
 */
#include "platform/framework/CDialog.h"

#include "platform/framework/CWinApp.h"
#include "platform/framework/DialogSupport.h"
#include "platform/framework/ResourceHandle.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_MESSAGE(WM_SETFONT, HandleSetFont)
END_MESSAGE_MAP()

namespace {

// Offers each message of a dialog box's modal loop to the framework's pre-translation, from the
// message's window up to its top-level window.
LRESULT CALLBACK MsgFilterHook(int code, WPARAM, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    // Menus and scroll bars call this hook too with other codes; only dialog box messages are
    // handled. A nonzero answer tells the modal loop that the message is used up.
    if (code != MSGF_DIALOGBOX || !msg || !msg->hwnd)
        return 0;
    return CWnd::WalkPreTranslateTree(::GetAncestor(msg->hwnd, GA_ROOT), msg);
}

} // namespace

void AfxEnsureDialogMessageFilter()
{
    // The thread_local initializer runs once per thread, so repeated modal dialogs do not stack up
    // hooks.
    thread_local HHOOK hook
        = ::SetWindowsHookEx(WH_MSGFILTER, &MsgFilterHook, nullptr, ::GetCurrentThreadId());
    (void)hook;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate)
    , m_pParentWnd(pParentWnd)
{
    SetTemplateName(MAKEINTRESOURCE(nIDTemplate));
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd)
{
    SetTemplateName(lpszTemplateName);
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = UINT(ULONG_PTR(lpszTemplateName));
}

void CDialog::SetTemplateName(LPCTSTR lpszTemplateName)
{
    // A numeric template is a small integer stored in the pointer, so it is kept as it is and
    // never read as text. A real string is copied, and the caller's buffer may go away afterwards.
    if (!lpszTemplateName || IS_INTRESOURCE(lpszTemplateName)) {
        m_lpszTemplateName = lpszTemplateName;
        return;
    }
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName.c_str();
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    SetTemplateName(lpszTemplateName);
    // A help ID that is already set is kept.
    if (IS_INTRESOURCE(lpszTemplateName) && !m_nIDHelp)
        m_nIDHelp = UINT(ULONG_PTR(lpszTemplateName));
    m_pParentWnd = pParentWnd;
    // Must come before the creation call, which sends WM_INITDIALOG before it returns. If the hook
    // took no window, the object is attached afterwards with SubclassWindow.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogParam(AfxGetResourceHandle(), m_lpszTemplateName,
        pParentWnd ? pParentWnd->m_hWnd : nullptr, &AfxDlgProc, 0);
    if (!AfxUnhookWindowCreate() && hWnd)
        SubclassWindow(hWnd);
    return hWnd != nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParam(
        AfxGetInstanceHandle(), lpDialogTemplate, pParentWnd ? pParentWnd->m_hWnd : nullptr, &AfxDlgProc, 0);
    if (!AfxUnhookWindowCreate() && hWnd)
        SubclassWindow(hWnd);
    return hWnd != nullptr;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    // Only the pointer is kept, so the template must stay valid until DoModal has finished. The
    // name is cleared because DoModal prefers a name to a memory template.
    m_lpDialogTemplate = lpDialogTemplate;
    m_lpszTemplateName = nullptr;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

HWND CDialog::PreModal()
{
    AfxEnsureDialogMessageFilter();
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND owner = parent ? parent->m_hWnd : ::GetActiveWindow();
    if (owner && !::IsWindow(owner))
        owner = nullptr;
    // A child window cannot own a dialog, so its top-level window takes its place and is the one
    // disabled during the modal loop.
    if (owner && (::GetWindowLong(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetAncestor(owner, GA_ROOT);
    m_hWndOwner = owner;
    AfxHookWindowCreate(this);
    return owner;
}

void CDialog::PostModal()
{
    // Disarms the hook even if no dialog was made, so that it is not left waiting for a window.
    AfxUnhookWindowCreate();
    // A window left attached (a dialog that ended while still being made) lets its object go.
    if (m_hWnd && !::IsWindow(m_hWnd))
        Detach();
    HWND owner = m_hWndOwner;
    m_hWndOwner = nullptr;
    if (owner && ::IsWindow(owner)) {
        if (!::IsWindowEnabled(owner))
            ::EnableWindow(owner, TRUE);
        // A hidden owner is enabled again but not activated.
        if (::IsWindowVisible(owner))
            ::SetActiveWindow(owner);
    }
}

INT_PTR CDialog::DoModal()
{
    HWND owner = PreModal();
    // Remains -1 when there is no template at all, the same value the system answers when it
    // cannot create the dialog.
    INT_PTR result = -1;
    if (m_lpszTemplateName)
        result = ::DialogBoxParam(AfxGetResourceHandle(), m_lpszTemplateName, owner, &AfxDlgProc, 0);
    else if (m_lpDialogTemplate)
        result = ::DialogBoxIndirectParam(AfxGetInstanceHandle(), m_lpDialogTemplate, owner, &AfxDlgProc, 0);
    PostModal();
    return result;
}

// Only marks the dialog as ended; the modal loop stops once the current handler returns. A
// modeless dialog is hidden but not destroyed by this, so its class needs its own OnOK and
// OnCancel.
void CDialog::EndDialog(int nResult)
{
    if (m_hWnd)
        ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog()
{
    // A failed exchange has told the user already; the dialog still opens.
    UpdateData(FALSE);
    // TRUE lets the system choose the first focus; an override that sets the focus itself answers
    // FALSE.
    return TRUE;
}

void CDialog::OnSetFont(CFont*) { }

void CDialog::OnOK()
{
    // If the exchange or validation fails, the dialog stays open for the user to correct the
    // entry.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// OnInitDialog is called from AfxDlgProc and not here; a call here as well would initialize the
// dialog twice.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    return Default();
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM)
{
    OnSetFont(CFont::FromHandle(HFONT(wParam)));
    return Default();
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        || (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
    if (!input || !m_hWnd)
        return FALSE;
    // A message may come up from a window outside this dialog, whose keys must not move the focus
    // here.
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // Handles Tab, arrows, Enter and Escape, and dispatches what it accepts, so after TRUE the
    // caller must not dispatch the message again.
    return ::IsDialogMessage(m_hWnd, pMsg);
}

void CDialog::NextDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

// The final 1 marks the first argument as a window handle; with 0 it means direction, as in the
// two methods above. Going through the dialog also keeps the default button's border right, which
// a bare SetFocus would not.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, WPARAM(pWndCtrl->m_hWnd), 1);
}

void CDialog::SetDefID(UINT nID)
{
    ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const
{
    // The ID is in the low word; the high word holds a marker when a default button exists, and
    // the result is 0 when there is none.
    return DWORD(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

// Turns dialog units into pixels in place: with base units of 8 by 16 pixels, 4 by 8 units become
// 8 by 16 pixels.
void CDialog::MapDialogRect(LPRECT lpRect) const
{
    ::MapDialogRect(m_hWnd, lpRect);
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    // Zero leaves the message to the system's default dialog handling.
    if (message != WM_INITDIALOG)
        return 0;
    auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    return pDlg ? pDlg->OnInitDialog() : 1;
}
