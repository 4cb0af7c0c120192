// The dialog wrapper. A modal dialog runs through the platform's dialog box with the framework's
// dialog procedure, its window attached to the object before its first message; a modeless one is
// made by Create and lives until DestroyWindow. The object sees WM_SETFONT (OnSetFont, before the
// controls exist) and WM_INITDIALOG (OnInitDialog, after them), and IDOK / IDCANCEL (OnOK saves
// and validates the data, then ends the dialog with IDOK; OnCancel ends it with IDCANCEL).
#pragma once

#include <string>

#include "platform/framework/CGdiObject.h"
#include "platform/framework/CWnd.h"
#include "platform/framework/DataExchange.h"
#include "platform/user/Dialogs.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    // Modeless, from a template of the resource module; the window shows when the template has
    // WS_VISIBLE.
    using CWnd::Create;
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // A modal dialog from a template in memory (the application's instance).
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);

    // The value given to EndDialog; -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    // Exchanges the data into the controls; TRUE lets the platform focus the first tab stop.
    virtual BOOL OnInitDialog();
    // The dialog's font, before its controls are made.
    virtual void OnSetFont(CFont* pFont);
    // Keyboard and mouse input goes through the dialog's keyboard interface.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    // The template: a resource name or MAKEINTRESOURCE id, or a template in memory.
    LPCTSTR m_lpszTemplateName = nullptr;
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    virtual void OnOK();
    virtual void OnCancel();

    // Before a modal run: the window that will own the dialog, and the creation hook armed.
    HWND PreModal();
    // After it: the hook gone, the owner enabled again and active.
    void PostModal();

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT HandleSetFont(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void SetTemplateName(LPCTSTR lpszTemplateName);

    std::string m_strTemplateName;
    HWND m_hWndOwner = nullptr;
};

// The framework's dialog procedure: WM_INITDIALOG goes to the attached object's OnInitDialog;
// everything else is left to the dialog's own handling.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
