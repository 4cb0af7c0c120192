// The engine bridge's requests: compile, start, the run loop, the end of a run, variable values.
#include "editor/WMacInterface.h"

#include <cstring>

#include "editor/EditorIds.h"
#include "editor/WMacEdDoc.h"
#include "editor/WMacEdView.h"
#include "editor/WOutputView.h"
#include "editor/WRunWindows.h"
#include "editor/WWatchView.h"
#include "platform/win32.h"
#include "uiframework/ToolBarFramework.h"

namespace {

// Carries a script from its text to a finished run, talking to the engine through callbacks and
// the shared block m_block. Request is the entry: Compile writes the code to a temporary file,
// StartRun reopens it and sets up the interpreter, RunLoop executes until a pause or the end, and
// EndRun releases it all. A paused run stays alive between requests, with m_bRunning set, and the
// next request continues it. AttachDocument supplies the text, the views and the breakpoints, so
// it belongs before the first request.
WMacEdDoc*& RunDocument()
{
    static WMacEdDoc* document = nullptr;
    return document;
}

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

WRunMainWindow* MainRunWindow()
{
    // Null when the main window is missing or of another type, so callers test the result.
    return dynamic_cast<WRunMainWindow*>(AfxGetMainWnd());
}

} // namespace

IMPLEMENT_DYNCREATE(WMacInterface, CCmdTarget)

BOOL InitScriptEngine(HWND window)
{
    // The engine is accepted only if it reports exactly the interface version used here.
    return MacInit(window) == MAC_INTERFACE_VERSION;
}

void ShutdownScriptEngine()
{
    MacShutdown();
}

CString GetAtomText(ATOM atom)
{
    char name[128];
    UINT length = GlobalGetAtomName(atom, name, sizeof name);
    if (length == 0)
        return CString();
    // Reading uses up one reference to the atom, so each atom received is to be read once. Text
    // beyond 127 characters is cut off by the buffer.
    GlobalDeleteAtom(atom);
    return CString(name, int(length));
}

WMacInterface::WMacInterface()
{
    m_block.version = MAC_INTERFACE_VERSION;
}

WMacInterface::~WMacInterface()
{
    // The handle is closed first, because Windows does not delete a file that is open without
    // delete sharing.
    CloseCodeFile();
    DeleteCodeFile();
    if (m_bRunning)
        MacInterpQuit(&m_block);
    // Another object may have attached its own document since; that entry is left alone.
    if (RunDocument() == m_pDocument)
        RunDocument() = nullptr;
}

WMacEdDoc* WMacInterface::GetRunDocument()
{
    return RunDocument();
}

void WMacInterface::AttachDocument(WMacEdDoc* pDoc)
{
    m_pDocument = pDoc;
    RunDocument() = pDoc;
    m_bAttached = TRUE;
    // Needs m_pDocument already set, since the output view is found through it.
    ClearOutput();
}

BOOL WMacInterface::Request(int kind)
{
    // The range test relies on MacRunLikeGo being the lowest kind and MacStop the highest.
    if (kind < MacRunLikeGo || kind > MacStop)
        return FALSE;
    if (kind == MacCompileOnly || kind == MacStop) {
        if (m_bRunning) {
            // With this flag off, EndRun takes the stop as deliberate and reports no run error.
            m_bEnded = FALSE;
            EndRun();
        }
        m_bPaused = FALSE;
        m_block = MacInterpBlock {};
        m_block.version = MAC_INTERFACE_VERSION;
        if (kind == MacStop)
            return TRUE;
    }
    // A paused run skips compiling and goes straight on in RunLoop with its existing code.
    if (!m_bRunning) {
        if (!Compile(kind == MacCompileOnly) || !StartRun()) {
            EndRun();
            return FALSE;
        }
        // The run goes on with the text compiled before the save.
        WRunMainWindow* pMain = MainRunWindow();
        if (m_pDocument && m_pDocument->IsModified() && pMain && pMain->IsAutoSave()
            && !m_pDocument->DoFileSave()) {
            EndRun();
            return FALSE;
        }
    }
    if (kind != MacCompileOnly) {
        ShowToolBarById(IDW_DEBUG_TOOLBAR, TRUE, nullptr);
        // TRUE means the run is paused and must stay alive; FALSE means it is over and falls
        // through to EndRun.
        if (RunLoop(kind))
            return TRUE;
    }
    EndRun();
    return TRUE;
}

