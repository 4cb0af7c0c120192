#include "editor/WMacEdApp.h"

#include <cctype>

#include "editor/EditorIds.h"
#include "editor/EditorSettings.h"
#include "editor/ResourceLibrary.h"
#include "editor/WMacEdDoc.h"
#include "editor/WMacEdView.h"
#include "editor/WMacInterface.h"
#include "editor/WMainFrame.h"
#include "editor/WScriptOpenDialog.h"
#include "editor/WSplitterFrame.h"
#include "uiframework/AboutBox.h"
#include "uiframework/LibContext.h"
#include "uiframework/WelcomeScreen.h"
#include "utilities/config.h"
#include "utilities/uiservices.h"

BEGIN_MESSAGE_MAP(WMacEdApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW_SCRIPT, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN_SCRIPT, OnFileOpen)
    ON_COMMAND(ID_EDITOR_EXIT, CWinApp::OnAppExit)
    ON_COMMAND(ID_EDITOR_ABOUT, OnAppAbout)
    ON_COMMAND(ID_EDITOR_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

namespace {

constexpr int RecentFiles = 4;
constexpr DWORD SplashIdleMs = 1000;
// Wakes the idle work when the welcome screen's first second is over.
constexpr UINT_PTR SplashTimerId = 0x5A1;

} // namespace

WMacEdApp::WMacEdApp()
{
    CfgGetDirKey(m_szScriptsDir, sizeof m_szScriptsDir, "Scripts");
    m_strProfilePath = CString(m_szScriptsDir) + "Lavrin.Ini";
    m_pszProfileName = m_strProfilePath;
}

int WMacEdApp::ParseCommandLine(LPCSTR commandLine, CString& fileName, BOOL& bSplashEnabled)
{
    int mode = EditMode;
    auto examine = [&](std::string piece) {
        for (char& c : piece)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (piece == "/P")
            mode = PrintMode;
        else if (piece == "/R")
            mode = RunMode;
        else if (piece == "/N")
            bSplashEnabled = FALSE;
    };
    std::string rest = commandLine ? commandLine : "";
    // A file name in double quotes at the end (a path holding blanks, as the shell passes it) is the
    // text inside them; the pieces before it are switches.
    size_t open = std::string::npos;
    if (rest.size() >= 2 && rest.back() == '"')
        for (size_t q = rest.find('"'); q < rest.size() - 1 && open == std::string::npos;
             q = rest.find('"', q + 1))
            if ((q == 0 || rest[q - 1] == ' ') && rest.find('"', q + 1) == rest.size() - 1)
                open = q;
    if (open != std::string::npos) {
        for (size_t start = 0, blank; start < open; start = blank + 1) {
            blank = rest.find(' ', start);
            examine(rest.substr(start, blank - start));
        }
        fileName = rest.substr(open + 1, rest.size() - open - 2).c_str();
        return mode;
    }
    size_t blank = rest.find(' ');
    // A text without a blank is one piece, examined as a switch too; otherwise the piece after the
    // last blank is only the file name.
    if (blank == std::string::npos)
        examine(rest);
    for (; blank != std::string::npos; blank = rest.find(' ')) {
        examine(rest.substr(0, blank));
        rest.erase(0, blank + 1);
    }
    fileName = !rest.empty() && rest[0] == '/' ? "" : rest.c_str();
    return mode;
}

int WMacEdApp::ParseCommandLine(CString& fileName)
{
    return ParseCommandLine(m_lpCmdLine, fileName, m_bSplashEnabled);
}

BOOL WMacEdApp::IsOleStart() const
{
    std::string line = m_lpCmdLine ? m_lpCmdLine : "";
    for (char& c : line)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : { "embedding", "automation" })
        for (char lead : { '/', '-' })
            if (line.find(std::string(1, lead) + word) != std::string::npos)
                return TRUE;
    return FALSE;
}

