// A view made from a dialog template: the template's controls as a child window of the frame,
// their data exchanged at the initial update, the dialog keys among them, scrolled when the
// window is smaller than the template.
#pragma once

#include "platform/framework/CScrollView.h"

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    // Makes the window from the template (as a child, whatever its style says), placed and
    // numbered as the frame asks.
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr) override;
    using CScrollView::CreateEx;

    // The controls take the members' values; the scroll size is the template's.
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    // The frames' accelerators first, then the dialog keys.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    LPCTSTR m_lpszTemplateName = nullptr;

protected:
    explicit CFormView(UINT nIDTemplate);
    explicit CFormView(LPCTSTR lpszTemplateName);

    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

    // The control that had the focus when the view last lost it.
    HWND m_hWndFocus = nullptr;
    CSize m_sizeTemplate;

private:
    void SaveFocus();
    std::string m_strTemplateName;
};
