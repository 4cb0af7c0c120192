/*
 * Keeps 32-bit keys and values in the pointer slots of a CMapPtrToPtr, converting at the edge.
 * Storing and copying walk the snapshot that Entries takes. ReadOwned and Claim share one flag, so
 * a map from an archive gets a single owner.
 */
#include "modelcore/KeyMap.h"

#include <set>

IMPLEMENT_SERIAL(KeyMap, CMapPtrToPtr, 1)

namespace {

constexpr int MaxStoredCount = 0xFFFF;

// Keys hash as unsigned 32-bit words.
void* KeyOf(LONG key)
{
    // The step through DWORD zero-extends where pointers are wider: -1 becomes 0xFFFFFFFF, and
    // KeyFrom turns that back into -1.
    return reinterpret_cast<void*>(UINT_PTR(DWORD(key)));
}

LONG KeyFrom(void* key)
{
    return LONG(DWORD(reinterpret_cast<UINT_PTR>(key)));
}

void* ValueOf(LONG value)
{
    return reinterpret_cast<void*>(UINT_PTR(DWORD(value)));
}

LONG ValueFrom(void* value)
{
    return LONG(DWORD(reinterpret_cast<UINT_PTR>(value)));
}

} // namespace

KeyMap::KeyMap(const KeyMap& other)
    : CMapPtrToPtr()
{
    CopyEntries(other);
}

KeyMap& KeyMap::operator=(const KeyMap& other)
{
    if (&other != this)
        CopyEntries(other);
    return *this;
}

BOOL KeyMap::GetValue(LONG key, LONG& value) const
{
    void* stored = nullptr;
    if (!Lookup(KeyOf(key), stored))
        return FALSE;
    value = ValueFrom(stored);
    return TRUE;
}

void KeyMap::SetValue(LONG key, LONG value)
{
    SetAt(KeyOf(key), ValueOf(value));
}

std::vector<std::pair<LONG, LONG>> KeyMap::Entries() const
{
    std::vector<std::pair<LONG, LONG>> entries;
    POSITION position = GetStartPosition();
    while (position) {
        void* key = nullptr;
        void* value = nullptr;
        GetNextAssoc(position, key, value);
        entries.emplace_back(KeyFrom(key), ValueFrom(value));
    }
    return entries;
}

void KeyMap::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A larger count would wrap in the 16-bit field: 65536 entries would be stored as 0.
        if (GetCount() > MaxStoredCount)
            AfxThrowArchiveException(CArchiveException::generic);
        ar << WORD(GetCount());
        for (const auto& [key, value] : Entries())
            ar << key << value;
        return;
    }
    WORD count = 0;
    ar >> count;
    std::vector<std::pair<LONG, LONG>> entries(count);
    for (auto& [key, value] : entries)
        ar >> key >> value;
    // A new key goes to the front of its bucket, so inserting from the last entry back gives each
    // bucket the order it was stored in; of a repeated key the last one in the stream is kept.
    std::set<LONG> inserted;
    // With (5, 1) and then (5, 2) in the stream, the walk from the back meets (5, 2) first and
    // skips the other, so key 5 gets 2.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (inserted.insert(entry->first).second)
            SetValue(entry->first, entry->second);
    }
}

KeyMap* KeyMap::ReadOwned(CArchive& ar)
{
    auto* map = static_cast<KeyMap*>(ar.ReadObject(RUNTIME_CLASS(KeyMap)));
    if (map) {
        // The archive answers a repeated reference with the same object, and two owners would each
        // delete it. A null reference is passed on as null.
        if (map->m_bOwned)
            AfxThrowArchiveException(CArchiveException::badIndex);
        map->m_bOwned = true;
    }
    return map;
}

BOOL KeyMap::Claim()
{
    if (m_bOwned)
        return FALSE;
    m_bOwned = true;
    return TRUE;
}

void KeyMap::CopyEntries(const KeyMap& other)
{
    // The owned flag is left alone, as it belongs to the map object and not to its entries.
    RemoveAll();
    for (const auto& [key, value] : other.Entries())
        SetValue(key, value);
}
