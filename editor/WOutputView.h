// The output window: the compile messages of a script window's document as plain text in a
// multi-line edit control, and the jump from a message to the script line it names (by a double
// click, its go-to-message command, or the script view's next- and previous-message commands,
// which mark the line with the script view's error marker).
#pragma once

#include "platform/framework/framework.h"

class WMacEdDoc;
class WMacEdView;

class WOutputView : public CEditView {
    DECLARE_DYNCREATE(WOutputView)
public:
    WOutputView() = default;
    ~WOutputView() override;

    // Creates the window; once it exists, applies the font.
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr) override;
    using CEditView::CreateEx;
    // The edit control paints itself.
    void OnDraw(CDC*) override { }
    // The text is the compile's own, not the document's.
    void OnUpdate(CView*, LPARAM, CObject*) override { }

    void AppendText(CString text);
    virtual void Clear();
    // The 0-based script line named on an output line, or -1.
    int ParseMessageLine(int line);
    // The script line of the next (previous) output line that names one, wrapping; -1 for none.
    int NextMessage();
    int PrevMessage();
    // Leads the script view to the message on the caret's output line.
    void GoToMessage();
    int GetMessageCursor() const { return m_nMessageCursor; }
    BOOL HasText() const;

protected:
    // The window's text is no part of the document: its changes leave the document unmodified.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg LRESULT OnFontChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnClearCommand();
    afx_msg void OnGoToMessageCommand();
    afx_msg void OnUpdateNeedText(CCmdUI* pCmdUI);
    afx_msg void OnHidePane();
    afx_msg void OnCopy();
    afx_msg void OnUpdateCopy(CCmdUI* pCmdUI);
    afx_msg void OnHelp();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void ApplyFont();
    // The script line of line i when it names one; the walk's shared success step.
    int JumpTo(int line, int scriptLine);
    WMacEdView* GetEditView() const;

    CFont m_font;
    int m_nMessageCursor = -1;
};
