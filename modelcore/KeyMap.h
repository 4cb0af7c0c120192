// A document object's attribute keys: 32-bit key to 32-bit value. A key with a non-zero value is
// tied to the owner: the object takes that attribute from its owner when the owner changes.
#pragma once

#include <utility>
#include <vector>

#include "platform/framework.h"

class KeyMap : public CMapPtrToPtr {
    DECLARE_SERIAL(KeyMap)
public:
    KeyMap() = default;
    // Copies empty the target and insert every entry of the source.
    KeyMap(const KeyMap& other);
    KeyMap& operator=(const KeyMap& other);

    BOOL GetValue(LONG key, LONG& value) const;
    void SetValue(LONG key, LONG value);
    // The entries in map order (buckets from 0 up).
    std::vector<std::pair<LONG, LONG>> Entries() const;

    // A 16-bit entry count, then each key and value as 4 raw bytes, in map order; a load gives the
    // map that order again.
    void Serialize(CArchive& ar) override;
    // Reads a key map reference for the object that will own the map: a map the stream hands
    // to two objects fails the load.
    static KeyMap* ReadOwned(CArchive& ar);
    // For a holder other than an object that owns the map it read (a list's holder): takes the map
    // and answers 1; answers 0, taking nothing, when an object owns it already.
    BOOL Claim();

private:
    // Set once an object took the map from an archive.
    bool m_bOwned = false;

    void CopyEntries(const KeyMap& other);
};
