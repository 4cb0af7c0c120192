// The user-interface state of one command (a menu item, a bar button, a dialog control), set by
// the update handlers that command routing finds for it.
#pragma once

#include "platform/base/WinTypes.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    // Menu items are changed by position in m_pMenu; other items through the window m_pOther.
    virtual void Enable(BOOL bOn = TRUE);
    // 0 clear, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    // Asks the routing to go on to the next target after this handler.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the update to pTarget. With bDisableIfNoHndler the item is enabled exactly when some
    // target handles the command, unless an update handler called Enable. TRUE when updated.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};
