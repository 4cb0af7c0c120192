// The document of one script file: its lines, the editing primitives every change goes through
// (each records undo, marks the document modified and sends the views a WRectObject hint), the
// undo list, the breakpoint flags, and the queries the views and the engine bridge ask.
//
// Positions are (column, line): a display column with tabs expanded to the document's tab width,
// and a 0-based line index. A range is start column, start line, end column, end line.
#pragma once

#include "editor/WMacEdLine.h"
#include "editor/WMacInterface.h"
#include "editor/WUndoRecord.h"
#include "platform/framework/framework.h"

class WMacEdView;
class WOutputView;
class WWatchView;

// The document's lines in order, as WMacEdLine pointers the document owns.
typedef CPtrList WLineList;
// The undo records, oldest first, owned by the document.
typedef CPtrList WUndoList;

class WMacEdDoc : public CDocument {
    DECLARE_DYNCREATE(WMacEdDoc)
public:
    // The tab width comes from the "Tab Width" setting.
    WMacEdDoc();
    ~WMacEdDoc() override;

    static constexpr int MaxUndoRecords = 256;
    // The widest line typing may grow.
    static constexpr int MaxLineWidth = 255;

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // Deletes every line and undo record and clears the undo cursor.
    void DeleteContents() override;
    // A script file: lines of single-byte text, each ended by CR LF.
    void Serialize(CArchive& ar) override;

    void EnsureOneLine();
    int GetLineCount() const { return m_lines.GetCount(); }
    // The caller passes an index below the line count.
    WMacEdLine* GetLine(int line) const;
    // Walking the lines: the position of a line (null past the last), and the line at a position,
    // moving the position to the next line.
    POSITION GetLinePosition(int line) const;
    WMacEdLine* GetNextLine(POSITION& pos) const;
    // The whole script, each line followed by CR LF.
    CString GetText() const;

    int GetTabWidth() const { return m_nTabWidth; }
    void SetTabWidth(int tabWidth) { m_nTabWidth = tabWidth; }
    int GetBreakpointCount() const { return m_nBreakpointCount; }
    BOOL IsRunActive() const { return m_bRunActive; }
    // Set and cleared by the engine bridge as a run of this document starts and ends.
    void SetRunActive(BOOL bRunActive) { m_bRunActive = bRunActive; }

    // The first of the document's views of each kind, or null.
    WMacEdView* GetEditView() const;
    WWatchView* GetWatchView() const;
    WOutputView* GetOutputView() const;

    // The bridge to the script engine that runs this document.
    WMacInterface& GetInterface() { return m_interface; }
    // 1 when this document may run: no other document is running. Attaches the document to the
    // engine bridge, which clears its output window.
    BOOL CanRun();
    // The print command of the document's first view, as from the menu.
    void PrintFromCommandLine();
    // Request 8 when the document may run; else 0.
    BOOL RunFromCommandLine();

    // 0 when an edit may go ahead. While this document runs, asks whether to stop the run: OK
    // stops it (0), Cancel keeps it (1).
    BOOL IsEditLocked();
    // Ends this document's run, if any.
    void StopRun();

    // Editing primitives; each answers the new caret position.
    POINT InsertChar(int column, int line, TCHAR ch);
    POINT OvertypeChar(int column, int line, TCHAR ch);
    // The text may hold line breaks (CR LF or LF alone).
    POINT InsertText(int column, int line, LPCSTR text);
    POINT DeleteChar(int column, int line, BOOL bBackspace);
    // The text of the range, lines joined by CR LF; with bRemove it also leaves the document.
    CString ExtractRange(int startColumn, int startLine, int endColumn, int endLine, BOOL bRemove);
    CString CutRange(int startColumn, int startLine, int endColumn, int endLine);
    void DeleteRange(int startColumn, int startLine, int endColumn, int endLine);
    CString CopyRange(int startColumn, int startLine, int endColumn, int endLine);
    // A tab (or the comment prefix) in front of every line of the range, or taken away; a range
    // ending at column 0 of a later line leaves that line out. 1 when a line changed.
    BOOL IndentLines(int startColumn, int startLine, int endColumn, int endLine, BOOL bIndent);
    BOOL CommentLines(int startColumn, int startLine, int endColumn, int endLine, BOOL bComment);
    // Answers the line's new flag.
    BOOL ToggleBreakpoint(int line);
    void ClearBreakpoints();

