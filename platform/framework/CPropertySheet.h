// The class library's own property sheet: a dialog window holding a tab control with one tab per
// page, the active page below it and, unless the sheet is modeless, a row of buttons OK (IDOK),
// Cancel (IDCANCEL), Apply (ID_APPLY_NOW, enabled while a page is modified) and Help (ID_HELP).
// Every page's window is made with the sheet's. A page change, OK and Apply first ask the active
// page to give up the activation; OK and Cancel tell every page, then end the sheet.
#pragma once

#include <vector>

#include "platform/framework/CPropertyPage.h"
#include "platform/framework/CWnd.h"

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // FALSE when the active page refuses to give up the activation.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCTSTR lpszText);
    CWnd* GetTabControl() const;

    // Modal: the value given to EndDialog (IDOK, IDCANCEL), -1 when the sheet could not be made.
    virtual INT_PTR DoModal();
    // Modeless, without buttons; dwStyle -1 gives a visible popup with a caption and system menu.
    using CWnd::Create;
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = DWORD(-1), DWORD dwExStyle = 0);
    void EndDialog(int nEndID);

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Whether the sheet is modeless, which leaves the buttons out when it is made.
    BOOL m_bModeless = FALSE;
    CWnd* m_pParentWnd = nullptr;

protected:
    // Makes the tab control, the pages and (unless modeless) the buttons, then lays them out.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    // Places the tab control, the pages and the buttons and sizes the sheet round them; may run
    // again at any time.
    virtual void RecalcLayout();
    // The tab control's TCN_SELCHANGING and TCN_SELCHANGE.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The buttons' commands (entries of the sheet's message map, so a derived sheet's own entries
    // come first).
    afx_msg virtual void OnOK();
    afx_msg virtual void OnCancel();
    afx_msg virtual void OnApply();
    afx_msg virtual void OnHelp();

    DECLARE_MESSAGE_MAP()

private:
    friend class CPropertyPage;
    void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
    HGLOBAL BuildTemplate(DWORD dwStyle, DWORD dwExStyle) const;
    void ShowPage(int nPage);
    void PageChanged();

    std::vector<CPropertyPage*> m_pages;
    CString m_strCaption;
    int m_nCurPage = 0;
    HWND m_hWndTab = nullptr;
    HWND m_hWndOwner = nullptr;
    BOOL m_bCancelToClose = FALSE;
    BOOL m_bCreatedModeless = FALSE;
};
