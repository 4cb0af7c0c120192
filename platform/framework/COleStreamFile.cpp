/*
 * Lets file-style code read and write an IStream. Each transfer, seek or size call goes straight
 * to the stream, and CheckStorage turns a failed HRESULT into a CFileException. OpenStream and
 * CreateStream instead report failure through their result and pError. A stream they obtain is
 * closed by the destructor, while one given by the constructor or Attach is left alone there;
 * m_bCloseOnDelete records which case holds. The calls that move data, seek or measure need a
 * stream, as they do not test for null.
 */
#include "platform/framework/COleStreamFile.h"

#include <string>

#include "platform/framework/Exceptions.h"
#include "platform/storage/StorageTypes.h"

IMPLEMENT_DYNAMIC(COleStreamFile, CFile)

namespace {

// Stream names are widened byte by byte.
std::u16string WideName(LPCTSTR name)
{
    std::u16string wide;
    // The unsigned cast keeps bytes above 127 positive: 0xE9 becomes U+00E9, where a signed char
    // would extend to U+FFE9. A null name gives an empty string.
    for (; name && *name; ++name)
        wide += char16_t(static_cast<unsigned char>(*name));
    return wide;
}

void FillError(CFileException* pError, HRESULT sc)
{
    if (!pError)
        return;
    pError->m_lOsError = sc;
    pError->m_cause = COleStreamFile::CauseOf(sc);
}

} // namespace

COleStreamFile::COleStreamFile(LPSTREAM lpStream)
    : m_lpStream(lpStream)
{
}

COleStreamFile::~COleStreamFile()
{
    // Exceptions must not leave a destructor, so a failed commit is dropped. Close throws before
    // it reaches ReleaseStream, so Abort is needed to release the stream.
    if (m_lpStream && m_bCloseOnDelete) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
            Abort();
        }
    }
}

int COleStreamFile::CauseOf(HRESULT sc)
{
    // Several storage results share one cause, so the exact code survives only in m_lOsError.
    // Results not listed, S_FALSE among them, become generic.
    switch (sc) {
    case S_OK:
        return CFileException::none;
    case STG_E_FILENOTFOUND:
        return CFileException::fileNotFound;
    case STG_E_PATHNOTFOUND:
    case STG_E_INVALIDNAME:
        return CFileException::badPath;
    case STG_E_TOOMANYOPENFILES:
        return CFileException::tooManyOpenFiles;
    case STG_E_ACCESSDENIED:
    case STG_E_FILEALREADYEXISTS:
        return CFileException::accessDenied;
    case STG_E_INVALIDHEADER:
    case STG_E_DOCFILECORRUPT:
        return CFileException::invalidFile;
    case STG_E_READFAULT:
    case STG_E_WRITEFAULT:
        return CFileException::hardIO;
    case STG_E_SHAREVIOLATION:
        return CFileException::sharingViolation;
    case STG_E_MEDIUMFULL:
    case STG_E_DOCFILETOOLARGE:
        return CFileException::diskFull;
    default:
        return CFileException::generic;
    }
}

void COleStreamFile::CheckStorage(HRESULT sc)
{
    if (FAILED(sc))
        AfxThrowFileException(CauseOf(sc), sc);
}