    // Undo and redo; (-1, -1) when there is nothing to replay.
    POINT Undo();
    POINT Redo();
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    int GetUndoCount() const { return m_undoList.GetCount(); }

    // The found range, or -1 in all four fields.
    RECT FindText(
        LPCSTR text, int startColumn, int startLine, BOOL bMatchCase, BOOL bWholeWord, BOOL bDown) const;
    CString GetWordAt(int column, int line) const;
    RECT GetWordRange(int column, int line) const;
    // The FUNCTION or SUB the line belongs to, or the top level's name.
    CString GetFunctionName(int line) const;
    // The BEGIN DIALOG ... END DIALOG block around the line, or the empty range at the position.
    RECT FindDialogBlock(int column, int line) const;
    // Closes the document when it is the first untitled one and unchanged.
    void CloseIfUntitled();

protected:
    // Adds a record unless recording is off; drops the redo history and the oldest records past
    // the limit.
    void PushUndo(int kind, const CString& text, int startColumn, int startLine, int endColumn, int endLine);

    // The run and debug commands.
    afx_msg void OnGo();
    afx_msg void OnStop();
    afx_msg void OnCompile();
    afx_msg void OnStepInto();
    afx_msg void OnStepOver();
    afx_msg void OnStepOut();
    afx_msg void OnRunToCursor();
    afx_msg void OnRestart();
    afx_msg void OnEngineOption();
    afx_msg void OnClearBreakpoints();
    // The quick-watch dialog on the word at the editor view's caret; its add button adds a watch.
    afx_msg void OnQuickWatch();
    afx_msg void OnUpdateStop(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePaused(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEngineOption(CCmdUI* pCmdUI);

private:
    template <class T> T* FindView() const
    {
        for (POSITION pos = GetFirstViewPosition(); pos;)
            if (auto* pView = dynamic_cast<T*>(GetNextView(pos)))
                return pView;
        return nullptr;
    }
    // The line list changed its shape: a remembered line position may be gone.
    void LinesMoved() const { m_nFoundLine = -1; }
    // Sets the modified flag and tells the views.
    void Notify(int startColumn, int startLine, int endColumn, int endLine, BOOL bMargin, BOOL bText);
    int ClampLine(int line) const;

    // The edits themselves, without the run lock and width checks, so that undo and redo always
    // replay what was recorded.
    POINT DoInsertChar(int column, int line, TCHAR ch);
    POINT DoReplaceChar(int column, int line, TCHAR ch);
    POINT DoInsertText(int column, int line, const CString& text);
    POINT DoDeleteChar(int column, int line, BOOL bBackspace);
    CString DoExtractRange(int startColumn, int startLine, int endColumn, int endLine, BOOL bRemove);
    // Indents, unindents, comments or uncomments the lines (kind 7 to 10); a mask limits undoing
    // an unindent or uncomment to the lines that changed. Answers one '1' or '0' per line.
    CString DoLineBlock(int kind, int startColumn, int startLine, int endColumn, int endLine, LPCSTR mask);
    // Replays a record backwards or forwards; answers the caret position.
    POINT ReplayUndo(const WUndoRecord& record);
    POINT ReplayRedo(const WUndoRecord& record);

    WLineList m_lines { 10 };
    // The line GetLinePosition found last, -1 for none.
    mutable int m_nFoundLine = -1;
    mutable POSITION m_foundPos = nullptr;
    int m_nTabWidth;
    int m_nBreakpointCount = 0;
    BOOL m_bRunActive = 0;
    BOOL m_bUndoOff = 0;
    WUndoList m_undoList { 10 };
    POSITION m_undoCursor = nullptr;
    // 0 after an undo, 1 after a redo, 2 after a record was added.
    int m_nUndoState = 2;
    WMacInterface m_interface;

    // Close, save and save as are the framework's; the run and debug commands.
    DECLARE_MESSAGE_MAP()
};
