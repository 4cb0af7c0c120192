// The go-to-line dialog: a line number from 1 to 2000000000, set by the caller and read after OK.
#pragma once

#include "uiframework/WProdDialog.h"

class WGoToLineDialog : public WProdDialog {
public:
    explicit WGoToLineDialog(CWnd* pParentWnd = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nLine = 0;
};
