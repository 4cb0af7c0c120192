/*
 * Chained hash buckets over a pool of associations, written once as a template and instantiated at
 * the end for the key and value pairs the framework uses. Find serves both Lookup and operator[];
 * a miss in operator[] takes an association from NewAssoc, and RemoveKey gives one back through
 * FreeAssoc. The bucket table, the blocks and the free list live and die together in RemoveAll,
 * which also runs when the last key goes.
 */
#include "platform/framework/MapStore.h"

namespace framework {

// Each step is hash * 33 + character, wrapping at 32 bits: "AB" gives 65, then 65 * 33 + 66 =
// 2211, which is bucket 1 of 17.
UINT MapKey<CString>::Hash(Arg key)
{
    // Characters count as signed, as the framework's hash adds them.
    UINT nHash = 0;
    for (; *key; ++key)
        nHash = (nHash << 5) + nHash + UINT(int(static_cast<signed char>(*key)));
    return nHash;
}

template <typename Key, typename Value> MapStore<Key, Value>::~MapStore()
{
    RemoveAll();
}

template <typename Key, typename Value>
typename MapStore<Key, Value>::Assoc* MapStore<Key, Value>::Find(KeyArg key, UINT& nBucket) const
{
    // The bucket is set even when there is no table yet, because operator[] uses it after a miss.
    nBucket = HashKey(key) % m_nHashTableSize;
    if (m_hashTable.empty())
        return nullptr;
    for (Assoc* assoc = m_hashTable[nBucket]; assoc; assoc = assoc->pNext) {
        if (MapKey<Key>::Equal(assoc->key, key))
            return assoc;
    }
    return nullptr;
}

template <typename Key, typename Value> BOOL MapStore<Key, Value>::Lookup(KeyArg key, Value& rValue) const
{
    UINT nBucket = 0;
    Assoc* assoc = Find(key, nBucket);
    if (!assoc)
        return FALSE;
    rValue = assoc->value;
    return TRUE;
}

// The reference stays valid while the key is in the map, since associations never move once
// allocated.
template <typename Key, typename Value> Value& MapStore<Key, Value>::operator[](KeyArg key)
{
    UINT nBucket = 0;
    if (Assoc* assoc = Find(key, nBucket))
        return assoc->value;
    // This has to come before NewAssoc raises the count, because InitHashTable does nothing on a
    // map that holds keys. The size is unchanged, so nBucket still fits.
    if (m_hashTable.empty())
        InitHashTable(m_nHashTableSize);
    Assoc* assoc = NewAssoc();
    assoc->nBucket = nBucket;
    assoc->key = key;
    assoc->pNext = m_hashTable[nBucket];
    m_hashTable[nBucket] = assoc;
    return assoc->value;
}

template <typename Key, typename Value> BOOL MapStore<Key, Value>::RemoveKey(KeyArg key)
{
    if (m_hashTable.empty())
        return FALSE;
    // link is the pointer that leads to the association, so the front of a bucket and a later
    // place are unlinked in the same way.
    Assoc** link = &m_hashTable[HashKey(key) % m_nHashTableSize];
    for (; *link; link = &(*link)->pNext) {
        if (MapKey<Key>::Equal((*link)->key, key)) {
            Assoc* assoc = *link;
            *link = assoc->pNext;
            // The unlinking must be finished by now: freeing the last association releases the
            // table that link may point into.
            FreeAssoc(assoc);
            return TRUE;
        }
    }
    return FALSE;
}

template <typename Key, typename Value> void MapStore<Key, Value>::RemoveAll()
{
    // The swap frees the table's memory, while m_nHashTableSize stays, so the next insert builds
    // the same number of buckets.
    std::vector<Assoc*>().swap(m_hashTable);
    m_blocks.clear();
    // The free list runs through the blocks just released, so it cannot outlive them.
    m_pFreeList = nullptr;
    m_nCount = 0;
}

// The position names the association about to be returned, and must not be null. It is moved on
// before the values are copied out, so the caller may remove the key just returned and continue.
template <typename Key, typename Value>
void MapStore<Key, Value>::GetNextAssoc(POSITION& rNextPosition, Key& rKey, Value& rValue) const
{
    Assoc* assoc = reinterpret_cast<Assoc*>(rNextPosition);
    if (rNextPosition == BEFORE_START_POSITION) {
        assoc = nullptr;
        for (UINT nBucket = 0; nBucket < m_hashTable.size() && !assoc; ++nBucket)
            assoc = m_hashTable[nBucket];
    }
    Assoc* next = assoc->pNext;
    for (UINT nBucket = assoc->nBucket + 1; !next && nBucket < m_hashTable.size(); ++nBucket)
        next = m_hashTable[nBucket];
    rNextPosition = reinterpret_cast<POSITION>(next);
    rKey = assoc->key;
    rValue = assoc->value;
}

template <typename Key, typename Value>
void MapStore<Key, Value>::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    // A new size would put existing keys in the wrong buckets, and a size of zero would make the
    // modulo in Find divide by zero.
    if (m_nCount > 0 || hashSize == 0)
        return;
    m_nHashTableSize = hashSize;
    if (bAllocNow)
        m_hashTable.assign(hashSize, nullptr);
    else
        std::vector<Assoc*>().swap(m_hashTable);
}

template <typename Key, typename Value> typename MapStore<Key, Value>::Assoc* MapStore<Key, Value>::NewAssoc()
{
    if (!m_pFreeList) {
        m_blocks.push_back(std::make_unique<Assoc[]>(size_t(m_nBlockSize)));
        Assoc* block = m_blocks.back().get();
        // Linking from the last element down makes the free list hand out block[0] first.
        for (int i = m_nBlockSize - 1; i >= 0; --i) {
            block[i].pNext = m_pFreeList;
            m_pFreeList = &block[i];
        }
    }
    Assoc* assoc = m_pFreeList;
    m_pFreeList = assoc->pNext;
    // A key added by operator[] must start out with an empty value, also when its association is a
    // reused one.
    assoc->key = Key();
    assoc->value = Value();
    ++m_nCount;
    return assoc;
}

template <typename Key, typename Value> void MapStore<Key, Value>::FreeAssoc(Assoc* assoc)
{
    // Clearing here lets strings go at once instead of when the association is reused.
    assoc->key = Key();
    assoc->value = Value();
    assoc->pNext = m_pFreeList;
    m_pFreeList = assoc;
    if (--m_nCount == 0)
        RemoveAll();
}

// The member definitions are visible only here, so a map class over another pair needs its own
// line or it will not link.
template class MapStore<void*, void*>;
template class MapStore<WORD, void*>;
template class MapStore<CString, void*>;
template class MapStore<CString, CObject*>;
template class MapStore<CString, CString>;

} // namespace framework
