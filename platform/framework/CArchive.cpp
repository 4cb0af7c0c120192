/*
 * Moves scalars, raw blocks and counts between callers and a CFile through one buffer. When
 * loading, the bytes from m_pCur to m_pMax have been read from the file but not yet consumed; when
 * storing, those from m_pBufStart to m_pCur wait to be written and m_pMax stays at the buffer's
 * end. Scalars refill or flush the buffer when it runs short, while large blocks bypass it. Close
 * or Abort detaches the file, after which reads and writes throw.
 */
#include "platform/framework/CArchive.h"

#include <algorithm>
#include <cstring>

#include "platform/framework/CFile.h"
#include "platform/framework/Exceptions.h"

namespace {

// Must be no less than the largest scalar, 8 bytes: WriteScalar copies after a Flush without
// checking the room again, and FillBuffer can only gather what fits in the buffer.
constexpr UINT MinBufferSize = 128;

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile)
    , m_nMode(nMode)
    , m_nBufSize(std::max<UINT>(UINT(std::max(nBufSize, 0)), MinBufferSize))
{
    // A caller's buffer under 128 bytes is ignored: with nBufSize 64 the archive allocates 128
    // bytes of its own.
    if (lpBuf && nBufSize >= int(MinBufferSize)) {
        m_pBufStart = static_cast<BYTE*>(lpBuf);
    } else {
        m_ownBuffer.resize(m_nBufSize);
        m_pBufStart = m_ownBuffer.data();
    }
    m_pCur = m_pBufStart;
    // A loading archive starts empty; a storing one has the whole buffer free.
    m_pMax = IsLoading() ? m_pBufStart : m_pBufStart + m_nBufSize;
}

CArchive::~CArchive()
{
    // A destructor must not throw, so a framework exception from the last flush is dropped here. A
    // caller that has to know whether the final write succeeded calls Close itself.
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
    Abort();
}

void CArchive::ThrowIfWrongDirection(bool loading) const
{
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::generic);
    if (loading && !IsLoading())
        ThrowArchiveException(CArchiveException::writeOnly);
    if (!loading && !IsStoring())
        ThrowArchiveException(CArchiveException::readOnly);
}

void CArchive::ThrowArchiveException(int cause) const
{
    CString fileName = m_pFile ? m_pFile->GetFilePath() : CString();
    AfxThrowArchiveException(cause, fileName);
}

// A full buffer also answers 0, which callers take for the end of the file, so they make room
// first: FillBuffer moves the unread bytes down and Read resets both pointers.
UINT CArchive::ReadIntoBuffer()
{
    UINT room = UINT(m_pBufStart + m_nBufSize - m_pMax);
    if (room == 0 || !m_pFile)
        return 0;
    UINT nRead = m_pFile->Read(m_pMax, room);
    m_pMax += nRead;
    return nRead;
}

void CArchive::FillBuffer(UINT nBytesNeeded)
{
    UINT available = UINT(m_pMax - m_pCur);
    // The unread tail moves to the front to make room behind it. With 3 bytes left at the end of a
    // 128-byte buffer and 4 needed, the 3 move down and up to 125 more are read after them. The
    // two ranges may overlap, hence memmove.
    if (m_pCur != m_pBufStart) {
        std::memmove(m_pBufStart, m_pCur, available);
        m_pCur = m_pBufStart;
        m_pMax = m_pBufStart + available;
    }
    while (UINT(m_pMax - m_pCur) < nBytesNeeded) {
        if (ReadIntoBuffer() == 0)
            ThrowArchiveException(CArchiveException::endOfFile);
    }
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    ThrowIfWrongDirection(true);
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT remaining = nMax;
    while (remaining > 0) {
        if (m_pCur == m_pMax) {
            m_pCur = m_pMax = m_pBufStart;
            // With a 4096-byte buffer and 10000 bytes still wanted, 8192 go straight to the caller
            // and the last 1808 pass through the buffer. The buffer is empty at this point, so the
            // order of the bytes is kept.
            if (remaining >= m_nBufSize) {
                // Large blocks go straight from the file, in whole buffers.
                UINT direct = remaining - remaining % m_nBufSize;
                UINT nRead = m_pFile ? m_pFile->Read(out, direct) : 0;
                out += nRead;
                remaining -= nRead;
                if (nRead == 0)
                    break;
                continue;
            }
            if (ReadIntoBuffer() == 0)
                break;
        }
        UINT nCopy = std::min(remaining, UINT(m_pMax - m_pCur));
        std::memcpy(out, m_pCur, nCopy);
        m_pCur += nCopy;
        out += nCopy;
        remaining -= nCopy;
    }
    return nMax - remaining;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    ThrowIfWrongDirection(false);
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    while (nMax > 0) {
        // Buffered bytes must reach the file before a direct block does. Writing 10000 bytes to an
        // empty 4096-byte buffer fills it, flushes it, writes 4096 directly and leaves 1808
        // buffered.
        if (m_pCur == m_pMax) {
            Flush();
            if (nMax >= m_nBufSize) {
                UINT direct = nMax - nMax % m_nBufSize;
                m_pFile->Write(in, direct);
                in += direct;
                nMax -= direct;
                continue;
            }
        }
        UINT nCopy = std::min(nMax, UINT(m_pMax - m_pCur));
        std::memcpy(m_pCur, in, nCopy);
        m_pCur += nCopy;
        in += nCopy;
        nMax -= nCopy;
    }
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (IsLoading()) {
        // The file has been read ahead of the caller; seeking back by the unread count puts its
        // position where the archive's reader stands, so others can go on using the file from
        // there.
        if (m_pMax != m_pCur)
            m_pFile->Seek(-LONG(m_pMax - m_pCur), CFile::current);
        m_pCur = m_pMax = m_pBufStart;
    } else {
        if (m_pCur != m_pBufStart)
            m_pFile->Write(m_pBufStart, UINT(m_pCur - m_pBufStart));
        m_pCur = m_pBufStart;
    }
}

