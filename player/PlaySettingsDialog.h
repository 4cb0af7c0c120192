// The play-settings dialog: the play options the open dialog offers (advance by itself, loop,
// show the cursor) as three check boxes, whose OK button is enabled exactly when one is set.
#pragma once

#include "platform/framework.h"

class PlaySettingsDialog : public CDialog {
public:
    explicit PlaySettingsDialog(CWnd* pParent = nullptr);

    int m_nAutoAdvance = 0;
    int m_nLoop = 0;
    int m_nShowCursor = 0;

protected:
    BOOL OnInitDialog() override;
    // Once the boxes are read into the fields, OK is enabled exactly when one of them is set.
    void DoDataExchange(CDataExchange* pDX) override;
    // A click on a box reads the boxes again.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
