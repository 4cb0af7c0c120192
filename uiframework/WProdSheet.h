// The property sheet of the framework's hosts: context help like the product dialogs (F1, the
// caption's What's-This button, right-click What's This, an optional Help item in the system menu,
// the Help button for the current page), and a layout taken from an ordinary dialog template whose
// "TovikPage" placeholder marks where the tabs and pages go.
#pragma once

#include "uiframework/WPropertySheet.h"

class WProdSheet : public WPropertySheet {
    DECLARE_DYNAMIC(WProdSheet)
public:
    // nBuildTemplateId: the template the sheet is laid out from (also its help id); 0 for none.
    WProdSheet(LPCTSTR pszCaption, UINT nButtonFlags, UINT nBuildTemplateId, BOOL bSysMenuHelp,
        CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    // WM_CONTEXTMENU: records the window whose help is asked and offers What's This. Always 1.
    virtual int ShowContextHelpMenu(HWND hWnd, LPARAM point);

    UINT m_nHelpId;
    HWND m_hHelpControl = nullptr;
    BOOL m_bSysMenuHelp;
    UINT m_nBuildTemplateId;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnWhatsThis();
    afx_msg void OnSysMenuHelp();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnSheetHelp();

    DECLARE_MESSAGE_MAP()

private:
    // Copies the template's controls into the sheet and fits the tabs and the first page into its
    // placeholder; false when a control could not be copied.
    bool BuildFromTemplate(UINT nTemplateId);
};
