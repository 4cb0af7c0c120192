/*
 * Applies the state chosen by an update handler to a menu item or a control window. DoUpdate
 * routes the object itself through OnCmdMsg, and the handler calls back into Enable, SetCheck or
 * SetText. A menu takes precedence over m_pOther, and an item with m_pSubMenu set is left
 * unchanged.
 */
#include "platform/framework/CCmdUI.h"

#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CMenu.h"
#include "platform/framework/CWnd.h"
#include "platform/user/user.h"

namespace {

// A button's answer to WM_GETDLGCODE, and the message that checks it.
constexpr LRESULT buttonCode = 0x2000;
constexpr UINT setCheckMessage = 0x00F1;

} // namespace

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        // A control losing the focus as it is disabled passes it on first.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd)
            ::SetFocus(::GetParent(m_pOther->m_hWnd));
        m_pOther->EnableWindow(bOn);
    }
    // Set even when nothing was changed on screen, so that DoUpdate knows a handler has decided
    // and skips its default.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther && (m_pOther->SendMessage(WM_GETDLGCODE) & buttonCode)) {
        m_pOther->SendMessage(setCheckMessage, WPARAM(nCheck));
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pMenu) {
        if (!m_pSubMenu) {
            UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
            // GetMenuState mixes type bits with state bits; the type bits are cleared so the item
            // becomes plain text but stays checked or greyed as before.
            state &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP);
            m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
        }
    } else if (m_pOther) {
        CString current;
        m_pOther->GetWindowText(current);
        // Writing only a different text spares the control a needless repaint on repeated updates.
        if (current != lpszText)
            m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;
    // Must be cleared before routing, since the flag is read straight afterwards and may be left
    // from an earlier item.
    m_bEnableChanged = FALSE;
    BOOL updated = pTarget->OnCmdMsg(m_nID, int(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        // Passing info makes the lookup report a command handler without running it.
        AFX_CMDHANDLERINFO info { nullptr, nullptr };
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return updated;
}
