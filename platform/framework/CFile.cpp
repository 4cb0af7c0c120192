/*
 * Wraps a kernel file handle and turns failed system calls into CFileException, while Open reports
 * through its result and Abort stays silent. The helpers at the top translate the open flags into
 * CreateFile's arguments and take paths apart. A successful Open sets the handle, the path and the
 * mark that the destructor should close it; reading, writing and seeking use the handle and name
 * the path in their errors, and Close clears the three again.
 */
#include "platform/framework/CFile.h"

#include "platform/base/LastError.h"
#include "platform/framework/Exceptions.h"
#include "platform/kernel/Directories.h"
#include "platform/kernel/FileManagement.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/KernelObject.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// The part of a path after its last separator or drive.
LPCSTR NameStart(LPCSTR path)
{
    // Answers a pointer into the path itself: "C:\dir\a.txt" and "C:a.txt" both give "a.txt", and
    // a path ending in a separator gives an empty string.
    LPCSTR name = path;
    for (LPCSTR p = path; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    }
    return name;
}

CString FullPath(LPCTSTR lpszFileName)
{
    char buffer[MAX_PATH];
    DWORD length = GetFullPathNameA(lpszFileName, MAX_PATH, buffer, nullptr);
    // A length of 0 is a failure and one of MAX_PATH or more means the buffer was too small;
    // either way the name is kept as given.
    return length > 0 && length < MAX_PATH ? CString(buffer) : CString(lpszFileName);
}

DWORD AccessOf(UINT nOpenFlags)
{
    // The access modes are values of a two-bit field, not separate flags: modeRead is 0 and cannot
    // be tested as a bit.
    switch (nOpenFlags & 3) {
    case CFile::modeWrite:
        return GENERIC_WRITE;
    case CFile::modeReadWrite:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return GENERIC_READ;
    }
}

DWORD ShareModeOf(UINT nOpenFlags)
{
    // The field is compared whole because shareDenyRead (0x30) contains the bits of both
    // shareExclusive and shareDenyWrite. 0x1020 & 0x70 is 0x20, which lets others read but not
    // write.
    switch (nOpenFlags & 0x70) {
    case CFile::shareDenyWrite:
        return FILE_SHARE_READ;
    case CFile::shareDenyRead:
        return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
        return 0;
    }
}

DWORD DispositionOf(UINT nOpenFlags)
{
    if (!(nOpenFlags & CFile::modeCreate))
        return OPEN_EXISTING;
    // modeNoTruncate counts only together with modeCreate; it then opens an existing file with its
    // contents kept, or makes a new one.
    return (nOpenFlags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
}

} // namespace

CFile::CFile()
    : m_hFile(hFileNull)
    , m_bCloseOnDelete(FALSE)
{
}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags)
    : CFile()
{
    // The delegated constructor has finished by now, so a throw from here still runs the
    // destructor, which finds no handle to close.
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // A handle put into m_hFile without Open is left for its owner to close. In a destructor the
    // call reaches CFile's own Abort, not an override.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_bCloseOnDelete = FALSE;
    m_hFile = hFileNull;
    // Resolved now, so a later change of the current directory does not alter the path.
    m_strFileName = FullPath(lpszFileName);
    HANDLE file = CreateFileA(lpszFileName, AccessOf(nOpenFlags), ShareModeOf(nOpenFlags), nullptr,
        DispositionOf(nOpenFlags), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (pError) {
            // The system error is read before anything else is called that could replace it.
            pError->m_lOsError = LONG(GetLastError());
            pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = file;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    if (!DeleteFileA(lpszFileName))
        CFileException::ThrowOsError(LONG(GetLastError()), lpszFileName);
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    if (!MoveFileA(lpszOldName, lpszNewName))
        CFileException::ThrowOsError(LONG(GetLastError()), lpszOldName);
}

CString CFile::GetFileName() const
{
    // Goes through the virtual GetFilePath, so a derived file that answers another path gets the
    // matching name and title.
    CString path = GetFilePath();
    return NameStart(path);
}

CString CFile::GetFileTitle() const
{
    CString title = GetFileName();
    int dot = title.ReverseFind('.');
    // Cuts at the last dot: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty title.
    return dot >= 0 ? title.Left(dot) : title;
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    DWORD position = SetFilePointer(m_hFile, lOff, nullptr, nFrom);
    if (position == INVALID_SET_FILE_POINTER)
        CFileException::ThrowOsError(LONG(GetLastError()), m_strFileName);
    return LONG(position);
}

DWORD CFile::GetPosition() const
{
    DWORD position = SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
    if (position == INVALID_SET_FILE_POINTER)
        CFileException::ThrowOsError(LONG(GetLastError()), m_strFileName);
    return position;
}

DWORD CFile::GetLength() const
{
    // INVALID_FILE_SIZE can also be a real low half of a size, so only the last error tells a
    // failure, and an old one must be cleared first.
    SetLastError(NO_ERROR);
    DWORD length = GetFileSize(m_hFile, nullptr);
    if (length == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        CFileException::ThrowOsError(LONG(GetLastError()), m_strFileName);
    return length;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    DWORD nRead = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &nRead, nullptr))
        CFileException::ThrowOsError(LONG(GetLastError()), m_strFileName);
    return nRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD nWritten = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &nWritten, nullptr))
        CFileException::ThrowOsError(LONG(GetLastError()), m_strFileName);
    // The system call itself succeeded here, so there is no system error to pass on and -1 stands
    // in its place.
    if (nWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile))
        CFileException::ThrowOsError(LONG(GetLastError()), m_strFileName);
}

void CFile::Close()
{
    BOOL failed = FALSE;
    if (m_hFile != hFileNull)
        failed = !CloseHandle(m_hFile);
    // The object counts as closed before any throw, so neither a second Close nor the destructor
    // uses the old handle again.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (failed)
        CFileException::ThrowOsError(LONG(GetLastError()));
}

void CFile::Abort()
{
    if (m_hFile != hFileNull) {
        CloseHandle(m_hFile);
        m_hFile = hFileNull;
    }
    m_strFileName.Empty();
}