BOOL COleStreamFile::TakeNewStream(HRESULT sc, CFileException* pError)
{
    if (FAILED(sc)) {
        m_lpStream = nullptr;
        FillError(pError, sc);
        return FALSE;
    }
    // Set only on success, so after a failure the destructor has nothing to close.
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

void COleStreamFile::ReleaseStream()
{
    if (m_lpStream) {
        m_lpStream->Release();
        m_lpStream = nullptr;
    }
    m_bCloseOnDelete = FALSE;
}

BOOL COleStreamFile::OpenStream(
    LPSTORAGE lpStorage, LPCTSTR lpszStreamName, DWORD nOpenFlags, CFileException* pError)
{
    // The storage call runs first, as an argument, and fills m_lpStream before TakeNewStream looks
    // at the result. A stream already held is not released here, so close or detach it beforehand.
    return TakeNewStream(
        lpStorage->OpenStream(WideName(lpszStreamName).c_str(), nullptr, nOpenFlags, 0, &m_lpStream), pError);
}

BOOL COleStreamFile::CreateStream(
    LPSTORAGE lpStorage, LPCTSTR lpszStreamName, DWORD nOpenFlags, CFileException* pError)
{
    return TakeNewStream(
        lpStorage->CreateStream(WideName(lpszStreamName).c_str(), nOpenFlags, 0, 0, &m_lpStream), pError);
}

void COleStreamFile::Attach(LPSTREAM lpStream)
{
    m_lpStream = lpStream;
    m_bCloseOnDelete = FALSE;
}

LPSTREAM COleStreamFile::Detach()
{
    // The reference passes to the caller unreleased, and the file is left without a stream.
    LPSTREAM lpStream = m_lpStream;
    m_lpStream = nullptr;
    m_bCloseOnDelete = FALSE;
    return lpStream;
}

LONG COleStreamFile::Seek(LONG lOff, UINT nFrom)
{
    LARGE_INTEGER offset;
    offset.QuadPart = lOff;
    ULARGE_INTEGER newPosition {};
    // nFrom is passed on unchanged, so it must be one of the STREAM_SEEK_ values. Offsets and
    // positions are 32 bits wide here, though the stream counts in 64.
    CheckStorage(m_lpStream->Seek(offset, nFrom, &newPosition));
    return LONG(newPosition.u.LowPart);
}

DWORD COleStreamFile::GetPosition() const
{
    LARGE_INTEGER offset;
    offset.QuadPart = 0;
    ULARGE_INTEGER position {};
    // Moving by zero from the current place changes nothing but reports the position.
    CheckStorage(m_lpStream->Seek(offset, STREAM_SEEK_CUR, &position));
    return position.u.LowPart;
}

DWORD COleStreamFile::GetLength() const
{
    STATSTG stat {};
    // STATFLAG_NONAME spares the stream from allocating a name that would have to be freed here.
    CheckStorage(m_lpStream->Stat(&stat, STATFLAG_NONAME));
    return stat.cbSize.u.LowPart;
}

void COleStreamFile::SetLength(DWORD dwNewLen)
{
    ULARGE_INTEGER size;
    size.QuadPart = dwNewLen;
    CheckStorage(m_lpStream->SetSize(size));
}

UINT COleStreamFile::Read(void* lpBuf, UINT nCount)
{
    ULONG nRead = 0;
    CheckStorage(m_lpStream->Read(lpBuf, nCount, &nRead));
    // A count below nCount is not an error; it is how the end of the stream shows.
    return nRead;
}

void COleStreamFile::Write(const void* lpBuf, UINT nCount)
{
    ULONG nWritten = 0;
    CheckStorage(m_lpStream->Write(lpBuf, nCount, &nWritten));
    // A stream may take fewer bytes and still report success; callers get no count back, so a
    // short write is raised as a full disk.
    if (nWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, STG_E_MEDIUMFULL);
}

void COleStreamFile::Flush()
{
    // Under a transacted root storage this publishes the data only to that root, which needs its
    // own commit.
    CheckStorage(m_lpStream->Commit(STGC_DEFAULT));
}

void COleStreamFile::Close()
{
    if (m_lpStream)
        Flush();
    // Reached only when the commit succeeded; after a throw the stream is still held and Abort can
    // release it. The release ignores m_bCloseOnDelete, so an attached stream is released too.
    ReleaseStream();
}

void COleStreamFile::Abort()
{
    // The result of Revert is ignored so that cleanup can go on to the release.
    if (m_lpStream)
        m_lpStream->Revert();
    ReleaseStream();
}
