/*
 * Publishes the program's current application object, fills it from the start values and passes
 * document work to its list of templates. The constructor makes the object findable, then
 * AfxWinInit stores the instance and command line and derives the names that were not given.
 * Opening a file asks the templates in list order how well they match and lets the best one open
 * it. The recent-file list starts null and LoadStdProfileSettings makes it, so the methods that
 * use it test it first.
 */
#include "platform/framework/CWinApp.h"

#include <algorithm>

#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CRecentFileList.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/FrameworkStrings.h"
#include "platform/framework/ResourceHandle.h"
#include "platform/kernel/Directories.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/Modules.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {

CWinApp* currentApp = nullptr;

// The path without its surrounding quotes, made full.
CString DocumentPath(LPCTSTR fileName)
{
    CString path(fileName);
    if (path.GetLength() > 0 && path[0] == '"')
        path = path.Mid(1);
    // Cutting at the last quote also drops what follows it: "C:\a b.txt" /x loses its first quote
    // above and becomes C:\a b.txt here.
    int quote = path.ReverseFind('"');
    if (quote >= 0)
        path = path.Left(quote);
    char full[MAX_PATH];
    // The result is 0 on failure and the needed size when the buffer is too small; in both cases
    // the path is used as it was given.
    DWORD length = GetFullPathNameA(path, sizeof(full), full, nullptr);
    return length > 0 && length < sizeof(full) ? CString(full) : path;
}

} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_strAppName(lpszAppName)
{
    // Without a name m_pszAppName stays null, which SetNamesFromProgram takes as the sign to
    // derive one.
    if (lpszAppName)
        m_pszAppName = m_strAppName;
    // Set during construction, so an application object defined at namespace scope is already
    // found when AfxWinMain asks for it.
    currentApp = this;
}

CWinApp::~CWinApp()
{
    while (!m_templateList.IsEmpty())
        delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
    delete m_pRecentFileList;
    if (m_hDevMode)
        ::GlobalFree(m_hDevMode);
    if (m_hDevNames)
        ::GlobalFree(m_hDevNames);
    // If another application object has been made since, it stays the current one.
    if (currentApp == this)
        currentApp = nullptr;
}

CWinApp* AfxGetApp()
{
    return currentApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    return currentApp ? currentApp->m_hInstance : nullptr;
}

CWnd* AfxGetMainWnd()
{
    return currentApp ? currentApp->GetMainWnd() : nullptr;
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    app->m_hInstance = hInstance;
    app->m_cmdLine = lpCmdLine ? lpCmdLine : "";
    // Points into m_cmdLine's own buffer, so assigning to m_cmdLine later would leave this pointer
    // stale.
    app->m_lpCmdLine = app->m_cmdLine.data();
    app->m_nCmdShow = nCmdShow;
    // Needs m_hInstance, which names the module whose path is read.
    app->SetNamesFromProgram();
    return TRUE;
}

void CWinApp::SetNamesFromProgram()
{
    char modulePath[MAX_PATH];
    DWORD length = GetModuleFileName(m_hInstance, modulePath, sizeof(modulePath));
    // A path cut to the buffer's size makes GetModuleFileName return that size, and is treated as
    // no path at all.
    CString path = length > 0 && length < sizeof(modulePath) ? CString(modulePath) : CString();
    // For C:\App\Edit.exe the separator is at 6, the file name is Edit.exe and the dot at 4 leaves
    // Edit, giving C:\App\Edit.HLP and Edit.INI below. With no separator both searches give -1 and
    // the whole text is the file name.
    int separator = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    CString fileName = path.Mid(separator + 1);
    int dot = fileName.ReverseFind('.');
    m_strExeName = dot > 0 ? fileName.Left(dot) : fileName;
    m_pszExeName = m_strExeName;
    if (!m_pszAppName) {
        m_strAppName = AfxFrameworkString(AFX_IDS_APP_TITLE);
        if (m_strAppName.IsEmpty())
            m_strAppName = m_strExeName;
        m_pszAppName = m_strAppName;
    }
    if (!m_pszHelpFilePath) {
        m_strHelpFilePath = path.Left(separator + 1) + m_strExeName + ".HLP";
        m_pszHelpFilePath = m_strHelpFilePath;
    }
    if (!m_pszProfileName) {
        m_strProfileName = m_strExeName + ".INI";
        m_pszProfileName = m_strProfileName;
    }
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    // After Run this is the parameter of WM_QUIT; when start-up fails before any message was read
    // it is still 0.
    return int(m_msgCur.wParam);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    if (nMaxMRU == 0)
        return;
    // A repeated call drops the old list without writing it and reads the stored one again.
    delete m_pRecentFileList;
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", int(nMaxMRU));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    CString path = DocumentPath(lpszFileName);
    CDocTemplate* bestTemplate = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* openDocument = nullptr;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* match = nullptr;
        CDocTemplate::Confidence confidence = pTemplate->MatchDocType(path, match);
        // Strictly greater, so among equal matches the template added first wins, and a template
        // that answers noAttempt is not chosen.
        if (confidence > bestMatch) {
            bestMatch = confidence;
            bestTemplate = pTemplate;
        }
        if (confidence == CDocTemplate::yesAlreadyOpen) {
            openDocument = match;
            break;
        }
    }
    if (openDocument)
        return openDocument;
    if (!bestTemplate) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return bestTemplate->OpenDocumentFile(path);
}

BOOL CWinApp::DoPromptFileName(CString&, UINT, DWORD, BOOL, CDocTemplate*)
{
    return FALSE;
}

BOOL CWinApp::SaveAllModified()
{
    // The first template that refuses ends the round, and those after it are not asked.
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew()
{
    POSITION pos = GetFirstDocTemplatePosition();
    if (!pos)
        return;
    GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    int index = int(nID - ID_FILE_MRU_FILE1);
    // The index is the distance from the first command id, so ID_FILE_MRU_FILE1 + 2 means entry 2.
    // FALSE leaves the command unhandled, so that routing goes on.
    if (!m_pRecentFileList || index >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[index].IsEmpty())
        return FALSE;
    // A file that no longer opens leaves the list; the command still counts as handled.
    if (!OpenDocumentFile((*m_pRecentFileList)[index]))
        m_pRecentFileList->Remove(index);
    return TRUE;
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString prompt = AfxFrameworkString(nIDPrompt);
    return AfxMessageBox(prompt, nType, nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp);
}
