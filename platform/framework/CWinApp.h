// The application object: the program's one CWinApp, its start-up and exit, the profile (an INI
// file or a registry key), the recent-file list, the document templates and the framework's
// message boxes.
#pragma once

#include <string>

#include "platform/base/WinTypes.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CString.h"
#include "platform/framework/Lists.h"
#include "platform/user/MessageBox.h"
#include "platform/user/UserTypes.h"

struct PRINTDLG;
class CDC;
class CPrintDialog;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class CException;
class CWnd;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // There is one application object in a program; it becomes AfxGetApp() when made. The
    // application name, when not given, comes from string AFX_IDS_APP_TITLE or the program's
    // file name.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    // Deletes the document templates and the recent-file list.
    ~CWinApp() override;

    virtual BOOL InitApplication();
    // FALSE ends the program before the message loop.
    virtual BOOL InitInstance();
    // Saves the standard profile settings; answers the exit code (that of WM_QUIT after Run).
    virtual int ExitInstance();
    // The message loop: idle work while OnIdle asks for it and no message waits, then each
    // message through PumpMessage; WM_QUIT ends it with ExitInstance's result.
    virtual int Run();
    // Gets and dispatches one message unless PreTranslateMessage takes it; FALSE at WM_QUIT.
    virtual BOOL PumpMessage();
    // Offers the message to the windows from its target up its parents to the main window, then
    // to the main window when the target lies in another top-level window.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Whether the message starts a new idle phase (paints, caret blinks and mouse moves that do
    // not move do not).
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // Idle work by call count since the last message: 0 updates the main window's command
    // states, 1 deletes the temporary handle maps. TRUE asks to be called again.
    virtual BOOL OnIdle(LONG lCount);
    // A framework exception that left a window procedure: reported; the answer is the message's
    // result (-1 for WM_CREATE).
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    // Profile: with a registry key, values under HKEY_CURRENT_USER\Software\<key>\<profile
    // name>\<section>; otherwise the private profile file m_pszProfileName.
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    // A null value deletes the entry; a null entry the whole section.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // Moves the profile into the registry; the profile name becomes the application name.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    // Open keys the caller closes, created when missing; null without a registry key.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCTSTR lpszSection);

    // Reads the recent-file list (nMaxMRU entries, none for 0) from section "Recent File List".
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);

    // The application owns the templates it is given.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    // The document of the file (surrounding quotes dropped), through the template that suits it
    // best; an open one when it is open already. Null on failure, which has been reported.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    // Asks for a file name through the common file dialog; FALSE when none was chosen.
    virtual BOOL DoPromptFileName(
        CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);

    // Shows a framework message box; the prompt id is for help. Answers the button pressed, 0
    // when no box could be shown.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    // 1 starts (or nests) the wait cursor, -1 ends one, 0 sets it again while one is on.
    virtual void DoWaitCursor(int nCode);

    HINSTANCE m_hInstance = nullptr;
    // The command line after the program name, as it was given.
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;
    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;
    // The INI file of the profile, or the application name under the registry key. A program
    // may point it at its own text.
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    CRecentFileList* m_pRecentFileList = nullptr;

    // The printer the application prints on: the device mode and names the print set-up chose
    // (null until a printer is first needed, then the default printer's). The application owns them.
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    // Takes these blocks as the application's printer (freeing the old ones when asked).
    void SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld = TRUE);
    // Fills the dialog record's device mode and names with the application's printer; FALSE
    // when there is none.
    BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
    // Runs the print dialog on the application's printer and keeps what it chose.
    virtual INT_PTR DoPrintDialog(CPrintDialog* pPD);
    // A DC for the application's printer.
    BOOL CreatePrinterDC(CDC& dc);
    // The print set-up command (ID_FILE_PRINT_SETUP), for an application's message map.
    afx_msg void OnFilePrintSetup();

protected:
    // Makes sure the application has a printer (the default one); with bForceDefaults it is
    // chosen again.
    void UpdatePrinterSelection(BOOL bForceDefaults);
    afx_msg void OnFileNew();
    afx_msg BOOL OnOpenRecentFile(UINT nID);
    // Closes the main window.
    afx_msg void OnAppExit();

    // Sets the instance, command line and show command, and the names derived from the program.
    friend BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
    void SetNamesFromProgram();

    DECLARE_MESSAGE_MAP()

private:
    CString m_strAppName;
    CString m_strExeName;
    CString m_strHelpFilePath;
    CString m_strProfileName;
    CString m_strRegistryKey;
    std::string m_cmdLine;
    MSG m_msgCur {};
    POINT m_lastMousePoint { -1, -1 };
    int m_nWaitCursorCount = 0;
    HCURSOR m_hcurWaitCursorRestore = nullptr;
    CPtrList m_templateList;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
CWnd* AfxGetMainWnd();

// Fills the application object from the program's start values; FALSE without one.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
// The program's run of its application object: AfxWinInit, InitApplication, InitInstance, then
// Run; when start-up fails the main window is destroyed and ExitInstance gives the exit code.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
// AfxWinMain with the values the platform starts a program with: the executable's instance, the
// command line after the program name and the start-up show command. An executable's main:
//     int main() { return AfxRunApplication(); }
int AfxRunApplication();

// Message boxes through the application (its DoMessageBox), by text or by string id; without an
// application a plain box captioned with the program's name.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
