// The application's message loop, idle processing, start-up sequence and message boxes.
#include "platform/framework/CWinApp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/StopSignals.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CGdiObject.h"
#include "platform/framework/CMenu.h"
#include "platform/framework/CWnd.h"
#include "platform/framework/Exceptions.h"
#include "platform/kernel/Modules.h"
#include "platform/kernel/Processes.h"
#include "platform/user/user.h"

namespace {

// WM_SYSTIMER: the caret blink, which does not start a new idle phase.
constexpr UINT caretBlinkMessage = 0x0118;
// STARTUPINFO's flag for a show command given by the starter.
constexpr DWORD useShowWindow = 0x0001;

// The command line after the program name, as the platform hands it to a program's entry.
LPSTR ArgumentsOf(LPSTR commandLine)
{
    // The result points into the given text and is not a copy. For "C:\My App\a.exe" /x it points
    // at /x; when the closing quote is missing it points at the end, an empty string.
    LPSTR p = commandLine;
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p) { }
        if (*p == '"')
            ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t')
            ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

int ShowBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT nType)
{
    // An icon the caller chose is kept. Otherwise plain and OK/Cancel boxes get the exclamation
    // mark, yes/no boxes the question mark, and the remaining types none.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    return ::MessageBox(owner, text, caption, nType);
}

} // namespace

int CWinApp::Run()
{
    bool idle = true;
    LONG idleCount = 0;
    for (;;) {
        // PM_NOREMOVE leaves the message in the queue for PumpMessage. With the base OnIdle, call
        // 0 answers TRUE and call 1 FALSE, after which PumpMessage waits in GetMessage without
        // using the processor.
        while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::PumpMessage()
{
    // GetMessage answers 0 for WM_QUIT and leaves it in m_msgCur, where ExitInstance finds the
    // exit code.
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    // A message posted to the thread has no target window, so there are no parents to walk.
    if (!pMsg->hwnd)
        return FALSE;
    CWnd* mainWnd = AfxGetMainWnd();
    if (CWnd::WalkPreTranslateTree(mainWnd ? mainWnd->m_hWnd : nullptr, pMsg))
        return TRUE;
    if (mainWnd) {
        CWnd* target = CWnd::FromHandle(pMsg->hwnd);
        if (target->GetTopLevelParent() != mainWnd)
            return mainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // Windows can send mouse moves while the pointer stands still, and counting those would
        // restart the idle work over and over. The position is stored on each move, so the
        // comparison is with the last one seen.
        bool moved = pMsg->pt.x != m_lastMousePoint.x || pMsg->pt.y != m_lastMousePoint.y;
        m_lastMousePoint = pMsg->pt;
        return moved;
    }
    return pMsg->message != WM_PAINT && pMsg->message != caretBlinkMessage;
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        // Frames and their bars update their command states on this message: the main window,
        // then the other frames (floating frames of bars among them), applying their delayed shows.
        CWnd* mainWnd = GetMainWnd();
        if (mainWnd && mainWnd->m_hWnd && mainWnd->IsWindowVisible()) {
            // Calls the framework object directly, yet still records the message for Default and
            // catches framework exceptions as for a message from the system.
            AfxCallWndProc(mainWnd, mainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            mainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
        // A copy, because handlers run below may create or destroy frames. Each pointer is looked
        // up in the current list before it is used, so a frame destroyed meanwhile is skipped.
        std::vector<CFrameWnd*> frames = CFrameWnd::AllFrames();
        for (CFrameWnd* pFrame : frames) {
            if (std::find(CFrameWnd::AllFrames().begin(), CFrameWnd::AllFrames().end(), pFrame)
                    == CFrameWnd::AllFrames().end()
                || !pFrame->m_hWnd || pFrame == mainWnd || (pFrame->GetStyle() & WS_CHILD))
                continue;
            // A delayed hide takes effect before the update and a delayed show after it, so a
            // frame appears with its command states already current. The value -1 means that
            // nothing is delayed.
            if (pFrame->m_nShowDelay == SW_HIDE)
                pFrame->ShowWindow(SW_HIDE);
            if (pFrame->IsWindowVisible() || pFrame->m_nShowDelay >= 0) {
                AfxCallWndProc(pFrame, pFrame->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
                pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
            }
            if (pFrame->m_nShowDelay > SW_HIDE)
                pFrame->ShowWindow(pFrame->m_nShowDelay);
            pFrame->m_nShowDelay = -1;
        }
    } else if (lCount == 1) {
        // No message handler called from Run is active here, so temporary objects handed out by
        // FromHandle can go. Code must not keep such a pointer from one message to the next.
        CGdiObject::DeleteTempMap();
        CDC::DeleteTempMap();
        CMenu::DeleteTempMap();
        CWnd::DeleteTempMap();
    }
    return lCount < 1;
}

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    // A CUserException marks an operation stopped after the user was told or chose to cancel, so
    // it is not reported again.
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
        e->ReportError(MB_ICONEXCLAMATION);
    // The result -1 makes window creation fail; other messages answer 0.
    return pMsg && pMsg->message == WM_CREATE ? -1 : 0;
}

void CWinApp::OnAppExit()
{
    // If closing destroys the window, CWnd::OnNcDestroy posts WM_QUIT, which ends Run.
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT)
{
    CWnd* mainWnd = GetMainWnd();
    // A disabled main window, as while a modal dialog runs, is not used as owner, and the box then
    // has none.
    HWND owner = mainWnd && mainWnd->m_hWnd && mainWnd->IsWindowEnabled() ? mainWnd->m_hWnd : nullptr;
    return ShowBox(owner, lpszPrompt, m_pszAppName, nType);
}

void CWinApp::DoWaitCursor(int nCode)
{
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0) {
        HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        // Only the step from 0 to 1 saves the cursor. In a nested wait the count goes 1, 2, 1, 0:
        // at the second 1 the previous cursor is the wait cursor itself, and saving it would lose
        // the one to restore at 0.
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = previous;
    } else {
        // Keeps an extra -1 from making the count negative, which would swallow the next start.
        m_nWaitCursorCount = 0;
        ::SetCursor(m_hcurWaitCursorRestore);
    }
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(lpszText, nType, nIDHelp);
    char program[MAX_PATH] = "";
    GetModuleFileName(nullptr, program, sizeof(program));
    LPCSTR name = std::strrchr(program, '\\') ? std::strrchr(program, '\\') + 1 : program;
    return ShowBox(nullptr, lpszText, name, nType);
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    CWinApp* app = AfxGetApp();
    // These failures end the program with -1 and without ExitInstance.
    if (!app || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) || !app->InitApplication())
        return -1;
    if (!app->InitInstance()) {
        // Start-up may fail before or after the main window was made.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

int AfxRunApplication()
{
    // A program ends its work on Ctrl+C and SIGTERM as on closing its window, and a headless run
    // of it keeps to real time.
    platform::InstallStopSignals();
    platform::CurrentBackend().ProgramRunsItself();
    STARTUPINFO startup {};
    startup.cb = sizeof(startup);
    GetStartupInfo(&startup);
    // The starter's show command has a meaning only when its flag is set.
    int show = (startup.dwFlags & useShowWindow) ? startup.wShowWindow : SW_SHOWDEFAULT;
    return AfxWinMain(GetModuleHandle(nullptr), nullptr, ArgumentsOf(GetCommandLine()), show);
}
