// The script view's context menu, its help, and the exchange of a dialog definition with the
// dialog editor program through the clipboard.
#include <cctype>

#include "editor/EditorIds.h"
#include "editor/WMacEdView.h"
#include "platform/win32.h"
#include "utilities/config.h"

namespace {

// GetMenuString cuts the item text at this size, counting its terminating zero.
constexpr int MenuTextChars = 256;
constexpr int CommandLineBytes = 260;
constexpr char DialogEditorTail[] = "brenna.exe";

} // namespace

// The point arrives in screen coordinates: the copy is converted for PointToPosition, while the
// original places the menu. The caret moves to the clicked place first because GetWordAtCaret
// reads the word there.
void WMacEdView::OnContextMenu(CWnd*, CPoint point)
{
    CPoint client = point;
    ScreenToClient(&client);
    CPoint position = PointToPosition(client.x, client.y);
    m_nCaretColumn = position.x;
    m_nCaretLine = position.y;
    UpdateCaret();
    HMENU menus = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_CONTEXT_MENUS));
    if (!menus)
        return;
    if (HMENU popup = ::GetSubMenu(menus, IDM_SCRIPT_CONTEXT)) {
        char format[MenuTextChars] = "";
        ::GetMenuString(popup, ID_RUN_QUICK_WATCH, format, sizeof format, MF_BYCOMMAND);
        CString word = GetWordAtCaret();
        // The menu text serves as the format for the word, so the resource string must take
        // exactly one string argument. Without a word that starts with a letter the item is
        // removed. The cast keeps characters above 127 from reaching isalpha as negative values.
        if (!word.IsEmpty() && std::isalpha(static_cast<unsigned char>(word[0]))) {
            CString text;
            text.Format(format, LPCSTR(word));
            ::ModifyMenu(popup, ID_RUN_QUICK_WATCH, MF_BYCOMMAND | MF_STRING, ID_RUN_QUICK_WATCH, text);
        } else {
            ::DeleteMenu(popup, ID_RUN_QUICK_WATCH, MF_BYCOMMAND);
        }
        CWnd* pMain = AfxGetMainWnd();
        ::TrackPopupMenu(
            popup, TPM_RIGHTBUTTON, point.x, point.y, 0, pMain ? pMain->m_hWnd : m_hWnd, nullptr);
    }
    ::DestroyMenu(menus);
}

// The word under the caret is the search key. Returning TRUE reports the help request as handled.
LRESULT WMacEdView::OnCommandHelp(WPARAM, LPARAM)
{
    CWinApp* pApp = AfxGetApp();
    CString word = GetWordAtCaret();
    ::WinHelp(m_hWnd, pApp ? pApp->m_pszHelpFilePath : nullptr, HELP_PARTIALKEY, ULONG_PTR(LPCSTR(word)));
    return TRUE;
}

void WMacEdView::OnHelpTopic()
{
    CWinApp* pApp = AfxGetApp();
    ::WinHelp(m_hWnd, pApp ? pApp->m_pszHelpFilePath : nullptr, HELP_CONTEXTPOPUP, IDH_SCRIPT_VIEW);
}

// Nothing is put between directory and program name, so the directory must bring its own trailing
// backslash.
CString WMacEdView::DialogEditorCommandLine(LPCSTR programsDir)
{
    // The program's path is quoted, so a directory with blanks in it still names this program.
    CString line;
    line.Format("\"%s%s\" #", programsDir ? programsDir : "", DialogEditorTail);
    // The limit includes the terminating zero. The fixed parts take 14 characters, so a directory
    // of 245 gives 259 and fits, while one of 246 gives an empty line.
    if (line.GetLength() >= CommandLineBytes)
        line.Empty();
    return line;
}

void WMacEdView::OnEditDialog()
{
    WMacEdDoc* pDoc = GetDocument();
    RECT block = pDoc->FindDialogBlock(m_nCaretColumn, m_nCaretLine);
    CString text;
    if (block.top != block.bottom || block.left != block.right) {
        BOOL bLastLine = block.bottom == pDoc->GetLineCount() - 1;
        if (!bLastLine) {
            block.right = 0;
            block.bottom += 1;
        }
        SetSelection(block.left, block.top, block.right, block.bottom, TRUE);
        text = pDoc->CopyRange(block.left, block.top, block.right, block.bottom);
        if (bLastLine)
            text += "\r\n";
    }
    CopyToClipboard(text);

    char programsDir[MAX_PATH] = "";
    CfgGetProgramsDir(programsDir, sizeof programsDir);
    CString commandLine = DialogEditorCommandLine(programsDir);
    // CreateProcess takes its command line as a writable buffer, hence the copy.
    char buffer[CommandLineBytes] = "";
    lstrcpyn(buffer, commandLine, sizeof buffer);
    STARTUPINFO startup {};
    startup.cb = sizeof startup;
    ::GetStartupInfo(&startup);
    PROCESS_INFORMATION process {};
    BOOL bStarted = !commandLine.IsEmpty()
        && ::CreateProcess(nullptr, buffer, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
            &startup, &process);
    if (!bStarted) {
        AfxMessageBox(IDP_DIALOG_EDITOR_NOT_STARTED, MB_OK);
        ClearSelection();
        return;
    }
    // The editor does not wait for the process.
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // The message box holds the command here until the user answers. A selected block is still
    // selected then, so PasteText replaces it; if no block was found, the text goes in at the
    // caret.
    if (AfxMessageBox(IDP_DIALOG_EDITOR_ANSWER, MB_YESNO) == IDYES)
        PasteText();
}
