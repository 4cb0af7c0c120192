#include "platform/framework/CFile.h"

#include "platform/base/LastError.h"
#include "platform/framework/Exceptions.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

[[noreturn]] void ThrowNotOpen(const CString& fileName)
{
    CFileException::ThrowOsError(ERROR_INVALID_HANDLE, fileName);
}

// The part of a path after its last separator or drive.
LPCSTR NameStart(const CString& path)
{
    LPCSTR text = path;
    LPCSTR name = text;
    for (LPCSTR p = text; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    }
    return name;
}

} // namespace

CFile::CFile()
    : m_hFile(hFileNull)
    , m_bCloseOnDelete(FALSE)
{
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

CString CFile::GetFileName() const
{
    return NameStart(GetFilePath());
}

CString CFile::GetFileTitle() const
{
    CString title = GetFileName();
    int dot = title.ReverseFind('.');
    return dot >= 0 ? title.Left(dot) : title;
}

LONG CFile::Seek(LONG, UINT)
{
    ThrowNotOpen(m_strFileName);
}

DWORD CFile::GetPosition() const
{
    ThrowNotOpen(m_strFileName);
}

DWORD CFile::GetLength() const
{
    ThrowNotOpen(m_strFileName);
}

void CFile::SetLength(DWORD)
{
    ThrowNotOpen(m_strFileName);
}

UINT CFile::Read(void*, UINT)
{
    ThrowNotOpen(m_strFileName);
}

void CFile::Write(const void*, UINT)
{
    ThrowNotOpen(m_strFileName);
}

void CFile::Flush() { }

void CFile::Close()
{
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

void CFile::Abort()
{
    m_hFile = hFileNull;
    m_strFileName.Empty();
}
