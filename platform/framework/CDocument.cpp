/*
 * Carries a document through new, open, save and close, with the prompts between them. The menu
 * commands lead into SaveModified, DoFileSave and DoSave, which settle whether and under which
 * name to write; OnOpenDocument and OnSaveDocument then move the data through an archive over a
 * CFile. Both pair GetFile with ReleaseFile and turn an exception into a report and a FALSE
 * result. In both, the modified flag is cleared only after everything has succeeded, because
 * SaveModified relies on it.
 */
#include "platform/framework/CDocument.h"

#include "platform/base/LastError.h"
#include "platform/framework/CArchive.h"
#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CFile.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/FrameworkStrings.h"
#include "platform/kernel/Directories.h"
#include "platform/kernel/FileManagement.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/TempFiles.h"
#include "platform/storage/StorageTypes.h"
#include "platform/user/MessageBox.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

constexpr DWORD hideReadOnly = 0x0004;
constexpr DWORD pathMustExist = 0x0800;

// The name part of a path.
CString FileTitleOf(const CString& path)
{
    // Stays -1 when there is no separator, so Mid starts at 0 and the whole path is the title.
    int separator = -1;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':')
            separator = i;
    return path.Mid(separator + 1);
}

// Keeps the trailing separator: "C:\data\a.txt" has 13 characters and a title of 5, which leaves
// the 8 of "C:\data\". A bare "a.txt" leaves nothing and becomes ".", the current directory.
CString DirectoryOf(const CString& path)
{
    CString title = FileTitleOf(path);
    CString directory = path.Left(path.GetLength() - title.GetLength());
    return directory.IsEmpty() ? CString(".") : directory;
}

// Answers 0 for a cause without a message of its own, and ReportSaveLoadException then uses its
// caller's default. The two helpers below follow the same rule.
UINT PromptForFileError(const CFileException& e, BOOL bSaving)
{
    switch (e.m_cause) {
    case CFileException::fileNotFound:
    case CFileException::badPath:
        return AFX_IDP_FAILED_INVALID_PATH;
    case CFileException::diskFull:
        return AFX_IDP_FAILED_DISK_FULL;
    case CFileException::accessDenied:
    case CFileException::sharingViolation:
    case CFileException::lockViolation:
        return bSaving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
    case CFileException::hardIO:
    case CFileException::badSeek:
        return bSaving ? AFX_IDP_FAILED_IO_ERROR_WRITE : AFX_IDP_FAILED_IO_ERROR_READ;
    // Running out of data while reading means the content is not what Serialize expected, so it is
    // reported as a bad format and not as an I/O error.
    case CFileException::endOfFile:
        return AFX_IDP_FAILED_INVALID_FORMAT;
    default:
        return 0;
    }
}

UINT PromptForArchiveError(const CArchiveException& e)
{
    switch (e.m_cause) {
    case CArchiveException::endOfFile:
    case CArchiveException::badIndex:
    case CArchiveException::badClass:
    case CArchiveException::badSchema:
        return AFX_IDP_FAILED_INVALID_FORMAT;
    default:
        return 0;
    }
}

UINT PromptForStorageError(const COleException& e, BOOL bSaving)
{
    switch (e.m_sc) {
    case STG_E_FILENOTFOUND:
    case STG_E_PATHNOTFOUND:
    case STG_E_INVALIDNAME:
        return AFX_IDP_FAILED_INVALID_PATH;
    case STG_E_MEDIUMFULL:
        return AFX_IDP_FAILED_DISK_FULL;
    case STG_E_ACCESSDENIED:
    case STG_E_SHAREVIOLATION:
        return bSaving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
    case STG_E_READFAULT:
        return AFX_IDP_FAILED_IO_ERROR_READ;
    case STG_E_WRITEFAULT:
        return AFX_IDP_FAILED_IO_ERROR_WRITE;
    case STG_E_INVALIDHEADER:
    case STG_E_DOCFILECORRUPT:
        return AFX_IDP_FAILED_INVALID_FORMAT;
    case STG_E_FILEALREADYEXISTS: // not a compound file
        return bSaving ? 0 : AFX_IDP_FAILED_INVALID_FORMAT;
    default:
        return 0;
    }
}

} // namespace

