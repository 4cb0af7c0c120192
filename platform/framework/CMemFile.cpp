/*
 * Keeps a file's bytes in a vector whose size is capacity only; the file's length and the
 * read/write position are counted separately. Write and SetLength get room from GrowFile before
 * they touch a byte, and Read stops at the length, so spare capacity is not handed out. Close
 * frees the storage and resets both counters, leaving an empty file.
 */
#include "platform/framework/CMemFile.h"

#include <algorithm>
#include <cstring>

#include "platform/framework/Exceptions.h"

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes ? nGrowBytes : 1024)
{
}

CMemFile::~CMemFile()
{
    Close();
}

void CMemFile::GrowFile(DWORD dwNewLen)
{
    if (dwNewLen <= m_buffer.size())
        return;
    uint64_t newSize = m_buffer.size();
    // With 1024-byte steps and an empty buffer, 1500 bytes needed give 2048. The sum is 64-bit so
    // it cannot wrap before passing dwNewLen.
    while (newSize < dwNewLen)
        newSize += m_nGrowBytes;
    try {
        m_buffer.resize(size_t(newSize));
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}

LONG CMemFile::Seek(LONG lOff, UINT nFrom)
{
    int64_t origin = nFrom == begin ? 0 : nFrom == current ? int64_t(m_nPosition) : int64_t(m_nFileSize);
    int64_t newPosition = origin + lOff;
    if (nFrom > end || newPosition < 0 || newPosition > 0x7FFFFFFF)
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = DWORD(newPosition);
    return LONG(m_nPosition);
}

void CMemFile::SetLength(DWORD dwNewLen)
{
    GrowFile(dwNewLen);
    // Capacity left from a longer, since shortened file still holds old bytes, so the added range
    // is cleared explicitly.
    if (dwNewLen > m_nFileSize)
        std::memset(m_buffer.data() + m_nFileSize, 0, dwNewLen - m_nFileSize);
    if (dwNewLen < m_nPosition)
        m_nPosition = dwNewLen;
    m_nFileSize = dwNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    UINT nRead = std::min<UINT>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_buffer.data() + m_nPosition, nRead);
    m_nPosition += nRead;
    return nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    uint64_t newEnd = uint64_t(m_nPosition) + nCount;
    if (newEnd > 0x7FFFFFFF)
        AfxThrowFileException(CFileException::diskFull);
    if (m_nPosition > m_nFileSize)
        SetLength(m_nPosition);
    GrowFile(DWORD(newEnd));
    std::memcpy(m_buffer.data() + m_nPosition, lpBuf, nCount);
    m_nPosition = DWORD(newEnd);
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

void CMemFile::Close()
{
    std::vector<BYTE>().swap(m_buffer);
    m_nPosition = 0;
    m_nFileSize = 0;
}
