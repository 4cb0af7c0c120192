// The options dialog: AutoSave (save a modified script before it runs) and the tab width, 2 to 30.
// The caller fills both and reads them after OK.
#pragma once

#include "uiframework/WProdDialog.h"

class WOptionsDialog : public WProdDialog {
public:
    WOptionsDialog();
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bAutoSave = 0;
    int m_nTabWidth = 0;
};
