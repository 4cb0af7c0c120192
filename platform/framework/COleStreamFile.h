// A file over a compound-file stream. Failures throw CFileException with the storage result as
// the system error.
#pragma once

#include "platform/framework/CFile.h"
#include "platform/storage/StorageInterfaces.h"

class COleStreamFile : public CFile {
    DECLARE_DYNAMIC(COleStreamFile)
public:
    // A given stream is used, not owned: deleting the file does not release it.
    explicit COleStreamFile(LPSTREAM lpStream = nullptr);
    ~COleStreamFile() override;

    // The flags are the storage modes (CFile's flags have the same values). A failure fills
    // pError and answers FALSE.
    BOOL OpenStream(LPSTORAGE lpStorage, LPCTSTR lpszStreamName,
        DWORD nOpenFlags = modeReadWrite | shareExclusive, CFileException* pError = nullptr);
    BOOL CreateStream(LPSTORAGE lpStorage, LPCTSTR lpszStreamName,
        DWORD nOpenFlags = modeReadWrite | shareExclusive | modeCreate, CFileException* pError = nullptr);

    void Attach(LPSTREAM lpStream);
    LPSTREAM Detach();
    IStream* GetStream() const { return m_lpStream; }

    LONG Seek(LONG lOff, UINT nFrom) override;
    DWORD GetPosition() const override;
    DWORD GetLength() const override;
    void SetLength(DWORD dwNewLen);
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    // Commits the stream.
    void Flush() override;
    // Commits and releases the stream.
    void Close() override;
    // Releases the stream without committing it; never throws.
    void Abort() override;

    // The file-exception cause for a storage result.
    static int CauseOf(HRESULT sc);

private:
    // Throws the file exception of a failed storage result.
    static void CheckStorage(HRESULT sc);
    // After opening or making the stream: FALSE with no stream and pError filled in when sc
    // failed, else TRUE with the stream closed when the object is deleted.
    BOOL TakeNewStream(HRESULT sc, CFileException* pError);
    // Releases the stream (when there is one); nothing closes it on deletion after that.
    void ReleaseStream();

    LPSTREAM m_lpStream;
};
