// The script document's run and debug commands: each becomes a request to the document's engine
// bridge, once no other document is running.
#include "editor/EditorIds.h"
#include "editor/WMacEdDoc.h"
#include "editor/WMacEdView.h"
#include "editor/WQuickWatchDialog.h"
#include "editor/WRunWindows.h"
#include "editor/WWatchView.h"
#include "platform/win32.h"

// Gate for the commands below. It refuses only while another document runs and this one has no
// active run. A main window of another type counts as nothing running. On success it also attaches
// the engine bridge to this document, so callers must pass through here before they send a
// request.
BOOL WMacEdDoc::CanRun()
{
    auto* pMain = dynamic_cast<WRunMainWindow*>(AfxGetMainWnd());
    WMacEdDoc* pRunning = pMain ? pMain->GetDocumentBeingRun() : nullptr;
    if (!m_bRunActive && pRunning) {
        MessageBeep(MB_ICONHAND);
        AfxMessageBox(IDP_OTHER_SCRIPT_RUNS, MB_OK);
        return FALSE;
    }
    m_interface.AttachDocument(this);
    return TRUE;
}

void WMacEdDoc::PrintFromCommandLine()
{
    POSITION pos = GetFirstViewPosition();
    // Only the first view gets the print command, and SendMessage returns after the view has
    // handled it. A document without views prints nothing.
    if (CView* pView = pos ? GetNextView(pos) : nullptr)
        pView->SendMessage(WM_COMMAND, ID_SCRIPT_PRINT);
}

BOOL WMacEdDoc::RunFromCommandLine()
{
    return CanRun() ? m_interface.Request(MacGo) : FALSE;
}

void WMacEdDoc::OnGo()
{
    if (CanRun())
        m_interface.Request(MacGo);
}

void WMacEdDoc::OnStop()
{
    if (CanRun())
        m_interface.Request(MacStop);
}

void WMacEdDoc::OnCompile()
{
    if (CanRun())
        m_interface.Request(MacCompileOnly);
}

void WMacEdDoc::OnStepInto()
{
    if (CanRun())
        m_interface.Request(MacStepInto);
}

void WMacEdDoc::OnStepOver()
{
    if (CanRun())
        m_interface.Request(MacStepOver);
}

void WMacEdDoc::OnStepOut()
{
    if (CanRun())
        m_interface.Request(MacStepOut);
}

void WMacEdDoc::OnRunToCursor()
{
    if (CanRun())
        m_interface.Request(MacRunToCursor);
}

void WMacEdDoc::OnRestart()
{
    if (CanRun()) {
        // One check covers both requests. The stop has to go out first, since the step is meant
        // for the new run.
        m_interface.Request(MacStop);
        m_interface.Request(MacStepInto);
    }
}

void WMacEdDoc::OnEngineOption()
{
    m_interface.FlipEngineOption();
}

void WMacEdDoc::OnClearBreakpoints()
{
    ClearBreakpoints();
}

void WMacEdDoc::OnUpdateStop(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_interface.IsRunning() && m_interface.IsAttached());
}

void WMacEdDoc::OnUpdatePaused(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_interface.IsPaused());
}

void WMacEdDoc::OnUpdateEngineOption(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_interface.GetEngineOption() != 0);
}

void WMacEdDoc::OnQuickWatch()
{
    // Attaches without asking CanRun, so the dialog opens without the beep and message even while
    // another document runs.
    m_interface.AttachDocument(this);
    WQuickWatchDialog dialog;
    if (WMacEdView* pView = GetEditView()) {
        dialog.m_strFunction = pView->GetFunctionAtCaret();
        dialog.m_strVariable = pView->GetWordAtCaret();
    }
    dialog.m_pDocument = this;
    // The fields are read again after the dialog closes, so the watch takes what they hold then,
    // not the caret's words. Other results add nothing.
    if (dialog.DoModal() == IDC_QUICK_WATCH_ADD)
        if (WWatchView* pWatch = GetWatchView())
            pWatch->AddWatch(dialog.m_strFunction, dialog.m_strVariable);
}
