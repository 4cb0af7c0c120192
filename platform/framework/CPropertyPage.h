// A page of a property sheet: a dialog template shown as a child of the sheet below its tab. The
// page's data goes into its controls when it is made and each time it becomes active again, and
// back into the members when it gives up the activation (OnKillActive, FALSE keeps it active).
#pragma once

#include "platform/framework/CDialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    // nIDCaption: the tab's text; 0 takes the template's caption.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);

    // The page becomes the active one; TRUE lets it.
    virtual BOOL OnSetActive();
    // The page is to give up the activation; TRUE lets it (the data saved and valid).
    virtual BOOL OnKillActive();
    // The sheet ends with OK, or with Cancel; every page made is told.
    void OnOK() override;
    void OnCancel() override;
    // Apply: OnOK, and the page counts as unchanged again.
    virtual BOOL OnApply();

    // A changed page enables the sheet's Apply button.
    void SetModified(BOOL bChanged = TRUE);
    // The sheet's Cancel becomes Close and OK stays.
    void CancelToClose();

    CString m_strCaption;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    friend class CPropertySheet;
    // Makes the page's window: its template as a child of the sheet.
    BOOL CreatePage(CPropertySheet* pSheet);

    CPropertySheet* m_pSheet = nullptr;
    BOOL m_bChanged = FALSE;
    BOOL m_bFirstSetActive = TRUE;
    HGLOBAL m_hChildTemplate = nullptr;
};
