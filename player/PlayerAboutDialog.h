// The player's about box: dialog template 100, centred, its extra line hidden when empty.
#pragma once

#include "platform/framework.h"

class PlayerAboutDialog : public CDialog {
public:
    explicit PlayerAboutDialog(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
};

// Moves the window to the middle of the screen.
void CenterOnScreen(HWND window);
