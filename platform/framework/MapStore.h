// The storage behind the framework's maps: a hash table (17 buckets unless InitHashTable says
// otherwise, made on first insert) of singly linked associations allocated in blocks. A new key
// goes to the front of its bucket; iteration walks the buckets from 0 up and each bucket from
// its front. Everything is released when the map empties.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/framework/CObject.h"
#include "platform/framework/CString.h"
#include "platform/framework/Position.h"

namespace framework {

// How a map takes, hashes and compares its keys.
template <typename Key> struct MapKey {
    using Arg = Key;
    static UINT Hash(Arg key) { return UINT(uintptr_t(key) >> 4); }
    static bool Equal(const Key& stored, Arg key) { return stored == key; }
};

template <> struct MapKey<CString> {
    using Arg = LPCTSTR;
    static UINT Hash(Arg key);
    static bool Equal(const CString& stored, Arg key) { return stored == key; }
};

template <typename Key, typename Value> class MapStore : public CObject {
public:
    using KeyArg = typename MapKey<Key>::Arg;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(KeyArg key, Value& rValue) const;
    // The value of the key, added as zero (or empty) when missing.
    Value& operator[](KeyArg key);
    void SetAt(KeyArg key, const Value& newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(KeyArg key);
    void RemoveAll();

    // Null for an empty map.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, Key& rKey, Value& rValue) const;

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the bucket count of an empty map (a map holding keys keeps its table).
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);
    UINT HashKey(KeyArg key) const { return MapKey<Key>::Hash(key); }

protected:
    explicit MapStore(int nBlockSize)
        : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10)
    {
    }
    ~MapStore() override;

private:
    struct Assoc {
        Assoc* pNext;
        UINT nBucket;
        Key key;
        Value value;
    };

    Assoc* Find(KeyArg key, UINT& nBucket) const;
    Assoc* NewAssoc();
    void FreeAssoc(Assoc* assoc);

    std::vector<Assoc*> m_hashTable;
    UINT m_nHashTableSize = 17;
    int m_nCount = 0;
    Assoc* m_pFreeList = nullptr;
    std::vector<std::unique_ptr<Assoc[]>> m_blocks;
    int m_nBlockSize;
};

} // namespace framework
