// The framework's base of property pages: the page's Help button, F1 and right-click help through
// the shared help functions, with the page's template id as its help id.
#pragma once

#include "platform/framework.h"

class WPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(WPropertyPage)
public:
    explicit WPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

    UINT GetHelpId() const { return m_nIDHelp; }

protected:
    afx_msg void OnHelpButton();
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

    DECLARE_MESSAGE_MAP()
};
