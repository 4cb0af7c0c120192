// The script editor's application object: the profile file in the suite's scripts directory, the
// start-up in its fixed order (resource library, document template, command line, main window,
// welcome screen, first document), the welcome screen closed from idle work, and the
// application's commands (new, open, about, exit, print set-up).
#pragma once

#include "platform/framework.h"

class WMacEdApp : public CWinApp {
public:
    WMacEdApp();

    // Start modes of the command line.
    enum StartMode { PrintMode = 1, RunMode = 2, EditMode = 3 };
    // Reads switches from the pieces before each blank ("/P" print, "/R" run, "/N" no welcome
    // screen; case-insensitive, whole pieces only); the text after the last blank is the file,
    // empty when it starts with '/'. A file name in double quotes at the end keeps its blanks.
    static int ParseCommandLine(LPCSTR commandLine, CString& fileName, BOOL& bSplashEnabled);
    int ParseCommandLine(CString& fileName);

    BOOL InitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;
    // Every open goes through here; the windows are told a file was opened, also when it failed.
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;

    void ShowSplash(HWND hParent, int nCmdShow);
    void CloseSplash();
    HWND GetSplashWindow() const { return m_hSplash; }

    const CString& GetProfilePath() const { return m_strProfilePath; }
    LPCSTR GetScriptsDirectory() const { return m_szScriptsDir; }

protected:
    afx_msg void OnAppAbout();
    afx_msg void OnFileOpen();

    DECLARE_MESSAGE_MAP()

private:
    // A start by OLE as an embedded object or for automation.
    BOOL IsOleStart() const;
    // The start-up steps, in their order: the resource library, the library context, the recent
    // files and the document template; the main window, placed and shown, with the welcome screen;
    // the file of the command line, printed, run or opened.
    BOOL StartLibraries();
    BOOL CreateMainWindow();
    // How the start-up ends: the main window closing (after a print or a run), or staying with or
    // without accepting dropped files.
    enum class StartEnd { Closing, Stays, AcceptDrops };
    StartEnd OpenStartFile(int mode, const CString& fileName);

    CString m_strProfilePath;
    char m_szScriptsDir[MAX_PATH] = "";
    DWORD m_dwSplashTick = 0;
    HWND m_hSplash = nullptr;
    BOOL m_bSplashEnabled = TRUE;
};