void CArchive::Close()
{
    // Flushing needs the file, so it comes before detaching. The CFile itself stays open, and a
    // second Close does nothing.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_pFile = nullptr;
    m_pCur = m_pBufStart;
    m_pMax = IsLoading() ? m_pBufStart : m_pBufStart + m_nBufSize;
}

template <typename T> CArchive& CArchive::WriteScalar(T value)
{
    ThrowIfWrongDirection(false);
    // A scalar is not split between two flushes: with 126 of 128 bytes used, a DWORD first sends
    // the 126 out and then starts at the front.
    if (UINT(m_pMax - m_pCur) < sizeof(T))
        Flush();
    // The host is little-endian, as the stored form is.
    std::memcpy(m_pCur, &value, sizeof(T));
    m_pCur += sizeof(T);
    return *this;
}

template <typename T> CArchive& CArchive::ReadScalar(T& value)
{
    ThrowIfWrongDirection(true);
    // FillBuffer throws when the data ends early, before value is touched.
    if (UINT(m_pMax - m_pCur) < sizeof(T))
        FillBuffer(sizeof(T));
    std::memcpy(&value, m_pCur, sizeof(T));
    m_pCur += sizeof(T);
    return *this;
}

static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(float) == 4 && sizeof(double) == 8);

CArchive& CArchive::operator<<(BYTE by)
{
    return WriteScalar(by);
}
CArchive& CArchive::operator<<(WORD w)
{
    return WriteScalar(w);
}
CArchive& CArchive::operator<<(LONG l)
{
    return WriteScalar(l);
}
CArchive& CArchive::operator<<(DWORD dw)
{
    return WriteScalar(dw);
}
CArchive& CArchive::operator<<(short s)
{
    return WriteScalar(s);
}
CArchive& CArchive::operator<<(char ch)
{
    return WriteScalar(ch);
}
CArchive& CArchive::operator<<(float f)
{
    return WriteScalar(f);
}
CArchive& CArchive::operator<<(double d)
{
    return WriteScalar(d);
}
CArchive& CArchive::operator<<(LONGLONG ll)
{
    return WriteScalar(ll);
}
CArchive& CArchive::operator<<(ULONGLONG ull)
{
    return WriteScalar(ull);
}

CArchive& CArchive::operator>>(BYTE& by)
{
    return ReadScalar(by);
}
CArchive& CArchive::operator>>(WORD& w)
{
    return ReadScalar(w);
}
CArchive& CArchive::operator>>(LONG& l)
{
    return ReadScalar(l);
}
CArchive& CArchive::operator>>(DWORD& dw)
{
    return ReadScalar(dw);
}
CArchive& CArchive::operator>>(short& s)
{
    return ReadScalar(s);
}
CArchive& CArchive::operator>>(char& ch)
{
    return ReadScalar(ch);
}
CArchive& CArchive::operator>>(float& f)
{
    return ReadScalar(f);
}
CArchive& CArchive::operator>>(double& d)
{
    return ReadScalar(d);
}
CArchive& CArchive::operator>>(LONGLONG& ll)
{
    return ReadScalar(ll);
}
CArchive& CArchive::operator>>(ULONGLONG& ull)
{
    return ReadScalar(ull);
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // 0xFFFF itself needs the long form because that word is the marker: 65534 takes two bytes,
    // 65535 takes six.
    if (dwCount < 0xFFFF) {
        *this << WORD(dwCount);
    } else {
        *this << WORD(0xFFFF) << DWORD(dwCount);
    }
}

DWORD_PTR CArchive::ReadCount()
{
    WORD wCount = 0;
    *this >> wCount;
    if (wCount != 0xFFFF)
        return wCount;
    DWORD dwCount = 0;
    *this >> dwCount;
    return dwCount;
}

UINT CArchive::GetObjectSchema()
{
    UINT nResult = m_nObjectSchema;
    // Reset on reading, so a Serialize that needs the schema more than once must keep it in a
    // local variable.
    m_nObjectSchema = UINT(-1);
    return nResult;
}