BOOL WMacEdApp::InitInstance()
{
    // Start-up in its fixed order; the first step that fails ends it.
    if (!StartLibraries())
        return FALSE;
    CString fileName;
    int mode = ParseCommandLine(fileName);
    // A start without a show command of its own shows as a normal one; a print or a run hides it.
    if (m_nCmdShow == SW_SHOWDEFAULT)
        m_nCmdShow = SW_SHOWNORMAL;
    bool hidden = mode == PrintMode || mode == RunMode;
    if (hidden)
        m_nCmdShow = SW_HIDE;
    if (!CreateMainWindow())
        return FALSE;
    if (!InitScriptEngine(m_pMainWnd->m_hWnd)) {
        AfxMessageBox(IDP_RUN_NOT_STARTED, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    if (IsOleStart())
        return TRUE;

    StartEnd end = OpenStartFile(mode, fileName);
    if (end == StartEnd::Closing) {
        m_pMainWnd->PostMessage(WM_CLOSE);
        return TRUE;
    }
    if (end == StartEnd::AcceptDrops)
        ::DragAcceptFiles(m_pMainWnd->m_hWnd, TRUE);
    // A start-up that leaves a hidden main window shows it, so the program never stays open unseen.
    if (hidden)
        m_pMainWnd->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL WMacEdApp::StartLibraries()
{
    WSplitterFrame::ReadPaneSettings();
    ResourceInstances instances;
    if (!LoadResourceLibrary(m_hInstance ? m_hInstance : ::GetModuleHandle(nullptr), instances))
        return FALSE;
    LibSetClassInstance(instances.windowClasses);

    LibInitInfo library;
    library.profilePath = m_strProfilePath;
    library.barsDirectory = m_szScriptsDir;
    library.secondDirectory = nullptr;
    library.fileNamePrefix = "qvb";
    library.productName = "Tovik Zintar";
    library.versionString = "6.00";
    library.iconId = IDR_SCRIPTTYPE;
    LibContextInit(&library);

    LoadStdProfileSettings(RecentFiles);
    AddDocTemplate(new CMultiDocTemplate(
        IDR_SCRIPTTYPE, RUNTIME_CLASS(WMacEdDoc), RUNTIME_CLASS(WSplitterFrame), RUNTIME_CLASS(WMacEdView)));
    return TRUE;
}

BOOL WMacEdApp::CreateMainWindow()
{
    auto* pMainFrame = new WMainFrame;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete pMainFrame;
        return FALSE;
    }
    m_pMainWnd = pMainFrame;
    pMainFrame->RestorePlacement(m_nCmdShow);
    if (!IsOleStart() && m_bSplashEnabled)
        ShowSplash(::GetDesktopWindow(), m_nCmdShow);
    return TRUE;
}

WMacEdApp::StartEnd WMacEdApp::OpenStartFile(int mode, const CString& fileName)
{
    if (fileName.IsEmpty()) {
        ::SetCurrentDirectory(m_szScriptsDir);
        OnFileNew();
        return StartEnd::AcceptDrops;
    }
    auto* pDoc = dynamic_cast<WMacEdDoc*>(OpenDocumentFile(fileName));
    if (!pDoc)
        return StartEnd::AcceptDrops;
    if (mode == PrintMode) {
        pDoc->PrintFromCommandLine();
        return StartEnd::Closing;
    }
    // A run closes once it has ended or paused; one that could not compile, start or save leaves
    // the window open.
    if (mode == RunMode)
        return pDoc->RunFromCommandLine() ? StartEnd::Closing : StartEnd::Stays;
    return StartEnd::AcceptDrops;
}

BOOL WMacEdApp::OnIdle(LONG lCount)
{
    BOOL more = CWinApp::OnIdle(lCount);
    if (m_hSplash && ::IsWindow(m_hSplash)) {
        DWORD shown = ::GetTickCount() - m_dwSplashTick;
        HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
        if (shown <= SplashIdleMs) {
            // A timer ends the wait instead of idle calls one after another, so the program waits
            // for its messages (and a clock that moves only then moves).
            if (main)
                ::SetTimer(main, SplashTimerId, SplashIdleMs + 1 - shown, nullptr);
            return main ? more : TRUE;
        }
        if (main)
            ::KillTimer(main, SplashTimerId);
        CloseSplash();
        if (auto* pMainFrame = dynamic_cast<WMainFrame*>(m_pMainWnd))
            pMainFrame->ApplyAlwaysOnTop();
    }
    return more;
}

int WMacEdApp::ExitInstance()
{
    // A program told to end while its windows stand (a quit message, a stop signal) takes them down
    // with their documents and toolbars.
    if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd))
        m_pMainWnd->DestroyWindow();
    // The temporary window and DC objects the last messages made.
    CWinApp::OnIdle(1);
    ShutdownScriptEngine();
    return CWinApp::ExitInstance();
}

CDocument* WMacEdApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    CDocument* pDoc = CWinApp::OpenDocumentFile(lpszFileName);
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->SendMessageToDescendants(WM_EDITOR_CLOSEUNTITLED, 0, 0, TRUE);
    return pDoc;
}

void WMacEdApp::ShowSplash(HWND hParent, int nCmdShow)
{
    HINSTANCE library = AfxGetResourceHandle();
    WelcomeInfo info { .owner = hParent,
        .bitmapInstance = library,
        .bitmapManyColours = IDB_WELCOME_MANY_COLOURS,
        .bitmapFewColours = IDB_WELCOME_FEW_COLOURS,
        .bitmapMonochrome = IDB_WELCOME_MONOCHROME,
        .reserved = IDB_WELCOME_RESERVED,
        .stringInstance = library,
        .pictureTextId = IDS_CENTRED_LINE,
        .captionId = IDS_PRODUCT,
        .titleId = IDS_VERSION,
        .firstLineId = IDS_PRODUCT_LINES,
        .lineCount = 2 };
    m_hSplash = ShowWelcomeScreen(&info, nCmdShow);
    if (m_hSplash) {
        ::ShowWindow(m_hSplash, SW_SHOWNOACTIVATE);
        ::UpdateWindow(m_hSplash);
    }
    m_dwSplashTick = ::GetTickCount();
}

void WMacEdApp::CloseSplash()
{
    if (m_hSplash && ::IsWindow(m_hSplash)) {
        m_hSplash = nullptr;
        CloseWelcomeScreen();
    }
}

void WMacEdApp::OnAppAbout()
{
    HINSTANCE library = AfxGetResourceHandle();
    AboutBoxInfo info { .owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr,
        .iconInstance = library,
        .iconId = IDR_MAINFRAME,
        .stringInstance = library,
        .centredLineId = IDS_CENTRED_LINE,
        .captionArgumentId = AFX_IDS_APP_TITLE,
        .productId = IDS_PRODUCT,
        .versionId = IDS_VERSION,
        .alternateVersionId = IDS_ALTERNATE_VERSION,
        .firstLineId = IDS_PRODUCT_LINES,
        .lineCount = 2 };
    ShowAboutBox(&info);
}

void WMacEdApp::OnFileOpen()
{
    CString fileName;
    if (WScriptOpenDialog(fileName, nullptr))
        OpenDocumentFile(fileName);
}
