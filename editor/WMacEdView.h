// The script text view: the lines of one script document in a fixed-pitch grid of character cells
// right of a 22-pixel glyph margin (breakpoint, current-line and error-line marks), with the caret,
// the selection, the scroll position, insert or overwrite mode and the editing keys and mouse.
// The view changes no text itself: every edit is a primitive of the document, whose update hints
// tell the view what to repaint.
#pragma once

#include "editor/WMacEdDoc.h"
#include "platform/framework/framework.h"

class WMacEdView : public CView {
    DECLARE_DYNCREATE(WMacEdView)
public:
    WMacEdView();
    ~WMacEdView() override;

    static constexpr int MarginWidth = 22;
    static constexpr int GlyphLeft = 2;
    static constexpr int GlyphWidth = 18;
    // The horizontal extent in display columns.
    static constexpr int MaxColumns = 255;

    WMacEdDoc* GetDocument() const { return static_cast<WMacEdDoc*>(m_pDocument); }

    // Creates the window; once it exists, applies the font and colour settings.
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr) override;
    using CView::CreateEx;
    void OnInitialUpdate() override;
    // Draws the lines inside the clip box.
    void OnDraw(CDC* pDC) override;
    // Repaints what a WRectObject hint names; anything else repaints the whole view.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    // Printing: the print dialog; the first page; the print loop goes on while pages are left; each
    // page's lines and footer.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // A page of the drawing rectangle in device units: the text's left and top margins, the lines
    // a page holds and the pages the script takes.
    struct PrintLayout {
        int left = 0, top = 0, linesPerPage = 1, pages = 1;
    };
    PrintLayout LayOutPage(int cellWidth, int cellHeight, const CRect& draw) const;
    BOOL HasMorePages() const { return m_bMorePages; }

    // The run markers (-1 removes one); a line >= 0 is brought into view with the caret on it.
    void SetCurrentLine(int line);
    void SetErrorLine(int line);
    int GetCurrentLine() const { return m_nExecutionLine; }
    int GetErrorLine() const { return m_nErrorLine; }
    // Brings a line into view (in the middle when it was outside), optionally with the caret at its
    // start.
    void GoToLine(int line, BOOL bMoveCaret);
    // Places, shows or hides the system caret.
    void UpdateCaret();
    void EnsureCaretVisible();
    // Vertical range 0 .. line count - 1, both bars shown.
    void UpdateScrollRange();
    CSize GetCharSize() const { return CSize(m_cxChar, m_cyChar); }
    // Visible columns and the index of the last fully visible row.
    CSize GetPageSize() const;

    CString GetScriptText() const;
    int GetBreakpointCount() const;
    CString GetWordAtCaret() const;
    CString GetFunctionAtCaret() const;

    // The caret as (column, line), the first visible line and column.
    CPoint GetCaret() const { return CPoint(m_nCaretColumn, m_nCaretLine); }
    void SetCaret(int column, int line);
    int GetTopLine() const { return m_nTopLine; }
    int GetLeftColumn() const { return m_nLeftColumn; }
    BOOL IsInsertMode() const { return m_bInsertMode; }
    BOOL IsSelectionActive() const { return m_bSelectionActive; }
    // Start column, start line, end column, end line.
    CRect GetSelection() const { return m_selection; }

    // Selection.
    void StartSelection(int column, int line);
    void ExtendSelection(int column, int line);
    void ClearSelection();
    void SetSelection(int startColumn, int startLine, int endColumn, int endLine, BOOL bCentre);
    void ClampSelection();
    void DeleteSelection();
    // The text position under a client point.
    CPoint PointToPosition(int x, int y) const;
    // The rows showing text between the two positions.
    void InvalidateTextRange(CPoint from, CPoint to);

    // The clipboard's text: FALSE (after message 1553) when it cannot be opened, holds no text or
    // refuses the text.
    BOOL CopyToClipboard(const CString& text);
    BOOL GetClipboardText(CString& text);
    // Replaces the selection with the clipboard's text, or inserts it at the caret.
    void PasteText();
    // Searches from the caret, or from the selection's end (down) or start (up); selects and
    // centres a match. Without a match the selection goes and the caret stays on its far side.
    BOOL FindNext(LPCSTR text, BOOL bDown, BOOL bMatchCase);
    // Replaces every match from the caret on; the caret comes back to where it was.
    void ReplaceAll(const CString& searchText, const CString& replacement, BOOL bDown, BOOL bMatchCase);
    // The registered message of the find and replace dialogs.
    static UINT FindReplaceMessage();
    CFindReplaceDialog* GetFindDialog() const { return m_pFindDialog; }
    // The dialog editor's command line for the programs directory, or empty when it does not fit.
    static CString DialogEditorCommandLine(LPCSTR programsDir);

