// The framework's hash maps (association block size 10 unless given). Pointers and words hash as
// key >> 4; strings as hash = hash * 33 + character.
#pragma once

#include "platform/framework/MapStore.h"

// Gives each key and value pair of MapStore a class name with its own run-time class data; all map
// behaviour stays in the base. A block size of zero or less becomes 10 there. Pointers are stored
// as they are, and what they point to is not deleted on removal.
class CMapPtrToPtr : public framework::MapStore<void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(int nBlockSize = 10)
        : MapStore(nBlockSize)
    {
    }
};

// The shift puts sixteen neighbouring words in one bucket: keys 0 to 15 share bucket 0 and keys 16
// to 31 bucket 1.
class CMapWordToPtr : public framework::MapStore<WORD, void*> {
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    explicit CMapWordToPtr(int nBlockSize = 10)
        : MapStore(nBlockSize)
    {
    }
};

class CMapStringToPtr : public framework::MapStore<CString, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(int nBlockSize = 10)
        : MapStore(nBlockSize)
    {
    }
};

// The map does not own its objects; delete them before removing their keys.
class CMapStringToOb : public framework::MapStore<CString, CObject*> {
    DECLARE_DYNAMIC(CMapStringToOb)
public:
    explicit CMapStringToOb(int nBlockSize = 10)
        : MapStore(nBlockSize)
    {
    }
};

class CMapStringToString : public framework::MapStore<CString, CString> {
    DECLARE_DYNAMIC(CMapStringToString)
public:
    explicit CMapStringToString(int nBlockSize = 10)
        : MapStore(nBlockSize)
    {
    }
};
