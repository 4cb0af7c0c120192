// The framework's serialization archive over a CFile: buffered little-endian scalars, raw bytes,
// counts, and object references in the framework's own wire format.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/framework/CObject.h"

class CFile;
class CDocument;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // nBufSize is raised to 128 when smaller; lpBuf, when given, is used instead of an own buffer.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Closes the archive unless it was made with bNoFlushOnDelete; then the buffer is dropped.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    // The document the archive serves, set by its maker.
    CDocument* m_pDocument = nullptr;

    // Answers the number of bytes read: fewer than nMax at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Storing: writes the buffer to the file. Loading: seeks the file back over unread bytes.
    void Flush();
    void Close();
    // Detaches from the file without writing the buffer; never throws.
    void Abort();

    CArchive& operator<<(BYTE by);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(LONG l);
    CArchive& operator<<(DWORD dw);
    CArchive& operator<<(short s);
    CArchive& operator<<(char ch);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(LONGLONG ll);
    CArchive& operator<<(ULONGLONG ull);

    // Throw CArchiveException(endOfFile) when the archive ends inside the value.
    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(LONG& l);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(short& s);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(LONGLONG& ll);
    CArchive& operator>>(ULONGLONG& ull);

    // 16 bits, or 0xFFFF followed by 32 bits.
    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    // Object references: 0 null; 0xFFFF, class record, data for a new class; 0x8000|index, data
    // for a known class; index for an object already in the archive; 0x7FFF and 32 bits past the
    // small range. Classes and objects share one index space from 1.
    void WriteObject(const CObject* pOb);
    // Throws CArchiveException badClass when the object is not of pClassRefRequested (if given),
    // badSchema on a schema the class does not accept, badIndex on a dangling reference. A new
    // object whose Serialize throws is deleted before the exception goes on (its destructor frees
    // what it had taken), unless a failed-object handler frees it.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    // Called when an outermost ReadObject of the archive ends, with whether it failed (the
    // exception then goes on after the handlers): a layer above frees there what a failed load made
    // that nobody holds.
    using LoadEndHandler = void (*)(const CArchive& ar, bool failed);
    static void AddLoadEndHandler(LoadEndHandler handler);
    // Asked when the Serialize of an object ReadObject made throws: true when the layer above
    // frees the object itself (at the load's end); otherwise the archive deletes it.
    using FailedObjectHandler = bool (*)(const CArchive& ar, CObject* object);
    static void AddFailedObjectHandler(FailedObjectHandler handler);
    // The classes and objects a load has read so far: a ReadObject that made an object adds to it.
    size_t GetLoadedCount() const { return m_loadArray.size(); }
    // The object ReadObject made whose Serialize is running (the innermost), or null.
    const CObject* GetObjectBeingRead() const
    {
        return m_objectsBeingRead.empty() ? nullptr : m_objectsBeingRead.back();
    }
    // Whether the object is one ReadObject made whose Serialize has not returned yet: what is read
    // inside it that takes a reference to it would be held by what it holds.
    bool IsObjectBeingRead(const CObject* pOb) const;

    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(
        const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr, DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);

    // The schema of the object being read (once; then -1).
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

private:
    struct LoadedEntry {
        void* pointer;
        bool isClass;
    };

    template <typename T> CArchive& WriteScalar(T value);
    template <typename T> CArchive& ReadScalar(T& value);
    // Makes at least nBytesNeeded bytes available or throws endOfFile.
    void FillBuffer(UINT nBytesNeeded);
    // Reads into the free end of the buffer; answers the bytes added (0 at the end of the file).
    UINT ReadIntoBuffer();
    void ThrowIfWrongDirection(bool loading) const;
    [[noreturn]] void ThrowArchiveException(int cause) const;
    DWORD NextMapIndex();
    CObject* ReadObjectWithin(const CRuntimeClass* pClassRefRequested);
    void EndLoad(bool failed) const;

    CFile* m_pFile;
    UINT m_nMode;
    UINT m_nBufSize;
    std::vector<BYTE> m_ownBuffer;
    BYTE* m_pBufStart;
    BYTE* m_pCur;
    BYTE* m_pMax;
    UINT m_nObjectSchema = UINT(-1);
    int m_nReadDepth = 0;
    // The objects whose Serialize is running, outermost first.
    std::vector<CObject*> m_objectsBeingRead;
    DWORD m_nMapCount = 1;
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadedEntry> m_loadArray;
    std::unordered_map<const CRuntimeClass*, UINT> m_loadedSchemas;
};

CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);