protected:
    afx_msg LRESULT OnFontChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnColorsChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOptionsChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCloseUntitled(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg LRESULT OnHScrollMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVScrollMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg void OnUpdatePosition(CCmdUI* pCmdUI);
    afx_msg void OnUpdateOverwrite(CCmdUI* pCmdUI);

    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnUndo();
    afx_msg void OnRedo();
    afx_msg void OnUpdateUndo(CCmdUI* pCmdUI);
    afx_msg void OnUpdateRedo(CCmdUI* pCmdUI);
    afx_msg void OnDelete();
    afx_msg void OnSelectAll();
    afx_msg void OnInsertMode();
    afx_msg void OnComment();
    afx_msg void OnUncomment();
    afx_msg void OnToggleBreakpoint();
    afx_msg void OnNextMessage();
    afx_msg void OnPrevMessage();
    afx_msg void OnUpdateMessages(CCmdUI* pCmdUI);
    afx_msg void OnEditCopy();
    afx_msg void OnEditCut();
    afx_msg void OnEditPaste();
    afx_msg void OnUpdateNeedSelection(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePaste(CCmdUI* pCmdUI);
    afx_msg void OnEditFind();
    afx_msg void OnEditReplace();
    afx_msg LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
    afx_msg void OnGoToLine();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHelpTopic();
    afx_msg void OnEditDialog();

    DECLARE_MESSAGE_MAP()

private:
    // The font from the settings, the face of string 1500 when the configured one cannot be made.
    void ApplyFont();
    void ApplyColors();
    // The character cell of the font.
    void MeasureFont();
    // Scrolls to a new top line or left column (clamped), moving the window contents.
    void ScrollToLine(int topLine);
    void ScrollToColumn(int leftColumn);
    int MaxLeftColumn() const;
    int LastLine() const { return GetDocument()->GetLineCount() - 1; }
    int LineLength(int line) const;
    int TabWidth() const { return GetDocument()->GetTabWidth(); }
    void DrawGlyph(CDC* pDC, int y, int glyph);
    // The view's part of a key: the caret's new place for a movement key.
    void MoveCaretForKey(UINT nChar, BOOL bCtrl);
    // After an edit: the caret at the document's answer, the range, the caret in view.
    void AfterEdit(POINT caret);
    void OpenFindDialog(BOOL bFindOnly);
    BOOL SelectionHolds(const CString& text, BOOL bMatchCase) const;
    // Deletes the selection and inserts the text, the caret after it or at its start; FALSE when the
    // document kept its text.
    BOOL ReplaceSelection(const CString& replacement, BOOL bCaretAfter);

    int m_nCaretLine = 0;
    int m_nCaretColumn = 0;
    int m_nTopLine = 0;
    int m_nLeftColumn = 0;
    BOOL m_bCaretShown = 0;
    BOOL m_bMorePages = 0;
    BOOL m_bSelectionActive = 0;
    CRect m_selection { 0, 0, 0, 0 };
    CPoint m_anchor { 0, 0 };
    CPoint m_lastExtend { 0, 0 };
    BOOL m_bInsertMode = 1;
    int m_nExecutionLine = -1;
    int m_nErrorLine = -1;
    CFont m_font;
    COLORREF m_crText = 0;
    COLORREF m_crBackground = 0;
    BOOL m_bInitialised = 0;

    // The latest find or replace dialog; it deletes itself.
    CFindReplaceDialog* m_pFindDialog = nullptr;

    int m_cxChar = 8;
    int m_cyChar = 16;
    // Margin glyphs: image and mask of the breakpoint, current line and error line.
    HBITMAP m_glyphs[3][2] {};
};
