/*
 * Runs a dialog modally through the platform's dialog box calls, with WDialogProc as the dialog
 * procedure. DoModal brackets the run with PreModal and PostModal; in between, WDialogProc finds
 * the CDialog behind the window and hands it initialisation and font messages. The tooltip follows
 * the window: OnInitDialog makes it, PreTranslateMessage feeds it, and OnDestroy or the destructor
 * deletes it.
 */
#include "uiframework/WDialog.h"

#include <new>

#include "utilities/uiservices.h"

IMPLEMENT_DYNAMIC(WDialog, CDialog)

BEGIN_MESSAGE_MAP(WDialog, CDialog)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SETFONT, OnSetFontMessage)
END_MESSAGE_MAP()

WDialog::WDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd)
    , m_nTemplateId(nIDTemplate)
{
}

WDialog::~WDialog()
{
    delete m_pToolTip;
}

HINSTANCE WDialog::GetTemplateInstance()
{
    return nullptr;
}

void WDialog::DoDataExchange(CDataExchange*) { }

INT_PTR WDialog::DoModal()
{
    HWND owner = PreModal();
    HINSTANCE module = GetTemplateInstance();
    // Stays -1 when there is neither a named template nor one in memory.
    INT_PTR result = -1;
    if (m_lpszTemplateName) {
        result = ::DialogBoxParam(
            module ? module : LibGetResourceInstance(), m_lpszTemplateName, owner, &WDialog::WDialogProc, 0);
    } else if (m_lpDialogTemplate) {
        result = ::DialogBoxIndirectParam(
            module ? module : AfxGetInstanceHandle(), m_lpDialogTemplate, owner, &WDialog::WDialogProc, 0);
    }
    PostModal();
    return result;
}

INT_PTR CALLBACK WDialog::WDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG && message != WM_SETFONT)
        return 0;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    // A child window without a dialog object of its own is served by its parent's.
    if (!dialog && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD))
        dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(::GetParent(hWnd)));
    // With no dialog found, answering WM_INITDIALOG with 1 leaves the initial focus to the
    // platform.
    if (!dialog)
        return message == WM_INITDIALOG;
    // The thread's current message is replaced while the handler runs and put back afterwards,
    // also after an exception, so a nested call leaves the outer message intact.
    MSG* current = AfxGetCurrentMessage();
    MSG saved = *current;
    *current = MSG { hWnd, message, wParam, lParam, 0, {} };
    INT_PTR result = 0;
    try {
        if (message == WM_SETFONT)
            dialog->OnSetFont(CFont::FromHandle(HFONT(wParam)));
        else
            result = dialog->OnInitDialog();
    } catch (...) {
        ::EndDialog(hWnd, IDABORT);
        result = 0;
    }
    *current = saved;
    return result;
}

BOOL WDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pToolTip) {
        auto* tip = new (std::nothrow) CToolTipCtrl;
        if (tip) {
            // The result is not tested: PreTranslateMessage passes over a tooltip that has no
            // window.
            tip->Create(this);
            m_pToolTip = tip;
        }
    }
    return TRUE;
}

BOOL WDialog::PreTranslateMessage(MSG* pMsg)
{
    bool relayed = pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN
        || pMsg->message == WM_LBUTTONUP || pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_RBUTTONUP;
    if (relayed && m_hWnd && pMsg->hwnd && ::IsChild(m_hWnd, pMsg->hwnd) && m_pToolTip
        && m_pToolTip->m_hWnd) {
        MSG copy = *pMsg;
        ::SendMessage(m_pToolTip->m_hWnd, TTM_RELAYEVENT, 0, LPARAM(&copy));
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void WDialog::OnDestroy()
{
    delete m_pToolTip;
    // Cleared so that the destructor does not delete it twice and a later run makes a new one.
    m_pToolTip = nullptr;
    CDialog::OnDestroy();
}

LRESULT WDialog::OnSetFontMessage(WPARAM, LPARAM)
{
    return Default();
}