BOOL WMacInterface::Compile(BOOL bCompileOnly)
{
    ClearOutput();
    CWaitCursor wait;
    SetStatus(IDS_COMPILING);
    // The text is copied once, so the length given to the engine matches it even if the document
    // is edited later.
    m_strSource = m_pDocument ? m_pDocument->GetText() : CString();
    m_nReadPosition = 0;
    MacCompileBlock block {};
    block.version = MAC_INTERFACE_VERSION;
    block.sourceLength = DWORD(m_strSource.GetLength());
    block.readSource = ReadSourceProc;
    block.compileMessage = CompileMessageProc;
    block.writeCode = WriteCodeProc;

    DeleteCodeFile();
    char directory[MAX_PATH];
    char name[MAX_PATH];
    m_hCodeFile = INVALID_HANDLE_VALUE;
    if (GetTempPath(sizeof directory, directory) && GetTempFileName(directory, "QVB", 0, name)) {
        // GetTempFileName has already created the file, so the name is kept even if opening fails,
        // and DeleteCodeFile can still remove it.
        m_strCodeFile = name;
        m_hCodeFile
            = CreateFile(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    }
    // Here the flag means that the code could not be written. The compiler still runs, but the
    // result counts as failed even with no errors.
    m_bEnded = m_hCodeFile == INVALID_HANDLE_VALUE;

    LONG errors = MacCompile(&block);
    if (errors != 0 || m_bEnded) {
        // Nothing of a failed compile stays behind.
        CloseCodeFile();
        DeleteCodeFile();
        SetStatus(AFX_IDS_IDLEMESSAGE);
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->ShowWindow(SW_SHOW);
        ShowOutputPane(TRUE);
        MessageBeep(MB_ICONHAND);
        return FALSE;
    }
    // The file was opened without sharing, so StartRun could not reopen it while this handle
    // exists.
    CloseCodeFile();
    if (bCompileOnly) {
        DeleteCodeFile();
        ShowOutputPane(TRUE);
        MessageBeep(MB_ICONHAND);
    } else {
        ShowOutputPane(FALSE);
    }
    SetStatus(AFX_IDS_IDLEMESSAGE);
    if (bCompileOnly)
        AfxMessageBox(IDP_COMPILED, MB_ICONEXCLAMATION);
    return TRUE;
}

BOOL WMacInterface::StartRun()
{
    // The name is empty when no code file is left, as after a compile-only request.
    if (m_strCodeFile.IsEmpty())
        return FALSE;
    m_hCodeFile = CreateFile(m_strCodeFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (m_hCodeFile == INVALID_HANDLE_VALUE)
        return FALSE;
    m_block = MacInterpBlock {};
    m_block.version = MAC_INTERFACE_VERSION;
    m_block.readCode = ReadCodeProc;
    m_block.seekCode = SeekCodeProc;
    CWnd* pMain = AfxGetMainWnd();
    m_block.window = pMain ? pMain->m_hWnd : nullptr;
    // Any result but 0 is a failure, and the block may then carry an atom with the reason. Without
    // readable text the general message is shown.
    if (MacInterpInit(&m_block) != 0) {
        m_savedAtom = ATOM(m_block.messageAtom);
        CString text = GetAtomText(m_savedAtom);
        if (m_savedAtom != 0 && !text.IsEmpty()) {
            m_savedAtom = 0;
            CString message;
            message.Format(LoadText(IDP_RUN_NOT_STARTED_TEXT), LPCSTR(text));
            AfxMessageBox(message, MB_ICONHAND);
        } else {
            AfxMessageBox(IDP_RUN_NOT_STARTED, MB_ICONHAND);
        }
        CloseCodeFile();
        DeleteCodeFile();
        return FALSE;
    }
    m_savedAtom = 0;
    m_block.currentLine = 0;
    m_bRunning = TRUE;
    m_bPaused = TRUE;
    m_nReadPosition = 0;
    if (m_pDocument)
        m_pDocument->SetRunActive(TRUE);
    SetDocumentBeingRun(m_pDocument);
    return TRUE;
}

BOOL WMacInterface::RunLoop(int kind)
{
    SetStatus(AFX_IDS_IDLEMESSAGE);
    WMacEdView* pView = m_pDocument ? m_pDocument->GetEditView() : nullptr;
    // Zero-based like the view's lines; -1 means that no cursor line is wanted.
    int cursorLine = kind == MacRunToCursor && pView ? pView->GetCaret().y : -1;
    BuildBreakpointList(cursorLine);
    m_block.flags = MAC_FLAG_RUN | (m_bBreakpointListPresent ? MAC_FLAG_BREAKPOINTS : 0)
        | ((m_nEngineOption & 1) ? MAC_FLAG_OPTION : 0);
    // The engine gets a bare pointer into m_breakpointList, so the array has to stay in place
    // while the run can use it.
    m_block.pointer = m_bBreakpointListPresent ? m_breakpointList.get() : nullptr;
    m_bPaused = FALSE;
    // Step over and step out compare the changing depth with the depth at the start of this
    // request.
    int startDepth = m_nCallDepth;
    bool bOver = false;
    int breakLine = 0;
    for (;;) {
        LONG r = Interpret(kind);
        if (r == MAC_RUN_FINISHED)
            SetStatus(IDS_RUN_FINISHED);
        if (r == MAC_RUN_FINISHED || r == MAC_RUN_ENDED) {
            bOver = true;
            break;
        }
        DWORD depthChange = m_block.flags & MAC_FLAG_DEPTH_MASK;
        if (depthChange == MAC_FLAG_DEPTH_DEEPER)
            ++m_nCallDepth;
        else if (depthChange == MAC_FLAG_DEPTH_BACK)
            --m_nCallDepth;
        LookAtKeyboard(kind);
        // The engine counts lines from 1 and the view from 0: 12 becomes 11, while 0 and 1 both
        // become 0.
        breakLine = m_block.currentLine <= 1 ? 0 : int(m_block.currentLine) - 1;
        if (r == MAC_RUN_BREAKPOINT) {
            SetStatus(IDS_RUN_AT_BREAKPOINT);
            // Turning the request into a single step makes the test below stop at once, whatever
            // was asked for.
            kind = MacStepInto;
        }
        // Started at depth 2, step over runs through a call at depth 3 and stops once back at 2,
        // while step out stops at depth 1. Other kinds go on until a breakpoint, Esc or the end.
        if (kind == MacStepInto || (kind == MacStepOver && m_nCallDepth <= startDepth)
            || (kind == MacStepOut && m_nCallDepth == startDepth - 1))
            break;
    }
    // When the run is over the markers are left to EndRun.
    if (!bOver) {
        if (pView)
            pView->SetCurrentLine(breakLine);
        if (WWatchView* pWatch = m_pDocument ? m_pDocument->GetWatchView() : nullptr)
            pWatch->Refresh();
    }
    m_bPaused = TRUE;
    return !bOver;
}

LONG WMacInterface::Interpret(int& kind)
{
    // Once ended, the interpreter is not entered again.
    if (m_bEnded)
        return MAC_RUN_ENDED;
    for (;;) {
        LONG r = MacInterpreter(&m_block);
        if (r == MAC_RUN_ENDED)
            m_bEnded = TRUE;
        // The cast turns a negative result into a large number, so it keeps the loop going like
        // any value above MAC_RUN_BREAKPOINT.
        if (ULONG(r) <= MAC_RUN_BREAKPOINT)
            return r;
        // A statement that runs long (a loop on one line) can still be paused by Esc.
        LookAtKeyboard(kind);
        // Esc has changed the caller's kind through the reference, so the pause is reported as an
        // ordinary step.
        if (kind == MacStepInto)
            return MAC_RUN_STEP;
    }
}

void WMacInterface::LookAtKeyboard(int& kind)
{
    MSG msg;
    // Key messages are taken off the queue and never dispatched, so keys typed during a run do not
    // reach the editor. Only the release of Esc has an effect.
    while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        if (msg.message == WM_KEYUP && msg.wParam == VK_ESCAPE) {
            MessageBeep(MB_OK);
            SetStatus(IDS_RUN_INTERRUPTED);
            kind = MacStepInto;
        }
    }
}

void WMacInterface::BuildBreakpointList(int cursorLine)
{
    m_breakpointList.reset();
    m_bBreakpointListPresent = FALSE;
    if (!m_pDocument)
        return;
    int room = m_pDocument->GetBreakpointCount() + (cursorLine >= 0 ? 1 : 0);
    if (room <= 0)
        return;
    // One element more than the room counted, for the 0 that ends the list.
    m_breakpointList = std::make_unique<WORD[]>(size_t(room) + 1);
    int n = 0;
    int number = 1;
    for (POSITION pos = m_pDocument->GetLinePosition(0); pos && n < room; ++number) {
        WMacEdLine* line = m_pDocument->GetNextLine(pos);
        // A line number the 16-bit list cannot hold is left out: its low bits would name another
        // line, or end the list.
        if ((line->m_bBreakpoint || number == cursorLine + 1) && number <= 0xFFFF) {
            m_breakpointList[size_t(n++)] = WORD(number);
            m_bBreakpointListPresent = TRUE;
        }
    }
    m_breakpointList[size_t(n)] = 0;
}

void WMacInterface::EndRun()
{
    WMacEdView* pView = m_pDocument ? m_pDocument->GetEditView() : nullptr;
    // A run that never started has no line to report.
    int errorLine = m_bRunning && m_bEnded && int(m_block.currentLine) > 0 ? int(m_block.currentLine) : 0;
    if (errorLine > 0) {
        // An atom saved earlier takes precedence over the one in the block.
        ATOM atom = m_savedAtom ? m_savedAtom : ATOM(m_block.messageAtom);
        CString text = GetAtomText(atom);
        CString message;
        if (atom != 0 && !text.IsEmpty()) {
            m_savedAtom = 0;
            message.Format(LoadText(IDP_RUN_ERROR_TEXT), errorLine, LPCSTR(text));
        } else {
            message.Format(LoadText(IDP_RUN_ERROR), errorLine);
        }
        AfxMessageBox(message, MB_OK);
        CString status;
        status.Format(LoadText(IDS_RUN_ERROR_STATUS), errorLine, LPCSTR(text));
        SetStatus(status);
        if (pView)
            pView->SetErrorLine(errorLine - 1);
    } else if (pView) {
        pView->SetErrorLine(-1);
    }
    // Passing -1 removes the run marker without moving the caret, so it stays on the error line
    // chosen above.
    if (pView)
        pView->SetCurrentLine(-1);
    CloseCodeFile();
    DeleteCodeFile();
    MacInterpQuit(&m_block);
    m_bRunning = FALSE;
    m_bPaused = FALSE;
    m_bAttached = FALSE;
    m_bBreakpointListPresent = FALSE;
    // Comes after m_bRunning is cleared, so values asked for now give the no-value text instead of
    // calling the engine.
    if (WWatchView* pWatch = m_pDocument ? m_pDocument->GetWatchView() : nullptr)
        pWatch->Refresh();
    if (m_pDocument)
        m_pDocument->SetRunActive(FALSE);
    SetDocumentBeingRun(nullptr);
}

CString WMacInterface::GetVariableValue(LPCSTR functionName, LPCSTR variableName)
{
    CString function(functionName);
    CString variable(variableName);
    function.MakeUpper();
    variable.MakeUpper();
    if (!m_bRunning)
        return LoadText(IDS_NO_VALUE);
    // The engine is given an empty function name for the top level.
    if (function == LoadText(IDS_TOP_LEVEL_NAME))
        function.Empty();
    MacVariablePair pair { function, variable };
    // The pointer field is lent to a local pair, so it has to be put back before returning.
    m_block.pointer = &pair;
    m_block.flags = (m_block.flags & ~DWORD(MAC_FLAG_OPTION)) | ((m_nEngineOption & 1) ? MAC_FLAG_OPTION : 0);
    auto atom = ATOM(MacInterpVar(&m_block) & 0xFFFF);
    // The next step must not take the pair for a breakpoint list.
    m_block.pointer = m_bBreakpointListPresent ? m_breakpointList.get() : nullptr;
    // Atom 0 means that the engine has no value for this name.
    if (atom == 0)
        return LoadText(IDS_NO_VALUE);
    return GetAtomText(atom);
}

void WMacInterface::CloseCodeFile()
{
    if (m_hCodeFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hCodeFile);
    // Resetting the handle makes repeated calls harmless; EndRun and the destructor both rely on
    // this.
    m_hCodeFile = INVALID_HANDLE_VALUE;
}

void WMacInterface::DeleteCodeFile()
{
    if (!m_strCodeFile.IsEmpty())
        DeleteFile(m_strCodeFile);
    // An empty name marks the file as gone, both for later deletes and for StartRun.
    m_strCodeFile.Empty();
}

void WMacInterface::SetStatus(UINT nID)
{
    if (auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) {
        if (nID == AFX_IDS_IDLEMESSAGE)
            pMain->SetMessageText(nID);
        else
            pMain->SetMessageText(LoadText(nID));
    }
}

void WMacInterface::SetStatus(const CString& text)
{
    if (auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        pMain->SetMessageText(text);
}

void WMacInterface::ShowOutputPane(BOOL bShow)
{
    WMacEdView* pView = m_pDocument ? m_pDocument->GetEditView() : nullptr;
    if (auto* pFrame = pView ? dynamic_cast<WPaneFrame*>(pView->GetParentFrame()) : nullptr)
        pFrame->ShowOutputPane(bShow);
}

void WMacInterface::SetDocumentBeingRun(WMacEdDoc* pDoc)
{
    if (WRunMainWindow* pMain = MainRunWindow())
        pMain->SetDocumentBeingRun(pDoc);
}

void WMacInterface::ClearOutput()
{
    if (WOutputView* pOutput = m_pDocument ? m_pDocument->GetOutputView() : nullptr)
        pOutput->Clear();
}

void WMacInterface::AppendOutput(const CString& text)
{
    // Without a document or an output view the text is dropped.
    if (WOutputView* pOutput = m_pDocument ? m_pDocument->GetOutputView() : nullptr)
        pOutput->AppendText(text);
}
