/*
 * Keeps records sorted by key in one contiguous block and shifts bytes whenever a record comes,
 * goes or changes size. Reading, writing and walking a list lock its block first and unlock it at
 * the end. LMSet finds the key and chooses between insert, replace and delete; these take the
 * block pointer by reference, because Resize unlocks and relocks the block, which may have moved.
 * The block grows before bytes are shifted and shrinks after. Header words and offset entries must
 * change together with the bytes, since later lookups are computed from them.
 */
#include "utilities/listman.h"

#include <algorithm>
#include <cstring>

#include "utilities/msgbox.h"

namespace {

constexpr LPCSTR SourceFile = "listman.c";
constexpr int ErrorNoMemory = 1000;
constexpr int ErrorNoLock = 1001;
constexpr int ErrorNoResize = 1002;

// The header's words.
constexpr DWORD BytesInUseAt = 0;
constexpr DWORD CountAt = 4;
constexpr DWORD OffsetTableAt = 8;
constexpr DWORD KeyTableAt = 12;
constexpr DWORD HeaderBytes = 16;
// An offset entry and a key.
constexpr DWORD RecordOverhead = 8;

// Positions in the block need not be aligned (the reserved area has any size).
DWORD Word(const BYTE* block, DWORD position)
{
    DWORD value;
    std::memcpy(&value, block + position, sizeof value);
    return value;
}

void SetWord(BYTE* block, DWORD position, DWORD value)
{
    std::memcpy(block + position, &value, sizeof value);
}

void AddToWord(BYTE* block, DWORD position, DWORD amount)
{
    SetWord(block, position, Word(block, position) + amount);
}

// Views of a locked block.
DWORD BytesInUse(const BYTE* block)
{
    return Word(block, BytesInUseAt);
}
DWORD Count(const BYTE* block)
{
    return Word(block, CountAt);
}
DWORD OffsetTable(const BYTE* block)
{
    return Word(block, OffsetTableAt);
}
DWORD KeyTable(const BYTE* block)
{
    return Word(block, KeyTableAt);
}
DWORD OffsetPosition(const BYTE* block, DWORD index)
{
    return OffsetTable(block) + 4 * index;
}
DWORD Offset(const BYTE* block, DWORD index)
{
    return Word(block, OffsetPosition(block, index));
}
// The key of the record at an offset index (keys ascend, records descend).
DWORD KeyOfRecord(const BYTE* block, DWORD index)
{
    // With keys 10, 20, 30 record 0 takes key position 3 - 1 - 0 = 2, which holds 30.
    return Word(block, KeyTable(block) + 4 * (Count(block) - 1 - index));
}

// Adds an amount to the offset entries from first up to (not including) last.
void ShiftOffsets(BYTE* block, DWORD first, DWORD last, DWORD amount)
{
    for (DWORD i = first; i < last; ++i)
        AddToWord(block, OffsetPosition(block, i), amount);
}

struct Search {
    bool found;
    DWORD index; // the record, or the first record with a smaller key
};

// Walks the keys from the highest down and stops at the first one not above the key.
Search Find(const BYTE* block, DWORD key)
{
    // With keys 10, 20, 30, looking for 20 gives found at 1, 25 gives not found at 1, and 5 gives
    // not found at 3, in each miss the index where the key would be inserted.
    DWORD count = Count(block);
    for (DWORD i = 0; i < count; ++i) {
        DWORD current = KeyOfRecord(block, i);
        if (current == key)
            return { true, i };
        if (current < key)
            return { false, i };
    }
    return { false, count };
}

BYTE* Lock(HLIST list)
{
    return static_cast<BYTE*>(MHLock(list, 0));
}

BOOL LMResizeBlock(HLIST list, ULONGLONG newSize)
{
    // The size arrives in 64 bits so that a sum past 32 bits is refused here instead of wrapping:
    // 100 + 0xFFFFFFF0 + 8 would become 92.
    if (newSize > 0xFFFFFFFF || !MHRealloc(list, DWORD(newSize))) {
        ErrorBox(ErrorNoResize, SourceFile, 719, nullptr, FALSE);
        return FALSE;
    }
    return TRUE;
}

// Unlocks, resizes and relocks the list's block; the block pointer follows the block.
bool Resize(HLIST list, BYTE*& block, ULONGLONG newSize, int relockLine)
{
    MHUnlock(list);
    bool resized = LMResizeBlock(list, newSize);
    block = Lock(list);
    if (!block) {
        ErrorBox(ErrorNoLock, SourceFile, relockLine, nullptr, FALSE);
        return false;
    }
    return resized;
}

// Puts a record in front of the record at the offset index (at the end for index = count).
bool Insert(HLIST list, BYTE*& block, DWORD index, DWORD key, LPCVOID data, UINT size, int relockLine)
{
    // Example: key 5 with 3 bytes goes into an empty list without a reserved area. The bytes in
    // use go from 20 to 31, entry 0 from 20 to 28, the new end entry is 31, and the key lands at
    // 24.
    DWORD used = BytesInUse(block);
    if (!Resize(list, block, ULONGLONG(used) + size + RecordOverhead, relockLine))
        return false;
    DWORD count = Count(block);
    DWORD keys = KeyTable(block);
    DWORD at = Offset(block, index);
    // The later records make room for the record, an offset entry and a key; the key table and the
    // earlier records for the entry and the key.
    std::memmove(block + at + size + RecordOverhead, block + at, used - at);
    // The moves run from the highest bytes down, as each target can overlap the area moved just
    // before it.
    std::memmove(block + keys + RecordOverhead, block + keys, at - keys);
    DWORD entry = OffsetPosition(block, index);
    // This doubles the entry at index: the first copy becomes the start of the new record, the
    // second the start of the record behind it, or the end of the data.
    std::memmove(block + entry + 4, block + entry, 4 * (count + 1 - index));
    ShiftOffsets(block, 0, index + 1, RecordOverhead);
    ShiftOffsets(block, index + 1, count + 2, size + RecordOverhead);
    // The smaller keys move down into the freed word; the key goes above them.
    DWORD smaller = count - index;
    std::memmove(block + keys + 4, block + keys + RecordOverhead, 4 * smaller);
    SetWord(block, keys + 4 + 4 * smaller, key);
    BYTE* record = block + at + RecordOverhead;
    if (data)
        std::memcpy(record, data, size);
    else
        std::memset(record, 0, size);
    SetWord(block, BytesInUseAt, used + size + RecordOverhead);
    SetWord(block, CountAt, count + 1);
    SetWord(block, KeyTableAt, keys + 4);
    return true;
}

bool LMInsertRecord(HLIST list, BYTE*& block, DWORD key, LPCVOID data, UINT size)
{
    return Insert(list, block, Count(block), key, data, size, 867);
}

bool LMInsertBefore(HLIST list, BYTE*& block, DWORD index, DWORD key, LPCVOID data, UINT size)
{
    return Insert(list, block, index, key, data, size, 937);
}

bool LMDeleteRecord(HLIST list, BYTE*& block, DWORD index)
{
    // Closes the gaps from the lowest bytes up, the reverse of Insert, so that no move overwrites
    // bytes still to be moved. The positions are read beforehand because the tables change
    // underway.
    DWORD used = BytesInUse(block);
    DWORD count = Count(block);
    DWORD keys = KeyTable(block);
    DWORD at = Offset(block, index);
    DWORD next = Offset(block, index + 1);
    DWORD size = next - at;
    DWORD dataStart = Offset(block, 0);
    DWORD entry = OffsetPosition(block, index);
    std::memmove(block + entry, block + entry + 4, 4 * (count - index));
    // The number of smaller keys. These move down by 4, for the offset entry that went; the larger
    // keys move by 8, over the removed key as well.
    DWORD keyIndex = count - 1 - index;
    std::memmove(block + keys - 4, block + keys, 4 * keyIndex);
    std::memmove(
        block + keys - 4 + 4 * keyIndex, block + keys + 4 * (keyIndex + 1), 4 * (count - 1 - keyIndex));
    std::memmove(block + dataStart - RecordOverhead, block + dataStart, at - dataStart);
    std::memmove(block + at - RecordOverhead, block + next, used - next);
    // The negative amount relies on DWORD arithmetic wrapping: adding 0xFFFFFFF8 takes 8 off.
    ShiftOffsets(block, 0, index, DWORD(-RecordOverhead));
    ShiftOffsets(block, index, count, DWORD(-(size + RecordOverhead)));
    SetWord(block, BytesInUseAt, used - size - RecordOverhead);
    SetWord(block, CountAt, count - 1);
    SetWord(block, KeyTableAt, keys - 4);
    return Resize(list, block, used - size - RecordOverhead, 1055);
}

bool LMReplaceRecord(HLIST list, BYTE*& block, DWORD index, LPCVOID data, UINT size)
{
    DWORD used = BytesInUse(block);
    DWORD at = Offset(block, index);
    DWORD next = Offset(block, index + 1);
    DWORD oldSize = next - at;
    // A larger record needs its room before the later records move up; for a smaller one the block
    // shrinks only after they have moved down.
    if (size > oldSize && !Resize(list, block, ULONGLONG(used) + (size - oldSize), 1099))
        return false;
    DWORD delta = size - oldSize; // modulo 2^32: also right when the record shrinks
    // From 10 bytes to 3, delta is 0xFFFFFFF9; the cast keeps the sum in 32 bits, so it is next -
    // 7 before it is added to the pointer.
    std::memmove(block + DWORD(next + delta), block + next, used - next);
    ShiftOffsets(block, index + 1, Count(block) + 1, delta);
    SetWord(block, BytesInUseAt, used + delta);
    if (data)
        std::memcpy(block + at, data, size);
    else if (size > oldSize)
        std::memset(block + next, 0, size - oldSize);
    return size >= oldSize || Resize(list, block, used + delta, 1131);
}

} // namespace

