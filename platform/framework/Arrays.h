// The framework's arrays. Serialized arrays store a count (CArchive::WriteCount) and then their
// elements: object references, 32-bit or 16-bit little-endian words, bytes, or strings.
#pragma once

#include "platform/framework/ArrayStore.h"
#include "platform/framework/CString.h"

class CObArray : public framework::ArrayStore<CObject*> {
    DECLARE_SERIAL(CObArray)
public:
    void Serialize(CArchive& ar) override;
};

class CPtrArray : public framework::ArrayStore<void*> {
    DECLARE_DYNAMIC(CPtrArray)
};

class CDWordArray : public framework::ArrayStore<DWORD> {
    DECLARE_SERIAL(CDWordArray)
public:
    void Serialize(CArchive& ar) override;
};

class CUIntArray : public framework::ArrayStore<UINT> {
    DECLARE_DYNAMIC(CUIntArray)
};

class CWordArray : public framework::ArrayStore<WORD> {
    DECLARE_SERIAL(CWordArray)
public:
    void Serialize(CArchive& ar) override;
};

class CByteArray : public framework::ArrayStore<BYTE> {
    DECLARE_SERIAL(CByteArray)
public:
    void Serialize(CArchive& ar) override;
};

class CStringArray : public framework::ArrayStore<CString> {
    DECLARE_SERIAL(CStringArray)
public:
    void Serialize(CArchive& ar) override;
};
