/*
 * Runs the system's modeless find and replace dialogs over a FINDREPLACE held in the object. The
 * dialog goes on using that structure and its text buffers after Create returns, so the object has
 * to live as long as the window, and PostNcDestroy is where it ends.
 */
#include "platform/framework/CFindReplaceDialog.h"

#include <cstring>

#include "platform/framework/CWinApp.h"
#include "platform/framework/ResourceHandle.h"
#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CFindReplaceDialog, CCommonDialog)

CFindReplaceDialog::CFindReplaceDialog()
    : CCommonDialog(nullptr)
{
    m_fr.lStructSize = sizeof m_fr;
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.wFindWhatLen = sizeof m_szFindWhat;
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
    // The way back from a notification: GetNotifier reads the object's address from here.
    m_fr.lCustData = LPARAM(this);
}

BOOL CFindReplaceDialog::Create(
    BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith, DWORD dwFlags, CWnd* pParentWnd)
{
    // Added to what m_fr.Flags already holds, so flags set before Create stay.
    m_fr.Flags |= dwFlags;
    CWnd* owner = pParentWnd ? pParentWnd : AfxGetMainWnd();
    m_fr.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
    m_fr.hInstance = AfxGetResourceHandle();
    if (lpszFindWhat) {
        std::strncpy(m_szFindWhat, lpszFindWhat, sizeof m_szFindWhat - 1);
        m_szFindWhat[sizeof m_szFindWhat - 1] = 0;
    }
    if (lpszReplaceWith) {
        std::strncpy(m_szReplaceWith, lpszReplaceWith, sizeof m_szReplaceWith - 1);
        m_szReplaceWith[sizeof m_szReplaceWith - 1] = 0;
    }
    // The hook attaches the object to the window while the system creates it; it has to be removed
    // whether or not that succeeds.
    AfxHookWindowCreate(this);
    HWND hWnd = bFindDialogOnly ? ::FindText(&m_fr) : ::ReplaceText(&m_fr);
    BOOL attached = AfxUnhookWindowCreate();
    if (hWnd)
        return TRUE;
    // A window that was made and failed has let the object go already.
    if (!attached)
        PostNcDestroy();
    return FALSE;
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam)
{
    auto* fr = reinterpret_cast<LPFINDREPLACE>(lParam);
    // The message's lParam is the address of the FINDREPLACE, not of the object.
    return fr ? reinterpret_cast<CFindReplaceDialog*>(fr->lCustData) : nullptr;
}

void CFindReplaceDialog::PostNcDestroy()
{
    delete this;
}
