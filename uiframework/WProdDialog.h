// The dialog every dialog of the script editor and the framework derives from: context help from the
// dialog's control help table (F1, the caption's What's-This button, a What's-This item on a
// right-click menu, an optional Help item in the system menu and the Help button), control context
// menus from a menu resource, and the framework's dialog font.
#pragma once

#include "uiframework/WDialog.h"

class WProdDialog : public WDialog {
    DECLARE_DYNAMIC(WProdDialog)
public:
    // The context-menu id and the {control id, submenu index} pairs ended by control id 0 (not
    // owned) name the control menus; 0 and null for none.
    WProdDialog(UINT nIDTemplate, UINT nContextMenuId, const UINT* pContextMenuMap, BOOL bSysMenuHelp,
        CWnd* pParentWnd);

    void DoDataExchange(CDataExchange* pDX) override;

    // WM_CONTEXTMENU: the right-clicked window and the screen point (packed; -1, -1 from the
    // keyboard). Always 1.
    virtual int ShowContextHelpMenu(HWND hWnd, LPARAM point);
    // Lets a derived dialog change a control's menu just before it shows; the answer is not used.
    virtual int CustomizeContextMenu(int x, int y, int nControlId, CMenu* pSubMenu);

    // The child under a screen point, hidden and disabled ones too: of those whose rectangle holds
    // it, the one whose left edge is nearest on its left; the later child on a tie. Null for none.
    static HWND FindChildAtPoint(HWND hDialog, POINT screenPoint);

    UINT m_nContextMenuId;
    const UINT* m_pContextMenuMap;
    int m_nHelpControlId = 0;
    HWND m_hHelpControl = nullptr;
    BOOL m_bSysMenuHelp;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnWhatsThis();
    afx_msg void OnSysMenuHelp();
    afx_msg void OnHelpButton();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    LPCSTR HelpFile() const;
};