CDocument::~CDocument()
{
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    char fullPath[MAX_PATH];
    DWORD length = GetFullPathNameA(lpszPathName, sizeof(fullPath), fullPath, nullptr);
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed, which is not below sizeof(fullPath). In that case, and on 0, the path is kept as
    // given.
    m_strPathName = length > 0 && length < sizeof(fullPath) ? CString(fullPath) : CString(lpszPathName);
    SetTitle(FileTitleOf(m_strPathName));
    if (bAddToMRU && AfxGetApp())
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFileException fileError;
    // The file is opened before DeleteContents, so a file that can't be opened leaves the present
    // document untouched.
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fileError);
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fileError, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag();
    CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete);
    loadArchive.m_pDocument = this;
    try {
        // A file of zero length skips Serialize and opens as an empty document, where reading from
        // it would run into the end of the file.
        if (pFile->GetLength() != 0)
            Serialize(loadArchive);
        loadArchive.Close();
        ReleaseFile(pFile, FALSE);
    } catch (CException* e) {
        // The archive still refers to pFile, so it is aborted before ReleaseFile deletes the file
        // object. Whatever Serialize had read so far is then thrown away.
        loadArchive.Abort();
        ReleaseFile(pFile, TRUE);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    // The document goes to a new file beside the old one, which it replaces only when complete.
    char workName[MAX_PATH];
    // With 0 as the unique number the call also creates the file, which is why the failure paths
    // below delete workName. It lies in the target's directory so that the final move is a rename
    // on the same volume.
    if (!GetTempFileNameA(DirectoryOf(lpszPathName), "sav", 0, workName)) {
        CFileException error(
            CFileException::OsErrorToException(LONG(GetLastError())), LONG(GetLastError()), lpszPathName);
        ReportSaveLoadException(lpszPathName, &error, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    CFileException fileError;
    CFile* pFile
        = GetFile(workName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fileError);
    if (!pFile) {
        DeleteFileA(workName);
        // The error should name the document the user asked for, not the temporary file.
        fileError.m_strFileName = lpszPathName;
        ReportSaveLoadException(lpszPathName, &fileError, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    CArchive saveArchive(pFile, CArchive::store | CArchive::bNoFlushOnDelete);
    saveArchive.m_pDocument = this;
    bool released = false;
    try {
        Serialize(saveArchive);
        saveArchive.Close();
        // Set before ReleaseFile, not after: if closing or the later move throws, the handler must
        // not release pFile a second time.
        released = true;
        ReleaseFile(pFile, FALSE);
        // One rename over the old file: at every moment the name holds either file, whole.
        if (!MoveFileExA(workName, lpszPathName, MOVEFILE_REPLACE_EXISTING))
            CFileException::ThrowOsError(LONG(GetLastError()), lpszPathName);
    } catch (CException* e) {
        saveArchive.Abort();
        if (!released)
            ReleaseFile(pFile, TRUE);
        DeleteFileA(workName);
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Frames go first, while the document still has its contents for views being destroyed. After
    // the delete below no member may be touched, and callers must treat the document as gone.
    CloseFrames();
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    // A CUserException stands for a failure that needs no further message, so nothing is shown.
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return;
    UINT nIDP = 0;
    if (e && e->IsKindOf(RUNTIME_CLASS(CFileException)))
        nIDP = PromptForFileError(*static_cast<CFileException*>(e), bSaving);
    else if (e && e->IsKindOf(RUNTIME_CLASS(CArchiveException)))
        nIDP = PromptForArchiveError(*static_cast<CArchiveException*>(e));
    else if (e && e->IsKindOf(RUNTIME_CLASS(COleException)))
        nIDP = PromptForStorageError(*static_cast<COleException*>(e), bSaving);
    CString prompt;
    AfxFormatString1(prompt, nIDP ? nIDP : nIDPDefault, lpszPathName);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDP ? nIDP : nIDPDefault);
}

CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    CFile* pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

// The frame and close paths ask this before giving up the data. A failed save, or a cancelled file
// name prompt, also answers FALSE, so choosing Yes never loses the changes by closing anyway.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : FileTitleOf(m_strPathName);
    if (name.IsEmpty())
        name = AfxFrameworkString(AFX_IDS_UNTITLED);
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName;
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        // A document without a path proposes its title as the file name, but only when the new
        // name will become its own.
        if (bReplace && newName.IsEmpty())
            newName = m_strTitle;
        if (!AfxGetApp()
            || !AfxGetApp()->DoPromptFileName(
                newName, AFX_IDS_SAVEFILE, hideReadOnly | pathMustExist, FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(newName))
        return FALSE;
    // Reached only after a successful write, so a failed save keeps the old path and title.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // A missing file reports every attribute bit, so it is saved under a name asked for.
    if (GetFileAttributesA(m_strPathName) & FILE_ATTRIBUTE_READONLY)
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}
