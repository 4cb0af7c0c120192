// A page of the framework's hosts' property sheets: context help like the product dialogs (F1 and
// right-click What's This with the page's control help table), the page's template id as help id.
#pragma once

#include "uiframework/WPropertyPage.h"

class WProdPage : public WPropertyPage {
    DECLARE_DYNAMIC(WProdPage)
public:
    explicit WProdPage(UINT nIDTemplate, UINT nIDCaption = 0);

    // WM_CONTEXTMENU: records the window whose help is asked and offers What's This. Always 1.
    virtual int ShowContextHelpMenu(HWND hWnd, LPARAM point);

    UINT m_nHelpId;
    HWND m_hHelpControl = nullptr;

protected:
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnWhatsThis();

    DECLARE_MESSAGE_MAP()
};
