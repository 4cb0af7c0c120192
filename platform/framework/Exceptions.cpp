/*
 * Throws the framework's exceptions, turns them into readable text and frees them. The throwing
 * functions allocate with new, so a handler receives a pointer and has to finish with Delete. A
 * system file error passes through OsErrorToException to become a cause, and that cause later
 * picks a sentence from a table. Classes with a message fill the caller's buffer through
 * CopyMessage and answer TRUE; the base class answers FALSE, which makes ReportError fall back to
 * a message id.
 */
#include "platform/framework/Exceptions.h"

#include "platform/base/LastError.h"
#include "platform/base/Strings.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FrameworkStrings.h"

// The second argument is the direct base and has to agree with the class declaration in the
// header, where DECLARE_DYNAMIC is the other half of each pair.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)

namespace {

// Common ending of the GetErrorMessage overrides. It answers TRUE even when no text was copied,
// because the answer says that a message exists.
BOOL CopyMessage(const CString& message, LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // lstrcpyn counts the terminator, so a size of 8 gives at most 7 characters. A null buffer or
    // zero size skips the copy.
    if (lpszError && nMaxError > 0)
        lstrcpyn(lpszError, message, int(nMaxError));
    return TRUE;
}

// Puts the file name (or "an unnamed file") where the template says %1.
CString WithFileName(LPCSTR templateText, const CString& fileName)
{
    CString message(templateText);
    // An empty name still gives a full sentence, such as "an unnamed file was not found."
    message.Replace("%1", fileName.IsEmpty() ? "an unnamed file" : LPCSTR(fileName));
    return message;
}

} // namespace

// The pointer must not be used after this call, since the object may be gone. An exception that
// was not made with new needs bAutoDelete FALSE.
void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// The buffer is emptied even though there is no message, so a caller that ignores the answer still
// reads a valid string.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError > 0)
        *lpszError = '\0';
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    char message[512];
    UINT helpContext = 0;
    // The message is cut to 511 characters to fit the buffer.
    if (GetErrorMessage(message, sizeof(message), &helpContext))
        return AfxMessageBox(message, nType, helpContext);
    // With the default nMessageID of 0, the text saying that no error description is available is
    // shown.
    return AfxMessageBox(nMessageID ? nMessageID : AFX_IDP_NO_ERROR_AVAILABLE, nType, helpContext);
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CResourceException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage("A required resource was unavailable.", lpszError, nMaxError, pnHelpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage("An unsupported operation was attempted.", lpszError, nMaxError, pnHelpContext);
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause)
    , m_strFileName(lpszArchiveName)
{
}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    // Indexed by m_cause, so the order must match the enum in the header: endOfFile is 3 and picks
    // the fourth text. A new cause needs its text at the same position.
    static const char* const texts[] = {
        "No error occurred.",
        "An unexpected error occurred while accessing %1.",
        "An attempt was made to write to %1 while reading it.",
        "An attempt was made to access %1 past its end.",
        "An attempt was made to read from %1 while writing it.",
        "%1 has a bad format.",
        "%1 contained an unexpected object.",
        "%1 contains an incorrect schema.",
    };
    // A cause outside the enum, such as 42, is treated as generic, which keeps the index inside
    // the table. Adding a cause after badSchema means raising this bound too.
    int cause = m_cause >= none && m_cause <= badSchema ? m_cause : generic;
    return CopyMessage(WithFileName(texts[cause], m_strFileName), lpszError, nMaxError, pnHelpContext);
}

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause)
    , m_lOsError(lOsError)
    , m_strFileName(lpszArchiveName)
{
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    // Follows the order of this class's own enum, which differs from the archive one: endOfFile is
    // 14 here, not 3.
    static const char* const texts[] = {
        "No error occurred.",
        "An unexpected error occurred while accessing %1.",
        "%1 was not found.",
        "%1 contains an invalid path.",
        "%1 could not be opened because there are too many open files.",
        "Access to %1 was denied.",
        "An incorrect file handle was associated with %1.",
        "%1 could not be removed because it is the current directory.",
        "%1 could not be created because the directory is full.",
        "Seek failed on %1.",
        "A hardware I/O error was reported while accessing %1.",
        "A sharing violation occurred while accessing %1.",
        "A locking violation occurred while accessing %1.",
        "Disk full while accessing %1.",
        "An attempt was made to access %1 past its end.",
    };
    int cause = m_cause >= none && m_cause <= endOfFile ? m_cause : generic;
    return CopyMessage(WithFileName(texts[cause], m_strFileName), lpszError, nMaxError, pnHelpContext);
}

// Folds many system codes into few causes, so detail is lost: an existing file and a
// write-protected disk both become accessDenied. The exact code survives only in m_lOsError.
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return accessDenied;
    case ERROR_DIR_NOT_EMPTY:
        return removeCurrentDir;
    case ERROR_NOT_READY:
        return hardIO;
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        // Any code not listed still gives a usable cause and message.
        return generic;
    }
}

// The code comes in as an argument, so the caller has to read GetLastError before another call
// changes it. ERROR_SHARING_VIOLATION, for example, becomes sharingViolation, and GetErrorMessage
// then reports a sharing violation on the named file.
void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    CString message;
    // The cast prints the signed code as its bit pattern, padded to eight digits: E_FAIL appears
    // as 0x80004005.
    message.Format("An OLE error 0x%08X occurred.", unsigned(m_sc));
    return CopyMessage(message, lpszError, nMaxError, pnHelpContext);
}

// Like the other throwing functions here, relies on the default bAutoDelete of TRUE, so Delete in
// the handler frees the object.
void AfxThrowMemoryException()
{
    throw new CMemoryException;
}

void AfxThrowResourceException()
{
    throw new CResourceException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

// Ends an operation after the user has been told. CDataExchange::Fail throws it and
// CWnd::UpdateData catches it.
void AfxThrowUserException()
{
    throw new CUserException;
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

// Takes the cause as given and does not derive it from lOsError; ThrowOsError is the one that
// translates.
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowOleException(SCODE sc)
{
    throw new COleException(sc);
}
