// The handle table behind icons and cursors: each handle's record, the shared handles loaded from
// modules under their resource keys, and the next handle given out (16 apart).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/user/UserTypes.h"

namespace platform {

template <class Handle, class Record> struct HandleTable {
    using Key = std::pair<HINSTANCE, std::string>;

    explicit HandleTable(UINT_PTR first)
        : next(first)
    {
    }

    // A new handle for record; the caller holds the mutex.
    Handle Insert(const Record& record)
    {
        Handle handle = Handle(next);
        next += 16;
        records[UINT_PTR(handle)] = record;
        return handle;
    }

    // The shared handle loaded under key before, or null.
    Handle FindLoaded(const Key& key)
    {
        std::lock_guard lock(mutex);
        auto found = loaded.find(key);
        return found != loaded.end() ? found->second : nullptr;
    }

    // The shared handle under key: the one an earlier load kept, else a new one for record.
    Handle KeepLoaded(const Key& key, const Record& record)
    {
        std::lock_guard lock(mutex);
        auto [found, made] = loaded.try_emplace(key, nullptr);
        if (made)
            found->second = Insert(record);
        return found->second;
    }

    std::mutex mutex;
    std::map<UINT_PTR, Record> records;
    std::map<Key, Handle> loaded;
    UINT_PTR next;
};

} // namespace platform
