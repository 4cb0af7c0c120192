// The base of the common-dialog wrappers: the object is attached to the platform's dialog window
// while it runs; OK and Cancel go on to the platform's own handling.
#pragma once

#include "platform/comdlg/CommDlg.h"
#include "platform/framework/CDialog.h"

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd);

protected:
    void OnOK() override;
    void OnCancel() override;
    // The platform initialises its dialog first, then OnInitDialog runs; the platform's answer
    // (where the focus goes) stands.
    afx_msg LRESULT HandleCommonInitDialog(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
