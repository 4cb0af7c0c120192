// Bytes of the framework's archives for fuzz targets and their seed writers: what a store writes,
// with the show document the archive serves when there is one.
#pragma once

#include <functional>
#include <vector>

#include "platform/framework.h"

inline std::vector<BYTE> StoredBytes(
    const std::function<void(CArchive&)>& write, CDocument* document = nullptr)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        ar.m_pDocument = document;
        write(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(memory.GetLength());
    memory.SeekToBegin();
    memory.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// The stored form of one object, as WriteObject writes it.
inline std::vector<BYTE> StoredObject(const CObject* object, CDocument* document = nullptr)
{
    return StoredBytes([object](CArchive& ar) { ar.WriteObject(object); }, document);
}
