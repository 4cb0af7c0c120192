/*
 * Keeps a script as a list of heap-allocated lines and covers filling it, finding lines in it,
 * flagging breakpoints, holding back edits during a run, and emptying it. Loading goes from
 * OnOpenDocument through the framework into Serialize, and EnsureOneLine then fills an empty
 * result. GetLinePosition remembers the list position it found last, so code that removes lines
 * must call LinesMoved before that position is used again. Notify turns a text change into the
 * modified flag and a view update.
 */
#include "editor/WMacEdDoc.h"

#include "editor/EditorIds.h"
#include "editor/EditorSettings.h"
#include "editor/WMacEdView.h"
#include "editor/WOutputView.h"
#include "editor/WRectObject.h"
#include "editor/WWatchView.h"

#include <cstdlib>
#include <memory>

IMPLEMENT_DYNCREATE(WMacEdDoc, CDocument)

BEGIN_MESSAGE_MAP(WMacEdDoc, CDocument)
    ON_COMMAND(ID_SCRIPT_CLOSE, OnFileClose)
    ON_COMMAND(ID_SCRIPT_SAVE, OnFileSave)
    ON_COMMAND(ID_SCRIPT_SAVE_AS, OnFileSaveAs)
    ON_COMMAND(ID_RUN_GO, OnGo)
    ON_COMMAND(ID_RUN_STOP, OnStop)
    ON_UPDATE_COMMAND_UI(ID_RUN_STOP, OnUpdateStop)
    ON_COMMAND(ID_RUN_COMPILE, OnCompile)
    ON_COMMAND(ID_RUN_STEP_INTO, OnStepInto)
    ON_COMMAND(ID_RUN_STEP_OVER, OnStepOver)
    ON_COMMAND(ID_RUN_STEP_OUT, OnStepOut)
    ON_UPDATE_COMMAND_UI(ID_RUN_STEP_OUT, OnUpdatePaused)
    ON_COMMAND(ID_RUN_TO_CURSOR, OnRunToCursor)
    ON_COMMAND(ID_RUN_RESTART, OnRestart)
    ON_UPDATE_COMMAND_UI(ID_RUN_RESTART, OnUpdatePaused)
    ON_COMMAND(ID_RUN_ENGINE_OPTION, OnEngineOption)
    ON_UPDATE_COMMAND_UI(ID_RUN_ENGINE_OPTION, OnUpdateEngineOption)
    ON_COMMAND(ID_RUN_CLEAR_BREAKPOINTS, OnClearBreakpoints)
    ON_COMMAND(ID_RUN_QUICK_WATCH, OnQuickWatch)
END_MESSAGE_MAP()

WMacEdDoc::WMacEdDoc()
    : m_nTabWidth(EditorSettings::ReadTabWidth())
{
}

WMacEdDoc::~WMacEdDoc()
{
    // CPtrList frees its own nodes but not the objects they point to, so the lines and undo
    // records are deleted here.
    WMacEdDoc::DeleteContents();
}

BOOL WMacEdDoc::OnNewDocument()
{
    BOOL result = CDocument::OnNewDocument();
    EnsureOneLine();
    return result;
}

BOOL WMacEdDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    // The framework empties the document and calls Serialize. An empty file or a failed load can
    // leave no line at all, so EnsureOneLine runs whatever the result.
    BOOL result = CDocument::OnOpenDocument(lpszPathName);
    EnsureOneLine();
    return result;
}

void WMacEdDoc::DeleteContents()
{
    // The remembered position points into the list emptied below, so it is dropped first.
    LinesMoved();
    while (!m_lines.IsEmpty())
        delete static_cast<WMacEdLine*>(m_lines.RemoveHead());
    while (!m_undoList.IsEmpty())
        delete static_cast<WUndoRecord*>(m_undoList.RemoveHead());
    m_undoCursor = nullptr;
    CDocument::DeleteContents();
}

void WMacEdDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (POSITION pos = m_lines.GetHeadPosition(); pos;)
            static_cast<WMacEdLine*>(m_lines.GetNext(pos))->Serialize(ar);
        ar.Flush();
        return;
    }
    DeleteContents();
    // The file is read to its end, so it is taken in blocks.
    struct BlockBytes {
        explicit BlockBytes(CArchive& archive)
            : ar(archive)
        {
        }
        CArchive& ar;
        char block[65536];
        UINT at = 0;
        UINT size = 0;
        bool Next(char& byte)
        {
            if (at == size) {
                size = ar.Read(block, sizeof block);
                at = 0;
                if (size == 0)
                    return false;
            }
            byte = block[at++];
            return true;
        }
    };
    auto bytes = std::make_unique<BlockBytes>(ar);
    for (;;) {
        auto* line = new WMacEdLine;
        line->ReadFrom(*bytes);
        // Copied now because the line may be deleted before the loop tests the flag.
        BOOL bEnd = line->m_bEndOfFile;
        // The empty line read at the end of the file is no line of the script.
        if (!bEnd || !line->IsEmpty())
            m_lines.AddTail(line);
        else
            delete line;
        if (bEnd)
            break;
    }
}