HLIST LMCreate(UINT reserveBytes)
{
    constexpr DWORD EmptyBytes = HeaderBytes + 4;
    HLIST list = reserveBytes <= 0xFFFFFFFF - EmptyBytes ? MHAlloc(reserveBytes + EmptyBytes) : 0;
    if (!list) {
        ErrorBox(ErrorNoMemory, SourceFile, 2485, nullptr, FALSE);
        return 0;
    }
    BYTE* block = Lock(list);
    if (!block) {
        ErrorBox(ErrorNoLock, SourceFile, 2491, nullptr, FALSE);
        MHFree(list);
        return 0;
    }
    SetWord(block, BytesInUseAt, reserveBytes + EmptyBytes);
    SetWord(block, CountAt, 0);
    SetWord(block, OffsetTableAt, reserveBytes + HeaderBytes);
    SetWord(block, KeyTableAt, reserveBytes + EmptyBytes);
    // The single offset entry marks the end of the still empty data. With 8 reserved bytes the
    // offset table is at 24, and this entry, the key-table position and the bytes in use are all
    // 28.
    SetWord(block, reserveBytes + HeaderBytes, reserveBytes + EmptyBytes);
    MHUnlock(list);
    return list;
}

int LMDestroy(HLIST list)
{
    return MHFree(list);
}

