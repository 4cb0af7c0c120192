/*
 * Stores a document in one stream of a transacted compound file. OnOpenDocument and OnSaveDocument
 * are the outer steps: they catch what the inner ones throw, report it, delete the exception and
 * answer FALSE. LoadFromStorage and SaveToStorage work on whatever m_lpRootStg holds, so it must
 * be set before either runs. With m_bCompoundFile off, both outer steps hand over to CDocument.
 */
#include "platform/framework/COleDocument.h"

#include <string>

#include "platform/framework/CArchive.h"
#include "platform/framework/COleStreamFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/FrameworkStrings.h"
#include "platform/kernel/AnsiText.h"
#include "platform/kernel/Directories.h"
#include "platform/storage/StgFunctions.h"
#include "platform/storage/StorageTypes.h"

IMPLEMENT_DYNAMIC(COleDocument, CDocument)

namespace {

// Tried in order, so a file that cannot be opened for writing still opens for reading. Transacted
// mode keeps changes out of the file until the root's Commit in SaveToStorage.
constexpr DWORD openModes[] = {
    STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
    STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
};
constexpr DWORD createMode = STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_CREATE;

CString FullPath(LPCTSTR path)
{
    char full[MAX_PATH];
    // On success the result is the length without the terminator; when the buffer is too small it
    // is the size needed, which is not below sizeof(full). Zero means failure. In both bad cases
    // the path is used as given.
    DWORD length = GetFullPathNameA(path, sizeof(full), full, nullptr);
    return length > 0 && length < sizeof(full) ? CString(full) : CString(path);
}

} // namespace

COleDocument::~COleDocument()
{
    ReleaseRootStorage();
}

void COleDocument::ReleaseRootStorage()
{
    if (m_lpRootStg) {
        m_lpRootStg->Release();
        m_lpRootStg = nullptr;
    }
}

void COleDocument::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << DWORD(0);
        return;
    }
    DWORD count = 0;
    ar >> count;
    // The objects are read only to move the archive past them.
    for (; count > 0; --count)
        delete ar.ReadObject(nullptr);
}

void COleDocument::OpenRootStorage(LPCTSTR lpszPathName)
{
    std::u16string name = platform::WideFromAnsi(lpszPathName);
    IStorage* storage = nullptr;
    HRESULT sc = E_FAIL;
    for (DWORD mode : openModes) {
        sc = StgOpenStorage(
            reinterpret_cast<const WCHAR*>(name.c_str()), nullptr, mode, nullptr, 0, &storage);
        if (SUCCEEDED(sc))
            break;
    }
    if (FAILED(sc))
        AfxThrowOleException(sc);
    // The held storage is released only after the new one is open, so a throw above leaves
    // m_lpRootStg as it was.
    ReleaseRootStorage();
    m_lpRootStg = storage;
}

BOOL COleDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    if (!m_bCompoundFile)
        return CDocument::OnOpenDocument(lpszPathName);
    DeleteContents();
    // The held storage denies writing to others, so it must go before the same file can be opened
    // again for writing.
    ReleaseRootStorage();
    SetModifiedFlag();
    try {
        OpenRootStorage(lpszPathName);
        LoadFromStorage();
    } catch (CException* e) {
        ReleaseRootStorage();
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void COleDocument::LoadFromStorage()
{
    COleStreamFile file;
    CFileException error;
    if (!file.OpenStream(m_lpRootStg, szContents, CFile::modeRead | CFile::shareExclusive, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError);
    // bNoFlushOnDelete keeps the archive's destructor from flushing, so data reaches the file only
    // through an explicit Close.
    CArchive loadArchive(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    loadArchive.m_pDocument = this;
    try {
        Serialize(loadArchive);
        loadArchive.Close();
        file.Close();
    } catch (CException*) {
        // Both are aborted before rethrowing, which leaves their destructors nothing to close. The
        // exception itself is deleted by OnOpenDocument.
        loadArchive.Abort();
        file.Abort();
        throw;
    }
}

BOOL COleDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    if (!m_bCompoundFile)
        return CDocument::OnSaveDocument(lpszPathName);
    // Both paths are made absolute and compared without case: with C:\D as the current directory,
    // "a.dat" matches "C:\D\A.DAT".
    bool sameAsLoad = m_lpRootStg && FullPath(lpszPathName).CompareNoCase(FullPath(m_strPathName)) == 0;
    IStorage* previous = m_lpRootStg;
    IStorage* target = m_lpRootStg;
    try {
        if (!sameAsLoad) {
            std::u16string name = platform::WideFromAnsi(lpszPathName);
            HRESULT sc
                = StgCreateDocfile(reinterpret_cast<const WCHAR*>(name.c_str()), createMode, 0, &target);
            if (FAILED(sc))
                AfxThrowOleException(sc);
            // SaveToStorage writes to m_lpRootStg, so the new storage is put there first. The old
            // one stays in previous until the save has succeeded, so a failed save can put it
            // back.
            m_lpRootStg = target;
        }
        SaveToStorage();
    } catch (CException* e) {
        if (!sameAsLoad && target) {
            target->Release();
            m_lpRootStg = previous;
        }
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    if (!sameAsLoad && previous)
        previous->Release();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void COleDocument::SaveToStorage(CObject* pObject)
{
    COleStreamFile file;
    CFileException error;
    if (!file.CreateStream(m_lpRootStg, szContents,
            CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError);
    CArchive saveArchive(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    saveArchive.m_pDocument = this;
    try {
        if (pObject)
            pObject->Serialize(saveArchive);
        else
            Serialize(saveArchive);
        saveArchive.Close();
        file.Close();
    } catch (CException*) {
        saveArchive.Abort();
        file.Abort();
        throw;
    }
    // Closing the stream file commits only the stream; this commit moves the change from the
    // transacted root into the file. STGC_ONLYIFCURRENT refuses when someone else has committed
    // since the storage was opened.
    HRESULT sc = m_lpRootStg->Commit(STGC_ONLYIFCURRENT);
    if (sc != S_OK)
        AfxThrowOleException(sc);
}

void COleDocument::OnCloseDocument()
{
    // The base call may delete the document, so members are not touched after it.
    ReleaseRootStorage();
    CDocument::OnCloseDocument();
}