void WMacEdDoc::EnsureOneLine()
{
    if (m_lines.IsEmpty()) {
        m_lines.AddTail(new WMacEdLine);
        LinesMoved();
    }
}

WMacEdLine* WMacEdDoc::GetLine(int line) const
{
    POSITION pos = GetLinePosition(line);
    return pos ? static_cast<WMacEdLine*>(m_lines.GetAt(pos)) : nullptr;
}

POSITION WMacEdDoc::GetLinePosition(int line) const
{
    int count = m_lines.GetCount();
    if (line < 0 || line >= count)
        return nullptr;
    // Walk from the nearest of the first line, the last line and the line found last: the views
    // and the edits ask for the same neighbourhood again and again.
    POSITION pos;
    int at;
    if (line < count - 1 - line) {
        pos = m_lines.GetHeadPosition();
        at = 0;
    } else {
        pos = m_lines.GetTailPosition();
        at = count - 1;
    }
    if (m_nFoundLine >= 0 && std::abs(line - m_nFoundLine) < std::abs(line - at)) {
        pos = m_foundPos;
        at = m_nFoundLine;
    }
    while (at < line) {
        m_lines.GetNext(pos);
        ++at;
    }
    while (at > line) {
        m_lines.GetPrev(pos);
        --at;
    }
    m_foundPos = pos;
    m_nFoundLine = line;
    return pos;
}

WMacEdLine* WMacEdDoc::GetNextLine(POSITION& pos) const
{
    return static_cast<WMacEdLine*>(m_lines.GetNext(pos));
}

WMacEdView* WMacEdDoc::GetEditView() const
{
    return FindView<WMacEdView>();
}

WWatchView* WMacEdDoc::GetWatchView() const
{
    return FindView<WWatchView>();
}

WOutputView* WMacEdDoc::GetOutputView() const
{
    return FindView<WOutputView>();
}

CString WMacEdDoc::GetText() const
{
    CString text;
    for (POSITION pos = m_lines.GetHeadPosition(); pos;) {
        text += *static_cast<const WMacEdLine*>(m_lines.GetNext(pos));
        text += "\r\n";
    }
    return text;
}

// Call it once for an edit, before touching a line, since it can open a message box. Cancel is the
// default button, so pressing Enter keeps the run going.
BOOL WMacEdDoc::IsEditLocked()
{
    if (!m_bRunActive)
        return FALSE;
    if (AfxMessageBox(IDP_STOP_RUN_TO_EDIT, MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
        return TRUE;
    StopRun();
    return FALSE;
}

void WMacEdDoc::StopRun()
{
    m_interface.Request(MacStop);
    m_bRunActive = FALSE;
}

void WMacEdDoc::Notify(int startColumn, int startLine, int endColumn, int endLine, BOOL bMargin, BOOL bText)
{
    SetModifiedFlag();
    // The hint lives on the stack: UpdateAllViews calls the views before it returns, and none may
    // keep the pointer.
    WRectObject hint(startColumn, startLine, endColumn, endLine, bMargin, bText);
    UpdateAllViews(nullptr, 0, &hint);
}

int WMacEdDoc::ClampLine(int line) const
{
    // Without lines the count less one is -1, which the last step lifts to 0, so the answer is
    // never negative.
    if (line >= GetLineCount())
        line = GetLineCount() - 1;
    return line < 0 ? 0 : line;
}

BOOL WMacEdDoc::ToggleBreakpoint(int line)
{
    WMacEdLine* text = GetLine(line);
    if (!text)
        return FALSE;
    text->m_bBreakpoint = !text->m_bBreakpoint;
    m_nBreakpointCount += text->m_bBreakpoint ? 1 : -1;
    // Sent directly and not through Notify, because a breakpoint does not mark the script as
    // modified.
    WRectObject hint(0, line, WRectObject::EndOfLineColumn, line, TRUE, FALSE);
    UpdateAllViews(nullptr, 0, &hint);
    return text->m_bBreakpoint;
}

void WMacEdDoc::ClearBreakpoints()
{
    for (POSITION pos = m_lines.GetHeadPosition(); pos;)
        static_cast<WMacEdLine*>(m_lines.GetNext(pos))->m_bBreakpoint = FALSE;
    m_nBreakpointCount = 0;
    WRectObject hint(0, 0, WRectObject::EndOfLineColumn, GetLineCount() - 1, TRUE, FALSE);
    UpdateAllViews(nullptr, 0, &hint);
}

void WMacEdDoc::CloseIfUntitled()
{
    CString firstUntitled;
    firstUntitled.LoadString(IDR_SCRIPTTYPE);
    // Template strings hold fields separated by line feeds. Dropping the first character and
    // cutting at the next line feed turns "\nScript\nx" into "Script", and the added 1 gives
    // "Script1", the form of title the framework gives the first untitled document.
    firstUntitled = firstUntitled.Mid(1);
    int lineEnd = firstUntitled.Find('\n');
    if (lineEnd >= 0)
        firstUntitled = firstUntitled.Left(lineEnd);
    firstUntitled += "1";
    // OnCloseDocument normally deletes the document object, so neither this method nor its caller
    // may use it afterwards.
    if (GetTitle() == firstUntitled && !IsModified())
        OnCloseDocument();
}
