// A file in memory that grows in steps of nGrowBytes as it is written.
#pragma once

#include <vector>

#include "platform/framework/CFile.h"

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    ~CMemFile() override;

    // Seeking before the start throws CFileException(badSeek); past the end is allowed, and a
    // write there fills the gap with zeros.
    LONG Seek(LONG lOff, UINT nFrom) override;
    DWORD GetPosition() const override { return m_nPosition; }
    DWORD GetLength() const override { return m_nFileSize; }
    void SetLength(DWORD dwNewLen);
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override { }
    void Close() override;
    void Abort() override { Close(); }

private:
    // Makes room for dwNewLen bytes, in whole steps of the grow size.
    void GrowFile(DWORD dwNewLen);

    UINT m_nGrowBytes;
    DWORD m_nPosition = 0;
    DWORD m_nFileSize = 0;
    std::vector<BYTE> m_buffer;
};
