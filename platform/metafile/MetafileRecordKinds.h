// The kinds of enhanced metafile records this layer knows, in one table: for each, the least size
// of its records, the check of their variable parts, and the player's handler. Records of other
// kinds pass when they hold their type and size, and are skipped when played.
#pragma once

#include <cstring>

#include "platform/metafile/MetafileRecords.h"

namespace platform {

class MetafilePlayback;

// A field of a record at `at`, which need not be aligned.
template <class T> T RecordField(const BYTE* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// One record inside a picture's bytes, with the type and size of its start.
struct MetafileRecord {
    const BYTE* bytes;
    DWORD type;
    DWORD size;

    template <class T> T As() const { return RecordField<T>(bytes); }
    // The one 32-bit value of a mode, colour or object record.
    DWORD Value() const { return size >= sizeof(EMRSETMAPMODE) ? As<EMRSETMAPMODE>().iMode : 0; }
    // The point of an origin, extent or line record.
    POINT Point() const
    {
        return size >= sizeof(EMRSETVIEWPORTORGEX) ? As<EMRSETVIEWPORTORGEX>().ptlOrigin : POINT {};
    }
};

struct MetafileRecordKind {
    DWORD type;
    size_t minimumSize;
    // Counts, offsets and byte counts of the variable parts inside the size; none: the size is enough.
    bool (*check)(const BYTE* record, size_t size);
    // None: the player skips the record.
    void (MetafilePlayback::*play)(const MetafileRecord& record);
};

// The kind of the records of `type`; null for a type outside the table.
const MetafileRecordKind* FindRecordKind(DWORD type);

// Checks that a record's fields stay inside its size: counts, offsets and byte counts of its
// variable parts, the DIB headers of bitmap records. Records of other types pass when their size
// is sound.
bool RecordIsSound(const BYTE* record, size_t size);

} // namespace platform
