// The base of every dialog of the shared framework and the script editor: a modal run through the
// platform's dialog box with the framework's own dialog procedure, the template taken from a module
// a derived class may choose, a failure while the dialog initialises ending it with 3, and a tooltip
// control fed the mouse messages of the dialog's children.
#pragma once

#include "platform/framework.h"

class WDialog : public CDialog {
    DECLARE_DYNAMIC(WDialog)
public:
    WDialog(UINT nIDTemplate, CWnd* pParentWnd);
    ~WDialog() override;

    // The value given to EndDialog, or -1 when the platform cannot make the dialog.
    INT_PTR DoModal() override;
    // The class library's initialisation, then the tooltip; always 1 (the platform sets the focus).
    BOOL OnInitDialog() override;
    // Mouse messages of child windows go to the tooltip first.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The module the template is loaded from; null: the framework's resource module (or, for a
    // template in memory, the application's).
    virtual HINSTANCE GetTemplateInstance();

    // The dialog procedure of the modal run: WM_SETFONT to OnSetFont and WM_INITDIALOG to
    // OnInitDialog, inside a guard that ends the dialog with 3 when they throw.
    static INT_PTR CALLBACK WDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_nTemplateId = 0;
    // Made at each initialisation of a window, deleted with it.
    CToolTipCtrl* m_pToolTip = nullptr;

protected:
    afx_msg void OnDestroy();
    // The font reaches OnSetFont through the dialog procedure only.
    afx_msg LRESULT OnSetFontMessage(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
