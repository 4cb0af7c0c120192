// The quick-watch dialog: a variable's value in a function, read from the document's engine bridge
// at each data exchange and again at every change of the variable name. Ends with 1411 when the
// user adds the names as a watch.
#pragma once

#include "uiframework/WProdDialog.h"

class WMacEdDoc;

class WQuickWatchDialog : public WProdDialog {
public:
    WQuickWatchDialog();
    // The value is queried with the names as they are before the exchange.
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strFunction;
    CString m_strValue;
    CString m_strVariable;
    WMacEdDoc* m_pDocument = nullptr;

protected:
    afx_msg void OnVariableChanged();
    afx_msg void OnAddWatch();
    DECLARE_MESSAGE_MAP()

private:
    CString QueryValue() const;
};
