// The watch window's two controls: the name field, where Enter adds the typed name and a right
// click opens the field's menu, and the list of rows, where releasing the mouse turns the Delete
// button on or off and the Delete key deletes the selected watches.
#pragma once

#include "platform/framework/framework.h"

class WMacEdDoc;

class WWatchEdit : public CEdit {
public:
    // The form the field belongs to (it adds and records the context window).
    class WWatchView* m_pView = nullptr;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnGetDlgCodeMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class WWatchList : public CListBox {
protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
