// The framework's base of property sheets: the standard buttons shown by flag, and OK and Apply
// forwarded to every page once the active page gives up the activation.
#pragma once

#include "platform/framework.h"

class WPropertySheet : public CPropertySheet {
    DECLARE_DYNAMIC(WPropertySheet)
public:
    // Bits of the button flags: the standard buttons shown.
    enum : UINT { ButtonOk = 1, ButtonCancel = 2, ButtonHelp = 4, ButtonApply = 8, AllButtons = 15 };

    explicit WPropertySheet(
        UINT nIDCaption, UINT nButtonFlags = AllButtons, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit WPropertySheet(
        LPCTSTR pszCaption, UINT nButtonFlags = AllButtons, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    UINT GetButtonFlags() const { return m_nButtonFlags; }

    // Sends the message to every page that has a window, in page order. WM_DESTROY, WM_MOVE,
    // WM_SIZE, WM_CLOSE, WM_COMMAND and the private range 20480-24575 answer the pages' replies
    // combined by a bitwise and (1 with no page); other messages answer 0.
    LRESULT ForwardToPages(UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_nButtonFlags;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // OK: 0 when the active page keeps the activation; a modeless sheet answers the pages'
    // combined reply, a modal one ends with IDOK.
    virtual LRESULT OnSheetOk();
    // Apply: 0 when the active page keeps the activation, else the pages' combined reply.
    virtual LRESULT OnSheetApply();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

private:
    BOOL ActivePageLetsGo();
};
