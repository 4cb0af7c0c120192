// The bridge from a script document to the script engine: it compiles the document's text through
// the engine into a temporary "QVB" code file (always deleted again), starts a run on that file,
// drives the interpreter until the request's stop condition, a breakpoint, Esc or the end, reports
// errors with their line, reads variable values back and ends the run. The engine reads the source
// and the code file only through the bridge's callbacks, which serve the run document: the
// document attached last.
#pragma once

#include <memory>

#include "platform/framework/framework.h"
#include "suite/scriptengine/plmscp.h"

class WMacEdDoc;

// What a request asks of the bridge.
enum MacRequest {
    MacRunLikeGo = 1,
    MacStepInto = 2,
    MacStepOver = 3,
    MacStepOut = 4,
    MacRunToCursor = 5,
    MacRunLikeGoToo = 6,
    MacCompileOnly = 7,
    MacGo = 8,
    MacStop = 9,
};

// 1 when the engine answers MacInit with its interface version.
BOOL InitScriptEngine(HWND window);
void ShutdownScriptEngine();
// The text of a global atom, which is deleted; empty (and the atom kept) when it cannot be read.
CString GetAtomText(ATOM atom);

class WMacInterface : public CCmdTarget {
    DECLARE_DYNCREATE(WMacInterface)
public:
    WMacInterface();
    ~WMacInterface() override;

    static WMacEdDoc* GetRunDocument();
    // The document's bridge serves the callbacks from now on; its output window is cleared.
    void AttachDocument(WMacEdDoc* pDoc);
    // 1 when the request was carried out (also when the run then ended); 0 for an unknown kind or
    // when compiling, starting or saving failed.
    BOOL Request(int kind);
    CString GetVariableValue(LPCSTR functionName, LPCSTR variableName);

    BOOL IsRunning() const { return m_bRunning; }
    BOOL IsPaused() const { return m_bPaused; }
    BOOL IsAttached() const { return m_bAttached; }
    int GetEngineOption() const { return m_nEngineOption; }
    void FlipEngineOption() { m_nEngineOption = m_nEngineOption == 0 ? 1 : 0; }
    // The temporary code file of the current compile; empty when there is none.
    const CString& GetCodeFileName() const { return m_strCodeFile; }

private:
    BOOL Compile(BOOL bCompileOnly);
    BOOL StartRun();
    // 1 when the run paused, 0 when it is over.
    BOOL RunLoop(int kind);
    // The engine's answer 0 to 4; keys are looked at while the engine asks to be called again.
    LONG Interpret(int& kind);
    void BuildBreakpointList(int cursorLine);
    void EndRun();
    // Removes the thread's keyboard messages; a released Esc turns the request into a step.
    void LookAtKeyboard(int& kind);
    void CloseCodeFile();
    void DeleteCodeFile();
    void SetStatus(UINT nID);
    void SetStatus(const CString& text);
    void ShowOutputPane(BOOL bShow);
    // The run document's output window.
    void ClearOutput();
    void AppendOutput(const CString& text);
    void SetDocumentBeingRun(WMacEdDoc* pDoc);

    // The five callbacks the engine calls.
    static UINT CALLBACK ReadSourceProc(LPSTR buffer, UINT size);
    static UINT CALLBACK WriteCodeProc(LPCVOID buffer, UINT length, DWORD patchOffset);
    static UINT CALLBACK CompileMessageProc(LPCSTR text);
    static UINT CALLBACK ReadCodeProc(LPVOID buffer, UINT length, DWORD linkOffset);
    static UINT CALLBACK SeekCodeProc(LONG distance);
    // The bridge the callbacks serve, or null when it has ended.
    static WMacInterface* ServingBridge();

    WMacEdDoc* m_pDocument = nullptr;
    int m_nEngineOption = 0;
    CString m_strCodeFile;
    HANDLE m_hCodeFile = INVALID_HANDLE_VALUE;
    BOOL m_bEnded = 0;
    int m_nReadPosition = 0;
    CString m_strSource;
    int m_nCallDepth = 0;
    ATOM m_savedAtom = 0;
    BOOL m_bAttached = 0;
    BOOL m_bBreakpointListPresent = 0;
    std::unique_ptr<WORD[]> m_breakpointList;
    BOOL m_bRunning = 0;
    BOOL m_bPaused = 0;
    MacInterpBlock m_block {};
};