BOOL LMExists(HLIST list, DWORD key)
{
    BYTE* block = Lock(list);
    // A list that cannot be locked counts as not holding the key, without an error box.
    if (!block)
        return FALSE;
    bool found = Find(block, key).found;
    MHUnlock(list);
    return found ? TRUE : FALSE;
}

int LMGet(HLIST list, DWORD key, LPVOID buffer, UINT bufferSize)
{
    BYTE* block = Lock(list);
    if (!block) {
        ErrorBox(ErrorNoLock, SourceFile, 2901, nullptr, FALSE);
        return -1;
    }
    UINT size = 0;
    LPVOID record = LMFindInBlock(block, key, &size);
    UINT copied = record ? std::min(size, bufferSize) : 0;
    if (copied && buffer)
        std::memcpy(buffer, record, copied);
    MHUnlock(list);
    return int(copied);
}

int LMSet(HLIST list, DWORD key, LPCVOID data, UINT size)
{
    BYTE* block = Lock(list);
    if (!block) {
        ErrorBox(ErrorNoLock, SourceFile, 2967, nullptr, FALSE);
        return -1;
    }
    // For a missing key the index is its insert position: below the count the record goes in front
    // of a smaller key, otherwise at the end. Size 0 for a missing key changes nothing and
    // succeeds.
    Search search = Find(block, key);
    bool ok = true;
    if (search.found)
        ok = size > 0 ? LMReplaceRecord(list, block, search.index, data, size)
                      : LMDeleteRecord(list, block, search.index);
    else if (size > 0 && search.index < Count(block))
        ok = LMInsertBefore(list, block, search.index, key, data, size);
    else if (size > 0)
        ok = LMInsertRecord(list, block, key, data, size);
    MHUnlock(list);
    return ok ? 0 : -1;
}

int LMEnumerate(HLIST list, LMEnumProc callback, LPARAM userValue)
{
    BYTE* block = Lock(list);
    if (!block) {
        ErrorBox(ErrorNoLock, SourceFile, 2778, nullptr, FALSE);
        return -1;
    }
    // The count is taken once and the callback gets pointers into the locked block, so an insert
    // or delete during the walk would make both stale.
    DWORD count = Count(block);
    for (DWORD i = 0; i < count; ++i) {
        UINT size = 0;
        LPVOID record = LMRecordAt(block, i, nullptr, &size);
        if (!callback(record, KeyOfRecord(block, i), size, userValue))
            break;
    }
    MHUnlock(list);
    return int(count);
}

LPVOID LMFindInBlock(LPVOID block, DWORD key, UINT* sizeOut)
{
    auto* bytes = static_cast<BYTE*>(block);
    Search search = Find(bytes, key);
    if (!search.found) {
        if (sizeOut)
            *sizeOut = 0;
        return nullptr;
    }
    return LMRecordAt(block, search.index, nullptr, sizeOut);
}

// Takes the size as the distance to the next entry, which for the last record is the end entry.
// The index must be below the record count; it is not checked here.
LPVOID LMRecordAt(LPVOID block, UINT offsetIndex, UINT* positionOut, UINT* sizeOut)
{
    auto* bytes = static_cast<BYTE*>(block);
    DWORD position = Offset(bytes, offsetIndex);
    if (positionOut)
        *positionOut = position;
    if (sizeOut)
        *sizeOut = Offset(bytes, offsetIndex + 1) - position;
    return bytes + position;
}
