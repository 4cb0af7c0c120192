// The view that is a multi-line edit control: its text is the document's, edited in place with
// the clipboard commands, and printed line by line, as many lines as fit each page.
#pragma once

#include "platform/framework/CEdit.h"
#include "platform/framework/CView.h"

class CEditView : public CView {
    DECLARE_DYNCREATE(CEditView)
public:
    // The control's styles: scroll bars, no wrapping, the selection kept when the focus leaves.
    static const DWORD dwStyleDefault;

    CEditView() = default;
    ~CEditView() override;

    CEdit& GetEditCtrl() const;
    UINT GetBufferLength() const;
    void GetSelectedText(CString& strResult) const;

    // The control draws itself; OnDraw is left for printing.
    void OnDraw(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // Prints the page's lines in m_rectDraw and stops the job after the last line.
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    // Draws the lines from character nIndexStart (up to nIndexStop) that fit the rectangle, which
    // shrinks to what they took; answers the index after the last line drawn.
    UINT PrintInsideRect(CDC* pDC, RECT& rectLayout, UINT nIndexStart, UINT nIndexStop);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg void OnPaint();
    afx_msg void OnEditCut();
    afx_msg void OnEditCopy();
    afx_msg void OnEditPaste();
    afx_msg void OnEditClear();
    afx_msg void OnEditSelectAll();
    afx_msg void OnUpdateNeedSel(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNeedClip(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNeedText(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // Stands for the control: the same window, not in the handle map.
    mutable CEdit m_edit;
    UINT m_nPrintStart = 0; // the character the next printed page starts at
};
