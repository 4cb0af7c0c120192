// The structured-storage interfaces, shaped as the platform declares them: methods, names and
// argument orders as documented. Names are UTF-16.
#pragma once

#include "platform/storage/StorageTypes.h"

// Declaration order here and in the classes below fixes the vtable slots, so a method added or
// moved shifts those after it for callers already built.
class ISequentialStream : public IUnknown {
public:
    // Reads up to cb bytes; fewer at the end of the stream, still S_OK.
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;

protected:
    // Protected and non-virtual: an object ends through Release, and delete on an interface
    // pointer does not compile.
    ~ISequentialStream() = default;
};

class IStream : public ISequentialStream {
public:
    // The move is signed, to allow going backwards; the resulting position is unsigned.
    virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;

protected:
    ~IStream() = default;
};
typedef IStream* LPSTREAM;

// Hands out STATSTG records in batches; a name in a record is the receiver's to free with
// CoTaskMemFree.
class IEnumSTATSTG : public IUnknown {
public:
    // S_OK when celt records were returned, S_FALSE when fewer.
    virtual HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;

protected:
    ~IEnumSTATSTG() = default;
};
typedef IEnumSTATSTG* LPENUMSTATSTG;

// Holds named streams and further storages. The objects answered through ppstm, ppstg and ppenum
// come with a reference that the caller must release.
class IStorage : public IUnknown {
public:
    virtual HRESULT CreateStream(
        const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2, IStream** ppstm)
        = 0;
    // Here reserved1 is a pointer and stands before grfMode, unlike in CreateStream.
    virtual HRESULT OpenStream(
        const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2, IStream** ppstm)
        = 0;
    virtual HRESULT CreateStorage(
        const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2, IStorage** ppstg)
        = 0;
    // StorageObject accepts neither a pstgPriority nor a snbExclude; both must be null there.
    virtual HRESULT OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode,
        SNB snbExclude, DWORD reserved, IStorage** ppstg)
        = 0;
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum)
        = 0;
    virtual HRESULT DestroyElement(const OLECHAR* pwcsName) = 0;
    virtual HRESULT RenameElement(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName) = 0;
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;

protected:
    ~IStorage() = default;
};
typedef IStorage* LPSTORAGE;
