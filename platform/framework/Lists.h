// The framework's lists (node block size 10 unless given). Serialized lists store a count
// (CArchive::WriteCount) and then their elements; loading appends them in order.
#pragma once

#include "platform/framework/CString.h"
#include "platform/framework/ListStore.h"

class CObList : public framework::ListStore<CObject*> {
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(int nBlockSize = 10)
        : ListStore(nBlockSize)
    {
    }
    void Serialize(CArchive& ar) override;
};

class CPtrList : public framework::ListStore<void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(int nBlockSize = 10)
        : ListStore(nBlockSize)
    {
    }
};

class CStringList : public framework::ListStore<CString> {
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(int nBlockSize = 10)
        : ListStore(nBlockSize)
    {
    }
    void Serialize(CArchive& ar) override;
};
